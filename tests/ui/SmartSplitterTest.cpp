// The smart splitter: which controls it attaches and how they follow it, where it may go (stop
// zones, snapping, proportions), real mouse drags, and its warnings.
#include "SplitterTestSupport.h"

#include "toolkit/GroupBox.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/PushButton.h"
#include "toolkit/TextField.h"
#include "ui/SmartSplitterHandle.h"

#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using namespace splittertest;
using toolkit::RectControl;

namespace {

// A bar at Left 175 (1 wide, 300 high) on a 600 x 300 window with one control beside it.
struct OneControl {
    std::unique_ptr<toolkit::Window> window = makeWindow(600, 300);
    SmartSplitter *bar = nullptr;
    RectControl *control = nullptr;
};

enum class Kind { Listbox, Canvas, PushButton, TextField };

RectControl *make(Kind kind, QWidget *parent)
{
    switch (kind) {
    case Kind::Listbox: return new toolkit::Listbox(parent);
    case Kind::Canvas: return new Pane(parent, Qt::gray);
    case Kind::PushButton: return new toolkit::PushButton(parent, QStringLiteral("Go"));
    case Kind::TextField: return new toolkit::TextField(parent);
    }
    return nullptr;
}

} // namespace

TEST(SmartSplitter, AttachesTheControlsThatBorderItWithSuggestedBehaviour)
{
    struct Case {
        const char *name;
        Kind kind;
        QRect bounds;
        bool lockBothSides;
        bool attached;
        bool behind, move, resize;
        qint64 minVisible;
        qint64 minOffset, maxOffset; // the stop zones after attaching
    };
    const Case cases[] = {
        {"list box left, level with the bar", Kind::Listbox, {0, 0, 175, 300}, false, true, true, false, true, 20, 86, 0},
        {"list box right of the bar", Kind::Listbox, {176, 0, 200, 300}, false, true, false, true, true, 20, 0, 86},
        {"right edge 4 points away", Kind::Canvas, {0, 0, 171, 300}, false, true, true, false, true, 2, 30, 0},
        {"right edge 5 points away", Kind::Canvas, {0, 0, 170, 300}, false, false, false, false, false, 0, 0, 0},
        {"at the bar's own position: maximum side", Kind::Canvas, {175, 0, 100, 300}, false, true, false, true, true, 2, 0, 30},
        {"push button left: no resize", Kind::PushButton, {100, 0, 75, 300}, false, true, true, false, false, 2, 30, 0},
        {"push button locked left and right: resize", Kind::PushButton, {100, 0, 75, 300}, true, true, true, false, true, 2, 30, 0},
        {"text field left", Kind::TextField, {0, 0, 175, 24}, false, true, true, false, true, 20, 60, 0},
        {"top 4 below the bar's end: along it", Kind::Canvas, {0, 304, 175, 20}, false, true, true, false, true, 2, 30, 0},
        {"top 5 below the bar's end: not along it", Kind::Canvas, {0, 305, 175, 20}, false, false, false, false, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OneControl f;
        f.control = make(c.kind, f.window.get());
        f.control->setBounds(c.bounds.x(), c.bounds.y(), c.bounds.width(), c.bounds.height());
        f.control->setLocks(true, true, c.lockBothSides, false);
        f.bar = new SmartSplitter(f.window.get());
        f.bar->setBounds(175, 0, 1, 300);
        f.bar->AutoAttachEdge = 5;
        f.window->ensureOpen();
        ASSERT_TRUE(f.bar->isVertical());
        const int i = f.bar->attachedIndex(f.control);
        EXPECT_EQ(i >= 0, c.attached);
        EXPECT_EQ(f.bar->attachedCount(), c.attached ? 1 : 0);
        if (i >= 0) {
            EXPECT_EQ(f.bar->attachedControlBehind(i), c.behind);
            EXPECT_EQ(f.bar->attachedControlShouldMove(i), c.move);
            EXPECT_EQ(f.bar->attachedControlShouldResize(i), c.resize);
            EXPECT_EQ(f.bar->attachedControlMinSizeVisible(i), c.minVisible);
            EXPECT_FALSE(f.bar->attachedControlShouldCenter(i));
            EXPECT_TRUE(f.bar->attachedControlNormallyVisible(i));
        }
        EXPECT_EQ(f.bar->MinLimitOffset, c.minOffset);
        EXPECT_EQ(f.bar->MaxLimitOffset, c.maxOffset);
    }
}

TEST(SmartSplitter, AttachesAContainerWithItsControlsRightAfterIt)
{
    for (bool embedded : {true, false}) {
        SCOPED_TRACE(embedded ? "embedded controls attached" : "doNotAttachEmbeddedControls");
        auto window = makeWindow(600, 300);
        auto *group = new toolkit::GroupBox(window.get(), QStringLiteral("Group"));
        group->setBounds(0, 0, 175, 300);
        auto *reaching = new toolkit::Listbox(group); // ends 3 points inside the group's end
        reaching->setBounds(10, 30, 162, 100);
        auto *short_ = new toolkit::Listbox(group); // ends 5 points inside
        short_->setBounds(10, 140, 160, 100);
        auto *bar = new SmartSplitter(window.get());
        bar->setBounds(175, 0, 1, 300);
        bar->AutoAttachEdge = 5;
        bar->openHandler = [&](SmartSplitter &b) { b.doNotAttachEmbeddedControls = !embedded; };
        window->ensureOpen();
        ASSERT_EQ(bar->attachedCount(), embedded ? 3 : 1);
        EXPECT_EQ(bar->attachedControl(0), group);
        EXPECT_TRUE(bar->attachedControlShouldResize(0));
        if (embedded) {
            EXPECT_EQ(bar->attachedControl(1), reaching);
            EXPECT_EQ(bar->attachedControl(2), short_);
            EXPECT_FALSE(bar->attachedControlShouldMove(1));
            EXPECT_FALSE(bar->attachedControlShouldMove(2));
            EXPECT_TRUE(bar->attachedControlShouldResize(1));
            EXPECT_FALSE(bar->attachedControlShouldResize(2));
            // Unattaching the container takes its controls along, quietly; they keep their place.
            bar->unAttach(group, false);
            EXPECT_EQ(bar->attachedCount(), 0);
            EXPECT_EQ(bar->minAttachedControl(), group);
            EXPECT_EQ(reaching->Width(), 162);
        }
        EXPECT_EQ(bar->MinLimitOffset, 100);
    }
}

// The bar's limits set by the owner: MinLimit 100, MinLimitOffset 20, MaxLimit 500,
// MaxLimitOffset 13; a pane on each side so the bar may move.
TEST(SmartSplitter, StopsAtTheEdgeOfAStopZoneAndSnapsToTheLimitPastItsMiddle)
{
    struct Case {
        const char *name;
        qint64 target;
        bool stopAtMin, stopAtMax;
        qint64 minLimit, maxLimit;
        qint64 landed;
        bool atMin, atMax;
    };
    const Case cases[] = {
        {"115 stops at the zone's edge", 115, false, false, 100, 500, 120, false, false},
        {"110 is not below the middle", 110, false, false, 100, 500, 120, false, false},
        {"109 snaps to the limit", 109, false, false, 100, 500, 100, true, false},
        {"never into the zone with StopAtMinOffset", 50, true, false, 100, 500, 120, false, false},
        {"494 snaps to the maximum", 494, false, false, 100, 500, 500, false, true},
        {"493 stops short of the maximum", 493, false, false, 100, 500, 487, false, false},
        {"StopAtMaxOffset", 499, false, true, 100, 500, 487, false, false},
        {"a free position", 300, false, false, 100, 500, 300, false, false},
        {"MaxLimit below MinLimit: ends at MaxLimit", 50, false, false, 100, 80, 80, true, true},
        {"MaxLimit below MinLimit, far right", 450, false, false, 100, 80, 80, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TwoPanes<> f(700, 300, 250);
        f.bar->MinLimit = c.minLimit;
        f.bar->MinLimitOffset = 20;
        f.bar->MaxLimit = c.maxLimit;
        f.bar->MaxLimitOffset = 13;
        f.bar->StopAtMinOffset = c.stopAtMin;
        f.bar->StopAtMaxOffset = c.stopAtMax;
        f.window->ensureOpen();
        ASSERT_EQ(f.bar->attachedCount(), 2);
        f.bar->setPosition(c.target);
        EXPECT_EQ(f.bar->position(), c.landed);
        EXPECT_EQ(f.bar->atMinLimit(), c.atMin);
        EXPECT_EQ(f.bar->atMaxLimit(), c.atMax);
        // The panes follow: the left one ends at the bar, the right one begins after it.
        EXPECT_EQ(f.left->Width(), c.landed);
        EXPECT_EQ(f.right->Left(), c.landed + 1);
        // A snapped bar stays at its limit through a re-layout, even a proportional one.
        f.bar->StayProportional = true;
        f.bar->behave();
        EXPECT_EQ(f.bar->position(), c.landed);
    }
}

TEST(SmartSplitter, SetProportionPlacesTheBarOnItsRange)
{
    struct Case {
        const char *name;
        QVariant value;
        bool warnings;
        qint64 landed;
        double proportion;
        int boxes;
    };
    const Case cases[] = {
        {"half", 0.5, false, 200, 0.5, 0},
        {"beyond the end: snapped at the maximum", 2.0, false, 400, 1.0, 0},
        {"a quarter", 0.25, false, 100, 0.25, 0},
        {"the integer 1 is taken", 1, true, 400, 1.0, 0},
        {"the integer 50 is refused with a message", 50, true, 300, 0.5, 1},
        {"without warnings any number is taken", 50, false, 400, 1.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto boxes = toolkit::MessageBoxServiceDouble::installNew();
        // Range 0 to 400: no minimum control, MaxLimit 400 given by the owner.
        auto window = makeWindow(600, 300);
        auto *bar = new SmartSplitter(window.get());
        bar->setName(QStringLiteral("Bar"));
        bar->setBounds(300, 0, 1, 300);
        auto *right = new Pane(window.get(), Qt::white);
        right->setBounds(301, 0, 299, 300);
        bar->AutoAttachEdge = 5;
        window->ensureOpen();
        bar->setMaxLimit(400);
        bar->MaxLimitOffset = 0;
        bar->showWarningsDialogs = c.warnings;
        bar->setProportion(c.value);
        EXPECT_EQ(bar->position(), c.landed);
        EXPECT_DOUBLE_EQ(bar->proportion(), c.proportion);
        EXPECT_EQ(int(boxes->box->shown.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes->box->shown.front().message.toStdString(),
                      QStringLiteral("The value type passed to the SmartSplitter 'Bar' method 'setProportion' is not a "
                                     "single or double.\n\nProportion must be referenced as a single or double - double "
                                     "is preferred as that is how it is referenced internally.")
                          .toStdString());
        }
    }
}

TEST(SmartSplitter, ARangeOfNoWidthCountsAsProportionZero)
{
    // Nothing on the minimum side and the maximum pulled down onto it: proportionMin and
    // proportionMax are both 0, so there is no proportion to divide out.
    auto window = makeWindow(600, 300);
    auto *bar = new SmartSplitter(window.get());
    bar->setBounds(300, 0, 1, 300);
    auto *right = new Pane(window.get(), Qt::white);
    right->setBounds(301, 0, 299, 300);
    bar->AutoAttachEdge = 5;
    bar->StayProportional = true;
    window->ensureOpen();
    bar->setMaxLimit(0);
    bar->behave();
    EXPECT_EQ(bar->proportionMin(), 0.0);
    EXPECT_EQ(bar->proportionMax(), 0.0);
    EXPECT_EQ(bar->proportion(), 0.0);
    EXPECT_EQ(bar->position(), 0);
    bar->setProportion(0.5);
    EXPECT_EQ(bar->proportion(), 0.0);
    EXPECT_EQ(bar->position(), 0);
    EXPECT_FALSE(std::isnan(bar->proportionAtOpen()));
}

TEST(SmartSplitter, CentredControlsStayCentredOnTheirSide)
{
    // A bar 5 wide at Left 100, MaxLimit 405: a centred control 50 wide sits at 230 on the
    // maximum side and, with MinLimit 0, at 27 on the minimum side; its size does not change.
    auto window = makeWindow(500, 300);
    auto *before = new Pane(window.get(), Qt::red);
    before->setBounds(5, 0, 50, 300); // MinLimit derives to 5 - 5 = 0
    auto *bar = new SmartSplitter(window.get());
    bar->setBounds(100, 0, 5, 300);
    bar->MaxLimit = 405;
    auto *after = new Pane(window.get(), Qt::blue);
    after->setBounds(300, 0, 50, 300);
    window->ensureOpen();
    bar->attach(before);
    bar->attach(after);
    ASSERT_EQ(bar->attachedCount(), 2);
    bar->setAttachedControlShouldResize(after, true);
    bar->setAttachedControlShouldCenter(after, true);
    EXPECT_FALSE(bar->attachedControlShouldResize(bar->attachedIndex(after)));
    EXPECT_EQ(after->Left(), 230);
    bar->setAttachedControlShouldCenter(before, true);
    EXPECT_EQ(before->Left(), 27);
    EXPECT_EQ(before->Width(), 50);
    EXPECT_EQ(after->Width(), 50);
    // Resize clears the centring again and lays nothing out.
    bar->setAttachedControlShouldResize(after, true);
    EXPECT_FALSE(bar->attachedControlShouldCenter(bar->attachedIndex(after)));
    EXPECT_EQ(after->Left(), 230);
}

TEST(SmartSplitter, AMouseDragMovesTheAttachedPanesWithTheBar)
{
    TwoPanes<> f(600, 400);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    ASSERT_EQ(f.bar->attachedCount(), 2);
    EXPECT_EQ(f.bar->MinLimit, -1);  // the left pane's Left less the bar's thickness
    EXPECT_EQ(f.bar->MaxLimit, 600); // the right pane's end
    EXPECT_EQ(f.bar->MinLimitOffset, 86);

    struct Step {
        const char *name;
        int dx;
        int bar;
        bool leftShown;
    };
    const Step steps[] = {
        {"right by 75", 75, 250, true},
        {"left into the stop zone: stops at its edge", -180, 85, true},
        {"past the zone's middle: snaps, the pane collapses", -50, -1, false},
        {"back out: the pane returns", 201, 200, true},
    };
    qint64 total = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        const qint64 from = f.bar->position();
        f.moves.clear();
        dragBar(f.bar, s.dx);
        EXPECT_EQ(f.bar->position(), s.bar);
        EXPECT_EQ(f.left->Visible(), s.leftShown);
        if (s.leftShown) {
            EXPECT_EQ(f.left->Width(), s.bar);
        }
        EXPECT_EQ(f.right->Left(), s.bar + 1);
        EXPECT_EQ(f.right->Width(), 600 - s.bar - 1);
        qint64 moved = 0;
        for (qint64 d : f.moves)
            moved += d;
        EXPECT_EQ(moved, s.bar - from);
        total += moved;
        EXPECT_FALSE(f.bar->mouseDownTriggered);
    }
    EXPECT_EQ(total, 200 - 175);
    // The panes keep their locks: the window grows, the right pane grows with it.
    f.window->setContentSize(700, 400);
    EXPECT_EQ(f.right->Width(), 700 - 201);
    f.bar->behave(); // the limits catch up with the window
    EXPECT_EQ(f.bar->MaxLimit, 700);
}

// A pane its owner hid (a viewer's preview behind its detail) stays hidden whatever the bar
// does; one the layout hid comes back when it fits again. And a pane that its locks made
// narrower than nothing is laid out from the width they asked for.
TEST(SmartSplitter, TheLayoutShowsAgainOnlyWhatItHidItself)
{
    TwoPanes<> f(600, 400);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    f.right->widget()->setVisible(false); // the owner's choice
    dragBar(f.bar, 75);
    EXPECT_EQ(f.bar->position(), 250);
    EXPECT_FALSE(f.right->Visible()) << "the owner hid it";
    f.bar->behave();
    EXPECT_FALSE(f.right->Visible());
    f.right->widget()->setVisible(true);

    // The window narrower than the right pane's place: its locks ask for -50 (it shows 0).
    f.window->setContentSize(200, 400);
    EXPECT_EQ(f.right->Width(), 0);
    EXPECT_EQ(f.right->askedSize().width(), 200 - 251);
    f.bar->setPosition(100);
    EXPECT_EQ(f.right->Left(), 101);
    EXPECT_EQ(f.right->Width(), 200 - 101) << "from the width asked, not the width shown";
    EXPECT_TRUE(f.right->Visible());
}

TEST(SmartSplitter, WithoutLiveDragThePanesFollowAtTheRelease)
{
    TwoPanes<> f(600, 400);
    f.bar->DisableLiveDrag = true;
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    QTest::mousePress(f.bar, Qt::LeftButton, {}, QPoint(0, 200));
    QTest::mouseMove(f.bar, QPoint(30, 200));
    EXPECT_EQ(f.bar->position(), 205);
    EXPECT_EQ(f.left->Width(), 175); // not yet
    EXPECT_TRUE(f.moves.isEmpty());
    QTest::mouseRelease(f.bar, Qt::LeftButton, {}, QPoint(0, 200));
    EXPECT_EQ(f.left->Width(), 205);
    EXPECT_EQ(f.right->Left(), 206);
    EXPECT_EQ(f.moves, QList<qint64>{30});
}

TEST(SmartSplitter, TheGrabHandleDragsTheBar)
{
    TwoPanes<> f(600, 400);
    // The grip rides on the left pane's right edge, as in the browser pane.
    auto *grip = new SmartSplitterHandle(f.window.get());
    grip->setBounds(150, 380, 22, 12);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    // Close enough to the bar to be attached with the left pane; it moves rather than grows.
    ASSERT_GE(f.bar->attachedIndex(grip), 0);
    f.bar->setAttachedControlShouldResize(grip, false);
    f.bar->setAttachedControlShouldMove(grip, true);
    grip->setTheSmartSplitter(f.bar);
    drag(grip, QPoint(11, 6), 50);
    EXPECT_EQ(f.bar->position(), 225);
    EXPECT_EQ(f.left->Width(), 225);
    EXPECT_EQ(grip->Left(), 200);
    // Without a splitter the grip leaves the mouse alone.
    grip->setTheSmartSplitter(nullptr);
    drag(grip, QPoint(11, 6), 20);
    EXPECT_EQ(f.bar->position(), 225);
}

TEST(SmartSplitter, MisuseIsIgnoredAndSaidOnlyWithWarnings)
{
    struct Case {
        const char *name;
        std::function<void(SmartSplitter &, RectControl *attached, RectControl *other)> call;
        QString message; // empty: no box
    };
    const QString notAttached = QStringLiteral(
        "The control 'Other' passed to the SmartSplitter 'Bar' method 'setAttachedControlShouldResize' has not been "
        "attached.\n\nControl must be attached BEFORE calling this method.");
    const Case cases[] = {
        {"attaching twice",
         [](SmartSplitter &b, RectControl *a, RectControl *) { b.attach(a); },
         QStringLiteral("The control 'List' is already attached to smartSplitter 'Bar'.   This attach request will be "
                        "ignored.")},
        {"attaching the bar itself", [](SmartSplitter &b, RectControl *, RectControl *) { b.attach(&b); }, {}},
        {"attaching nothing", [](SmartSplitter &b, RectControl *, RectControl *) { b.attach(nullptr); }, {}},
        {"a setter for a control not attached",
         [](SmartSplitter &b, RectControl *, RectControl *o) { b.setAttachedControlShouldResize(o, true); }, notAttached},
        {"a setter for nothing",
         [](SmartSplitter &b, RectControl *, RectControl *) { b.setAttachedControlShouldMove(nullptr, true); },
         QStringLiteral("The control passed to the SmartSplitter 'Bar' method 'setAttachedControlShouldMove' is NIL.\n\n"
                        "Don't go calling this method with nonexistent controls!")},
        {"unAttach quietly", [](SmartSplitter &b, RectControl *, RectControl *o) { b.unAttach(o, true); }, {}},
        {"setPosition on an empty bar",
         [](SmartSplitter &b, RectControl *, RectControl *) {
             b.unAttachAllControls();
             b.setPosition(300);
         },
         QStringLiteral("SmartSplitter 'Bar' method 'setPosition' WARNING:\n\nAll controls should be attached BEFORE "
                        "calling this method.   Call will be ignored.")},
    };
    for (bool warnings : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (warnings ? " with warnings" : " silently"));
            auto boxes = toolkit::MessageBoxServiceDouble::installNew();
            TwoPanes<> f(600, 300);
            f.left->setName(QStringLiteral("List"));
            auto *other = new Pane(f.window.get(), Qt::white);
            other->setName(QStringLiteral("Other"));
            other->setBounds(400, 100, 20, 20);
            f.window->ensureOpen();
            const int before = f.bar->attachedCount();
            f.bar->showWarningsDialogs = warnings;
            c.call(*f.bar, f.left, other);
            EXPECT_EQ(f.bar->position(), 175);
            if (c.message.isEmpty() || !warnings) {
                EXPECT_TRUE(boxes->box->shown.empty());
            } else {
                ASSERT_EQ(boxes->box->shown.size(), qsizetype(1));
                EXPECT_EQ(boxes->box->shown.front().message.toStdString(), c.message.toStdString());
            }
            if (QString::fromLatin1(c.name) != QStringLiteral("setPosition on an empty bar")) {
                EXPECT_EQ(f.bar->attachedCount(), before);
            }
        }
    }
}

TEST(SmartSplitter, ALayoutThatSetsWarningsShowsNoneUntilTheOwnerSetsThemAgain)
{
    auto boxes = toolkit::MessageBoxServiceDouble::installNew();
    TwoPanes<> f(600, 300);
    f.bar->showWarningsDialogs = true; // the layout's setting
    f.window->ensureOpen();
    f.bar->attach(f.left);
    EXPECT_TRUE(boxes->box->shown.empty());
}

TEST(SmartSplitter, ParallelBarsRideAlongAndSettle)
{
    // Browser | list | viewer: the second bar is attached to the first and re-settles after each
    // of the first bar's moves (behave), raising its own Moved.
    auto window = makeWindow(800, 300);
    auto *browser = new Pane(window.get(), Qt::lightGray);
    browser->setBounds(0, 0, 175, 300);
    auto *first = new SmartSplitter(window.get());
    first->setBounds(175, 0, 1, 300);
    auto *list = new Pane(window.get(), Qt::white);
    list->setBounds(176, 0, 269, 300);
    auto *second = new SmartSplitter(window.get());
    second->setBounds(445, 0, 1, 300);
    auto *viewer = new Pane(window.get(), Qt::gray);
    viewer->setBounds(446, 0, 354, 300);
    first->AutoAttachEdge = 5;
    second->AutoAttachEdge = 5;
    int secondMoves = 0;
    second->movedHandler = [&](SmartSplitter &, qint64) { ++secondMoves; };
    window->ensureOpen();
    first->attach(second);
    const int i = first->attachedIndex(second);
    ASSERT_GE(i, 0);
    EXPECT_FALSE(first->attachedControlShouldResize(i)); // parallel bars never resize
    first->setAttachedControlShouldMove(second, true);
    secondMoves = 0;
    first->setPosition(200);
    EXPECT_EQ(second->position(), 470);
    EXPECT_EQ(secondMoves, 1); // behave, once per move
    secondMoves = 0;
    first->behave(); // a re-layout does not chain
    EXPECT_EQ(secondMoves, 0);
}
