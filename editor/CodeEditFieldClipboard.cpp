// The Edit menu (Cut, Copy, Paste, Clear, Select All) and the contextual menu built from the same
// items, copying to the clipboard, and dropped text: shown where it will land while the drag
// moves, inserted there on the drop, and moved instead of copied when it came from this field.
//
// The editor keeps a NUL character of pasted text as U+0001 (Paste); whatever leaves the field
// for the clipboard turns each U+0001 back into NUL.
#include "CodeEditField.h"

#include "CodePoints.h"
#include "LineManager.h"
#include "platform/Pasteboard.h"
#include "toolkit/Application.h"
#include "toolkit/DragItem.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/MenuItem.h"
#include "toolkit/Ticks.h"

#include <algorithm>
#include <array>

namespace {

struct EditItem {
    const char *name;
    const char *text; // when the application has no menu bar (a field outside the program)
};

const std::array<EditItem, 5> kEditItems = {{
    {"EditCut", "Cut"},
    {"EditCopy", "Copy"},
    {"EditPaste", "Paste"},
    {"EditClear", "Clear"},
    {"EditSelectAll", "Select All"},
}};

// The menu bar's item of that name, looked up each time; null without one.
toolkit::MenuItem *menuBarItem(const char *name)
{
    toolkit::Application *app = toolkit::Application::instance();
    toolkit::MenuItem *bar = app ? app->menuBar() : nullptr;
    return bar ? bar->find(QLatin1String(name)) : nullptr;
}

void setItemEnabled(const char *name, bool on)
{
    if (toolkit::MenuItem *item = menuBarItem(name))
        item->setEnabled(on);
}

// The selected text as it goes to the clipboard.
QString clipboardText(const QString &selected)
{
    QString text = selected;
    text.replace(QChar(1), QChar(0));
    return text;
}

// The text goes with the program's marker: a copy out of the XML source is clip XML as plain
// text, which the history recorder would otherwise take as a new clip.
void putOnClipboard(const QString &text)
{
    platform::PasteboardContents contents;
    contents.setText(text);
    contents.addData(platform::Pasteboard::kQuillboxMarkerType, QByteArray::number(qHash(text)));
    platform::Pasteboard::general().publish(contents);
}

} // namespace

// -- the menus ------------------------------------------------------------------------------------------

void CodeEditField::bindEditMenu()
{
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditCut"), [this] { return menuEditCut(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditCopy"), [this] { return menuEditCopy(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditPaste"), [this] { return menuEditPaste(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditClear"), [this] { return menuEditClear(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditSelectAll"), [this] { return menuEditSelectAll(); });
}

void CodeEditField::Event_EnableMenuItems()
{
    const bool copy = SelLength() > 0;
    setItemEnabled("EditCopy", copy);
    setItemEnabled("EditClear", copy);
    setItemEnabled("EditCut", copy);
    if (TextLength() > 0)
        setItemEnabled("EditSelectAll", true);
    setItemEnabled("EditPaste", platform::Pasteboard::general().hasText());
    if (events.EnableMenuItems)
        events.EnableMenuItems();
}

bool CodeEditField::menuEditClear()
{
    setSelText(QString());
    Redraw(false);
    return true;
}

bool CodeEditField::menuEditCopy()
{
    Copy();
    return true;
}

bool CodeEditField::menuEditCut()
{
    putOnClipboard(clipboardText(SelText()));
    setSelText(QString());
    Redraw(false);
    return true;
}

bool CodeEditField::menuEditPaste()
{
    Paste();
    return true;
}

bool CodeEditField::menuEditSelectAll()
{
    SelectAll();
    Redraw(false);
    return true;
}

void CodeEditField::Copy()
{
    if (SelLength() == 0)
        return;
    putOnClipboard(clipboardText(SelText()));
}

bool CodeEditField::Event_ConstructContextualMenu(toolkit::MenuItem &base, int x, int y)
{
    if (events.ConstructContextualMenu && events.ConstructContextualMenu(base, x, y))
        return true;
    // The copies take the items' states as the enabling pass leaves them now.
    Event_EnableMenuItems();
    const auto separator = [] { return new toolkit::MenuItem(QString(), QStringLiteral("-")); };
    if (base.count() > 0)
        base.append(separator());
    const bool hasBar = menuBarItem("EditCut") != nullptr;
    const bool enabledWithoutBar[] = {SelLength() > 0, SelLength() > 0, platform::Pasteboard::general().hasText(),
                                      SelLength() > 0, TextLength() > 0};
    for (std::size_t i = 0; i < kEditItems.size(); ++i) {
        if (i == 4)
            base.append(separator());
        const EditItem &e = kEditItems[i];
        auto *copy = new toolkit::MenuItem(QLatin1String(e.name), QLatin1String(e.text));
        bool enabled = enabledWithoutBar[i];
        if (hasBar) {
            if (const toolkit::MenuItem *item = menuBarItem(e.name)) {
                copy->setText(item->text());
                copy->setShortcut(item->shortcut());
                enabled = item->enabled();
            }
        }
        // Shown as it is now: the menu's own enabling pass sets each item to this flag.
        copy->setAutoEnable(enabled);
        copy->setEnabled(enabled);
        base.append(copy);
    }
    return true;
}

bool CodeEditField::Event_ContextualMenuAction(toolkit::MenuItem &hitItem)
{
    if (const toolkit::MenuHandler handler = toolkit::MenuHandlers::handler(this, hitItem.name()))
        return handler();
    return false;
}

// -- drops ---------------------------------------------------------------------------------------------

bool CodeEditField::Event_DragEnter(toolkit::DragItem &, int)
{
    SetFocus();
    return false;
}

bool CodeEditField::Event_DragOver(int x, int y, toolkit::DragItem &, int)
{
    DragTextPos = CharPosAtXY(x, y);
    // Below the last line the text lands at the end of the text, not at the point's column of
    // the last line (nor, without lines, nowhere).
    const LineIndex rows = LineCount() - (mEnablelinefoldings ? lines().invisibleLines() : 0);
    if (DragTextPos < 0 || y >= (rows - ScrollPosition()) * TextHeight())
        DragTextPos = TextLength();
    if (!DragTextSelection)
        changeSelection(DragTextPos, 0, false);
    CaretState = true;
    Redraw(false);
    return false;
}

void CodeEditField::Event_DropObject(toolkit::DragItem &drag, int)
{
    if (!drag.TextAvailable())
        return;
    const QString text = drag.Text();
    CurrentEventID = newUndoEventID();
    setIgnoreRepaint(true);
    const bool own = DragSource == this;
    const std::optional<DataRange> dragged = DragTextSelection;
    // A drop position outside the text lands at its end.
    const TextPos p = std::clamp<TextPos>(DragTextPos, 0, TextLength());
    if (own && dragged && dragged->Offset() <= p && p <= dragged->Offset() + dragged->Length()) {
        setIgnoreRepaint(false);
        return;
    }
    if (own && dragged)
        private_remove(dragged->Offset(), dragged->Length(), false);
    // The text is stored with the field's line endings, so the selection counts what was
    // stored: a CR LF dropped into an LF text is one character, not two.
    const TextPos lengthBefore = TextLength();
    bool inserted = false;
    if (!dragged || p < dragged->Offset()) {
        Insert(p, text);
        inserted = true;
    } else if (p > dragged->Offset() + dragged->Length()) {
        Insert(p - dragged->Length(), text);
        inserted = true;
    }
    if (inserted)
        changeSelection(SelStart(), -(TextLength() - lengthBefore), false);
    setIgnoreRepaint(false);
    if (!own) {
        DragTextOnDrag = false;
        DragSource = nullptr;
        DragTextSelection.reset();
        InvalidateAllLines();
    }
    SetFocus();
    Redraw(false);
}
