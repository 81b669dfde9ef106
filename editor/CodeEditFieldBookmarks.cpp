// Small operations the host calls on the field: bookmarks on line indices, clearing the lines'
// gutter icons, appending text, and the factory of the printer object.
#include "CodeEditField.h"

#include "CodeEditFieldPrinter.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "toolkit/Graphics.h"

#include <algorithm>

void CodeEditField::AddBookmark(LineIndex line)
{
    // The key alone carries the bookmark; the value stays an invalid QVariant.
    BookmarkTable().insert(line, QVariant());
    InvalidateLine(line);
    Redraw(false);
}

void CodeEditField::ClearBookmark(LineIndex line)
{
    // A line without a bookmark causes no repaint.
    if (!BookmarkTable().remove(line))
        return;
    InvalidateLine(line);
    Redraw(false);
}

void CodeEditField::ClearBookmarks()
{
    BookmarkTable().clear();
    InvalidateAllLines();
    Redraw(false);
}

QList<LineIndex> CodeEditField::BookmarkList()
{
    QList<LineIndex> out = BookmarkTable().keys();
    // Hosts get the indices in ascending order, whatever order the table yields its keys in.
    std::sort(out.begin(), out.end());
    return out;
}

void CodeEditField::ClearLineIcons()
{
    lines().clearLineIcons();
    // Marks the lines for repainting but, unlike the bookmark calls, does not call Redraw.
    InvalidateAllLines();
}

void CodeEditField::AppendText(const QString &text)
{
    Insert(TextLength(), text);
}

std::unique_ptr<CodeEditFieldPrinter> CodeEditField::CodeEditFieldPrinter(toolkit::Graphics &g)
{
    // The graphics object starts from the field's font and size with all styles off, so settings
    // left by earlier drawing do not carry over.
    g.setTextFont(mTextFont);
    g.setTextSize(double(mTextSize));
    g.setBold(false);
    g.setItalic(false);
    g.setUnderline(false);
    // The leading :: is required, since inside this class the plain name means the method.
    return std::make_unique<::CodeEditFieldPrinter>(&g, TextStorage(), lines(), mTextColor,
                                                    mDisplayInvisibleCharacters, mIndentVisually);
}
