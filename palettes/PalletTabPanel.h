// PalletTabPanel: the tab bar drawn at the top of the Manage Database palette: a light grey bar
// 20 points high with a row of tabs from x = 10, two-tone separators, labels with a light copy
// one pixel below them, and the selected tab in a lighter fill. A click on a tab turns the page
// of the linked tab panel (whose own tabs are hidden).
//
// Tabs are dictionaries in `buttons`: "label" (text), "width" (points), "index" (the page of
// `panel` the tab selects, also its identity for selectedIndex); a missing key reads as empty or
// 0, and a null element is skipped and takes no room. The owner fills the tabs in onOpen.
//
// Every paint draws the whole bar into a picture at the screen's whole scale factor s and draws
// it back at its point size: positions and sizes are points times s, except the separators' 2
// pixels, the edge line's 1 pixel, their 1-pixel drop and the 4 pixels taken from a label's room.
//
// Main thread only.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Dictionary.h"

#include <QList>
#include <functional>

namespace toolkit {
class TabPanel;
}

class PalletTabPanel : public toolkit::Canvas {
public:
    static constexpr int kBarHeight = 20;
    static constexpr int kFirstTabLeft = 10;

    explicit PalletTabPanel(QWidget *parent = nullptr);

    QList<toolkit::DictionaryPtr> buttons; // the tabs, left to right
    toolkit::TabPanel *panel = nullptr;    // not owned: the owner's tab panel
    int selectedIndex = 0;                 // the "index" of the selected tab
    std::function<void()> onOpen;          // the bar's Open, raised to its owner

    // Draws the whole bar.
    virtual void repaint(toolkit::Graphics &g);
    // The tab under x (strictly inside it); null when none.
    [[nodiscard]] toolkit::DictionaryPtr buttonAt(int x) const;

protected:
    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;

private:
    void paintBackground(toolkit::Graphics &g, int s);
    void paintBar(toolkit::Graphics &g, int s);
    void paintBorder(toolkit::Graphics &g, int s);
    void paintSeparator(int x, toolkit::Graphics &g, int s);
    void paintButton(int x, int width, const QString &label, toolkit::Graphics &g, int s);
    void paintButtonSelected(int x, int width, const QString &label, toolkit::Graphics &g, int s);
    void paintLabel(int X, int W, const QString &label, toolkit::Graphics &g, int s);
};
