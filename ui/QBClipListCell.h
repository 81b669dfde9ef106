// QBClipListCell: the custom-drawn cell of every row of the clip lists (clip files, history,
// snippets). The list that loads the row fills the public properties and stores the cell.
//
// Layout of a row W x H points, layers in this order (later ones on top; the cell never fills
// its background, so the list's own row background and selection stay visible):
//   separator   F3F3F3 line along the bottom (y = H - 1)
//   unread dot  8 x 8 oval at (7, 9), 73AEEB; only when showUnread and not showLoaded
//   loaded mark iconSelectedClip tinted 3A9855, 10 x 10 at (7, 8); replaces the unread dot
//   type icon   icon drawn into 20 x 20 at (W - 28, 6), the same in every state
//   title       bold 12-point System at x 20, baseline 18, width W - 28 (- 28 with the icon,
//               - 20 with the star), italic for an alias; then the star (iconFavorites tinted
//               FFC200, 12 x 12) at min(A, title width) + 24, y 7
//   subtitle    11-point at x 20, baseline 33, width W - 28 (- 28 with the icon); italic too
//               when the title switched it on
//   info        10-point grey (7F7F7F) line at x 20, baseline 50, width W - 28
// Title and subtitle are black (white in the dark appearance); on a selected row (paint states 1
// and 2, drawn alike) every mark and text is white. The marks and the info text are pictures of
// e times their point size (e = UITheme::WholeScalingFactor()), made anew at every paint.
// The cell takes no clicks and does not sort (compareValue 0). Main thread only.
#pragma once

#include "ui/UICustomCellInterface.h"

#include <QString>

#include <functional>

class QBClipListCell : public UICustomCellInterface {
public:
    QBClipListCell();
    ~QBClipListCell() override;

    bool cellClick(int x, int y) override;
    void cellPaint(toolkit::Graphics &g, int row) override;
    [[nodiscard]] toolkit::PicturePtr cellPaintOver(int width, int height) override;
    void cellPaintSelected(toolkit::Graphics &g, int row) override;
    void cellPaintSelectedUnfocus(toolkit::Graphics &g, int row) override;
    [[nodiscard]] qint64 compareValue() override;
    void setOwner(UIListBoxwithCustomCell *owner) override;
    void setBackgroundColor(const QColor &colour) override;

    // Draws every layer for the paint state: 0 unselected, 1 selected with the list's focus,
    // 2 selected without it.
    virtual void PaintAll(toolkit::Graphics &g, int paintState);

    QColor backgroundColor = QColor(0xFF, 0xFF, 0xFF); // kept for the protocol, not drawn
    toolkit::PicturePtr icon;                          // the clip-type icon; null: none
    QString info;
    bool isAlias = false;
    bool showFavorite = false;
    bool showLoaded = false;
    bool showUnread = false;
    QString subtitle;
    QString title;
    // When set, makes subtitle and info the first time the cell is drawn or ensureTexts is called
    // (then it is dropped): a list of 100,000 rows formats the texts of the rows it shows only.
    std::function<void(QBClipListCell &)> textsOnDemand;
    void ensureTexts();

protected:
    virtual void favorite(toolkit::Graphics &g, int paintState, int x);
    virtual void Loaded(toolkit::Graphics &g, int paintState);
    virtual void paintBackground(toolkit::Graphics &g);
    virtual void paintIcon(toolkit::Graphics &g, int paintState);
    virtual void paintInfo(toolkit::Graphics &g, int paintState);
    virtual void paintsubTitle(toolkit::Graphics &g, int paintState);
    virtual void paintTitle(toolkit::Graphics &g, int paintState);
    virtual void Unread(toolkit::Graphics &g, int paintState);

private:
    [[nodiscard]] bool drawsIcon() const { return icon && icon->Height() != 0; }
};
