// Print: the restored printer's name and the dialog option.
#include "steps/QBScriptStepRenderer.h"

namespace {

// The printer name as the print settings store it: every character as one group of 8
// hexadecimal digits, most significant first, with no separator and no terminator; a shorter
// last group is read from the digits it has. Control characters (the stored name's header, a
// group of value 0) and the non-characters U+FFFE and U+FFFF are left out, so that the drawn
// line and the step's text (which goes into clip files) show the same name. A group that is no
// hexadecimal number, or whose value is no Unicode scalar value (above U+10FFFF, or a
// surrogate), gives U+FFFD, and decoding goes on with the next group.
QString getPrinterName(const QString &stored)
{
    QString name;
    name.reserve(stored.size() / 8 + 1);
    for (qsizetype at = 0; at < stored.size(); at += 8) {
        bool ok = false;
        const uint code = QStringView(stored).mid(at, 8).toUInt(&ok, 16);
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xFFFE || code == 0xFFFF;
        if (ok && control)
            continue;
        const bool scalar = ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        const char32_t character = scalar ? char32_t(code) : char32_t(0xFFFD);
        name += QString::fromUcs4(&character, 1);
    }
    return name;
}

} // namespace

void QBScriptStepRenderer::ss043_Print()
{
    bool restore = false;
    bool dialogOption = false;
    bool noInteract = false;
    QString printerName;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("PrintSettings"))) {
            for (toolkit::XmlNode data = child.firstChild(); data; data = data.nextSibling()) {
                if (!data.isElement())
                    continue;
                if (data.attribute(QStringLiteral("PlatformType")).compare(QLatin1String("PrNm"), Qt::CaseInsensitive) != 0)
                    continue;
                if (const std::optional<QString> stored = firstChildValue(data))
                    printerName = getPrinterName(*stored);
            }
        } else if (isNamed(child, QLatin1StringView("NoInteract"))) {
            dialogOption = true;
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("Restore"))) {
            if (stateIsTrue(child))
                restore = true;
        }
    });

    beginLine();
    if (restore)
        addRun(GetDBEngineString(420) + QStringLiteral(" : ") + printerName); // Restore
    if (restore && dialogOption)
        addRun(QStringLiteral(" ; "));
    if (dialogOption)
        addDialogOption(noInteract);
    addRun(QStringLiteral(" ]"));
}
