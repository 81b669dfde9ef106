/*
 * Forwards each call straight to the field and holds nothing but the reference to it, so every
 * answer reflects the field at the moment of the call.
 */
#include "CodeEditFieldLink.h"

#include "CodeEditField.h"

LineManager &CodeEditFieldLink::private_lines()
{
    return m_field.lines();
}

void CodeEditFieldLink::replaceVerbatim(TextPos offset, TextPos length, const QString &text)
{
    // Callers choose only the range and the text; the remaining arguments are fixed here.
    m_field.replaceRange(offset, length, text, true, true, -1, false, false);
}

void CodeEditFieldLink::private_remove(TextPos offset, TextPos length, bool moveCaret)
{
    m_field.private_remove(offset, length, moveCaret);
}

TextPos CodeEditFieldLink::CaretPos() const
{
    return m_field.CaretPos();
}

TextPos CodeEditFieldLink::TextLength() const
{
    return m_field.TextLength();
}

void CodeEditFieldLink::setSelStart(TextPos offset)
{
    // Asks for an empty selection, but the outcome can differ: in a text of 10 characters offset
    // 15 becomes 10, and an offset inside a placeholder can select it whole.
    m_field.setSelStart(offset);
}

GapBuffer &CodeEditFieldLink::TextStorage()
{
    return m_field.TextStorage();
}

ModifiedLineRangeManager &CodeEditFieldLink::changedLines()
{
    return m_field.modifiedLines();
}

DataRange CodeEditFieldLink::VisibleLineRange() const
{
    return m_field.VisibleLineRange();
}

qint64 CodeEditFieldLink::MaxVisibleLines() const
{
    return m_field.MaxVisibleLines();
}

bool CodeEditFieldLink::EnableLineFoldings() const
{
    return m_field.EnableLineFoldings();
}

void CodeEditFieldLink::InvalidateLine(LineIndex index)
{
    m_field.InvalidateLine(index);
}
