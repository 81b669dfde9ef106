// The UI library's small controls: change-tracking text fields, the preview canvas, the styled
// buttons and the drag cursors.
#include "toolkit/Appearance.h"
#include "toolkit/Cursors.h"
#include "toolkit/Window.h"
#include "ui/DirtyTextArea.h"
#include "ui/DirtyTextField.h"
#include "ui/QBCursor.h"
#include "ui/UIBorderlessButton.h"
#include "ui/UIPreviewCanvas.h"
#include "ui/UIRecessedButton.h"
#include "ui/UIRoundBezelButton.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the same steps on either kind of field. They show that isDirty records that a change
// happened and does not compare texts: typing a letter and deleting it restores the text, yet the
// flag stays set until setInitialText() is called again.
template <class Field>
void typeAndDeleteOneCharacter()
{
    Field field;
    // Collects the flag as the handler sees it, one entry for each call, so the list shows both
    // the number of calls and their order against the clearing of the flag.
    QList<bool> dirtyInHandler;
    // The generic parameter lets one lambda serve both field types.
    field.textChangeHandler = [&](auto &f) { dirtyInHandler.append(f.isDirty); };
    field.setInitialText(QStringLiteral("Invoices"));
    EXPECT_FALSE(field.isDirty);
    EXPECT_EQ(field.Text(), QStringLiteral("Invoices"));
    // The handler ran for the assignment's change, already seeing the field dirty.
    EXPECT_EQ(dirtyInHandler, QList<bool>{true});
    field.setFocus();
    field.SelectAll();
    // End drops the selection and puts the cursor behind the last letter. Without it the typed
    // letter would replace the whole selected text, and the Backspace would leave the field empty.
    QTest::keyClick(&field, Qt::Key_End);
    QTest::keyClick(&field, Qt::Key_S);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.Text(), QStringLiteral("Invoices"));
    EXPECT_TRUE(field.isDirty);
    EXPECT_EQ(field.initialText(), QStringLiteral("Invoices"));
    // The same string again is still kept and clears the flag.
    field.setInitialText(QStringLiteral("Invoices"));
    EXPECT_FALSE(field.isDirty);
}

QImage render(QWidget &w)
{
    // grab() paints the widget without a window on the screen. The RGB32 format makes every pixel
    // opaque, so pixels can be compared directly with qRgb() values.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels that differ from background.
QRect inkBox(const QImage &image, QRgb background)
{
    // Starts as a null rectangle, which takes on the first differing pixel when united with it. An
    // image with background only returns it unchanged, equal to QRect().
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

TEST(DirtyText, TypingAndDeletingOneCharacterLeavesTheFieldDirty)
{
    {
        SCOPED_TRACE("text field");
        typeAndDeleteOneCharacter<DirtyTextField>();
    }
    {
        SCOPED_TRACE("text area");
        typeAndDeleteOneCharacter<DirtyTextArea>();
    }
}

TEST(UIPreviewCanvas, DrawsThePictureScaledDownAndCentred)
{
    struct Case {
        const char *name;
        // A default QSize is invalid, and the loop uses that to leave the canvas without a
        // picture.
        QSize picture;
        QRect drawn; // empty: only the background
    };
    // The canvas is 400 by 300. A 100 by 50 picture keeps its size and starts at (400 - 100) / 2 =
    // 150 and (300 - 50) / 2 = 125. One of 800 by 200 is halved to fit the width, giving 400 by
    // 100 with 100 rows free above. One of 300 by 600 is halved to fit the height, giving 150 by
    // 300 at x = 125.
    const Case cases[] = {
        {"fits: its own size, centred", {100, 50}, {150, 125, 100, 50}},
        {"too wide", {800, 200}, {0, 100, 400, 100}},
        {"too high: factor 0.5", {300, 600}, {125, 0, 150, 300}},
        {"no picture", {}, {}},
    };
    for (bool dark : {false, true}) {
        toolkit::setDarkModeOverride(dark);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " (dark)" : " (light)"));
            UIPreviewCanvas canvas;
            canvas.resize(400, 300);
            if (c.picture.isValid()) {
                canvas.preview = std::make_shared<toolkit::Picture>(c.picture.width(), c.picture.height(), 32);
                toolkit::Graphics &g = canvas.preview->graphics();
                // The fill differs from both background colours, so inkBox() finds the full extent
                // of the picture.
                g.setForeColor(QColor(0xE3, 0x77, 0x23));
                g.FillRect(0, 0, c.picture.width(), c.picture.height());
            }
            const QImage shot = render(canvas);
            const QRgb background = dark ? qRgb(0x31, 0x31, 0x31) : qRgb(0xC5, 0xC6, 0xCB);
            // None of the expected rectangles covers the corner, so it must show the background in
            // each case.
            EXPECT_EQ(shot.pixel(0, 0) == background, c.drawn.isEmpty() || !c.drawn.contains(0, 0));
            EXPECT_EQ(inkBox(shot, background), c.drawn);
            if (!c.drawn.isEmpty()) {
                EXPECT_EQ(shot.pixel(c.drawn.center()), qRgb(0xE3, 0x77, 0x23));
            }
        }
    }
    // The override is set outside the canvas and would otherwise stay in force for the tests that
    // follow.
    toolkit::setDarkModeOverride(std::nullopt);
}

TEST(UIPreviewCanvas, DrawsTheLabelInPlaceOfThePicture)
{
    struct Case {
        const char *name;
        QString label;
        bool dark;
    };
    const Case cases[] = {
        {"short label, light", QStringLiteral("No Selection"), false},
        {"short label, dark", QStringLiteral("No Selection"), true},
        {"label wider than the canvas", QStringLiteral("Custom Functions"), false},
        {"empty label: only the background", QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toolkit::setDarkModeOverride(c.dark);
        UIPreviewCanvas canvas;
        // "No Selection" has exactly 12 characters and "Custom Functions" has 16, so only the
        // latter counts as wide. It gets the narrower canvas, 200 instead of 300, to force a line
        // break.
        const bool wide = c.label.size() > 12;
        canvas.resize(wide ? 200 : 300, wide ? 160 : 120);
        canvas.preview = std::make_shared<toolkit::Picture>(50, 50, 32); // not shown under a label
        canvas.showLabel = true;
        canvas.label = c.label;
        const QImage shot = render(canvas);
        const QRgb background = c.dark ? qRgb(0x31, 0x31, 0x31) : qRgb(0xC5, 0xC6, 0xCB);
        const QRect ink = inkBox(shot, background);
        // Without ink there are no colours or margins to measure, so the case ends here.
        if (c.label.isEmpty()) {
            EXPECT_TRUE(ink.isEmpty());
            continue;
        }
        ASSERT_FALSE(ink.isEmpty());
        // The text colour and its shadow colour both appear.
        bool text = false, shadow = false;
        // Text and shadow swap between light and dark. The match is exact, so pixels blended at
        // the edges of the letters do not count; one pure pixel of each colour is enough.
        const QRgb textColour = c.dark ? qRgb(0xFF, 0xFF, 0xFF) : qRgb(0x31, 0x31, 0x31);
        const QRgb shadowColour = c.dark ? qRgb(0, 0, 0) : qRgb(0xFF, 0xFF, 0xFF);
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                text |= shot.pixel(x, y) == textColour;
                shadow |= shot.pixel(x, y) == shadowColour;
            }
        }
        EXPECT_TRUE(text);
        EXPECT_TRUE(shadow);
        if (c.label.size() > 12) {
            EXPECT_LE(ink.left(), 4);        // starts at x = 2
            EXPECT_LE(ink.right(), 200 - 3); // wrapped inside the width
            EXPECT_GT(ink.height(), 50);     // on two lines: nothing cut off
            EXPECT_NEAR(ink.top(), 160 - 1 - ink.bottom(), 12); // the lines centred as a block
        } else {
            // Compares the free columns left and right of the ink. right() is the last column
            // inside the rectangle, hence the extra 1: ink from 100 to 199 leaves 100 on both
            // sides.
            EXPECT_NEAR(ink.left(), 300 - 1 - ink.right(), 3); // centred
        }
    }
    toolkit::setDarkModeOverride(std::nullopt);
}

TEST(StyledButtons, StyleThemselvesAtOpenBeforeTheOwnersOpen)
{
    toolkit::Window window(400, 100);
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto *recessed = new UIRecessedButton(&window, QStringLiteral("Name"));
    auto *round = new UIRoundBezelButton(&window, QStringLiteral("Find"));
    auto *borderless = new UIBorderlessButton(&window, QStringLiteral("x"));
    QStringList seen;
    recessed->openHandler = [&](UIStyledButton &b) {
        // Reading 13 here shows that the button had styled itself before the owner's handler ran.
        // The 12 set next must survive the opening, so the button may not apply its own style
        // again afterwards.
        seen << QStringLiteral("recessed %1").arg(b.bezelStyle());
        b.setBezelStyle(12); // the owner's setting wins
    };
    round->openHandler = [&](UIStyledButton &b) { seen << QStringLiteral("round %1").arg(b.bezelStyle()); };
    // The handlers must be in place before this call, because it is what opens the buttons.
    window.ensureOpen();
    EXPECT_EQ(seen, (QStringList{"recessed 13", "round 12"}));
    EXPECT_EQ(recessed->bezelStyle(), 12);
    EXPECT_EQ(recessed->buttonType(), 1);
    EXPECT_TRUE(recessed->showsBorderOnlyWhileMouseInside());
    EXPECT_EQ(round->buttonType(), 7);
    EXPECT_EQ(borderless->bezelStyle(), 11);
    EXPECT_FALSE(borderless->isBordered());
    // The three buttons have different types, and a braced list in a range loop needs one common
    // type, hence the casts to the base class.
    for (const platform::NativeButton *b : {static_cast<platform::NativeButton *>(recessed),
                                            static_cast<platform::NativeButton *>(round),
                                            static_cast<platform::NativeButton *>(borderless)})
        EXPECT_DOUBLE_EQ(b->font().pointSizeF(), platform::NativeButton::smallSystemFontSize());
}

TEST(StyledButtons, ARecessedButtonsStateIsWhatCodeLastSet)
{
    toolkit::Window window(200, 60);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto *button = new UIRecessedButton(&window, QStringLiteral("Name"));
    button->setBounds(10, 10, 80, 22);
    int actions = 0;
    button->actionHandler = [&](UIStyledButton &) { ++actions; };
    window.show();
    // The clicks below need a window that is really on the screen, so the test stops here if it
    // does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(button->state());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    // The qualified call reads the look kept by the base class, while state() on the button itself
    // returns what code last set. The two part after a click.
    EXPECT_EQ(button->NativeButton::state(), 1); // the click turned the look on
    EXPECT_FALSE(button->state());               // ... but not the state
    // state() is already false here, so setState() must not skip an equal value; otherwise the
    // look turned on by the click would remain.
    button->setState(false);                     // writing undoes the click's toggle
    EXPECT_EQ(button->NativeButton::state(), 0);
    // The look is off before these clicks, so the first turns it on and the second off again.
    // setState(true) then has to bring both the look and the state to on.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton); // turned off by the second click
    button->setState(true);
    EXPECT_TRUE(button->state());
    EXPECT_EQ(button->NativeButton::state(), 1);
}

TEST(QBCursor, DragCursorsByAction)
{
    using toolkit::MouseCursor;
    struct Case {
        const char *name;
        std::function<void()> call;
        std::optional<MouseCursor> shown; // nullopt: the cursor is left as it was
    };
    // Actions 1, 2 and 3 are copy, move and alias; 0 and 4 leave the cursor alone. The variant
    // without alias differs only for 3, where it shows the refusal.
    const Case cases[] = {
        {"copy icon", [] { QBCursor::copyIcon(); }, MouseCursor::ArrowCopy},
        {"not allowed", [] { QBCursor::notAllowedIcon(); }, MouseCursor::NotAllowed},
        {"drag copy", [] { QBCursor::standardDragIcon(1); }, MouseCursor::ArrowCopy},
        {"drag move", [] { QBCursor::standardDragIcon(2); }, MouseCursor::StandardPointer},
        {"drag alias", [] { QBCursor::standardDragIcon(3); }, MouseCursor::ArrowAlias},
        {"drag default action", [] { QBCursor::standardDragIcon(0); }, std::nullopt},
        {"drag unknown action", [] { QBCursor::standardDragIcon(4); }, std::nullopt},
        {"no alias: copy", [] { QBCursor::standardDragNoAliasIcon(1); }, MouseCursor::ArrowCopy},
        {"no alias: move", [] { QBCursor::standardDragNoAliasIcon(2); }, MouseCursor::StandardPointer},
        {"no alias: alias refused", [] { QBCursor::standardDragNoAliasIcon(3); }, MouseCursor::NotAllowed},
        {"no alias: default action", [] { QBCursor::standardDragNoAliasIcon(0); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the cursor of the previous case, so that nullopt below means this call showed
        // none.
        toolkit::Cursors::ClearLastShown();
        c.call();
        EXPECT_EQ(toolkit::Cursors::LastShown(), c.shown);
    }
}
