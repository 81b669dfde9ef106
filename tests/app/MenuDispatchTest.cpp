// Menu choices: from the focused control outward to the application, the first handler that
// answers true ends it; the enabling pass; the standard text fields' own Edit commands; the quit
// item; and an exception from a handler, which ends the application through the fatal-error path.
#include "AppTestSupport.h"

#include "toolkit/MenuBarView.h"
#include "strings/LocStrings.h"
#include "toolkit/Timer.h"
#include "toolkit/Window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace apptest;

namespace {

// A window with a container holding a text field: the chain field -> container -> window.
struct ChainWindow {
    // The window is only built here, not shown, so a test that needs no focus can name the
    // starting widget itself.
    ChainWindow()
    {
        window.setObjectName(QStringLiteral("window"));
        container = new QWidget(&window);
        container->setObjectName(QStringLiteral("container"));
        field = new QLineEdit(container);
        field->setObjectName(QStringLiteral("field"));
        auto *layout = new QVBoxLayout(container);
        layout->addWidget(field);
        // setCentralWidget() takes ownership of the container, which in turn is the parent of the
        // field. Both go when window is destroyed, so no test deletes them, and the two pointers
        // are good only while the struct lives.
        window.setCentralWidget(container);
    }
    QMainWindow window;
    QWidget *container = nullptr; // owned by window
    QLineEdit *field = nullptr;   // owned by container
};

// Makes a handler that notes its level and gives a fixed answer. The list is captured by reference
// and who as a bare pointer, so both must live for as long as a choice can still reach the
// handler; the callers pass string literals and a list local to the test.
toolkit::MenuHandler recording(QStringList &calls, const char *who, bool answer)
{
    return [&calls, who, answer] {
        calls.append(QLatin1String(who));
        return answer;
    };
}

} // namespace

TEST_F(AppTest, AHandlerThatAnswersFalsePassesTheChoiceOutward)
{
    start();
    ChainWindow w;
    QStringList calls;
    const QString item = QStringLiteral("EditCopyAutoPaste");
    // Two levels decline and two accept. The application's handler would answer true as well, so
    // its absence from calls below shows that the window's true ended the search.
    toolkit::MenuHandlers::bind(w.field, item, recording(calls, "field", false));
    toolkit::MenuHandlers::bind(w.container, item, recording(calls, "container", false));
    toolkit::MenuHandlers::bind(&w.window, item, recording(calls, "window", true));
    App().addMenuHandler(item, recording(calls, "application", true));

    // The chain holds widgets only, innermost first. The application is not in it; it is asked
    // after the last widget.
    EXPECT_EQ(toolkit::Application::menuChain(w.field),
              (QList<QWidget *>{w.field, w.container, &w.window}));
    EXPECT_TRUE(App().dispatchMenuChoice(item, w.field));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("field"), QStringLiteral("container"), QStringLiteral("window")}));

    calls.clear();
    // Binding the same widget and item again has to replace the earlier handler. Were the one that
    // answers true still in place, the choice would end at the window and "application" would not
    // be the last entry.
    toolkit::MenuHandlers::bind(&w.window, item, recording(calls, "window", false));
    EXPECT_TRUE(App().dispatchMenuChoice(item, w.field));
    EXPECT_EQ(calls.last(), QStringLiteral("application")) << "the application is the last level";

    calls.clear();
    // Now the levels answer false, true, false, true from the inside out, so the list must stop
    // after two entries.
    toolkit::MenuHandlers::bind(w.container, item, recording(calls, "container", true));
    App().dispatchMenuChoice(item, w.field);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("field"), QStringLiteral("container")})) << "the first true ends it";
}

TEST_F(AppTest, HandlersBindByNameWithoutRegardToCase)
{
    start();
    ChainWindow w;
    QStringList calls;
    // The binding starts with a small f, while the choice is made with the item itself, not with a
    // name string. Both must lead to the same entry.
    toolkit::MenuHandlers::bind(w.container, QStringLiteral("fileNewFolder"), recording(calls, "browser", true));
    EXPECT_TRUE(App().dispatchMenuChoice(FileNewFolder(), w.field));
    EXPECT_EQ(calls, QStringList{QStringLiteral("browser")});
}

TEST_F(AppTest, AChoiceThatNoHandlerTakesDoesNothing)
{
    start();
    ChainWindow w;
    // Emptied after start(), so that steps recorded during startup cannot be taken for effects of
    // the choice. Other tests here do the same.
    steps.clear();
    // Nothing is bound at the three widget levels and this test adds no application handler, so
    // false is the answer of a search that ran out of levels.
    EXPECT_FALSE(App().dispatchMenuChoice(QStringLiteral("GoToLine"), w.field));
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(quits.isEmpty());
}

TEST_F(AppTest, PreferencesReachTheApplicationFromAnyWindow)
{
    start();
    ChainWindow w;
    steps.clear();
    // The window binds nothing, so the choice passes field, container and window before the
    // application answers it.
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("FilePreferences"), w.field));
    EXPECT_EQ(steps, QStringList{QStringLiteral("showPreferencesWindow")});
}

TEST_F(AppTest, MainWindowCommandHidesAndShowsTheMainWindowWithNoWindowInFront)
{
    start();
    QWidget *main = mainWindow.get();
    // Shown directly and not through the command, so that the first choice starts from a visible
    // window and has to hide it.
    main->show();
    steps.clear();
    // No window and no focus: the application still takes the choice.
    EXPECT_TRUE(App().dispatchMenuChoice(WindowShowMain(), nullptr));
    EXPECT_FALSE(main->isVisible());
    // Hiding records the flag alone. Showing, further down, first restores the position and then
    // sets the flag; the lists are compared in order, so swapping those two steps would fail the
    // test.
    EXPECT_EQ(steps, QStringList{QStringLiteral("visibleOnActivate:false")});
    steps.clear();
    EXPECT_TRUE(App().dispatchMenuChoice(WindowShowMain(), nullptr));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("restoreMainWindowPosition"), QStringLiteral("visibleOnActivate:true")}));
    // Minimised, the window is shown to Qt but not to the user: the command brings it back
    // rather than hiding it for good.
    main->showMinimized();
    // If the window did not take the minimised state, the next choice would rightly hide it and
    // the checks below would mean nothing, so the test stops here.
    ASSERT_TRUE(main->isMinimized());
    steps.clear();
    EXPECT_TRUE(App().dispatchMenuChoice(WindowShowMain(), nullptr));
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("restoreMainWindowPosition"), QStringLiteral("visibleOnActivate:true")}));
}

TEST_F(AppTest, TheApplicationsItemsAnswerTrueAndDoTheirWork)
{
    start();
    steps.clear();
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("WindowCheckForUpdates")));
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("WindowProvideQuillboxFeedback")));
    // The expected address is read from the same localised constant as the step's, so changing
    // that text needs no change here.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("sparkleCheck"),
                                  QStringLiteral("openURL:") + locQBApp::kFeedbackURL.text()}));
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("WindowAboutMenuItem")));
    // An assertion, not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(AboutWindowIfOpen(), nullptr);
    EXPECT_TRUE(AboutWindowIfOpen()->isVisible());
}

TEST_F(AppTest, TheEnablingPassStartsFromAutoEnableThenAsksTheLevels)
{
    start();
    ChainWindow w;
    // The two callbacks touch different items, so the result does not depend on which level is
    // asked last.
    toolkit::MenuHandlers::setEnableMenuItems(&w.window, [] { EditPaste()->setEnabled(true); });
    toolkit::MenuHandlers::setEnableMenuItems(w.container, [] { GoToLine()->setEnabled(false); });
    // Set to the opposite of what is expected afterwards, so that only the pass can have enabled
    // it.
    EditPaste()->setEnabled(false);
    WindowAboutMenuItem()->setAutoEnable(false); // the application's own handler enables it anyway
    // The pass starts at the container, which leaves the text field out of the chain. Started from
    // the field, Paste would be enabled by the field itself and the check on the window's callback
    // would prove nothing.
    App().refreshMenuItems(w.container);
    EXPECT_FALSE(EditCut()->enabled());
    EXPECT_FALSE(EditCopy()->enabled());
    EXPECT_TRUE(EditPaste()->enabled()) << "enabled by the window";
    EXPECT_FALSE(GoToLine()->enabled()) << "disabled by the container, inside the window";
    EXPECT_TRUE(WindowAboutMenuItem()->enabled());
    EXPECT_TRUE(HelpMenu()->child(QStringLiteral("HelpHTML"))->enabled());
}

TEST_F(AppTest, ActivationRefreshesTheMenus)
{
    start();
    // A stale state to be corrected: no text field is in play in this test, so a refresh must turn
    // Cut off, and without one it would stay on.
    EditCut()->setEnabled(true);
    App().raiseActivate();
    EXPECT_FALSE(EditCut()->enabled());
}

TEST_F(AppTest, TextFieldsActOnTheStandardEditItems)
{
    start();
    ChainWindow w;
    w.field->setText(QStringLiteral("hello"));
    w.field->deselect();
    // The field is passed in as the starting level, so none of these steps needs it to have the
    // focus or its window to be visible.
    App().refreshMenuItems(w.field);
    EXPECT_FALSE(EditCopy()->enabled()) << "nothing selected";
    EXPECT_TRUE(EditPaste()->enabled());
    EXPECT_TRUE(EditSelectAll()->enabled());

    // No handler is bound to any level here. The true comes from the commands that a line edit
    // gets without a binding.
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("EditSelectAll"), w.field));
    EXPECT_EQ(w.field->selectedText(), QStringLiteral("hello"));
    // The selection has changed since the last pass, so another one is run before the states are
    // read.
    App().refreshMenuItems(w.field);
    EXPECT_TRUE(EditCopy()->enabled());
    EXPECT_TRUE(EditCut()->enabled());

    // All five characters of "hello" are still selected from the step above, so clearing the
    // selection empties the field.
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("EditClear"), w.field));
    EXPECT_TRUE(w.field->text().isEmpty());

    // A binding at the field's own level comes first.
    QStringList calls;
    // The bound handler answers true, which keeps the field's own Select All from running; the
    // empty selection at the end shows that.
    toolkit::MenuHandlers::bind(w.field, QStringLiteral("EditSelectAll"), recording(calls, "field", true));
    w.field->setText(QStringLiteral("again"));
    w.field->deselect();
    App().dispatchMenuChoice(QStringLiteral("EditSelectAll"), w.field);
    EXPECT_EQ(calls, QStringList{QStringLiteral("field")});
    EXPECT_TRUE(w.field->selectedText().isEmpty());
}

TEST_F(AppTest, TheEditItemsOfAFocusedTextFieldAreItsOwn)
{
    // The window acts on Undo and Copy itself (the source view's text, the whole clip), and
    // enables them so; with a text field focused they are the field's.
    start();
    ChainWindow w;
    QStringList calls;
    // Every window handler would answer true and leave its name in calls, so a single item
    // slipping past the field shows up there. recording() keeps the pointer in name, which
    // outlives the loop because it points to a string literal.
    for (const char *name : {"EditUndo", "EditRedo", "EditCopy", "EditCut", "EditPaste", "EditSelectAll"}) {
        toolkit::MenuHandlers::bind(&w.window, QLatin1String(name), recording(calls, name, true));
    }
    toolkit::MenuHandlers::setEnableMenuItems(&w.window, [] {
        for (toolkit::MenuItem *item : {EditUndo(), EditRedo(), EditCopy(), EditCut()})
            item->setEnabled(true);
    });
    // The window's callback enables Undo, Redo, Copy and Cut, yet all four must end up disabled:
    // for these items the field's decision stands over the window's.
    App().refreshMenuItems(w.field);
    EXPECT_FALSE(EditUndo()->enabled()) << "nothing typed yet";
    EXPECT_FALSE(EditRedo()->enabled());
    EXPECT_FALSE(EditCopy()->enabled()) << "nothing selected";
    EXPECT_FALSE(EditCut()->enabled());
    EXPECT_TRUE(EditSelectAll()->enabled());
    // Both items are disabled and have nothing to act on, but the field must still answer true. If
    // it answered false here, the choice would go on to the window and copy or undo something
    // there.
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("EditCopy"), w.field));
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("EditUndo"), w.field));
    EXPECT_TRUE(calls.isEmpty()) << "reached the window: " << calls.join(QStringLiteral(", ")).toStdString();

    // Typed into: Undo undoes the field's typing, then Redo brings it back.
    w.field->insert(QStringLiteral("abc"));
    // Text put in with insert() can be undone, whereas QLineEdit's setText() clears the undo
    // history; that is why the field is filled this way here.
    App().refreshMenuItems(w.field);
    EXPECT_TRUE(EditUndo()->enabled());
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("EditUndo"), w.field));
    // QString treats null and empty as equal, so this holds whichever of the two the field
    // returns.
    EXPECT_EQ(w.field->text(), QString());
    App().refreshMenuItems(w.field);
    EXPECT_FALSE(EditUndo()->enabled());
    EXPECT_TRUE(EditRedo()->enabled());
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("EditRedo"), w.field));
    EXPECT_EQ(w.field->text(), QStringLiteral("abc"));
    // Redo has put "abc" back; selecting all of it is what makes Cut available and lets it empty
    // the field.
    w.field->selectAll();
    App().refreshMenuItems(w.field);
    EXPECT_TRUE(EditCut()->enabled());
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("EditCut"), w.field));
    EXPECT_EQ(w.field->text(), QString());
    EXPECT_TRUE(calls.isEmpty()) << "reached the window: " << calls.join(QStringLiteral(", ")).toStdString();

    // A read-only field offers neither Undo nor Paste; outside the field the window has them.
    w.field->setReadOnly(true);
    // The window's callback still enables Undo in this pass, so the disabled state has to come
    // from the field.
    App().refreshMenuItems(w.field);
    EXPECT_FALSE(EditUndo()->enabled());
    EXPECT_FALSE(EditPaste()->enabled());
    // Starting one level further out drops the field from the chain. The window's enabling then
    // stands and its handler gets the choice, which is the first and only entry in calls.
    App().refreshMenuItems(w.container);
    EXPECT_TRUE(EditUndo()->enabled());
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("EditUndo"), w.container));
    EXPECT_EQ(calls, QStringList{QStringLiteral("EditUndo")});
}

TEST_F(AppTest, AShortcutRunsTheEnablingPassFirst)
{
    start();
    ChainWindow w;
    toolkit::MenuBarView::createMenuBar(&MainMenuBar(), &w.window);
    // The checks below read the window's QActions and not the menu items, so the result of the
    // pass must also have been carried over to the actions.
    QAction *copy = toolkit::MenuBarView::actionFor(&w.window, QStringLiteral("EditCopy"));
    QAction *newFolder = toolkit::MenuBarView::actionFor(&w.window, QStringLiteral("FileNewFolder"));
    ASSERT_TRUE(copy && newFolder);

    // A stale state: Copy enabled although nothing is selected; it must not take Ctrl+C.
    EditCopy()->setEnabled(true);
    w.field->setText(QStringLiteral("text"));
    w.field->deselect();
    // Qt sends ShortcutOverride to the widget with the keyboard before it looks for a matching
    // shortcut. Sending that event by hand tests this moment without a real key press, focus or
    // visible window.
    QKeyEvent ctrlC(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(w.field, &ctrlC);
    EXPECT_FALSE(copy->isEnabled());

    // With a selection the field itself enables it before the shortcut is looked up.
    w.field->selectAll();
    // A new event object, because a receiver may have changed the accepted flag of the first one.
    QKeyEvent again(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(w.field, &again);
    EXPECT_TRUE(copy->isEnabled());

    // A handler's enabling decides for its item: disabled until the container enables it.
    toolkit::MenuHandlers::setEnableMenuItems(w.container, [] { FileNewFolder()->setEnabled(false); });
    QKeyEvent ctrlShiftN(QEvent::ShortcutOverride, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(w.field, &ctrlShiftN);
    // The event went to the field, but the callback sits on the container: the pass begins at the
    // widget that got the key and walks outward.
    EXPECT_FALSE(newFolder->isEnabled());
}

// As under the Mac's one menu bar: a window without a menu bar of its own answers the keys of the
// items that act wherever the keyboard is, and only those; a modal window answers none.
TEST_F(AppTest, AWindowWithoutAMenuBarAnswersTheKeysOfTheApplicationsOwnItems)
{
    start();
    // Lists the actions added to the window itself that have a shortcut. The names are sorted, so
    // the expected lists are alphabetical and the order in which actions were added does not
    // matter.
    const auto keyedItems = [](const QWidget &window) {
        QStringList names;
        for (const QAction *action : window.actions()) {
            if (!action->shortcut().isEmpty())
                names.append(action->objectName());
        }
        names.sort();
        return names;
    };
    auto *plain = new toolkit::Window(200, 100, toolkit::Window::Frame::Floating);
    plain->Show();
    EXPECT_EQ(keyedItems(*plain), (QStringList{QStringLiteral("FilePreferences"), QStringLiteral("FileQuit"),
                                               QStringLiteral("HelpHTML"), QStringLiteral("WindowShowMain")}));
    QWidget *main = mainWindow.get();
    // Visible to begin with, so the first trigger hides it and the second shows it again.
    main->show();
    steps.clear();
    toolkit::MenuBarView::actionFor(plain, QStringLiteral("WindowShowMain"))->trigger();
    EXPECT_FALSE(main->isVisible()) << "Main Window from the small window, as from the menu bar";
    toolkit::MenuBarView::actionFor(plain, QStringLiteral("WindowShowMain"))->trigger();
    EXPECT_TRUE(main->isVisible());
    steps.clear();
    toolkit::MenuBarView::actionFor(plain, QStringLiteral("FilePreferences"))->trigger();
    EXPECT_EQ(steps, QStringList{QStringLiteral("showPreferencesWindow")});

    // A window with the menu bar has each key once (two would cancel each other out), and a modal
    // window none.
    auto *withBar = new toolkit::Window(200, 100);
    withBar->setMenuBar(&MainMenuBar());
    withBar->Show();
    EXPECT_EQ(keyedItems(*withBar), QStringList());
    // findChildren() searches the whole tree below the window, so this counts the action wherever
    // it hangs, while keyedItems() saw only those on the window itself.
    EXPECT_EQ(withBar->findChildren<QAction *>(QStringLiteral("WindowShowMain")).size(), 1);
    auto *modal = new toolkit::Window(200, 100, toolkit::Window::Frame::MovableModal);
    modal->Show();
    EXPECT_EQ(keyedItems(*modal), QStringList());
    for (toolkit::Window *w : {plain, withBar, modal})
        w->Close();
}

TEST_F(AppTest, TheQuitItemQuits)
{
    start();
    ChainWindow w;
    toolkit::MenuBarView::createMenuBar(&MainMenuBar(), &w.window);
    QAction *quitAction = toolkit::MenuBarView::actionFor(&w.window, QStringLiteral("FileQuit"));
    ASSERT_NE(quitAction, nullptr);
    EXPECT_EQ(quitAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction->trigger();
    // quits is a list, so a second quit or another exit code would fail this comparison.
    EXPECT_EQ(quits, QList<int>{0});
    // Comparing the last step means that nothing else may be recorded after folder watching has
    // stopped.
    EXPECT_EQ(steps.last(), QStringLiteral("stopFolderWatching"));
    EXPECT_EQ(logLines().filter(QStringLiteral("Closing Quillbox 6")).size(), 1);
}

TEST_F(AppTest, AnExceptionFromAMenuHandlerIsLoggedShownAndEndsTheApplication)
{
    start();
    ChainWindow w;
    toolkit::MenuBarView::createMenuBar(&MainMenuBar(), &w.window);
    bool after = false;
    toolkit::MenuHandlers::bind(&w.window, QStringLiteral("GoToLine"), [&after]() -> bool {
        // The text and the number come back in the log as "Error 42: the line is gone".
        throw toolkit::RuntimeException(QStringLiteral("the line is gone"), 42);
        after = true;
        return true;
    });
    // trigger() carries no widget, unlike the direct calls to dispatchMenuChoice(), so the field
    // is made the focus widget of its window first.
    w.field->setFocus();
    QAction *goToLine = toolkit::MenuBarView::actionFor(&w.window, QStringLiteral("GoToLine"));
    ASSERT_NE(goToLine, nullptr);
    goToLine->trigger(); // the view's boundary catches it

    EXPECT_FALSE(after);
    const QStringList lines = logLines();
    // Matches a line whose second tab-separated column is 1003. indexOf() with an expression needs
    // the whole line to match, hence the closing .* for the rest. It gives -1 when there is none,
    // which the assertion catches before the index is used.
    const qsizetype error = lines.indexOf(QRegularExpression(QStringLiteral("^[^\t]+\t1003\t.*")));
    ASSERT_GE(error, 0) << lines.join(QLatin1Char('\n')).toStdString();
    // The entry spans several lines. Up to six are joined, fewer at the end of the log, so that
    // each text is found on whichever of them it stands.
    const QString entry = lines.mid(error, 6).join(QLatin1Char('\n'));
    EXPECT_TRUE(entry.contains(QStringLiteral("ZRApplication"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("UnhandledException"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("Error 42: the line is gone"))) << entry.toStdString();

    // Checked before first(), which must not be called on an empty list.
    ASSERT_EQ(boxes().shown.size(), 1);
    const toolkit::MessageBoxRequest &box = boxes().shown.first();
    EXPECT_EQ(box.message, QStringLiteral("Oops, we messed up! Quillbox 6 must quit."));
    EXPECT_EQ(box.icon, toolkit::MessageBoxIcon::Stop);
    EXPECT_EQ(box.actionButton, QStringLiteral("Quit"));
    EXPECT_TRUE(box.cancelButton.isEmpty());
    // The exit code is 0 here too, and the quit happens once although it was set off by a failure.
    EXPECT_EQ(quits, QList<int>{0});
    // The quit after the failure is a whole quit: the closing line follows the error.
    EXPECT_GT(lines.indexOf(QRegularExpression(QStringLiteral(".*\tClosing Quillbox 6"))), error);
}

TEST_F(AppTest, ExceptionsFromTimersAndOtherCodeTakeTheSamePath)
{
    start();
    // These hooks are for exceptions thrown outside a menu choice. They are taken out again before
    // the checks, so a failed assertion cannot leave them installed for later tests.
    toolkit::Application::installExceptionHooks();
    // A standard exception and not the toolkit's own type, so its what() text has to reach the log
    // as well. The test calls fire() itself, so the callback throws exactly once and at a known
    // point.
    toolkit::Timer timer(0, toolkit::Timer::Mode::Off, [] { throw std::runtime_error("timer failed"); });
    timer.fire();
    toolkit::Application::removeExceptionHooks();
    EXPECT_EQ(quits, QList<int>{0});
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, QStringLiteral("Oops, we messed up! Quillbox 6 must quit."));
    EXPECT_FALSE(logLines().filter(QStringLiteral("timer failed")).isEmpty());
}
