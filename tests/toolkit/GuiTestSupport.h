// Helpers for the tests of the toolkit's windows and controls: reading what a widget painted
// at its device scale, recording event orders, and answering menus and drags without a pointer.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/DragItem.h"
#include "toolkit/Graphics.h"
#include "toolkit/MenuItem.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

namespace guitest {

// What a widget shows, as rendered by Qt at the widget's device pixel ratio.
struct Shot {
    QImage image;
    int scale = 1; // device pixels per point

    // The colour of the point (x, y) when all its device pixels agree; an invalid colour when
    // they differ (an edge that falls inside the point).
    [[nodiscard]] QColor at(int x, int y) const;
    // The bounding box, in points (rounded outwards), of the pixels that differ from background.
    [[nodiscard]] QRect inkBox(const QColor &background) const;
};

[[nodiscard]] Shot grab(QWidget *widget);
// The scale this run paints at (QT_SCALE_FACTOR; 1 when it is not set).
[[nodiscard]] int expectedScale();
// A colour as "#rrggbb" for comparisons that print well; "(mixed)" for Shot::at's invalid colour.
[[nodiscard]] std::string colourName(const QColor &colour);

// A canvas that paints with a function and records its events.
class TestCanvas : public toolkit::Canvas {
public:
    explicit TestCanvas(QWidget *parent = nullptr, QStringList *log = nullptr, const QString &name = {});

    std::function<void(toolkit::Graphics &)> paint;
    std::function<bool(toolkit::MenuItem &base)> buildMenu; // ConstructContextualMenu
    bool takeMouseDown = false;
    bool takeWheel = false;
    bool takeKeys = true;
    QStringList *log;
    QString tag;

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_DoubleClick(int x, int y) override;
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;
    bool Event_KeyDown(const QString &key) override;
    bool Event_ConstructContextualMenu(toolkit::MenuItem &base, int x, int y) override;
    bool Event_ContextualMenuAction(toolkit::MenuItem &hitItem) override;
    bool Event_DragEnter(toolkit::DragItem &drag, int action) override;
    bool Event_DragOver(int x, int y, toolkit::DragItem &drag, int action) override;
    void Event_DragExit(toolkit::DragItem &drag, int action) override;
    void Event_DropObject(toolkit::DragItem &drag, int action) override;

public:
    std::function<void(toolkit::DragItem &drag, int action)> dropped;
    std::function<void()> overCursor; // runs inside DragOver (shows a cursor)

private:
    void note(const QString &event);
};

// A menu item that logs its events; its Action answers handled.
class TestMenuItem : public toolkit::MenuItem {
public:
    TestMenuItem(const QString &text, QStringList *log, bool handles = true);
    bool enableTo = true;

protected:
    bool Event_Action() override;
    void Event_EnableMenu() override;

private:
    QStringList *m_log;
    bool m_handles;
};

// Installs a popup presenter that chooses the item of that text (or nothing for an empty text)
// and records the menus it was shown; restores the previous presenter when it goes.
class MenuChooser {
public:
    explicit MenuChooser(const QString &choice);
    ~MenuChooser();
    QStringList shownTexts; // the texts of the last menu shown, "-" for separators
    int shown = 0;

private:
    toolkit::MenuItem::PopupPresenter m_previous;
};

} // namespace guitest
