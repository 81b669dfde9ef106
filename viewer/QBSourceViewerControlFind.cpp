// The XML source view's find and replace, as the find bar's four handlers: Search and
// SearchAgain select the next match in the field; Replace replaces the selected match (finding
// it first when the selection is not one) and offers the new text to the clip; Replace All is
// the field's, over the clip's XML.
#include "viewer/QBSourceViewerControl.h"

#include "strings/LocStrings.h"
#include "toolkit/Beep.h"
#include "toolkit/RegEx.h"
#include "ui/UIMsgBox.h"
#include "viewer/QBClipSearchHeader.h"

#include <QDateTime>

bool QBSourceViewerControl::Find(const QString &text, bool ignoreCase, bool wrap, bool redraw, TextPos start)
{
    return m_xmlField->Find(text, ignoreCase, wrap, redraw, start) >= 0;
}

bool QBSourceViewerControl::FindRegex(const QString &pattern, bool ignoreCase, bool wrap, bool dotmatch, bool greedy,
                                      bool oneLine, bool redraw, TextPos start)
{
    if (m_xmlField->FindRegEx(pattern, ignoreCase, wrap, dotmatch, greedy, oneLine, redraw, start) < 0)
        return false;
    m_lastRegExResult = m_xmlField->SelText();
    return true;
}

bool QBSourceViewerControl::suggestSearch(QBClipSearchHeader &bar, const searchDelegate &retry)
{
    return QBXMLField::suggestSearch(bar, retry);
}

std::optional<bool> QBSourceViewerControl::findFromBar(QBClipSearchHeader &bar, TextPos start)
{
    const QString &find = bar.findString;
    try {
        return bar.regExSearch ? FindRegex(find, bar.ignoreCase, bar.wrapAround, bar.dotmatch, bar.greedy,
                                           bar.targetasoneline, true, start)
                               : Find(find, bar.ignoreCase, bar.wrapAround, true, start);
    } catch (const toolkit::RegExException &e) {
        // Told as Replace All tells it: the pattern needs more work than a search may take.
        QBClipSearchHeader::reportInvalidPattern(e);
        return std::nullopt;
    }
}

void QBSourceViewerControl::Search(QBClipSearchHeader &bar)
{
    const QString find = bar.findString;
    if (find.isEmpty() || !bar.findPatternUsable())
        return;
    const std::optional<bool> found = findFromBar(bar, bar.startFromTop ? 0 : -1);
    if (!found || *found)
        return;
    QBXMLField::reportMiss(bar, [self = QPointer<QBSourceViewerControl>(this)](QBClipSearchHeader &b) {
        if (self)
            self->Search(b);
    });
}

void QBSourceViewerControl::SearchAgain(QBClipSearchHeader &bar)
{
    const QString find = bar.findString;
    if (find.isEmpty() || !bar.findPatternUsable())
        return;
    const std::optional<bool> found = findFromBar(bar, -1);
    if (found && !*found)
        UIMsgBox::ShowMessageBox(locFindReplace::kWasNotFound.text().arg(find));
}

QString QBSourceViewerControl::cleanupReplaceString(const QString &text)
{
    if (text.isEmpty())
        return text;
    toolkit::RegEx amp(QStringLiteral("&amp;|&"), {false, false, true, false});
    amp.ReplacementPattern = QStringLiteral("&amp;");
    return amp.ReplaceAll(text);
}

QString QBSourceViewerControl::regExReplace(const QString &text, const QString &pattern, const QString &replacement,
                                            bool ignoreCase, bool dotmatch, bool greedy, bool oneLine)
{
    if (text.isEmpty() || pattern.isEmpty())
        return text;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(u'\r', u'\n');
    toolkit::RegEx regex(pattern, {!ignoreCase, dotmatch, greedy, oneLine});
    if (!regex.isValid())
        return normalised;
    regex.ReplacementPattern = replacement;
    const QString result = regex.ReplaceAll(normalised);
    return result.isEmpty() ? normalised : result;
}

void QBSourceViewerControl::Replace(QBClipSearchHeader &bar)
{
    m_xmlField->finishLoading();
    const QString find = bar.findString;
    if (find.isEmpty() || !bar.findPatternUsable())
        return;
    const QString replacement = cleanupReplaceString(bar.replaceString);
    const TextPos start = bar.startFromTop ? 0 : -1;
    // The selection counts as the match when it is the last regular-expression hit, or the find
    // text, letter case ignored; otherwise the next match is found first. Nothing selected is no
    // hit, even before the first regular-expression find (whose remembered hit is empty).
    const QString selected = m_xmlField->SelText();
    if (selected.isEmpty() || selected.compare(bar.regExSearch ? m_lastRegExResult : find, Qt::CaseInsensitive) != 0) {
        const std::optional<bool> found = findFromBar(bar, start);
        if (!found)
            return;
        if (!*found) {
            QBXMLField::reportMiss(bar, [self = QPointer<QBSourceViewerControl>(this)](QBClipSearchHeader &b) {
                if (self)
                    self->Replace(b);
            });
            return;
        }
    }
    if (bar.regExSearch)
        m_xmlField->setSelText(regExReplace(m_xmlField->SelText(), find, replacement, bar.ignoreCase, bar.dotmatch,
                                            bar.greedy, bar.targetasoneline));
    else
        m_xmlField->setSelText(replacement);
    m_xmlField->Redraw(false);
    // The new text is offered to the clip even when the clip's XML was set since its last
    // analysis (where updateClip would skip it), so a refusal is always told at once.
    if (!m_xmlField->updateClipForce(true)) {
        toolkit::beep();
        UIMsgBox::ShowMessageBox(locQBClipStrings::kClipInvalid.text(), 1);
        return;
    }
    updateCurrentSymbol();
}

void QBSourceViewerControl::ReplaceAll(QBClipSearchHeader &bar)
{
    m_xmlField->ReplaceAll(bar);
}

void QBSourceViewerControl::FindAll()
{
    const QDateTime before = QDateTime::currentDateTime();
    const QString result = m_xmlField->FindAll(QStringLiteral("id"), true);
    const QDateTime after = QDateTime::currentDateTime();
    const double seconds = double(before.msecsTo(after)) / 1000.0;
    UIMsgBox::ShowMessageBox(QStringLiteral("OK: ") + QString::number(seconds) + QStringLiteral(" : ") + result);
}
