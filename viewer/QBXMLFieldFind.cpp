// The XML text field's finds (literal and regular expression), the diagnostic find-all, the
// suggestion of the XML-escaped find text, and Replace All through the pane's clip text
// manipulator.
#include "viewer/QBXMLField.h"

#include "app/QBMessaging.h"
#include "clips/QBClip.h"
#include "editor/LineManager.h"
#include "strings/LocStrings.h"
#include "toolkit/Beep.h"
#include "toolkit/RegEx.h"
#include "toolkit/Thread.h"
#include "ui/UIMsgBox.h"
#include "viewer/QBClipManipulator.h"
#include "viewer/QBClipSearchHeader.h"
#include "viewer/QBSourceViewerControl.h"
#include "viewer/clipContainer.h"

#include <algorithm>
#include <vector>

namespace {

// A text with every line end (CR, LF, CR LF) made LF, and where it became shorter: the offsets,
// in code points of the new text, of the LFs that stand for a CR LF.
struct LfText {
    QString text;
    std::vector<TextPos> joined;

    explicit LfText(const QString &source)
    {
        if (!source.contains(QLatin1String("\r\n"))) {
            // Every line end keeps its length: the offsets stay as they are.
            text = source;
            text.replace(u'\r', u'\n');
            return;
        }
        text.reserve(source.size());
        TextPos at = 0; // code points of the new text so far
        for (qsizetype i = 0; i < source.size(); ++i) {
            const QChar c = source.at(i);
            if (c == u'\r') {
                if (i + 1 < source.size() && source.at(i + 1) == u'\n') {
                    joined.push_back(at);
                    ++i;
                }
                text.append(u'\n');
            } else {
                text.append(c);
            }
            if (!c.isHighSurrogate())
                ++at;
        }
    }
    // The field's offset of an offset of the new text.
    [[nodiscard]] TextPos toField(TextPos offset) const
    {
        return offset + TextPos(std::lower_bound(joined.begin(), joined.end(), offset) - joined.begin());
    }
    // The new text's offset of a field's offset (inside a CR LF: its LF).
    [[nodiscard]] TextPos fromField(TextPos offset) const
    {
        TextPos shift = 0;
        for (const TextPos j : joined) {
            if (j + shift + 1 >= offset) // the CR LF's CR stands at j + shift in the field
                break;
            ++shift;
        }
        return offset - shift;
    }
};

} // namespace

TextPos QBXMLField::selectMatch(TextPos start, TextPos length, bool redraw)
{
    const LineIndex lineIndex = lines().getLineNumberForOffset(start, 0);
    if (const TextLinePtr line = lines().getLine(lineIndex); line && !line->visible)
        lines().revealLine(lineIndex);
    changeSelection(start, length, false);
    ViewToCharRange(SelStart(), SelStart() + SelLength());
    if (redraw)
        Redraw(false);
    return SelStart();
}

void QBXMLField::selectText(TextPos start, TextPos length)
{
    selectMatch(start, length, false);
    Redraw(false);
}

TextPos QBXMLField::Find(const QString &text, bool ignoreCase, bool wrap, bool redraw, TextPos start)
{
    finishLoading();
    if (text.isEmpty())
        return -1;
    try {
        const QString whole = Text();
        if (start < 0)
            start = SelStart() + SelLength();
        toolkit::RegExOptions options;
        options.caseSensitive = !ignoreCase;
        options.greedy = false;
        const toolkit::RegEx regex(literalPattern(text), options);
        if (const auto match = regex.Search(whole, start))
            return selectMatch(match->SubExpressionStart(0), match->SubExpressionLength(0), redraw);
    } catch (const std::exception &) {
        return -1; // a failed find is a miss
    }
    if (!wrap)
        return -1;
    toolkit::beep();
    return Find(text, ignoreCase, false, redraw, 0);
}

TextPos QBXMLField::FindRegEx(const QString &pattern, bool ignoreCase, bool wrap, bool dotmatch, bool greedy,
                              bool oneLine, bool redraw, TextPos start)
{
    finishLoading();
    if (pattern.isEmpty())
        return -1;
    try {
        const LfText lf(Text());
        if (start < 0)
            start = SelStart() + SelLength();
        const toolkit::RegEx regex(pattern, {!ignoreCase, dotmatch, greedy, oneLine});
        if (!regex.isValid())
            return -1; // a pattern that does not compile finds nothing, not even after a wrap
        if (const auto match = regex.Search(lf.text, lf.fromField(start))) {
            const TextPos from = lf.toField(match->SubExpressionStart(0));
            const TextPos to = lf.toField(match->SubExpressionStart(0) + match->SubExpressionLength(0));
            return selectMatch(from, to - from, redraw);
        }
    } catch (const toolkit::RegExException &) {
        // A search that gave up ("(a|aa)+9|zz" before a long run of a's) has not looked at the
        // rest of the text: a match may stand there, so it is no miss.
        throw;
    } catch (const std::exception &) {
        return -1;
    }
    if (!wrap)
        return -1;
    toolkit::beep();
    return FindRegEx(pattern, ignoreCase, false, dotmatch, greedy, oneLine, redraw, 0);
}

QString QBXMLField::FindAll(const QString &text, bool ignoreCase)
{
    finishLoading();
    if (text.isEmpty())
        return {};
    QString result;
    try {
        const QString whole = Text(); // a copy: the text may change while this yields
        toolkit::RegExOptions options;
        options.caseSensitive = !ignoreCase;
        options.greedy = false;
        const toolkit::RegEx regex(literalPattern(text), options);
        std::optional<toolkit::RegExMatch> match = regex.Search(whole, 0);
        while (match) {
            const LineIndex line = lines().getLineNumberForOffset(match->SubExpressionStart(0), 0);
            result = QString::number(line + 1) + QStringLiteral(" : ") + GetLine(line);
            match = regex.Search(whole, match->SubExpressionStart(0) + 1);
            toolkit::Thread::yield();
        }
    } catch (const toolkit::ThreadKilled &) {
        throw;
    } catch (const std::exception &) {
        return {};
    }
    return result;
}

bool QBXMLField::suggestSearch(QBClipSearchHeader &bar, const searchDelegate &retry)
{
    const QString find = bar.findString;
    if (find.isEmpty())
        return false;
    if (!find.contains(u'&') && !find.contains(u'<') && !find.contains(u'>'))
        return false;
    const QString suggestion = QBClipManipulator::cleanupUsablity(find);
    if (suggestion.compare(find, Qt::CaseInsensitive) == 0)
        return false;
    const QString message = locFindReplace::kWasNotFound.text().arg(find) + QChar(13)
                            + locFindReplace::kSuggest.text().arg(suggestion);
    const UIMsgBox::MessageDialogButton pressed = UIMsgBox::ShowMessageBox(message, 0, true);
    if (pressed.isDefault) {
        bar.findString = suggestion;
        if (bar.findArea())
            bar.findArea()->setText(suggestion);
        if (retry)
            retry(bar);
    }
    return true;
}

void QBXMLField::reportMiss(QBClipSearchHeader &bar, const searchDelegate &retry)
{
    const QString find = bar.findString; // the suggestion may change the bar's
    if (!suggestSearch(bar, retry))
        UIMsgBox::ShowMessageBox(locFindReplace::kWasNotFound.text().arg(find));
}

void QBXMLField::ReplaceAll(QBClipSearchHeader &bar)
{
    finishLoading();
    if (!bar.findPatternUsable())
        return;
    const LineIndex caretLine = CaretLine();
    // Replace All works on the clip's XML: text the clip refuses would be replaced by the clip's
    // older XML when the field reloads, so such text is reported and kept instead. Unedited text
    // is the clip's already; writing it back would mark the clip changed even when nothing is
    // replaced.
    if (!updateClipForce(IsDirty())) {
        toolkit::beep();
        UIMsgBox::ShowMessageBox(locQBClipStrings::kClipInvalid.text(), 1);
        return;
    }
    clipContainer *pane = parentContainer;
    if (!pane)
        return;
    QBClipManipulator &manipulator = pane->clipManipulator();
    const std::shared_ptr<QBClip> clip = pane->clip();
    if (!clip)
        return;
    manipulator.setClip(clip);
    const QString find = bar.findString;
    const QString replacement = bar.replaceString;
    if (find.isEmpty())
        return;
    noteOtherChanges(*clip); // what changed the clip before is not this replacement
    keepSavedDocument(*clip);
    int count = 0;
    try {
        count = manipulator.replaceAll(find, replacement, bar.regExSearch, bar.ignoreCase, bar.dotmatch, bar.greedy,
                                       bar.targetasoneline, true);
    } catch (const toolkit::RegExException &e) {
        QBClipSearchHeader::reportInvalidPattern(e); // the clip and the text stay as they were
        return;
    }
    if (count == 0) {
        reportMiss(bar, [self = QPointer<QBXMLField>(this)](QBClipSearchHeader &b) {
            if (self)
                self->ReplaceAll(b);
        });
        return;
    }
    if (count < 0) {
        toolkit::beep();
        UIMsgBox::ShowMessageBox(locFindReplace::kReplaceIllegal.text().arg(find));
        return;
    }
    // The XML written back is this field's own change: an Undo back to the saved text undoes it.
    noteOwnChange(*clip);
    getTextFromClipAfterReplace();
    if (sourceViewContainer)
        sourceViewContainer->updateCurrentSymbol();
    SelectLine(caretLine, true);
    QBMessaging::QBMsgNotification(locGrowlStrings::kSearchNotificationType.text(),
                                   locFindReplace::kReplaced.text().arg(QString::number(count), find, replacement),
                                   QString(), QStringLiteral("app"), QString());
}
