// Two features that rest on blocks: the partner of a bracket (found by counting the nesting of
// that one kind of bracket through the text, wherever the brackets stand), and folding the
// blocks that the syntax definition marks on lines.
#include "CodeEditField.h"

#include "GapBuffer.h"
#include "LineManager.h"
#include "toolkit/Beep.h"
#include "toolkit/Picture.h"

namespace {

// Walks the text from `from` forwards (step 1) or backwards (step -1) and answers the offset of
// the first `partner` that is not balanced by a `same` met before it; -1 when none.
TextPos scanForPartner(const GapBuffer &text, TextPos from, int step, char32_t same, char32_t partner)
{
    qint64 depth = 0;
    for (TextPos i = from; i >= 0 && i < text.Length(); i += step) {
        const char32_t c = text.charAt(i);
        if (c == partner) {
            if (depth == 0)
                return i;
            --depth;
        } else if (c == same) {
            ++depth;
        }
    }
    return -1;
}

} // namespace

bool CodeEditField::IsBlockChar(const QString &text)
{
    if (blockCharsPattern.isEmpty()) {
        blockCharsPattern = QStringLiteral("[");
        for (qsizetype i = 0; i < BlockOpeners.size(); ++i)
            blockCharsPattern += QLatin1Char('\\') + BlockOpeners.at(i) + QLatin1Char('\\') + BlockClosers.at(i);
        blockCharsPattern += QLatin1Char(']');
    }
    return matchesRegex(blockCharsPattern, text);
}

TextPos CodeEditField::NextBlockChar(const QString &opener, TextPos offset, QString &closer)
{
    closer.clear();
    const qsizetype kind = opener.size() == 1 ? BlockOpeners.indexOf(opener) : -1;
    if (kind < 0)
        return -1;
    closer = BlockClosers.at(kind);
    // The bracket walk reads the storage's cells in place (no copy of the text behind the offset).
    return scanForPartner(TextStorage(), offset + 1, 1, opener.at(0).unicode(), closer.at(0).unicode());
}

TextPos CodeEditField::PreviousBlockChar(const QString &closer, TextPos offset, QString &opener)
{
    opener.clear();
    const qsizetype kind = closer.size() == 1 ? BlockClosers.indexOf(closer) : -1;
    if (kind < 0)
        return -1;
    opener = BlockOpeners.at(kind);
    return scanForPartner(TextStorage(), std::min(offset, TextLength()) - 1, -1, closer.at(0).unicode(),
                          opener.at(0).unicode());
}

void CodeEditField::showPartnerBracket(TextPos partner)
{
    // Mode 0: painting circles the bracket at its point; otherwise a one-character range.
    if (HighlightMatchingBracketsMode == 0) {
        XYAtCharPos(partner, blockBeginPosX, blockBeginPosY);
        return;
    }
    const LineIndex line = LineNumAtCharPos(partner);
    MatchingBlockHighlight = std::make_shared<CharSelection>(partner, 1, line, line, BracketHighlightColor);
    InvalidateLine(line);
}

void CodeEditField::HighlightClosingBlock(const QString &opener, TextPos offset)
{
    QString closer;
    const TextPos partner = NextBlockChar(opener, offset, closer);
    if (partner < 0)
        return;
    showPartnerBracket(partner);
    if (events.BlockCharsMatched)
        events.BlockCharsMatched(opener, offset, closer, partner);
}

void CodeEditField::HighlightOpeningBlock(const QString &closer, TextPos offset)
{
    QString opener;
    const TextPos partner = PreviousBlockChar(closer, offset, opener);
    if (partner < 0) {
        toolkit::beep(); // a closing bracket without an opening one
        return;
    }
    showPartnerBracket(partner);
    if (events.BlockCharsMatched)
        events.BlockCharsMatched(opener, partner, closer, offset);
}

// -- folding ---------------------------------------------------------------------------------------

LineIndex CodeEditField::OpeningBlockLineForLine(LineIndex line)
{
    const LineIndex start = lines().previousBlockStartLine(line, true);
    if (start > 0)
        return start;
    if (const TextLinePtr own = lineAt(line); own && own->isBlockStart())
        return line;
    return start;
}

void CodeEditField::ToggleLineFold(LineIndex line)
{
    if (!mEnablelinefoldings)
        return;
    const LineIndex start = lines().toggleLineFolding(line);
    if (start == -1) {
        InvalidateLine(line);
        return;
    }
    const TextLinePtr caretLine = lineAt(lines().getLineNumberForOffset(CaretPos(), 0));
    if (caretLine && !caretLine->visible)
        changeSelection(lines().lineOffset(start), 0, false);
    InvalidateAllLines();
}

void CodeEditField::FoldBlockAtCaretPos()
{
    if (!mEnablelinefoldings)
        return;
    const LineIndex line = OpeningBlockLineForLine(CaretLine());
    if (line >= 0)
        ToggleLineFold(line);
}

void CodeEditField::FoldAllLines()
{
    if (mEnablelinefoldings)
        lines().foldAll();
}

void CodeEditField::UnfoldAllLines()
{
    if (mEnablelinefoldings)
        lines().unfoldAll();
}

qint64 CodeEditField::FoldingOffset()
{
    if (!mEnablelinefoldings)
        return 0;
    const std::shared_ptr<toolkit::Picture> image = BlockStartImage();
    return (image ? image->Width() : 0) + 2;
}

void CodeEditField::setEnableLineFoldings(bool on)
{
    if (mEnablelinefoldings && !on)
        lines().unfoldAll();
    mEnablelinefoldings = on;
    setLineNumOffset(0);
    updateDesiredColumn(-1);
    repaintAll();
}
