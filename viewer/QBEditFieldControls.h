// QBEditFieldControls: the symbol bar of the XML source view, a strip 16 points high along the
// view's top edge. From the left it shows the caret information its owner hands it
// (TextSelectionInfo, "1:0" when made), then the symbol area: the current symbol's 11 x 11 icon
// and display name ("<No selected symbol>" without one), and a small knob that marks the area
// as a pop-up menu. A click in the symbol area pops up every symbol of the clip (the owner
// answers GetSymbols); a choice becomes the current symbol and is reported (SymbolSelected).
//
// The bar knows nothing of the editor or the clip: its owner sets clipType with every highlight
// definition it loads (QBColorSyntax), the caret text and the current symbol on every caret
// move, and answers the two events. The clip type picks the painter, the icons and the menu
// (see the .cpp files: painting, icons, menus); the symbol types compared are the texts that
// QBColorSyntax gives its symbol rules, compared without regard to letter case.
//
// Geometry (points): the caret text at x = 5; SelectionInfoWidth = its width + 10, cut to a
// whole number; the symbol area from SelectionInfoWidth, SymbolsWidth wide (the name's width
// + 10 + knob width + 5, plus the icon's width + 5, or + 2 for clips of no recognised type).
// Every paint works both widths out again, and a click is tested against those of the last
// paint: before the first paint both are 0, so only x = 0 reaches the menu.
//
// Names: the display name is the value of the tag's "name" attribute (clip types 1 to 11) or the
// whole matched tag (any other type), as written in the XML: entities are not decoded.
// getAttribute matches the attribute's whole name only (an earlier "internalName" is not "name")
// and keeps values of any length, one character included.
//
// Main thread only. Setting currentSymbol or TextSelectionInfo repaints the whole bar, also to
// the value it already has; setting clipType draws nothing by itself. The menus are modal: a
// builder returns when its menu has closed.
#pragma once

#include "editor/DocumentSymbol.h"
#include "toolkit/Canvas.h"
#include "toolkit/Picture.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QBEditFieldControls : public toolkit::Canvas {
public:
    explicit QBEditFieldControls(QWidget *parent = nullptr);
    ~QBEditFieldControls() override;

    // -- properties
    [[nodiscard]] int clipType() const { return m_clipType; }
    void setClipType(int clipType) { m_clipType = clipType; }
    [[nodiscard]] const DocumentSymbolPtr &currentSymbol() const { return mCurrentsymbol; }
    void setCurrentSymbol(DocumentSymbolPtr symbol);
    [[nodiscard]] const QString &TextSelectionInfo() const { return mTextselectioninfo; }
    void setTextSelectionInfo(const QString &text);
    // The display name of the current symbol (getSymbolName), worked out anew on every read.
    [[nodiscard]] QString Text() const { return getSymbolName(); }
    [[nodiscard]] int SelectionInfoWidth() const { return m_selectionInfoWidth; }
    [[nodiscard]] int SymbolsWidth() const { return m_symbolsWidth; }

    // -- events raised to the owner (empty: not handled)
    // Every symbol of the text, in any order; asked once per pop-up.
    std::function<QList<DocumentSymbolPtr>()> GetSymbols;
    // The symbol just chosen in the menu, already the current symbol.
    std::function<void(const DocumentSymbolPtr &)> SymbolSelected;

    // -- names
    [[nodiscard]] virtual QString getSymbolName() const;
    [[nodiscard]] virtual QString getName(const QString &tag) const;
    // The value of the attribute in a tag's text, or "" when the tag has no such attribute.
    [[nodiscard]] virtual QString getAttribute(const QString &attribute, const QString &tag) const;
    // Every match of the pattern in the source, in order (case-insensitive, greedy, "." matching
    // line ends when dotMatchAll). A pattern that does not compile gives no matches.
    [[nodiscard]] virtual QStringList regExFind(const QString &source, const QString &pattern, bool dotMatchAll) const;

    // -- icons: a new 11 x 11 picture on every call
    // By the clip type: 2 Scripts, 5 Fields, 1 ScriptsSteps, 7 and 8 Layout, any other Default.
    [[nodiscard]] virtual toolkit::PicturePtr ImageForSymbol(const QString &kind) const;
    [[nodiscard]] virtual toolkit::PicturePtr ImageForSymbolDefault(const QString &kind) const;
    // A field key ("Calculated", "Summary", a data type) or "Table".
    [[nodiscard]] virtual toolkit::PicturePtr ImageForSymbolFields(const QString &key) const;
    // The colour seen through the shape (dark or opaque where it shows); a transparent picture for
    // no shape.
    [[nodiscard]] virtual toolkit::PicturePtr ImageForSymbolImage(const toolkit::Picture *shape) const;
    [[nodiscard]] virtual toolkit::PicturePtr ImageForSymbolLayout(const QString &kind) const;
    [[nodiscard]] virtual toolkit::PicturePtr ImageForSymbolScripts(const QString &kind) const;
    [[nodiscard]] virtual toolkit::PicturePtr ImageForSymbolScriptsSteps(const QString &kind) const;

    // -- painting: each painter draws the whole bar and sets both widths
    using QWidget::repaint;
    virtual void repaint(toolkit::Graphics &g);
    virtual void repaintDefault(toolkit::Graphics &g);
    virtual void repaintSymbol(toolkit::Graphics &g);
    virtual void repaintSymbolFields(toolkit::Graphics &g);
    virtual void repaintSymbolSimple(toolkit::Graphics &g, const toolkit::Picture *shape);
    virtual void repaintSymbolTables(toolkit::Graphics &g);

    // -- menus: false when there was no symbol to list (no menu shown), true once one was shown
    virtual bool showSymbolMenu();
    virtual bool showSymbolMenuCustomFunctions();
    virtual bool showSymbolMenuDefault();
    virtual bool showSymbolMenuFields();
    virtual bool showSymbolMenuLayout();
    virtual bool showSymbolMenuMenu();
    virtual bool showSymbolMenuMenuset();
    virtual bool showSymbolMenuScripts();
    virtual bool showSymbolMenuScriptsSteps();
    virtual bool showSymbolMenuTables();
    virtual bool showSymbolMenuThemes();
    virtual bool showSymbolMenuValuelists();

    // The field key of a field tag: its "fieldType" when that is "Calculated" or "Summary"
    // (any letter case), else its "dataType".
    [[nodiscard]] QString fieldKey(const QString &tag) const;
    // The shape of a clip kind's symbols: the glyph its sidebar icon is made of ("iconXMTH",
    // "SideBarGenericFolder", ...), kept by the theme; null when the theme has none. The glyph
    // itself rather than the sidebar icon's mask, which is the glyph already scaled to the
    // sidebar: scaled once more to 11 pixels, its thin strokes would turn pale.
    [[nodiscard]] static toolkit::PicturePtr clipKindShape(const QString &glyphName);
    // The knob picture (the left half of the resource "knobImage.bmp", masked by its right
    // half); made on first use and kept for the run.
    [[nodiscard]] static toolkit::PicturePtr knobPicture();

protected:
    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;

private:
    // The icon a painter draws for the current symbol.
    using IconMaker = std::function<toolkit::PicturePtr(const DocumentSymbol &)>;
    // The frame of every painter: background, caret text, icon, name, knob; iconExtra is what
    // the icon adds to the symbol area besides its width (5, or 2 for repaintDefault).
    void paintBar(toolkit::Graphics &g, const IconMaker &icon, int iconExtra);

    // An item's text and what its icon is made from, per menu; items of one key share one icon,
    // made by the menu's IconMaker.
    struct Item {
        QString text;
        QString iconKey;
    };
    using ItemMaker = std::function<Item(const DocumentSymbol &)>;
    using IconOfKey = std::function<toolkit::PicturePtr(const QString &key)>;
    // The frame of every menu: the symbols in text order, hidden ones left out, check marks at
    // the current symbol's offset, the pop-up at the symbol area, the choice applied.
    bool showMenu(const ItemMaker &item, const IconOfKey &icon);
    // A menu whose every item reads as the tag's name and shows the clip kind's shape.
    bool showSingleKindMenu(const toolkit::PicturePtr &shape);

    // -- state
    int m_clipType = 0;                 // QBClip::clipTypes of the loaded definition
    DocumentSymbolPtr mCurrentsymbol;   // shared with the owner's symbols and menu items
    QString mTextselectioninfo = QStringLiteral("1:0");
    toolkit::PicturePtr mKnobPict;      // made by the first paint
    int m_selectionInfoWidth = 0;       // written by every paint
    int m_symbolsWidth = 0;             // written by every paint
};
