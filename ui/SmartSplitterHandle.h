// SmartSplitterHandle: a small grip, placed anywhere in a window, that drags a vertical splitter
// (theSmartSplitter): a press stores the press point on the splitter, each drag step moves it by
// the pointer's horizontal travel from that point, in the grip's own coordinates. The grip must
// therefore move with the splitter (the browser pane anchors it to its right edge), so each step
// moves the splitter by the pointer's travel since the step before. Limits, attached controls and
// Moved are the splitter's (moveDistance). Without a splitter, or while it is disabled, the grip
// ignores the mouse and leaves the cursor alone, but still paints its three ridges.
//
// The release ends nothing on the splitter (its press flag stays set until its own next release).
#pragma once

#include "toolkit/Canvas.h"

#include <QPointer>

class SmartSplitter;

class SmartSplitterHandle : public toolkit::Canvas {
public:
    explicit SmartSplitterHandle(QWidget *parent = nullptr);
    ~SmartSplitterHandle() override;

    [[nodiscard]] SmartSplitter *theSmartSplitter() const;
    void setTheSmartSplitter(SmartSplitter *splitter);

protected:
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseUp(int x, int y) override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;
    virtual void drawHandle(toolkit::Graphics &g);

private:
    [[nodiscard]] SmartSplitter *usableSplitter() const; // set and enabled, else null

    QPointer<QWidget> m_splitter; // not owned; the splitter's window keeps it
};
