// A canvas's mouse, contextual-menu, wheel and key events, in the order the toolkit raises them.
#include "GuiTestSupport.h"

#include "toolkit/Keyboard.h"
#include "toolkit/Window.h"

#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using guitest::MenuChooser;
using guitest::TestCanvas;
using guitest::TestMenuItem;

// The answer to MouseDown decides who gets the rest of the gesture: on true the canvas also gets
// MouseDrag and MouseUp, on false the same move and release leave no entry in the log.
TEST(CanvasEvents, MouseDownAnsweringTrueTakesTheDrag)
{
    struct Case {
        const char *name;
        bool take;
        QStringList events;
    };
    const Case cases[] = {
        {"taken", true,
         {QStringLiteral("MouseMove 2,3"), QStringLiteral("MouseDown 5,6"), QStringLiteral("MouseDrag 7,8"),
          QStringLiteral("MouseUp 9,9")}},
        {"left to the window", false, {QStringLiteral("MouseMove 2,3"), QStringLiteral("MouseDown 5,6")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        TestCanvas canvas(nullptr, &log);
        canvas.resize(50, 50);
        canvas.takeMouseDown = c.take;
        // The pointer passing over the canvas, as the X server reports it to a tracking widget.
        QMouseEvent hover(QEvent::MouseMove, QPointF(2, 3), canvas.mapToGlobal(QPointF(2, 3)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // No button is held in this event, so it has to arrive as MouseMove; the move at 7,8 comes
        // while the left button is down and has to arrive as MouseDrag instead.
        QCoreApplication::sendEvent(&canvas, &hover);
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(5, 6));
        QTest::mouseMove(&canvas, QPoint(7, 8));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(9, 9));
        EXPECT_EQ(log, c.events);
    }
}

TEST(CanvasEvents, AContextualClickGivesMouseDownThenTheMenuThenTheChosenAction)
{
    struct Case {
        const char *name;
        bool takeMouseDown;
        bool buildMenu;
        // Whether the Copy item's own action takes the choice. If it does not, the canvas gets
        // ContextualMenuAction after the item's Action, never before it.
        bool copyHandles;
        bool copyEnabled;
        QString choice;
        QStringList tail; // the events after MouseDown
    };
    const QString construct = QStringLiteral("ConstructContextualMenu 5,6 contextual");
    const QString enableCopy = QStringLiteral("EnableMenu Copy");
    const QString enablePaste = QStringLiteral("EnableMenu Paste");
    // Both items are asked to enable themselves before anything can be chosen, so the two
    // EnableMenu entries appear even when the menu closes without a choice. When MouseDown takes
    // the click, even ConstructContextualMenu is left out.
    const Case cases[] = {
        {"the item takes the choice", false, true, true, true, QStringLiteral("Copy"),
         {construct, enableCopy, enablePaste, QStringLiteral("Action Copy")}},
        {"the item leaves it to the canvas", false, true, false, true, QStringLiteral("Copy"),
         {construct, enableCopy, enablePaste, QStringLiteral("Action Copy"), QStringLiteral("ContextualMenuAction Copy")}},
        {"MouseDown takes the click", true, true, true, true, QStringLiteral("Copy"), {}},
        {"no menu built", false, false, true, true, QStringLiteral("Copy"), {construct}},
        {"closed without a choice", false, true, true, true, QString(), {construct, enableCopy, enablePaste}},
        {"a disabled item cannot be chosen", false, true, true, false, QStringLiteral("Copy"),
         {construct, enableCopy, enablePaste}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        TestCanvas canvas(nullptr, &log);
        canvas.resize(50, 50);
        canvas.takeMouseDown = c.takeMouseDown;
        // The items are appended whatever the case, and only the returned value differs. The "no
        // menu built" row therefore shows that a false answer keeps the menu closed even though
        // the base holds items.
        canvas.buildMenu = [&](toolkit::MenuItem &base) {
            auto *copy = new TestMenuItem(QStringLiteral("Copy"), &log, c.copyHandles);
            copy->enableTo = c.copyEnabled;
            base.append(copy);
            // A plain MenuItem that is not given the log, so the separator shows up among the
            // chooser's texts but adds no entry to the expected events.
            base.append(new toolkit::MenuItem(QStringLiteral("-"), QStringLiteral("-")));
            base.append(new TestMenuItem(QStringLiteral("Paste"), &log));
            return c.buildMenu;
        };
        // Has to exist before the press: the menu opens, is answered and closes while the press is
        // being handled, and the log is compared straight afterwards without a release.
        MenuChooser chooser(c.choice);
        QTest::mousePress(&canvas, Qt::RightButton, {}, QPoint(5, 6));
        QStringList expected{QStringLiteral("MouseDown 5,6 contextual")};
        expected += c.tail;
        EXPECT_EQ(log, expected);
        // The shown texts are compared only where a menu must have opened. A case that takes the
        // click or refuses the menu has none to look at.
        if (c.buildMenu && !c.takeMouseDown) {
            EXPECT_EQ(chooser.shownTexts, (QStringList{QStringLiteral("Copy"), QStringLiteral("-"), QStringLiteral("Paste")}));
        }
        EXPECT_FALSE(toolkit::IsContextualClick()) << "only while the click is handled";
    }
}

TEST(CanvasEvents, DoubleClicksWheelsAndKeys)
{
    QStringList log;
    TestCanvas canvas(nullptr, &log);
    canvas.resize(50, 50);
    // As the X server delivers a double click: press, release, double-click press, release.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(3, 4));
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(3, 4), canvas.mapToGlobal(QPointF(3, 4)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    // Sent by hand as a double-click event, not as a second plain press. The canvas must still
    // report it as MouseDown first, and DoubleClick comes last, after both MouseDown entries.
    QCoreApplication::sendEvent(&canvas, &second);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseDown 3,4"), QStringLiteral("MouseDown 3,4"),
                                QStringLiteral("DoubleClick 3,4")}));

    // The wheel in lines, positive downwards; half a notch waits for the other half.
    log.clear();
    // Qt counts 120 units to a notch and gives positive values for turning away from the user, so
    // the sign flips: -120 becomes 1 line and 240 becomes -2.
    const auto wheel = [&canvas](int angleY) {
        QWheelEvent event(QPointF(10, 12), QPointF(10, 12), QPoint(), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&canvas, &event);
    };
    wheel(-120);
    wheel(240);
    // Half a notch adds no entry by itself. The remainder must be kept between events, so that 60
    // and 60 make one entry of -1; dropping it would lose slow scrolling, and rounding each half
    // up would count it twice.
    wheel(60);
    wheel(60);
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseWheel 10,12 0,1"), QStringLiteral("MouseWheel 10,12 0,-2"),
                                QStringLiteral("MouseWheel 10,12 0,-1")}));

    log.clear();
    canvas.setAcceptFocus(true);
    QTest::keyClick(&canvas, Qt::Key_A);
    QTest::keyClick(&canvas, Qt::Key_Down);
    // The Down key has no printable text, so the log shows its key code as a number, the same 31
    // that the table of key strings expects for it.
    EXPECT_EQ(log, (QStringList{QStringLiteral("KeyDown a"), QStringLiteral("KeyDown #31")}));
}

TEST(CanvasEvents, KeyStringsCarryTheClassicKeyCodes)
{
    struct Case {
        const char *name;
        int key;
        QString text;
        QString expected;
    };
    // Neither the key nor its text is enough alone. Enter and Return both carry "\r" but must give
    // 3 and 13, and Ctrl+M carries "\r" too and must give nothing. The two Key_A rows differ only
    // in their text, which is where the letter's case comes from.
    const Case cases[] = {
        {"Home", Qt::Key_Home, {}, QString(QChar(1))},          {"keypad Enter", Qt::Key_Enter, QStringLiteral("\r"), QString(QChar(3))},
        {"End", Qt::Key_End, {}, QString(QChar(4))},            {"Backspace", Qt::Key_Backspace, QStringLiteral("\b"), QString(QChar(8))},
        {"Tab", Qt::Key_Tab, QStringLiteral("\t"), QString(QChar(9))}, {"Page Up", Qt::Key_PageUp, {}, QString(QChar(11))},
        {"Page Down", Qt::Key_PageDown, {}, QString(QChar(12))}, {"Return", Qt::Key_Return, QStringLiteral("\r"), QString(QChar(13))},
        {"Escape", Qt::Key_Escape, QStringLiteral("\x1b"), QString(QChar(27))}, {"Left", Qt::Key_Left, {}, QString(QChar(28))},
        {"Right", Qt::Key_Right, {}, QString(QChar(29))},       {"Up", Qt::Key_Up, {}, QString(QChar(30))},
        {"Down", Qt::Key_Down, {}, QString(QChar(31))},         {"forward Delete", Qt::Key_Delete, QStringLiteral("\x7f"), QString(QChar(127))},
        {"a letter", Qt::Key_A, QStringLiteral("a"), QStringLiteral("a")}, {"a shifted letter", Qt::Key_A, QStringLiteral("A"), QStringLiteral("A")},
        {"a function key", Qt::Key_F5, {}, QString()},
        // Ctrl with a letter: X11 gives the control code as the key's text; no key code of ours.
        {"Ctrl+H", Qt::Key_H, QStringLiteral("\x08"), QString()}, {"Ctrl+D", Qt::Key_D, QStringLiteral("\x04"), QString()},
        {"Ctrl+K", Qt::Key_K, QStringLiteral("\x0b"), QString()}, {"Ctrl+L", Qt::Key_L, QStringLiteral("\x0c"), QString()},
        {"Ctrl+M", Qt::Key_M, QStringLiteral("\r"), QString()},    {"Ctrl+[", Qt::Key_BracketLeft, QStringLiteral("\x1b"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The modifiers are left empty even for the Ctrl rows, so a control code has to be turned
        // away by comparing key and text, not by looking for a held Ctrl.
        const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        EXPECT_EQ(toolkit::Keyboard::KeyString(event), c.expected);
    }
}

TEST(CanvasEvents, ATransparentCanvasLetsClicksThrough)
{
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        QStringList log;
        auto *window = new toolkit::Window(100, 100);
        auto *below = new TestCanvas(window, &log, QStringLiteral("below"));
        below->setBounds(0, 0, 100, 100);
        // Both canvases take the press, so the first entry tells which of them was offered it
        // first; neither passes it on by refusing.
        below->takeMouseDown = true;
        auto *above = new TestCanvas(window, &log, QStringLiteral("above"));
        // Covers 20 to 60 in both directions, so the click at 30,30 falls within both canvases.
        // Each logs its own coordinates: 30,30 for the lower one, and 30 - 20 = 10 for the upper
        // one.
        above->setBounds(20, 20, 40, 40);
        above->takeMouseDown = true;
        above->setTransparent(transparent);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Drops whatever the canvases logged while the window was coming up, such as a pointer
        // that happened to be over it.
        log.clear();
        const QPoint inWindow = window->contentWidget()->mapTo(window, QPoint(30, 30));
        // Aimed at the native window and not at a canvas, so that Qt itself finds the widget under
        // the point. Sending it to a canvas directly would skip the very choice being tested.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
        const QStringList presses = log.filter(QStringLiteral("MouseDown"));
        ASSERT_FALSE(presses.isEmpty());
        EXPECT_EQ(presses.first(), transparent ? QStringLiteral("below MouseDown 30,30") : QStringLiteral("above MouseDown 10,10"));
        delete window;
    }
}
