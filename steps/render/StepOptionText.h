// Small text rules that several step renderers share: the file name that a step's path list
// shows, and an option word chosen by an attribute value.
#pragma once

#include "steps/QBScriptStepRenderer.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <utility>

namespace StepOptionText {

// The file name a path list shows: the first path of a ";"-joined list, after its last ":"
// (the path type prefix such as "file:" or "filemac:") and after its last "/". A list of paths
// on separate lines without ";" is one piece, so its last path wins. None when a piece to
// split is empty (an empty list, a list that starts with ";", a path that ends in ":"); an
// empty name when the path ends in "/".
[[nodiscard]] inline std::optional<QString> pathListFileName(const QString &list)
{
    const QString first = list.section(u';', 0, 0);
    if (first.isEmpty())
        return std::nullopt;
    const QString afterColon = first.section(u':', -1);
    if (afterColon.isEmpty())
        return std::nullopt;
    return afterColon.section(u'/', -1);
}

// One row of a value-to-word table: the attribute value (compared without regard to case)
// and the key of FileMaker's word for it.
using ValueWord = std::pair<const char *, qint64>;

// The word of the first row whose value equals the given one; none when no row does.
[[nodiscard]] inline std::optional<QString> wordFor(const QString &value, std::initializer_list<ValueWord> rows)
{
    for (const auto &[choice, key] : rows) {
        if (value.compare(QLatin1String(choice), Qt::CaseInsensitive) == 0)
            return QBScriptStepRenderer::GetDBEngineString(key);
    }
    return std::nullopt;
}

// The word of the matching row, or the value itself, unchanged, when no row holds it: an
// option FileMaker added later still shows as FileMaker wrote it.
[[nodiscard]] inline QString wordOrValue(const QString &value, std::initializer_list<ValueWord> rows)
{
    return wordFor(value, rows).value_or(value);
}

} // namespace StepOptionText
