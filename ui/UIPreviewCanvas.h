// UIPreviewCanvas: a canvas that shows a preview picture, scaled down to fit and centred (never
// enlarged), or in its place a one-line label ("No Selection"), on a plain background that
// follows the light or dark appearance (asked at every paint).
//
// The owner sets preview, label and showLabel and then refreshes the canvas itself: changing a
// property does not repaint. The whole canvas is painted at every paint; the owner cannot paint
// on it but receives its other events. A label wider than the canvas less 4 starts at x = 2 and
// is wrapped to that width, its lines centred as a block; a shorter one is centred.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Picture.h"

#include <QColor>
#include <QString>

class UIPreviewCanvas : public toolkit::Canvas {
public:
    explicit UIPreviewCanvas(QWidget *parent = nullptr);
    ~UIPreviewCanvas() override;

    toolkit::PicturePtr preview; // shown while showLabel is false
    bool showLabel = false;
    QString label;
    int labelFontSize = 30;      // points

    // The colours of the present appearance.
    [[nodiscard]] static QColor backgroundColour();
    [[nodiscard]] static QColor labelColour();
    [[nodiscard]] static QColor shadowColour();

protected:
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;
    virtual void DrawLabel(toolkit::Graphics &g);
    virtual void DrawPreview(toolkit::Graphics &g);

private:
    void paintBackground(toolkit::Graphics &g);
};
