#include "LineRuns.h"


namespace highlighting {

int wrappingGroup(const toolkit::RegExSearch &search)
{
    const qsizetype start = search.start16(0);
    const qsizetype end = search.end16(0);
    const QStringView whole = search.SubExpressionView(0);
    for (int i = 1; i < search.SubExpressionCount(); ++i) {
        if (!search.SubExpressionMatched(i))
            continue;
        const qsizetype s = search.start16(i);
        const qsizetype e = search.end16(i);
        if (s == start && e == end)
            return i;
        // A group elsewhere (inside a look-around) may still hold the same text.
        if (e - s == end - start && search.SubExpressionView(i).compare(whole, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

LineRuns::LineRuns(const QString &line, std::vector<TextSegment> &words, std::vector<TextPlaceholderPtr> &placeholders)
    : m_words(words)
    , m_placeholders(placeholders)
{
    m_facts.valid = toolkit::RegEx::scanUtf16(line, m_facts.astral);
    if (!m_facts.astral)
        return;
    const char16_t *data = reinterpret_cast<const char16_t *>(line.utf16());
    const qsizetype n = line.size();
    m_prefix.resize(size_t(n) + 1);
    qint32 count = 0;
    for (qsizetype k = 0; k < n; ++k) {
        m_prefix[size_t(k)] = count;
        // The second half of a pair adds no character.
        if (!(data[k] >= 0xDC00 && data[k] <= 0xDFFF && k > 0 && data[k - 1] >= 0xD800 && data[k - 1] <= 0xDBFF))
            ++count;
    }
    m_prefix[size_t(n)] = count;
}

void LineRuns::segment(qsizetype from16, qsizetype length16, qint64 type, QRgb color, QRgb background, bool bold,
                       bool italic, bool underline)
{
    if (length16 <= 0)
        return;
    const qsizetype from = chars(from16);
    m_words.emplace_back(from, chars(from16 + length16) - from, type, color, background, bold, italic, underline);
}

void LineRuns::placeholder(qsizetype from16, qsizetype length16, qsizetype labelFrom16, qsizetype labelLength16,
                           QRgb color, QRgb background, bool bold, bool italic, bool underline)
{
    const qsizetype from = chars(from16);
    const qsizetype labelFrom = chars(labelFrom16);
    auto p = std::make_shared<TextPlaceholder>(from, chars(from16 + length16) - from, labelFrom,
                                               chars(labelFrom16 + labelLength16) - labelFrom, color, background, bold,
                                               italic, underline);
    m_words.push_back(*p);
    m_placeholders.push_back(std::move(p));
}

} // namespace highlighting
