// GoToLineDialog: the small floating window in which the user types a line number; the XML
// source view it was opened for then selects that line.
//
// At most one exists: made on first use (showFor), hidden after each jump, closed (and deleted)
// by its close box; the next showFor makes a new one. The source view it acts on is linked the
// first time a newly made dialog is shown and kept while the dialog lives. A jump reads the
// leading number of the field (an empty or non-numeric text reads 0), selects line n - 1 of the
// view (the view beeps outside its lines), clears the field and hides the dialog, whether or not
// the line existed. The window is 229 x 64 points, not resizable; its position is restored from
// goto_left / goto_top (0, or off the right or bottom of the main screen: 400 and 100) and stored
// there at every move. Escape closes it, as its close box does, wherever its focus is. Main
// thread only.
#pragma once

#include "toolkit/Window.h"

#include <QPointer>

class QBSourceView;

namespace toolkit {
class Label;
class PushButton;
class TextField;
}

class GoToLineDialog : public toolkit::Window {
public:
    static constexpr int kWidth = 229;
    static constexpr int kHeight = 64;

    GoToLineDialog();
    ~GoToLineDialog() override;

    // Shows the dialog for the source view (made when none exists; linked to view when newly
    // made). False, and nothing shown, without a view.
    static bool showFor(QBSourceView *view);
    // The dialog; null while none exists.
    [[nodiscard]] static GoToLineDialog *existing();

    // The source view the dialog acts on; null when none is linked or it is gone.
    [[nodiscard]] QBSourceView *parentContainer() const;
    void setParentContainer(QBSourceView *view);

    // Performs the jump (see above).
    void GoToLine();

    [[nodiscard]] toolkit::Label *myLabel() const { return m_label; }
    [[nodiscard]] toolkit::TextField *LineField() const { return m_lineField; }
    [[nodiscard]] toolkit::PushButton *GoButton() const { return m_goButton; }

protected:
    void Event_Open() override;
    void Event_Moved() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    toolkit::Label *m_label;
    toolkit::TextField *m_lineField;
    toolkit::PushButton *m_goButton;
    QBSourceView *m_view = nullptr;  // not owned; valid while m_viewControl lives
    QPointer<QWidget> m_viewControl; // the view's control, to know when it is gone
};
