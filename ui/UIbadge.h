// UIbadge: the pill-shaped count badge at the right end of a list row: the pill filled with the
// badge colour, the text centred in it in bold, everything outside the pill transparent.
//
// Every constructor resets the colours (pill 8496BB, text FFFFFF); set others after it. Texts of
// 5 bytes or more (UTF-8) keep their first 4 characters and gain "...". drawBadge builds a new
// picture at every call, W + 2 mx wide and H + my high (see the geometry in UIbadge.cpp); the
// object keeps the last one as thePicture. Pictures are made at 32 bits per pixel; the mask
// (black opaque, white transparent) becomes the picture's alpha when it is drawn.
//
// Subclasses replace drawBadge (UIMaskBadge, the browser's badges) and use the measuring
// operations and the settings, which are theirs only. Main thread only.
#pragma once

#include "toolkit/Picture.h"

#include <QColor>
#include <QString>
#include <functional>

class UIbadge {
public:
    explicit UIbadge(const QString &text);
    UIbadge(const QString &text, float size);
    UIbadge(const QString &text, float size, const QString &font);
    virtual ~UIbadge();
    UIbadge(const UIbadge &) = delete;
    UIbadge &operator=(const UIbadge &) = delete;

    // Builds the badge picture, keeps it as thePicture and returns it.
    virtual toolkit::PicturePtr drawBadge();
    virtual void setBadgeColor(const QColor &colour) { badgeColor = colour; }
    virtual void setFontColor(const QColor &colour) { textColor = colour; }

    // The text as shown (after shortening).
    [[nodiscard]] QString text() const { return theText; }

protected:
    // The pill's measures, all cut towards zero to whole pixels.
    struct Geometry {
        int H = 0;     // pill height
        int half = 0;  // H / 2
        int third = 0; // H / 3
        int mx = 0;    // margin left and right of the pill
        int my = 0;    // margin below the pill
        int W = 0;     // pill width
        [[nodiscard]] int width() const { return W + 2 * mx; }
        [[nodiscard]] int height() const { return H + my; }
    };

    [[nodiscard]] virtual double getTextHeight();
    [[nodiscard]] virtual double getTextWidth();
    virtual void setSettings(const QString &text, float size, const QString &font);

    [[nodiscard]] Geometry geometry();
    // Paints the pill (two circles joined by a rectangle) in the colour on g: in black, the
    // opaque part of a mask.
    static void paintPill(toolkit::Graphics &g, const Geometry &geo, const QColor &colour = Qt::black);
    // Sets theSize, theFont and bold on g, measures and draws theText centred in the pill in
    // the colour: the text of the badge, or its hole in the mask.
    void drawCentredText(toolkit::Graphics &g, const Geometry &geo, const QColor &colour);

    // What a badge is drawn from: its size in pixels, its shape (painted in the colour given)
    // and its text (drawn in the colour given), both into the graphics given.
    struct Outline {
        int width = 0;
        int height = 0;
        std::function<void(toolkit::Graphics &, const QColor &)> shape;
        std::function<void(toolkit::Graphics &, const QColor &)> text;
    };
    // The one way every badge is built: a new picture, black, with the shape in the badge colour
    // and the text in the text colour on it (or, for holes, the text cut out of the shape in the
    // mask), transparent outside the shape. Kept as thePicture and returned.
    toolkit::PicturePtr buildBadge(const Outline &outline, bool textAsHoles);
    // The pill badge's outline.
    [[nodiscard]] Outline pillOutline();

    QColor badgeColor;
    QColor textColor;
    QString theFont;
    toolkit::PicturePtr thePicture;    // owned: the measuring surface, then the last badge
    float theSize = 12;
    QString theText;

private:
    void prepareText(toolkit::Graphics &g);
};
