/*
 * Interval tests on half-open ranges, and a length setter that notifies subclasses of real
 * changes.
 */
#include "DataRange.h"

void DataRange::setLength(TextPos length)
{
    if (length == m_length)
        return;
    m_length = length;
    Event_LengthChanged();
}

QString DataRange::DebugDescription() const
{
    return QStringLiteral("[%1,%2[").arg(Offset()).arg(EndOffset());
}

bool DataRange::InRange(TextPos position) const
{
    return Offset() <= position && position < EndOffset();
}

bool DataRange::OverlapsOrTouchesRange(const DataRange &other) const
{
    // [3,7[ and [7,9[ pass here because 7 <= 7, but fail the strict comparison in OverlapsRange.
    return Offset() <= other.EndOffset() && other.Offset() <= EndOffset();
}

bool DataRange::OverlapsRange(const DataRange &other) const
{
    return Offset() < other.EndOffset() && other.Offset() < EndOffset();
}
