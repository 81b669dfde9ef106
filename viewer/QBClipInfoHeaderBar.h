// QBClipInfoHeaderBar: the painted strip along the bottom of the clip info header, with the view
// buttons "Clip" (25 to 125 points) and "Source" (125 to 225); the button of the pane's view mode
// is drawn pressed.
//
// A press strictly inside a button (25 < x < 125, or 125 < x < 225, whatever y) asks the pane to
// switch to that view (Clip: 1, Source: 0), also when it shows it already, and is taken; any other
// press is not. The bar does not repaint itself after a click: the pane redraws it at the end of
// its switch. It keeps nothing but the link to its header: every paint draws the whole bar anew
// into one picture at the screen's whole scale factor, from the pane's view mode and the
// appearance. Main thread only.
#pragma once

#include "toolkit/Canvas.h"

#include <QPointer>
#include <functional>

class QBClipInfoHeader;
class clipContainer;

namespace toolkit {
class Graphics;
}

class QBClipInfoHeaderBar : public toolkit::Canvas {
public:
    static constexpr int kBarHeight = 25;
    static constexpr int kClipLeft = 25;
    static constexpr int kSourceLeft = 125;
    static constexpr int kButtonWidth = 100;
    static constexpr int kSeparatorLeft = 225;

    explicit QBClipInfoHeaderBar(QWidget *parent = nullptr);
    ~QBClipInfoHeaderBar() override;

    QPointer<QBClipInfoHeader> clipHeader; // the header that holds the bar; set when it opens
    std::function<void(QBClipInfoHeaderBar &)> openHandler; // the owner's Open

    // Draws the whole bar into g.
    virtual void repaint(toolkit::Graphics &g);

protected:
    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;

private:
    [[nodiscard]] clipContainer *pane() const;
    void paintBackground(toolkit::Graphics &g, int scale);
    void paintBar(toolkit::Graphics &g, int scale);
    void paintBorder(toolkit::Graphics &g, int scale);
    void paintButton(int x, int width, const QString &label, toolkit::Graphics &g, int scale);
    void paintButtonSelected(int x, int width, const QString &label, toolkit::Graphics &g, int scale);
    void paintSeparator(int x, toolkit::Graphics &g, int scale);
    void paintLabel(int x, int width, const QString &label, toolkit::Graphics &g, int scale);
};
