// The symbol menus: one frame for every clip type (the symbols in text order, one item per shown
// symbol, a check mark on the items at the current symbol's offset, the pop-up at the symbol
// area, the choice applied), and per clip type how an item's text and icon are made.
#include "viewer/QBEditFieldControls.h"

#include "strings/LocStrings.h"
#include "toolkit/MenuItem.h"
#include "viewer/QBColorSyntax.h"

#include <QHash>
#include <algorithm>
#include <memory>

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The indent of a script or folder at a folder depth: three spaces a level, at most 21 levels.
QString indentFor(int depth)
{
    if (depth <= 0)
        return {};
    return QString(3 * std::min(depth, 21), QLatin1Char(' '));
}

// A menu item's text shows "&" as itself (the menu would take it for an access key).
QString menuText(const QString &text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

bool QBEditFieldControls::showMenu(const ItemMaker &makeItem, const IconOfKey &iconOf)
{
    if (!GetSymbols)
        return false;
    QList<DocumentSymbolPtr> symbols = GetSymbols();
    symbols.removeAll(nullptr);
    if (symbols.isEmpty())
        return false;
    std::stable_sort(symbols.begin(), symbols.end(),
                     [](const DocumentSymbolPtr &a, const DocumentSymbolPtr &b) { return a->Offset < b->Offset; });

    toolkit::MenuItem root;
    QHash<QString, toolkit::PicturePtr> icons; // by icon key: the items of one kind share theirs
    const DocumentSymbolPtr current = mCurrentsymbol;
    for (const DocumentSymbolPtr &symbol : std::as_const(symbols)) {
        const Item item = makeItem(*symbol);
        if (symbol->hide)
            continue;
        auto *menuItem = new toolkit::MenuItem(QString(), menuText(item.text));
        menuItem->setTag(QVariant::fromValue(symbol));
        if (current && symbol->Offset == current->Offset)
            menuItem->setChecked(true);
        auto icon = icons.find(item.iconKey);
        if (icon == icons.end())
            icon = icons.insert(item.iconKey, iconOf(item.iconKey));
        menuItem->setIcon(*icon);
        root.append(menuItem);
    }

    // The top-left corner of the symbol area, on the screen.
    const QPoint at = mapToGlobal(QPoint(m_selectionInfoWidth, 0));
    toolkit::MenuItem *chosen = root.PopUp(at.x(), at.y());
    if (!chosen)
        return true;
    setCurrentSymbol(chosen->tag().value<DocumentSymbolPtr>());
    if (SymbolSelected)
        SymbolSelected(mCurrentsymbol);
    return true;
}

bool QBEditFieldControls::showSingleKindMenu(const toolkit::PicturePtr &shape)
{
    return showMenu([this](const DocumentSymbol &s) -> Item { return {getName(s.Name), QString()}; },
                    [this, &shape](const QString &) { return ImageForSymbolImage(shape.get()); });
}

bool QBEditFieldControls::showSymbolMenu()
{
    switch (m_clipType) {
    case 1: return showSymbolMenuScriptsSteps();
    case 2: return showSymbolMenuScripts();
    case 3: return showSymbolMenuTables();
    case 4: return showSymbolMenuThemes();
    case 5: return showSymbolMenuFields();
    case 6: return showSymbolMenuCustomFunctions();
    case 7:
    case 8: return showSymbolMenuLayout();
    case 9: return showSymbolMenuValuelists();
    case 10: return showSymbolMenuMenu();
    case 11: return showSymbolMenuMenuset();
    default: return showSymbolMenuDefault();
    }
}

bool QBEditFieldControls::showSymbolMenuCustomFunctions()
{
    return showSingleKindMenu(clipKindShape(QStringLiteral("iconXMFN")));
}

bool QBEditFieldControls::showSymbolMenuMenu()
{
    return showSingleKindMenu(clipKindShape(QStringLiteral("iconXMME")));
}

bool QBEditFieldControls::showSymbolMenuMenuset()
{
    // Menu sets show the custom menus' glyph, as the sidebar does.
    return showSingleKindMenu(clipKindShape(QStringLiteral("iconXMME")));
}

bool QBEditFieldControls::showSymbolMenuThemes()
{
    return showSingleKindMenu(clipKindShape(QStringLiteral("iconXMTH")));
}

bool QBEditFieldControls::showSymbolMenuValuelists()
{
    return showSingleKindMenu(clipKindShape(QStringLiteral("iconXMVL")));
}

bool QBEditFieldControls::showSymbolMenuFields()
{
    return showMenu([this](const DocumentSymbol &s) -> Item { return {getName(s.Name), fieldKey(s.Name)}; },
                    [this](const QString &key) { return ImageForSymbolFields(key); });
}

bool QBEditFieldControls::showSymbolMenuLayout()
{
    // Scripts by their name, fields as table::name.
    return showMenu(
        [this](const DocumentSymbol &s) -> Item {
            QString text;
            if (sameText(s.Type, locSourceView::kScripts))
                text = getName(s.Name);
            else if (sameText(s.Type, locSourceView::kFields))
                text = getAttribute(QStringLiteral("table"), s.Name) + QStringLiteral("::") + getName(s.Name);
            else
                text = getName(s.Name);
            return {text, s.Type};
        },
        [this](const QString &kind) { return ImageForSymbol(kind); });
}

bool QBEditFieldControls::showSymbolMenuScriptsSteps()
{
    return showSymbolMenuLayout();
}

bool QBEditFieldControls::showSymbolMenuScripts()
{
    // A folder's item stands at the folder's level, what it holds one level deeper; the hidden
    // symbol of its closing tag brings the level back. A stray closing tag makes the depth
    // negative, and items then stand without indent until it is positive again.
    int depth = 0;
    const QString groupType = locSourceView::kScriptsGroups;
    const QString endGroupType = QString::fromUtf16(QBColorSyntax::kEndGroupType);
    return showMenu(
        [&](const DocumentSymbol &s) -> Item {
            Item item;
            if (!s.hide)
                item = {indentFor(depth) + (sameText(s.Type, endGroupType) ? QString() : getName(s.Name)), s.Type};
            if (sameText(s.Type, groupType))
                ++depth;
            else if (sameText(s.Type, endGroupType))
                --depth;
            return item;
        },
        [this](const QString &kind) { return ImageForSymbol(kind); });
}

bool QBEditFieldControls::showSymbolMenuTables()
{
    // Tables by their name, their fields three spaces in, below the table before them.
    return showMenu(
        [this](const DocumentSymbol &s) -> Item {
            if (sameText(s.Type, locSourceView::kFields))
                return {QStringLiteral("   ") + getName(s.Name), fieldKey(s.Name)};
            return {getName(s.Name), QStringLiteral("table")};
        },
        [this](const QString &key) { return ImageForSymbolFields(key); });
}

bool QBEditFieldControls::showSymbolMenuDefault()
{
    return showMenu([](const DocumentSymbol &s) -> Item { return {s.Name, s.Type}; },
                    [this](const QString &kind) { return ImageForSymbol(kind); });
}
