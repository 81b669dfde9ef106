// QBClipSearchHeader: the find and replace bar that the clip viewer pane shows above the clip.
//
// The bar holds texts and option flags, no search logic: its four actions call four handlers that
// the pane points at the view shown; a handler reads findString, replaceString and the seven
// options from the bar it is given. search, searchAgain and replace call their handler only
// while findString is not empty; replaceAll also shows the replace wheel for the length of its
// handler's call. None of them changes the bar.
//
// Fields: a find and a replace field (multi-line, no scroll bars). A field shows its placeholder
// ("Find", "Replace") in grey while its text is empty and it has no focus. A change of a field's
// text counts only while that field has the focus (focusedTextArea): then it becomes findString
// (or replaceString), the text turns black, and a line break typed into a field that is exactly
// 22 px high grows the bar by 22 px. Find and Replace All are enabled while findString is not
// empty and the view shown offers them (their handler is set), Replace while also isReplace; the
// enabling follows the find field's changes and the pane's routing (enableButtons).
// Keys in either field: Escape hides the bar through the pane; Return or Enter runs search (find
// field) or replace (replace field) and is swallowed, unless Shift is held (a line break);
// Option-Tab appends a tab at the end of the text; any other key goes to the field.
//
// Options: loaded from the preferences when the bar opens (the values below until then),
// switched in the options menu, each change stored at once. Resizing: the grip in the bottom
// right corner (12 x 12, 2 px inside both edges) sets the height to the pointer's distance from
// the bar's top, 36 px at least; AdjustHeight has the pane re-place its view. The fields keep
// 6 px above and 7 px below; the bar re-places its fields and buttons for every width. Where the
// laid-out places would squeeze a field below the width that shows its placeholder, the controls
// follow each other with the fields sharing the rest; where even that does not fit (the viewer
// beside the inspector), the replace field and its two buttons go on a second row below the find
// field, the bar growing by that row's height (and shrinking again when it is wide enough).
// Painting: in the light appearance a E8E8E8 to CFCFCF gradient, a 7F7F7F top line and a 666666
// bottom line; in the dark appearance only the grip (white with a black edge; light: 7F7F7F with
// a white edge). Main thread only.
#pragma once

#include "toolkit/ContainerControl.h"
#include "toolkit/Dictionary.h"
#include "toolkit/TextArea.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class clipContainer;
class QProgressBar;
class UIBorderlessButton;
class UIRoundBezelButton;

namespace toolkit {
class RegExException;
class Graphics;
}

// One of the bar's two fields: a multi-line plain text field that reports its focus, mouse
// presses, keys and text changes to the bar.
class QBSearchTextArea : public toolkit::TextArea {
public:
    QBSearchTextArea(QWidget *parent, const QString &placeholder);

    [[nodiscard]] QString placeholder() const { return m_placeholder; }
    // Grey (0x7F7F7F) or black (0x000000) text.
    void setTextColor(const QColor &colour);
    [[nodiscard]] QColor textColor() const;
    // The last gain of focus came from a click.
    [[nodiscard]] bool focusByMouse() const { return m_focusByMouse; }

    std::function<void()> gotFocus, lostFocus, mouseDown, textChange;
    std::function<bool(QKeyEvent &)> keyDown; // true: the key is taken

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    void Event_TextChange() override;
    void Event_EnableMenuItems() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_placeholder;
    bool m_focusByMouse = false;
};

class QBClipSearchHeader : public toolkit::ContainerControl {
public:
    using searchReplaceDelegate = std::function<void(QBClipSearchHeader &)>;

    // The layout size of the bar; the pane embeds it 36 px high.
    static constexpr int kLayoutWidth = 596;
    static constexpr int kLayoutHeight = 35;
    static constexpr int kMinimumHeight = 36;

    explicit QBClipSearchHeader(QWidget *parent = nullptr);
    ~QBClipSearchHeader() override;

    // -- public operations
    // Sets the height (no bound of its own) and has the pane re-place its view.
    virtual void AdjustHeight(int height);
    // Paints the whole bar.
    virtual void RePaint(toolkit::Graphics &g);
    void replace();
    void replaceAll();
    void searchAgain();
    // Enables the buttons of the actions that can act now: Find and Replace All while findString
    // is not empty and their handler is set, Replace while also isReplace. Run at each change of
    // the find text and whenever the pane points the handlers at another view.
    void enableButtons();
    // Whether the find text may be searched: always without the regular-expression option;
    // with it, only when the text compiles as a pattern. A text that does not is told in a
    // message box with the reason, and the caller then finds and replaces nothing.
    [[nodiscard]] bool findPatternUsable() const;
    // Tells the user that a pattern they typed does not compile (the exception's message).
    static void reportInvalidPattern(const toolkit::RegExException &e);

    // -- texts and state
    QString findString;
    QString replaceString;
    QBSearchTextArea *focusedTextArea = nullptr; // the field with the focus; null: neither
    bool isFind = false;
    bool isReplace = true;
    bool throughMouseDown = false;
    bool findMode = false;                       // the pane shows the bar
    QPointer<clipContainer> parentContainer;     // the pane (it owns the bar)
    searchReplaceDelegate searchHandler;
    searchReplaceDelegate searchAgainHandler;
    searchReplaceDelegate replaceHandler;
    searchReplaceDelegate replaceAllHandler;

    // -- search options (see the table in the .cpp)
    bool wrapAround = true;
    bool ignoreCase = true;
    bool startFromTop = true;
    bool regExSearch = false;
    bool dotmatch = false;
    bool greedy = false;
    bool targetasoneline = false;

    // -- resizing
    bool isResizing = false;

    // -- controls (children)
    [[nodiscard]] UIRoundBezelButton *searchOptions() const { return m_searchOptions; }
    [[nodiscard]] QBSearchTextArea *findArea() const { return m_findArea; }
    [[nodiscard]] UIRoundBezelButton *searchButton() const { return m_searchButton; }
    [[nodiscard]] QBSearchTextArea *replaceArea() const { return m_replaceArea; }
    [[nodiscard]] UIRoundBezelButton *replaceButton() const { return m_replaceButton; }
    [[nodiscard]] UIRoundBezelButton *replaceAllButton() const { return m_replaceAllButton; }
    [[nodiscard]] UIBorderlessButton *hideButton() const { return m_hideButton; }
    [[nodiscard]] QProgressBar *replaceWheel() const { return m_replaceWheel; }

    // The grip's hit rectangle as painted last: "x1", "y1", "x2", "y2"; none before the first paint.
    [[nodiscard]] const std::optional<toolkit::Dictionary> &resizeButtonProperties() const
    {
        return m_resizeButtonProperties;
    }

    // The option of a menu tag (compared without regard to case); null for none.
    [[nodiscard]] bool *optionForTag(const QString &tag);

protected:
    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void search();
    void callSearchOptionsMenu();
    [[nodiscard]] static bool checkMouseOver(int x, int y, const std::optional<toolkit::Dictionary> &properties);
    void correctPositions();
    [[nodiscard]] int leastFieldWidth() const;
    void PaintBackground(toolkit::Graphics &g);
    void paintResize(toolkit::Graphics &g);
    void paintBorder(toolkit::Graphics &g);

    void fieldGotFocus(QBSearchTextArea &field);
    void fieldLostFocus(QBSearchTextArea &field);
    void fieldTextChange(QBSearchTextArea &field);
    bool fieldKeyDown(QBSearchTextArea &field, QKeyEvent &event);
    [[nodiscard]] QString &stringOf(const QBSearchTextArea &field);
    void grow(QBSearchTextArea &field, const QString &text);

    // -- controls (children)
    UIRoundBezelButton *m_searchOptions;
    QBSearchTextArea *m_findArea;
    UIRoundBezelButton *m_searchButton;
    QBSearchTextArea *m_replaceArea;
    UIRoundBezelButton *m_replaceButton;
    UIRoundBezelButton *m_replaceAllButton;
    UIBorderlessButton *m_hideButton;
    QProgressBar *m_replaceWheel;       // child of the replace field
    // -- state
    std::optional<toolkit::Dictionary> m_resizeButtonProperties;
    bool m_pressTaken = false;          // a press on the bar's surface: drags and the release follow
    bool m_twoRows = false;             // too narrow for one row: the replace field below the find field
};
