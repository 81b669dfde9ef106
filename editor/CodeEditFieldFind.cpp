// Literal find in the field's text, and the one pattern test that the field's character tests
// share. Both keep one search object for the whole program (main thread only), so a run of
// tests compiles nothing after the first; positions are counted in characters throughout.
#include "CodeEditField.h"

#include "GapBuffer.h"
#include "LineManager.h"
#include "toolkit/Beep.h"
#include "toolkit/RegExSearch.h"

namespace {

toolkit::RegExSearch &findScanner()
{
    static toolkit::RegExSearch scanner;
    return scanner;
}

toolkit::RegExSearch &matchTester()
{
    static toolkit::RegExSearch tester;
    return tester;
}

} // namespace

QString CodeEditField::literalPattern(const QString &text)
{
    // The backslash first, so that the backslashes put before the others are not doubled.
    static const QString special = QStringLiteral("\\()[]{}?*+|^$.");
    QString pattern = text;
    for (const QChar c : special)
        pattern.replace(c, QStringLiteral("\\") + c);
    return pattern;
}

TextPos CodeEditField::Find(const QString &text, bool ignoreCase, bool wrap, bool repaint, TextPos start)
{
    if (text.isEmpty())
        return -1;
    const QString whole = Text();
    if (start < 0)
        start = SelStart() + SelLength();
    toolkit::RegExSearch &scanner = findScanner();
    scanner.setSearchPattern(literalPattern(text));
    scanner.setCaseSensitive(!ignoreCase);
    if (start <= TextLength() && scanner.Search(whole, start)) {
        const TextPos offset = scanner.SubExpressionStart(0);
        const TextPos length = scanner.SubExpressionLength(0);
        // A match inside a folded block shows its line first.
        const LineIndex lineIndex = lines().getLineNumberForOffset(offset, 0);
        if (const TextLinePtr line = lineAt(lineIndex); line && !line->visible)
            lines().revealLine(lineIndex);
        changeSelection(offset, length, false);
        ViewToCharRange(SelStart(), SelStart() + SelLength());
        if (repaint)
            Redraw(false);
        return SelStart();
    }
    if (!wrap)
        return -1;
    toolkit::beep();
    return Find(text, ignoreCase, false, repaint, 0);
}

bool CodeEditField::matchesRegex(const QString &pattern, const QString &text)
{
    toolkit::RegExSearch &tester = matchTester();
    tester.setSearchPattern(pattern);
    return tester.Search(text);
}
