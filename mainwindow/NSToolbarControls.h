// The controls of the main toolbar: two segmented controls (back/forward; Get, Set, Set and
// paste) and three toggle buttons (history recording, the browser pane, the inspector pane).
//
// A segmented control is a row of joined momentary buttons; its segments are enabled one by one
// and a click raises Event_Action with the segment clicked (selectedSegment). A toggle button is
// a checkable button whose state the owner sets; a click flips it and raises Event_Action. Each
// keeps its artwork as a template image, tinted by the palette. Main thread only.
#pragma once

#include <QFrame>
#include <QList>
#include <QToolButton>

class NSToolbarSegmentedControl : public QFrame {
public:
    // A frame of frameWidth x height points shared by the segments (the last takes the rounding).
    NSToolbarSegmentedControl(int segments, int frameWidth, int height, QWidget *parent = nullptr);

    [[nodiscard]] int segmentCount() const { return int(m_segments.size()); }
    [[nodiscard]] QToolButton *segment(int index) const { return m_segments.value(index); }
    void setSegmentEnabled(int index, bool enabled);
    [[nodiscard]] bool isSegmentEnabled(int index) const;
    void setSegmentImage(int index, const QString &picture, int side);
    void setSegmentToolTip(int index, const QString &text);
    [[nodiscard]] QString segmentToolTip(int index) const;
    // The segment of the click being handled; -1 outside a click.
    [[nodiscard]] int selectedSegment() const { return m_selected; }
    // Clicks segment index (as the mouse does; a disabled segment does nothing).
    void clickSegment(int index);

protected:
    virtual void Event_Action() {}
    void changeEvent(QEvent *event) override;

private:
    void tint();
    QList<QToolButton *> m_segments; // children
    QList<QPair<QString, int>> m_images; // picture name and side per segment
    int m_selected = -1;
};

// Back and forward through the opened clips (the navigation history).
class NSToolbarBackForward : public NSToolbarSegmentedControl {
public:
    explicit NSToolbarBackForward(QWidget *parent = nullptr);

protected:
    void Event_Action() override;
};

// Get (the recorder's last clip into the window), Set (the shown clip onto the pasteboard), Set
// and paste into FileMaker.
class NSToolbarGetSet : public NSToolbarSegmentedControl {
public:
    explicit NSToolbarGetSet(QWidget *parent = nullptr);
    // Segment 0's tooltip by the recording state: "Get latest recorded Clip" or "Get Clip".
    void updateGetButton();
    // Kept for the menu of the Set segment, which no part of the program attaches.
    void DelegateForMenuAction(int tag) {}

protected:
    void Event_Action() override;
};

class NSToolbarToggleButton : public QToolButton {
public:
    NSToolbarToggleButton(const QString &picture, int imageSide, const QString &toolTip, QWidget *parent = nullptr);
    [[nodiscard]] bool state() const { return isChecked(); }
    void setState(bool on) { setChecked(on); }

protected:
    virtual void Event_Action() {}
    void changeEvent(QEvent *event) override;

private:
    void tint();
    QString m_picture;
    int m_imageSide;
};

// History recording on or off; follows HistoryController::toggleHistoryDoneHandler.
class NSToolbarHistoryButton : public NSToolbarToggleButton {
public:
    explicit NSToolbarHistoryButton(QWidget *parent = nullptr);
    ~NSToolbarHistoryButton() override;
    void updateHistoryButton();

protected:
    void Event_Action() override;
};

// The source browser shown or collapsed; follows the main window's updateLeftPane.
class NSToolbarLeftPaneButton : public NSToolbarToggleButton {
public:
    explicit NSToolbarLeftPaneButton(QWidget *parent = nullptr);
    bool updateButton();

protected:
    void Event_Action() override;
};

// The inspector shown or hidden; follows the main window's updateInspectorPane.
class NSToolbarInspector : public NSToolbarToggleButton {
public:
    explicit NSToolbarInspector(QWidget *parent = nullptr);
    bool updateButton();

protected:
    void Event_Action() override;
};
