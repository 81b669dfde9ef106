/*
 * Runs the single floating window that sends a typed line number to a source view. The window is
 * created or reused on request and tied to a view, and both Return in the field and the button end
 * in the same jump, which empties the field and hides the window. Because hiding keeps the object,
 * the link to the view survives from one jump to the next. The window position travels between
 * sessions through two preferences.
 */
#include "viewer/GoToLineDialog.h"

#include "app/Prefs.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"
#include "toolkit/Label.h"
#include "toolkit/PushButton.h"
#include "toolkit/Screens.h"
#include "toolkit/Text.h"
#include "toolkit/TextField.h"
#include "viewer/clipContainer.h"

#include <QKeyEvent>
#include <cmath>

namespace {

QPointer<GoToLineDialog> &theDialog()
{
    // The guarded pointer turns null by itself when the dialog is deleted, so a closed dialog is
    // never reused and the next request builds a new one.
    static QPointer<GoToLineDialog> dialog;
    return dialog;
}

// The line field: Return jumps and still goes on to the field (the key is not swallowed).
class LineTextField : public toolkit::TextField {
public:
    LineTextField(QWidget *parent, GoToLineDialog *dialog)
        : TextField(parent)
        , m_dialog(dialog)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Key_Enter is the keypad key. The jump runs before the base class sees the key, so by
        // then the field may already be empty and the window hidden.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            toolkit::Application::runGuarded([this] { m_dialog->GoToLine(); });
        TextField::keyPressEvent(event);
    }

private:
    GoToLineDialog *m_dialog; // the window that holds the field
};

class GoPushButton : public toolkit::PushButton {
public:
    GoPushButton(QWidget *parent, GoToLineDialog *dialog)
        : PushButton(parent, locSourceView::kGo.text())
        , m_dialog(dialog)
    {
    }

protected:
    void Event_Action() override { m_dialog->GoToLine(); }

private:
    GoToLineDialog *m_dialog; // the window that holds the button
};

} // namespace

GoToLineDialog::GoToLineDialog()
    : Window(kWidth, kHeight, Frame::Floating)
{
    setTitle(locSourceView::kGoToLine.text());
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setResizeable(false);

    m_label = new toolkit::Label(this, locSourceView::kLine.text());
    m_label->setName(QStringLiteral("myLabel"));
    m_label->setBounds(7, 22, 73, 20);
    m_lineField = new LineTextField(this, this);
    m_lineField->setName(QStringLiteral("LineField"));
    m_lineField->setBounds(66, 21, 67, 22);
    auto *go = new GoPushButton(this, this);
    m_goButton = go;
    m_goButton->setName(QStringLiteral("GoButton"));
    m_goButton->setBounds(145, 22, 75, 20);
    m_goButton->setDefault(true);
    setTabOrder(m_lineField, m_goButton);
    m_lineField->setFocus();
}

GoToLineDialog::~GoToLineDialog() = default;

GoToLineDialog *GoToLineDialog::existing()
{
    return theDialog().data();
}

bool GoToLineDialog::showFor(QBSourceView *view)
{
    if (!view)
        return false;
    if (!theDialog())
        theDialog() = new GoToLineDialog;
    GoToLineDialog *dialog = theDialog();
    dialog->ensureOpen();
    // A dialog that still has a living view keeps it, even when called for another one; a new link
    // is made only when there is none or the linked view's control is gone.
    if (!dialog->parentContainer())
        dialog->setParentContainer(view);
    dialog->Show();
    dialog->raise();
    dialog->activateWindow();
    dialog->m_lineField->setFocus();
    return true;
}

QBSourceView *GoToLineDialog::parentContainer() const
{
    // m_view is a plain pointer that would dangle, so the guarded control decides whether it may
    // still be used. Both must be set together.
    return m_viewControl ? m_view : nullptr;
}

void GoToLineDialog::setParentContainer(QBSourceView *view)
{
    m_view = view;
    m_viewControl = view ? view->control() : nullptr;
}

void GoToLineDialog::Event_Open()
{
    const int left = Prefs::GetPref(QStringLiteral("goto_left")).toInt();
    const int top = Prefs::GetPref(QStringLiteral("goto_top")).toInt();
    const QRect screen = toolkit::Screen(0).frame;
    // A missing preference also reads as 0 and gets the default. On a screen 1440 wide, a left of
    // up to 1440 - 229 = 1211 is kept, and 1212 becomes 400.
    const int x = (left == 0 || left > screen.width() - Width()) ? 400 : left;
    const int y = (top == 0 || top > screen.height() - 30) ? 100 : top;
    setLeft(x);
    setTop(y);
}

void GoToLineDialog::Event_Moved()
{
    Prefs::SetPref(QStringLiteral("goto_left"), Left());
    Prefs::SetPref(QStringLiteral("goto_top"), Top());
}

void GoToLineDialog::keyPressEvent(QKeyEvent *event)
{
    // The field and the button leave Escape to their window: without this the dialog could only
    // be left with the mouse.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Close();
        return;
    }
    Window::keyPressEvent(event);
}

void GoToLineDialog::GoToLine()
{
    QBSourceView *view = parentContainer();
    if (!view)
        return;
    const double n = toolkit::leadingNumber(m_lineField->Text());
    // The user counts from 1, the view from 0: "12" gives 11, and an empty field gives -1.
    const int index = int(std::trunc(n - 1));
    view->SelectLine(index, true);
    m_lineField->setText(QString());
    Hide();
}
