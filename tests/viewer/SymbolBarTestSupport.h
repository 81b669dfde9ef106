// Helpers of the symbol bar's tests: the symbols of a clip's XML as the editor finds them with
// the clip type's generated definition, symbols made by hand, and a scripted pop-up menu that
// records what it was shown and answers with the item the test picks.
#pragma once

#include "editor/DocumentSymbol.h"
#include "editor/HighlightDefinition.h"
#include "toolkit/MenuItem.h"
#include "toolkit/Picture.h"
#include "viewer/QBColorSyntax.h"

#include <QApplication>
#include <QList>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace symboltest {

// The symbols of the text, line by line, with offsets from the start of the whole text (the
// text is ASCII here, so characters and UTF-16 units agree).
inline QList<DocumentSymbolPtr> symbolsOf(const QString &xml, int clipType)
{
    HighlightDefinition definition;
    EXPECT_TRUE(definition.LoadFromXml(QBColorSyntax::colorSyntax(clipType)));
    QList<DocumentSymbolPtr> out;
    qint64 lineStart = 0;
    for (const QString &line : xml.split(QLatin1Char('\n'))) {
        if (const LineSymbolsPtr found = definition.ScanSymbols(line)) {
            QList<DocumentSymbolPtr> onLine;
            for (const QVariant &v : found->values())
                onLine.append(v.value<DocumentSymbolPtr>());
            std::sort(onLine.begin(), onLine.end(), [](const auto &a, const auto &b) { return a->Offset < b->Offset; });
            for (const DocumentSymbolPtr &s : onLine)
                out.append(std::make_shared<DocumentSymbol>(s->Name, lineStart + s->Offset, s->Type, s->hide));
        }
        lineStart += line.size() + 1;
    }
    return out;
}

inline DocumentSymbolPtr symbol(const QString &name, qint64 offset, const QString &type, bool hide = false)
{
    return std::make_shared<DocumentSymbol>(name, offset, type, hide);
}

// Replaces the pop-up menu for its lifetime: records every menu shown and answers the item at
// `choose` (-1: the menu is dismissed).
struct MenuScript {
    struct Shown {
        QStringList texts;
        QList<bool> checked;
        QList<toolkit::PicturePtr> icons;
        QList<DocumentSymbolPtr> symbols;
        QPoint at;
    };
    QList<Shown> shown;
    int choose = -1;
    toolkit::MenuItem::PopupPresenter previous;

    MenuScript()
    {
        previous = toolkit::MenuItem::setPopupPresenter([this](toolkit::MenuItem &menu, const QPoint &at) {
            Shown s;
            s.at = at;
            for (toolkit::MenuItem *item : menu.children()) {
                s.texts.append(item->text());
                s.checked.append(item->checked());
                s.icons.append(item->icon());
                s.symbols.append(item->tag().value<DocumentSymbolPtr>());
            }
            shown.append(s);
            return choose >= 0 ? menu.item(choose) : nullptr;
        });
    }
    ~MenuScript() { toolkit::MenuItem::setPopupPresenter(previous); }
    MenuScript(const MenuScript &) = delete;
    MenuScript &operator=(const MenuScript &) = delete;

    [[nodiscard]] const Shown &last() const { return shown.last(); }
};

// Whether two pictures show the same pixels.
inline bool samePixels(const toolkit::PicturePtr &a, const toolkit::PicturePtr &b)
{
    return a && b && a->image() == b->image();
}

} // namespace symboltest
