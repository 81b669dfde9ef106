// The find and replace bar on real widgets: the fields' placeholders, focus and keys, the growth
// on a typed line break, the buttons' enabling and actions, the options menu with its stored
// preferences, the resize grip, the re-positioning and the painting.
#include "PaneTestSupport.h"

#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "toolkit/MenuItem.h"
#include "ui/UIBorderlessButton.h"
#include "ui/UIRoundBezelButton.h"

#include <QPainter>
#include <QProgressBar>
#include <QTest>

using panetest::PaneFixture;

class FindBar : public PaneFixture {
protected:
    QBClipSearchHeader &bar()
    {
        if (!pane)
            makePane();
        pane->ToggleSearchHeader(true);
        pane->calls.clear();
        return *pane->searchHeader;
    }
    // Typing: the field has the focus (as the desktop gives it), then its text changes.
    void typeInto(QBSearchTextArea *field, const QString &text)
    {
        focusIn(field);
        field->setPlainText(text);
    }
    QStringList handled;
    void routeAll(QBClipSearchHeader &b)
    {
        b.searchHandler = [this](QBClipSearchHeader &h) { handled << QStringLiteral("search ") + h.findString; };
        b.searchAgainHandler = [this](QBClipSearchHeader &h) { handled << QStringLiteral("again ") + h.findString; };
        b.replaceHandler = [this](QBClipSearchHeader &h) { handled << QStringLiteral("replace ") + h.replaceString; };
        b.replaceAllHandler = [this](QBClipSearchHeader &h) {
            handled << QStringLiteral("all %1").arg(h.replaceWheel()->isVisible());
        };
    }
};

TEST_F(FindBar, FieldsShowTheirPlaceholdersUntilTheyAreTyped)
{
    QBClipSearchHeader &b = bar();
    routeAll(b); // a view that offers every action
    EXPECT_EQ(b.findArea()->Text(), QStringLiteral("Find"));
    EXPECT_EQ(b.replaceArea()->Text(), QStringLiteral("Replace"));
    EXPECT_EQ(b.findArea()->textColor(), QColor(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(b.searchButton()->Title(), QStringLiteral("Find"));
    EXPECT_EQ(b.replaceAllButton()->Title(), QStringLiteral("Replace All"));
    for (QWidget *button : {static_cast<QWidget *>(b.searchButton()), static_cast<QWidget *>(b.replaceButton()),
                            static_cast<QWidget *>(b.replaceAllButton())})
        EXPECT_FALSE(button->isEnabled());
    // Gaining the focus by keyboard: the placeholder goes, nothing counts as typed.
    focusIn(b.findArea());
    EXPECT_TRUE(b.findArea()->Text().isEmpty());
    EXPECT_EQ(b.focusedTextArea, b.findArea());
    EXPECT_TRUE(b.findString.isEmpty());
    b.findArea()->setPlainText(QStringLiteral("Surname"));
    EXPECT_EQ(b.findString, QStringLiteral("Surname"));
    EXPECT_EQ(b.findArea()->textColor(), QColor(Qt::black));
    EXPECT_TRUE(b.isFind);
    EXPECT_TRUE(b.searchButton()->isEnabled());
    EXPECT_TRUE(b.replaceButton()->isEnabled());
    EXPECT_TRUE(b.replaceAllButton()->isEnabled());
    focusOut(b.findArea());
    EXPECT_EQ(b.focusedTextArea, nullptr);
    EXPECT_EQ(b.findArea()->Text(), QStringLiteral("Surname"));
    // The replace field left empty shows its placeholder in grey again, whatever the find text.
    focusIn(b.replaceArea());
    focusOut(b.replaceArea());
    EXPECT_EQ(b.replaceArea()->Text(), QStringLiteral("Replace"));
    EXPECT_EQ(b.replaceArea()->textColor(), QColor(0x7F, 0x7F, 0x7F));
    // A change from outside while the field has no focus is not taken.
    b.findArea()->setPlainText(QStringLiteral("other"));
    EXPECT_EQ(b.findString, QStringLiteral("Surname"));
    // Selecting on a keyboard focus, not on a click.
    focusIn(b.findArea());
    EXPECT_EQ(b.findArea()->textCursor().selectedText(), QStringLiteral("other"));
    focusOut(b.findArea());
    b.findArea()->setTextCursor(QTextCursor(b.findArea()->document())); // where the click puts the caret
    focusIn(b.findArea(), Qt::MouseFocusReason);
    EXPECT_TRUE(b.findArea()->textCursor().selectedText().isEmpty());
    EXPECT_FALSE(b.throughMouseDown);
}

TEST_F(FindBar, ReplaceFollowsIsReplaceAtTheNextChangeOfTheFindText)
{
    QBClipSearchHeader &b = bar();
    routeAll(b); // a view that offers every action
    b.isReplace = false;
    typeInto(b.findArea(), QStringLiteral("a"));
    EXPECT_TRUE(b.searchButton()->isEnabled());
    EXPECT_FALSE(b.replaceButton()->isEnabled());
    b.findArea()->setPlainText(QString());
    EXPECT_FALSE(b.isFind);
    EXPECT_FALSE(b.searchButton()->isEnabled());
    EXPECT_FALSE(b.replaceAllButton()->isEnabled());
}

// A button is enabled only for an action the view shown offers: with its handler unset (the
// script steps' clip view offers none) it stays greyed whatever the find text, and it follows a
// new routing at once, not at the next change of the find text.
TEST_F(FindBar, TheButtonsFollowTheActionsTheViewShownOffers)
{
    QBClipSearchHeader &b = bar();
    typeInto(b.findArea(), QStringLiteral("Version"));
    ASSERT_TRUE(b.isFind);
    const auto enabled = [&] {
        return QList<bool>{b.searchButton()->isEnabled(), b.replaceButton()->isEnabled(), b.replaceAllButton()->isEnabled()};
    };
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false})) << "no handler";
    routeAll(b);
    b.enableButtons();
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true}));
    b.searchHandler = nullptr;
    b.replaceHandler = nullptr;
    b.enableButtons();
    EXPECT_EQ(enabled(), (QList<bool>{false, false, true})) << "Replace All alone";
    b.isReplace = false;
    routeAll(b);
    b.enableButtons();
    EXPECT_EQ(enabled(), (QList<bool>{true, false, true})) << "no single Replace";
    b.findArea()->setPlainText(QString());
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false})) << "no find text";
}

TEST_F(FindBar, KeysInTheFields)
{
    QBClipSearchHeader &b = bar();
    routeAll(b);
    // Return with an empty find text: swallowed, no line break, nothing called.
    focusIn(b.findArea());
    QTest::keyClick(b.findArea(), Qt::Key_Return);
    EXPECT_TRUE(b.findArea()->Text().isEmpty());
    EXPECT_TRUE(handled.isEmpty());
    // Return or Enter with a find text: Find in the find field, Replace in the replace field.
    b.findArea()->setPlainText(QStringLiteral("x"));
    QTest::keyClick(b.findArea(), Qt::Key_Return);
    QTest::keyClick(b.findArea(), Qt::Key_Enter, Qt::KeypadModifier);
    focusOut(b.findArea());
    typeInto(b.replaceArea(), QStringLiteral("y"));
    QTest::keyClick(b.replaceArea(), Qt::Key_Return);
    EXPECT_EQ(handled, (QStringList{QStringLiteral("search x"), QStringLiteral("search x"), QStringLiteral("replace y")}));
    EXPECT_EQ(b.findString, QStringLiteral("x"));
    EXPECT_EQ(b.replaceString, QStringLiteral("y"));
    // Option-Tab appends a tab at the end and leaves the caret there.
    QTextCursor start = b.replaceArea()->textCursor();
    start.movePosition(QTextCursor::Start);
    b.replaceArea()->setTextCursor(start);
    QTest::keyClick(b.replaceArea(), Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(b.replaceString, QStringLiteral("y\t"));
    EXPECT_EQ(b.replaceArea()->textCursor().position(), 2);
    // Escape in either field hides the bar through the pane; the texts stay.
    QTest::keyClick(b.replaceArea(), Qt::Key_Escape);
    EXPECT_EQ(pane->calls, QStringList{QStringLiteral("ToggleSearchHeader 0")});
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.findString, QStringLiteral("x"));
    // The hide button does the same.
    pane->ToggleSearchHeader(true);
    pane->calls.clear();
    QTest::mouseClick(b.hideButton(), Qt::LeftButton);
    EXPECT_EQ(pane->calls, QStringList{QStringLiteral("ToggleSearchHeader 0")});
}

TEST_F(FindBar, ShiftReturnAddsALineBreakAndGrowsTheBarOnce)
{
    QBClipSearchHeader &b = bar();
    routeAll(b); // a view that offers every action
    b.setHeight(QBClipSearchHeader::kLayoutHeight); // fields 22 high
    ASSERT_EQ(b.findArea()->Height(), 22);
    typeInto(b.findArea(), QStringLiteral("a"));
    QTextCursor end = b.findArea()->textCursor();
    end.movePosition(QTextCursor::End);
    b.findArea()->setTextCursor(end);
    pane->calls.clear();
    QTest::keyClick(b.findArea(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(b.findString.contains(QLatin1Char('\n')));
    EXPECT_EQ(b.Height(), 57);
    EXPECT_EQ(b.findArea()->Height(), 44);
    EXPECT_EQ(b.replaceArea()->Height(), 44);
    EXPECT_TRUE(pane->calls.contains(QStringLiteral("AdjustViewerPosition")));
    EXPECT_TRUE(b.searchButton()->isEnabled());
    QTest::keyClick(b.findArea(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(b.Height(), 57); // not again
    b.findArea()->setPlainText(QStringLiteral("a"));
    EXPECT_EQ(b.Height(), 57); // nothing makes it lower again
    // At another height than the layout's, line breaks never grow the bar.
    b.setHeight(40);
    b.findArea()->setPlainText(QStringLiteral("a\nb"));
    EXPECT_EQ(b.Height(), 40);
}

TEST_F(FindBar, ActionsCallTheirHandlersOnlyWithAFindText)
{
    QBClipSearchHeader &b = bar();
    routeAll(b);
    b.replaceAll();
    b.replace();
    b.searchAgain();
    EXPECT_TRUE(handled.isEmpty());
    b.findString = QStringLiteral("f");
    b.searchAgain();
    b.replace(); // an empty replace text is fine
    b.replaceAll();
    EXPECT_EQ(handled, (QStringList{QStringLiteral("again f"), QStringLiteral("replace "), QStringLiteral("all 1")}));
    EXPECT_FALSE(b.replaceWheel()->isVisible());
    b.replaceAllHandler = nullptr;
    b.replaceAll();
    EXPECT_FALSE(b.replaceWheel()->isVisible());
    // The buttons.
    handled.clear();
    routeAll(b);
    typeInto(b.findArea(), QStringLiteral("g"));
    QTest::mouseClick(b.searchButton(), Qt::LeftButton);
    QTest::mouseClick(b.replaceButton(), Qt::LeftButton);
    QTest::mouseClick(b.replaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(handled, (QStringList{QStringLiteral("search g"), QStringLiteral("replace "), QStringLiteral("all 1")}));
}

TEST_F(FindBar, TheOptionsMenuShowsAndStoresTheOptions)
{
    QBClipSearchHeader &b = bar();
    // First start: the defaults.
    EXPECT_TRUE(b.wrapAround);
    EXPECT_TRUE(b.ignoreCase);
    EXPECT_FALSE(b.startFromTop);
    EXPECT_FALSE(b.regExSearch);
    struct Row {
        QString text;
        bool enabled;
        bool checked;
    };
    QList<Row> shown;
    QString choose;
    const auto previous = toolkit::MenuItem::setPopupPresenter([&](toolkit::MenuItem &menu, const QPoint &) {
        shown.clear();
        toolkit::MenuItem *chosen = nullptr;
        for (toolkit::MenuItem *item : menu.children()) {
            shown.append({item->text(), item->enabled(), item->checked()});
            if (!choose.isEmpty() && item->text() == choose)
                chosen = item;
        }
        return chosen;
    });
    const auto open = [&](const QString &item) {
        choose = item;
        QTest::mouseClick(b.searchOptions(), Qt::LeftButton);
    };
    open(QString());
    ASSERT_EQ(shown.size(), 8);
    const QStringList texts{QStringLiteral("Wrap around"), QStringLiteral("Case sensitive"), QStringLiteral("Start at top"),
                            QStringLiteral("-"), QStringLiteral("Use RegEx"), QStringLiteral("Dot match"),
                            QStringLiteral("Greedy"), QStringLiteral("Treat target as one line")};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shown[i].text, texts[i]);
    EXPECT_TRUE(shown[0].checked);
    EXPECT_FALSE(shown[1].checked);
    EXPECT_FALSE(shown[2].checked);
    EXPECT_FALSE(shown[4].checked);
    for (int i : {5, 6, 7}) {
        EXPECT_FALSE(shown[i].enabled);
        EXPECT_FALSE(shown[i].checked);
    }
    // Closing without a choice changes nothing.
    EXPECT_TRUE(b.ignoreCase);
    // "Case sensitive" makes ignoreCase false and stores it.
    open(QStringLiteral("Case sensitive"));
    EXPECT_FALSE(b.ignoreCase);
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("searchIgnoreCase")).toBool());
    open(QString());
    EXPECT_TRUE(shown[1].checked);
    // The regular-expression options keep their values while "Use RegEx" is off.
    open(QStringLiteral("Use RegEx"));
    open(QStringLiteral("Greedy"));
    open(QStringLiteral("Use RegEx"));
    open(QString());
    EXPECT_FALSE(shown[6].enabled);
    EXPECT_TRUE(shown[6].checked);
    open(QStringLiteral("Use RegEx"));
    open(QString());
    EXPECT_TRUE(shown[6].enabled);
    EXPECT_TRUE(shown[6].checked);
    toolkit::MenuItem::setPopupPresenter(previous);

    // The next run's bar opens with the stored options.
    Prefs::SavePrefs();
    Prefs::DiscardStore();
    Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    toolkit::Window next(600, 100);
    auto *again = new QBClipSearchHeader(&next);
    next.ensureOpen();
    EXPECT_FALSE(again->ignoreCase);
    EXPECT_TRUE(again->regExSearch);
    EXPECT_TRUE(again->greedy);
    EXPECT_FALSE(again->dotmatch);
}

TEST(FindBarOptions, TagsMatchWithoutRegardToCase)
{
    QBClipSearchHeader b;
    EXPECT_EQ(b.optionForTag(QStringLiteral("IGNORECASE")), &b.ignoreCase);
    EXPECT_EQ(b.optionForTag(QStringLiteral("searchregexsearch")), &b.regExSearch);
    EXPECT_EQ(b.optionForTag(QStringLiteral("TargetAsOneLine")), &b.targetasoneline);
    EXPECT_EQ(b.optionForTag(QStringLiteral("nothing")), nullptr);
}

TEST_F(FindBar, TheGripSetsTheHeightToThePointer)
{
    QBClipSearchHeader &b = bar();
    b.setBounds(0, 31, 600, 36);
    const auto repaint = [&] { (void)b.grab(); }; // the hit rectangle is the painted one
    // Before the first paint no press starts a resize.
    QBClipSearchHeader fresh;
    EXPECT_FALSE(fresh.resizeButtonProperties().has_value());
    repaint();
    ASSERT_TRUE(b.resizeButtonProperties().has_value());
    EXPECT_EQ(b.resizeButtonProperties()->value(QStringLiteral("x1")).toInt(), 600 - 14);
    EXPECT_EQ(b.resizeButtonProperties()->value(QStringLiteral("y2")).toInt(), 36 - 2);
    const struct {
        QPoint at;
        bool resizes;
    } presses[] = {{{600 - 14, 30}, false}, {{595, 36 - 2}, false}, {{600 - 13, 36 - 13}, true}, {{600 - 3, 36 - 3}, true}, {{10, 10}, false}};
    for (const auto &c : presses) {
        SCOPED_TRACE(c.at.x());
        press(&b, c.at);
        EXPECT_EQ(b.isResizing, c.resizes);
        release(&b, c.at);
        EXPECT_FALSE(b.isResizing);
    }
    // The height follows the pointer, not the distance dragged.
    press(&b, {597, 31});
    drag(&b, {597, 41});
    EXPECT_EQ(b.Height(), 41);
    drag(&b, {597, 120});
    EXPECT_EQ(b.Height(), 120);
    drag(&b, {597, -50});
    EXPECT_EQ(b.Height(), 36);
    release(&b, {597, -50});
    // A press that did not start on the grip never resizes.
    repaint();
    press(&b, {100, 20});
    drag(&b, {100, 200});
    release(&b, {100, 200});
    EXPECT_EQ(b.Height(), 36);
}

TEST_F(FindBar, ControlsArePlacedForTheWidth)
{
    QBClipSearchHeader &b = bar();
    const struct {
        int width;
        int findRight, findButtonLeft, replaceLeft, replaceRight, replaceButtonLeft, replaceAllLeft;
    } cases[] = {{596, 268, 271, 328, 411, 421, 486}, {817, 378, 381, 438, 632, 642, 707}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        b.setWidth(c.width);
        EXPECT_EQ(b.findArea()->Left(), 54);
        EXPECT_EQ(b.findArea()->Left() + b.findArea()->Width(), c.findRight);
        EXPECT_EQ(b.searchButton()->Left(), c.findButtonLeft);
        EXPECT_EQ(b.replaceArea()->Left(), c.replaceLeft);
        EXPECT_EQ(b.replaceArea()->Left() + b.replaceArea()->Width(), c.replaceRight);
        EXPECT_EQ(b.replaceButton()->Left(), c.replaceButtonLeft);
        EXPECT_EQ(b.replaceAllButton()->Left(), c.replaceAllLeft);
        EXPECT_EQ(b.hideButton()->Left() + b.hideButton()->Width(), c.width - 3);
        EXPECT_EQ(b.searchOptions()->Left(), 9);
    }
}

TEST_F(FindBar, EveryControlKeepsItsSizeInsideTheBarAtEveryWidth)
{
    QBClipSearchHeader &b = bar();
    const QList<QWidget *> buttons{b.searchOptions(), b.searchButton(), b.replaceButton(), b.replaceAllButton(),
                                   b.hideButton()};
    const QList<QBSearchTextArea *> fields{b.findArea(), b.replaceArea()};
    const struct {
        int width;
        bool twoRows;
    } cases[] = {
        {817, false}, // the pane's width in a window of the first start's size
        {450, false},
        {324, true}, // the viewer beside the inspector in that window
        {596, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        pane->calls.clear();
        b.setWidth(c.width);
        ASSERT_EQ(b.Width(), c.width);
        const QRect inside = b.rect();
        QList<QWidget *> controls = buttons;
        for (QBSearchTextArea *field : fields)
            controls << field;
        for (QWidget *control : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(control->isVisibleTo(window));
            EXPECT_TRUE(inside.contains(control->geometry())) << "inside the bar";
            for (QWidget *other : controls) {
                if (other != control) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << "overlaps " << other->objectName().toStdString();
                }
            }
        }
        for (QWidget *button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_GE(button->width(), button->minimumSizeHint().width());
            EXPECT_GE(button->height(), std::min(button->minimumSizeHint().height(), 20));
        }
        for (QBSearchTextArea *field : fields) {
            SCOPED_TRACE(field->objectName().toStdString());
            EXPECT_GE(field->viewport()->width(), field->fontMetrics().horizontalAdvance(field->placeholder()))
                << "the placeholder shows whole";
            EXPECT_GE(field->height(), 22) << "a line of text fits";
        }
        if (c.twoRows) {
            EXPECT_GE(b.replaceArea()->y(), b.findArea()->geometry().bottom()) << "replace goes below find";
            EXPECT_EQ(b.Height(), 2 * 36 - 7) << "the bar grows by the second row";
            EXPECT_TRUE(QTest::qWaitFor([&] { return pane->calls.contains(QStringLiteral("AdjustViewerPosition")); }))
                << "and the view moves down";
        } else {
            EXPECT_EQ(b.replaceArea()->y(), b.findArea()->y()) << "one row";
            EXPECT_EQ(b.Height(), 36);
        }
    }
    // Wide again, the bar's own places come back.
    EXPECT_EQ(b.findArea()->Left() + b.findArea()->Width(), 268);
    EXPECT_EQ(b.searchButton()->Left(), 271);
    EXPECT_EQ(b.replaceArea()->Left(), 328);
    EXPECT_EQ(b.replaceAllButton()->Left(), 486);
}

TEST_F(FindBar, PaintsByTheAppearance)
{
    QBClipSearchHeader &b = bar();
    b.setBounds(0, 31, 600, 36);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        qbtest::Appearance appearance(dark);
        QImage image(600, 36, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            toolkit::Graphics g(painter, 600, 36);
            b.RePaint(g);
        }
        if (dark) {
            EXPECT_EQ(image.pixelColor(300, 0).alpha(), 0); // no gradient, no lines
            EXPECT_EQ(image.pixelColor(300, 35).alpha(), 0);
        } else {
            EXPECT_EQ(image.pixelColor(300, 0).rgb() & 0xFFFFFF, 0x7F7F7Fu);
            EXPECT_EQ(image.pixelColor(300, 35).rgb() & 0xFFFFFF, 0x666666u);
            // The gradient runs from E8E8E8 at the top towards CFCFCF at the bottom.
            EXPECT_GE(image.pixelColor(300, 1).red(), 0xE4);
            EXPECT_LE(image.pixelColor(300, 34).red(), 0xD2);
            EXPECT_GE(image.pixelColor(300, 34).red(), 0xCF);
        }
        // The grip: its lowest stroke ends at the corner, in the grip colour.
        const QColor grip = image.pixelColor(600 - 14 + 11, 36 - 14 + 10);
        EXPECT_EQ(grip.rgb() & 0xFFFFFF, dark ? 0xFFFFFFu : 0x7F7F7Fu);
    }
}
