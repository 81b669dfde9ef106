// The list box's keyboard, step by step as a user types: arrows, Shift, Home and End, type-ahead,
// and Right and Left on folders.
#include "ListboxTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using guitest::TestList;

namespace {

// One action at the keyboard and the rows that must be selected once it is done.
struct Step {
    const char *name;
    std::function<void(TestList &)> keys;
    QList<int> selection;
};

void press(TestList &list, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&list, key, modifiers);
}

// Type-ahead gathers the keys typed within the desktop's interval; a new word waits it out.
void typeAhead(TestList &list, const QString &text)
{
    // The interval is read at each call, so a test that shortens it also shortens this wait: at
    // 100 ms the pause is 150 ms. The wait comes before the typing, so the letters of one text
    // still count as one word.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&list, text);
}

// Plays the steps on one list without a reset in between. Each expected selection therefore
// depends on all the steps before it, and adding or moving a step changes what later ones should
// expect.
void run(TestList &list, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.keys(list);
        EXPECT_EQ(list.selection(), s.selection);
    }
}

} // namespace

TEST(ListboxKeyboard, DownShiftDownAndTypeAheadSelectAsADesktopListDoes)
{
    TestList list;
    list.setSelectionType(toolkit::Listbox::SelectionType::Multiple);
    list.resize(200, 300);
    for (const char *name : {"Apple", "Banana", "Blueberry", "Cherry", "Date", "Elderberry", "Fig"})
        list.AddRow(QString::fromLatin1(name));
    list.show();
    list.setFocus();
    // The selection and the current index are set separately. Arrow keys move from the current
    // index, so both must start on row 0 for the first Down to reach row 1.
    list.setListIndex(0);
    list.setCurrentIndex(list.listModel().index(0, 0));
    // Returning true takes the key away from the list; keys other than "x" go on to move the
    // selection or to type-ahead.
    list.keyDown = [](const QString &key) { return key == QLatin1String("x"); };
    // A short type-ahead interval keeps the waits between words short; the rule is the same.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(100);

    // Shift extends from row 1, where the plain Down landed, so Shift+Up shrinks {1, 2, 3} to {1,
    // 2}. The next Down starts from row 2, the current one, and selects {3}. Typing "bl" must
    // reach Blueberry at 2 and pass over Banana at 1, which matches the first letter alone.
    run(list, {
                  {"Down", [](TestList &l) { press(l, Qt::Key_Down); }, {1}},
                  {"Shift+Down", [](TestList &l) { press(l, Qt::Key_Down, Qt::ShiftModifier); }, {1, 2}},
                  {"Shift+Down again", [](TestList &l) { press(l, Qt::Key_Down, Qt::ShiftModifier); }, {1, 2, 3}},
                  {"Shift+Up gives one back", [](TestList &l) { press(l, Qt::Key_Up, Qt::ShiftModifier); }, {1, 2}},
                  {"Down alone", [](TestList &l) { press(l, Qt::Key_Down); }, {3}},
                  {"End", [](TestList &l) { press(l, Qt::Key_End); }, {6}},
                  {"Home", [](TestList &l) { press(l, Qt::Key_Home); }, {0}},
                  {"Shift+End", [](TestList &l) { press(l, Qt::Key_End, Qt::ShiftModifier); }, {0, 1, 2, 3, 4, 5, 6}},
                  {"type-ahead \"c\"", [](TestList &l) { typeAhead(l, QStringLiteral("c")); }, {3}},
                  {"type-ahead \"bl\"", [](TestList &l) { typeAhead(l, QStringLiteral("bl")); }, {2}},
                  {"type-ahead is not case-sensitive", [](TestList &l) { typeAhead(l, QStringLiteral("ELD")); }, {5}},
                  {"a key KeyDown takes does nothing more", [](TestList &l) { typeAhead(l, QStringLiteral("x")); }, {5}},
                  {"Page Up to the top", [](TestList &l) { press(l, Qt::Key_PageUp); }, {0}},
              });
    // The interval belongs to the whole application, so later tests would otherwise run with the
    // short one.
    QApplication::setKeyboardInputInterval(interval);
}

TEST(ListboxKeyboard, RightOpensAFolderAndLeftClosesItOrGoesToItsFolder)
{
    TestList list;
    list.setHierarchical(true);
    list.resize(200, 300);
    list.AddFolder(QStringLiteral("Scripts"));
    list.AddRow(QStringLiteral("Layouts"));
    // The children appear when the folder opens. The rows are then Scripts 0, Open invoice 1,
    // Print report 2 and Layouts 3.
    list.expand = [&list](int) {
        list.AddRow(QStringLiteral("Open invoice"));
        list.AddRow(QStringLiteral("Print report"));
    };
    list.show();
    list.setFocus();
    list.setListIndex(0);
    list.setCurrentIndex(list.listModel().index(0, 0));

    // The first Right and the last Left leave the selection at {0}, so their effect shows
    // elsewhere: the next Right can enter row 1 because the folder is open, and the row check
    // below finds the children gone after the close.
    run(list, {
                  {"Right opens", [](TestList &l) { press(l, Qt::Key_Right); }, {0}},
                  {"Right again goes into it", [](TestList &l) { press(l, Qt::Key_Right); }, {1}},
                  {"Down to the second child", [](TestList &l) { press(l, Qt::Key_Down); }, {2}},
                  {"Left goes to the folder", [](TestList &l) { press(l, Qt::Key_Left); }, {0}},
                  {"Left closes it", [](TestList &l) { press(l, Qt::Key_Left); }, {0}},
              });
    EXPECT_EQ(list.rows(), (QStringList{QStringLiteral("Scripts"), QStringLiteral("Layouts")}));
}
