// The clip info header on real widgets: filling it from the shown clip, writing edited fields back
// where the clip's kind keeps them (the history database, a clip file, nowhere), renaming, the
// type icon and its drag, and the header bar's view buttons and painting.
#include "PaneTestSupport.h"

#include "clips/QBFileClip.h"
#include "clips/QBGetClip.h"
#include "clips/QBHistoryClip.h"
#include "mainwindow/QBDragItem.h"
#include "toolkit/Appearance.h"
#include "toolkit/Canvas.h"
#include "toolkit/DragItem.h"
#include "toolkit/FolderItem.h"
#include "toolkit/Label.h"
#include "ui/DirtyTextArea.h"
#include "ui/DirtyTextField.h"
#include "viewer/QBClipInfoHeaderBar.h"

#include <QDir>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

using panetest::PaneFixture;

namespace {

// Saves the clip, so that it has a row of its own, and returns the same object with the row's id.
// Tests read the row back by that id to tell what reached the database from what changed in
// memory. The checks are EXPECT because an ASSERT returns without a value and cannot stand in a
// function that returns one.
std::shared_ptr<QBHistoryClip> storedHistoryClip(const QString &author = QStringLiteral("Ann"))
{
    auto clip = std::make_shared<QBHistoryClip>();
    EXPECT_TRUE(clip->setClipboard(panetest::fieldXml(), false));
    clip->clipAuthor = author;
    clip->id = QBHistory::save(clip, false);
    EXPECT_GT(clip->id, 0);
    return clip;
}

// Stands for the user's typing. The tests count on setText alone marking the field dirty, since
// leaving a field that is not dirty saves nothing.
void type(DirtyTextField *field, const QString &text)
{
    field->setText(text);
}

} // namespace

class InfoHeader : public PaneFixture {};

TEST_F(InfoHeader, FillsTheFieldsAndLeavesNoneDirty)
{
    auto &p = makePane();
    auto clip = storedHistoryClip(QStringLiteral("Ann"));
    // The row was saved before these values were set, so what the fields show below can only come
    // from the object handed to show(), not from the database.
    clip->clipVersion = QStringLiteral("3");
    clip->sourceWindowName = QStringLiteral("Invoices");
    clip->comment = QStringLiteral("two\nlines");
    // Month, day, hour, minute and second have one digit each, so a format without leading zeros
    // would fail the check of the text.
    clip->clipTimeStamp = QDateTime(QDate(2024, 2, 9), QTime(7, 5, 3));
    p.show(clip);
    QBClipInfoHeader *h = p.infoHeader;
    EXPECT_EQ(h->clipNameField()->Text(), QStringLiteral("Fields")); // a history clip without a name shows its type
    EXPECT_EQ(h->authorField()->Text(), QStringLiteral("Ann"));
    EXPECT_EQ(h->versionField()->Text(), QStringLiteral("3"));
    EXPECT_EQ(h->windowField()->Text(), QStringLiteral("Invoices"));
    EXPECT_EQ(h->commentField()->Text(), QStringLiteral("two\nlines"));
    EXPECT_EQ(h->timestampField()->Text(), QStringLiteral("2024-02-09 07:05:03"));
    EXPECT_TRUE(h->timestampField()->ReadOnly());
    EXPECT_EQ(h->headerHeight(), 140);
    EXPECT_EQ(h->Height(), 140);
    EXPECT_EQ(h->authorLabel()->Text(), QStringLiteral("By:"));
    EXPECT_EQ(h->timestampLabel()->Text(), QStringLiteral("Created:"));
    EXPECT_EQ(h->versionLabel()->Text(), QStringLiteral("Version:"));
    EXPECT_EQ(h->windowLabel()->Text(), QStringLiteral("Window:"));
    for (DirtyTextField *f : {h->clipNameField(), h->authorField(), h->versionField(), h->windowField(), h->timestampField()})
        EXPECT_FALSE(f->isDirty) << f->Name().toStdString();
    EXPECT_FALSE(h->commentField()->isDirty);
    // Without a time stamp the field is empty; moving the focus through the fields saves nothing.
    clip->clipTimeStamp = QDateTime();
    // Memory and database now disagree on purpose. If leaving any of the fields saved the clip
    // without an edit, this author would replace Ann in the row, and the check after the focus
    // changes would find it.
    clip->clipAuthor = QStringLiteral("changed in memory only");
    p.show(clip);
    EXPECT_TRUE(h->timestampField()->Text().isEmpty());
    for (DirtyTextField *f : {h->authorField(), h->versionField(), h->windowField(), h->clipNameField()})
        focusOut(f);
    focusOut(h->commentField());
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(clip->id)->clipAuthor, QStringLiteral("Ann"));
    EXPECT_FALSE(clip->isDirty());
}

TEST_F(InfoHeader, AnEditedAuthorOfAHistoryClipIsWrittenToTheDatabaseWhenTheFieldIsLeft)
{
    auto &p = makePane();
    auto clip = storedHistoryClip(QStringLiteral("Ann"));
    p.show(clip);
    QBClipInfoHeader *h = p.infoHeader;
    type(h->authorField(), QStringLiteral("Bea"));
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(clip->id)->clipAuthor, QStringLiteral("Ann")); // not before leaving
    focusOut(h->authorField());
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(clip->id)->clipAuthor, QStringLiteral("Bea"));
    EXPECT_EQ(clip->clipAuthor, QStringLiteral("Bea"));
    EXPECT_FALSE(clip->isDirty());
    // The field stays dirty until the next clip is shown: leaving it again saves again.
    auto other = QBHistory::getClipAsHistoryClip(clip->id);
    // A second object for the same row puts Cid into the database behind the header's back, while
    // the field still holds Bea. When Bea is read again after the next focus change, a second save
    // must have written it.
    other->clipAuthor = QStringLiteral("Cid");
    QBHistory::save(other, true);
    focusOut(h->authorField());
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(clip->id)->clipAuthor, QStringLiteral("Bea"));
    // Version, window and comment go the same way.
    type(h->versionField(), QStringLiteral("7"));
    focusOut(h->versionField());
    type(h->windowField(), QStringLiteral("Layouts"));
    focusOut(h->windowField());
    h->commentField()->setText(QStringLiteral("checked"));
    focusOut(h->commentField());
    // Read once, after the three edits, so a save for one field that put back an old value of
    // another would be seen here too.
    const auto stored = QBHistory::getClipAsHistoryClip(clip->id);
    EXPECT_EQ(stored->clipVersion, QStringLiteral("7"));
    EXPECT_EQ(stored->sourceWindowName, QStringLiteral("Layouts"));
    EXPECT_EQ(stored->comment, QStringLiteral("checked"));
}

TEST_F(InfoHeader, AClipStoredNowhereIsMarkedChangedAndKeepsNoName)
{
    auto &p = makePane();
    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(panetest::fieldXml(), false));
    // Records the handler's calls in order. The final comparison asks for exactly one call, with
    // true: showing the clip and the name that was not kept must not report anything, and the
    // edited author must report once.
    std::vector<bool> dirtyCalls;
    clip->isDirtyHandler = [&](bool d) { dirtyCalls.push_back(d); };
    p.show(clip);
    QBClipInfoHeader *h = p.infoHeader;
    EXPECT_TRUE(h->clipNameField()->Text().isEmpty());
    type(h->clipNameField(), QStringLiteral("Named"));
    focusOut(h->clipNameField());
    EXPECT_TRUE(h->clipNameField()->Text().isEmpty()); // the clip keeps no name
    // The name field is filled again from the clip after the attempt, which also clears its dirty
    // mark. The clip itself counts as unchanged, since nothing in it was altered.
    EXPECT_FALSE(h->clipNameField()->isDirty);
    EXPECT_FALSE(clip->isDirty());
    type(h->authorField(), QStringLiteral("Bea"));
    focusOut(h->authorField());
    EXPECT_TRUE(clip->isDirty());
    EXPECT_EQ(clip->clipAuthor, QStringLiteral("Bea"));
    EXPECT_EQ(dirtyCalls, std::vector<bool>{true});
}

TEST_F(InfoHeader, RenamingAHistoryClip)
{
    auto &p = makePane();
    auto clip = storedHistoryClip();
    p.show(clip);
    QBClipInfoHeader *h = p.infoHeader;
    type(h->clipNameField(), QStringLiteral("Address fields"));
    focusOut(h->clipNameField());
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(clip->id)->name(), QStringLiteral("Address fields"));
    EXPECT_EQ(h->clipNameField()->Text(), QStringLiteral("Address fields"));
    // Here the name field differs from the author field, which stays dirty after a save: after a
    // rename the field is clean again.
    EXPECT_FALSE(h->clipNameField()->isDirty);
    // Cleared: the clip reads back its type name, which the field then shows.
    type(h->clipNameField(), QString());
    focusOut(h->clipNameField());
    EXPECT_EQ(h->clipNameField()->Text(), QStringLiteral("Fields"));
    // A text that differs from what the clip reads back only in case is kept as typed.
    type(h->clipNameField(), QStringLiteral("FIELDS"));
    focusOut(h->clipNameField());
    EXPECT_EQ(h->clipNameField()->Text(), QStringLiteral("FIELDS"));
}

// Leaves the name field three times, with a free name, a name in use and no name. Just the first
// may move the file; after the other two the field has to go back to the name the clip still has.
TEST_F(InfoHeader, RenamingAClipFile)
{
    auto &p = makePane();
    const QString folder = home->file(QStringLiteral("clips"));
    QDir().mkpath(folder);
    auto clip = std::make_shared<QBFileClip>();
    clip->theFile = toolkit::FolderItem(folder + QStringLiteral("/Old.xmfd"));
    ASSERT_TRUE(clip->setClipboard(panetest::fieldXml(), false));
    ASSERT_TRUE(clip->saveClip(true));
    // Puts a real file in the way, so the later rename to Taken meets an existing target.
    auto taken = std::make_shared<QBFileClip>();
    taken->theFile = toolkit::FolderItem(folder + QStringLiteral("/Taken.xmfd"));
    ASSERT_TRUE(taken->setClipboard(panetest::fieldXml(), false));
    ASSERT_TRUE(taken->saveClip(true));
    p.show(clip);
    QBClipInfoHeader *h = p.infoHeader;
    EXPECT_EQ(h->clipNameField()->Text(), QStringLiteral("Old"));

    type(h->clipNameField(), QStringLiteral("New"));
    focusOut(h->clipNameField());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/New.xmfd")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Old.xmfd")));
    EXPECT_EQ(h->clipNameField()->Text(), QStringLiteral("New"));

    type(h->clipNameField(), QStringLiteral("Taken"));
    focusOut(h->clipNameField());
    // The refusal is told in one message box. ASSERT stops the test here if there was none,
    // because first() on an empty list must not be called.
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_TRUE(boxes->box->shown.first().message.contains(QStringLiteral("Taken.xmfd")));
    EXPECT_EQ(h->clipNameField()->Text(), QStringLiteral("New"));

    // A file clip has no type name to fall back on as a history clip has: an empty text is
    // dropped, the field shows New again and the file keeps its place.
    type(h->clipNameField(), QString());
    focusOut(h->clipNameField());
    EXPECT_EQ(h->clipNameField()->Text(), QStringLiteral("New"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/New.xmfd")));
}

TEST_F(InfoHeader, TheTypeIconAndItsTooltip)
{
    auto &p = makePane();
    const struct {
        const char *name;
        QString xml;
        QString tooltip;
    } cases[] = {
        {"fields", panetest::fieldXml(), QStringLiteral("Fields")},
        {"script steps", QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"Comment\"/></fmxmlsnippet>"),
         QStringLiteral("Script steps")},
        {"layout objects", QStringLiteral("<fmxmlsnippet type=\"LayoutObjectList\"><Layout/></fmxmlsnippet>"),
         QStringLiteral("Layout elements")},
        {"unknown", QStringLiteral("<somethingElse/>"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = std::make_shared<QBClip>();
        clip->setClipboard(c.xml, false);
        p.show(clip);
        EXPECT_EQ(p.infoHeader->classCanvas()->HelpTag(), c.tooltip);
        ASSERT_TRUE(p.infoHeader->clipIcon);
        // An empty tooltip marks the row of the unknown kind, for which the icon is a blank one
        // pixel wide, so there is no shape to look for.
        if (c.tooltip.isEmpty()) {
            EXPECT_EQ(p.infoHeader->clipIcon->Width(), 1);
        } else {
            // The icon is the solid colour D26926 cut to the type's shape: somewhere opaque, somewhere clear.
            const QImage icon = p.infoHeader->clipIcon->image();
            // Both flags are needed: a filled square would pass for opaque alone, and an empty
            // image for clear alone. Half-covered pixels along the edges count for neither.
            bool opaque = false;
            bool clear = false;
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    const QColor c2 = icon.pixelColor(x, y);
                    // The alpha has a test of its own because QColor::rgb() leaves it out and
                    // reports the colour as opaque, so the second comparison is about red, green
                    // and blue alone.
                    opaque |= c2.alpha() == 255 && c2.rgb() == qRgb(0xD2, 0x69, 0x26);
                    clear |= c2.alpha() == 0;
                }
            }
            EXPECT_TRUE(opaque);
            EXPECT_TRUE(clear);
        }
    }
}

TEST_F(InfoHeader, EachKindsTypeIconHasAShapeOfItsOwn)
{
    // The value list's icon was a bulleted list like the script steps' one: in the header the two
    // kinds could not be told apart. Compared coarsely (coverage on an 8 x 8 grid, as the eye
    // sees a small icon), each kind's icon stands apart from every other one.
    auto &p = makePane();
    const struct {
        const char *kind;
        QString xml;
    } cases[] = {
        {"XMSS", QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"Comment\"/></fmxmlsnippet>")},
        {"XMSC", QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Script id=\"1\" name=\"Go\"/></fmxmlsnippet>")},
        {"XMTB", QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><BaseTable id=\"1\" name=\"Items\"/></fmxmlsnippet>")},
        {"XMFD", panetest::fieldXml()},
        {"XMFN", QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" functionArity=\"0\" "
                                "visible=\"True\" parameters=\"\" name=\"One\"><Calculation>1</Calculation></CustomFunction>"
                                "</fmxmlsnippet>")},
        {"XMLO", QStringLiteral("<fmxmlsnippet type=\"LayoutObjectList\"><Layout/></fmxmlsnippet>")},
        {"XMVL", QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Colours\"/></fmxmlsnippet>")},
    };
    // Holds for each kind its code and 64 numbers from 0 to 255, the mean alpha of each grid cell,
    // row by row. The colour plays no part.
    QList<std::pair<QString, QList<int>>> shapes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        auto clip = std::make_shared<QBClip>();
        ASSERT_TRUE(clip->setClipboard(c.xml, false));
        // Makes sure that the XML really gives the kind the row names. If two rows fell into one
        // kind, the comparison below would set an icon against itself and blame the drawing.
        ASSERT_EQ(clip->clipClass(), QLatin1String(c.kind));
        p.show(clip);
        ASSERT_TRUE(p.infoHeader->clipIcon);
        const QImage icon = p.infoHeader->clipIcon->image().convertToFormat(QImage::Format_ARGB32);
        ASSERT_GE(icon.width(), 8);
        QList<int> coverage;
        for (int gy = 0; gy < 8; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                int sum = 0, count = 0;
                // The bounds are scaled from the grid, so a cell starts where the one before it
                // ends and no pixel is missed or counted twice. With a width of 20, column 0
                // covers x 0 and 1, and column 1 covers x 2 to 4. A cell without pixels gives 0
                // below instead of a division by zero.
                for (int y = gy * icon.height() / 8; y < (gy + 1) * icon.height() / 8; ++y) {
                    for (int x = gx * icon.width() / 8; x < (gx + 1) * icon.width() / 8; ++x, ++count)
                        sum += qAlpha(icon.pixel(x, y));
                }
                coverage.append(count ? sum / count : 0);
            }
        }
        shapes.append({QLatin1String(c.kind), coverage});
    }
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares an icon with itself: seven
        // kinds make 21 pairs.
        for (qsizetype j = i + 1; j < shapes.size(); ++j) {
            int difference = 0;
            for (int k = 0; k < 64; ++k)
                difference += std::abs(shapes[i].second[k] - shapes[j].second[k]);
            // The mean difference per cell must reach 40 of 255, so the sum must be at least 2560.
            // Ten cells that are full in one icon and empty in the other give 2550, and 2550 / 64
            // is 39, too little; eleven give 2805, and 43 passes.
            EXPECT_GE(difference / 64, 40) << shapes[i].first.toStdString() << " and " << shapes[j].first.toStdString()
                                           << " look alike";
        }
    }
}

// The arguments are the place's width and height, then the icon's. 40 x 40 is halved to fill 20 x
// 20. 16 x 16 is not enlarged and gets a margin of (20 - 16) / 2 = 2. 30 x 15 keeps its
// proportions at 20 x 10 and so sits at y = 5.
TEST(InfoHeaderIcon, ShrinksToFitAndIsCentred)
{
    EXPECT_EQ(QBClipInfoHeader::iconPlace(20, 20, 40, 40), QRect(0, 0, 20, 20));
    EXPECT_EQ(QBClipInfoHeader::iconPlace(20, 20, 16, 16), QRect(2, 2, 16, 16));
    EXPECT_EQ(QBClipInfoHeader::iconPlace(20, 20, 30, 15), QRect(0, 5, 20, 10));
}

TEST_F(InfoHeader, PressingTheTypeIconDragsTheShownClip)
{
    auto &p = makePane();
    QStringList dragged;
    // Takes the place of the platform's drag, so that no real one starts and waits for the mouse.
    // It notes the raw data stored under qbcl, deletes the mime data itself and answers as a
    // finished copy. The former runner is kept to be put back at the end.
    const auto previous = toolkit::DragItem::setDragRunner([&](QMimeData *mime, QWidget *) {
        const toolkit::DragItem item = toolkit::DragItem::fromMimeData(mime);
        dragged << QString::fromLatin1(item.PrivateRawData(QStringLiteral("qbcl")));
        delete mime;
        return toolkit::DragItem::ActionCopy;
    });
    QWidget *canvas = p.infoHeader->classCanvas();
    // No clip: nothing is dragged and dragClip is cleared.
    QBDragItem::dragClip = std::make_shared<QBClip>();
    press(canvas, {10, 10});
    release(canvas, {10, 10});
    EXPECT_EQ(QBDragItem::dragClip, nullptr);
    EXPECT_TRUE(dragged.isEmpty());
    // An unknown clip has no class code: not dragged.
    auto unknown = std::make_shared<QBClip>();
    unknown->setClipboard(QStringLiteral("<x/>"), false);
    p.show(unknown);
    press(canvas, {10, 10});
    release(canvas, {10, 10});
    EXPECT_TRUE(dragged.isEmpty());
    // An old custom function (type 12, code XMDF) is dragged although its icon is blank.
    auto old = std::make_shared<QBClip>();
    old->setClipboard(QStringLiteral("<CustomFunction name=\"f\" parameters=\"\"><Calculation>1</Calculation></CustomFunction>"), false);
    ASSERT_EQ(int(old->clipType()), 12);
    p.show(old);
    press(canvas, {10, 10});
    release(canvas, {10, 10});
    // The list was never emptied, so a single entry also proves that the two presses before added
    // nothing.
    EXPECT_EQ(dragged, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(QBDragItem::dragClip, old);
    // The runner and dragClip outlive this test, and the lambda refers to the local list. Left in
    // place, it would write to a list that is gone as soon as a later test dragged something.
    toolkit::DragItem::setDragRunner(previous);
    QBDragItem::dragClip.reset();
}

TEST_F(InfoHeader, TheNameTakesTheWidthTheHeaderHas)
{
    auto &p = makePane();
    auto clip = storedHistoryClip();
    clip->setName(QStringLiteral("Ecommerce Invoices"));
    p.show(clip);
    QBClipInfoHeader *h = p.infoHeader;
    DirtyTextField *name = h->clipNameField();
    ASSERT_EQ(name->Text(), QStringLiteral("Ecommerce Invoices"));
    // Measured in the field's own font, so the check holds whatever font the platform supplies.
    const int needed = name->fontMetrics().horizontalAdvance(name->Text());
    // The design width, the viewer beside the inspector in a window of the first start's size,
    // and the viewer at its least width.
    for (const int width : {710, 324, 150}) {
        SCOPED_TRACE(width);
        p.setWidth(width);
        ASSERT_EQ(h->Width(), width);
        EXPECT_LE(name->Left() + name->Width(), width) << "the name ends inside the header";
        EXPECT_EQ(name->Left() + name->Width(), h->commentField()->Left() + h->commentField()->Width())
            << "and where the comment ends";
        EXPECT_GE(name->Width(), width - 60) << "the name has nearly all the width";
        EXPECT_LE(name->fontMetrics().height(), name->Height() - 2) << "its line, descenders and all, fits the field";
        // At the narrower widths the name may be cut off; there it has to use the room it gets, at
        // least 90 of 150 pixels at the least width.
        if (width == 710) {
            EXPECT_GT(name->Width(), needed) << "the whole name shows";
        }
    }
}

TEST_F(InfoHeader, TheInfoRowGoesOnBelowWhereTheHeaderIsNarrowAndStaysInsideIt)
{
    auto &p = makePane();
    auto clip = storedHistoryClip(QStringLiteral("Ann Baker"));
    clip->clipVersion = QStringLiteral("12");
    clip->sourceWindowName = QStringLiteral("Invoices – Layout");
    clip->clipTimeStamp = QDateTime(QDate(2024, 3, 14), QTime(9, 26, 53));
    clip->comment = QStringLiteral("Checked");
    p.show(clip);
    QBClipInfoHeader *h = p.infoHeader;
    // The order matters: the loop walks the pairs from left to right and line by line, and takes a
    // label with another top as the start of a new line.
    const std::pair<toolkit::Label *, DirtyTextField *> row[] = {{h->timestampLabel(), h->timestampField()},
                                                                 {h->authorLabel(), h->authorField()},
                                                                 {h->versionLabel(), h->versionField()},
                                                                 {h->windowLabel(), h->windowField()}};
    const auto right = [](const toolkit::RectControl *c) { return c->Left() + c->Width(); };
    const auto bottom = [](const toolkit::RectControl *c) { return c->Top() + c->Height(); };
    // The design width, the viewer beside the inspector in a window of the first start's size,
    // the same after the inspector is hidden again, and the viewer at its least width.
    const struct {
        int width;
        int lines; // 0: not checked
    } cases[] = {{710, 1}, {324, 0}, {817, 1}, {150, 0}};
    // The widths run in this order on the same header, so 817 after 324 shows that a row which may
    // have been broken goes back to one line, and the header back to 140.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        p.setWidth(c.width);
        ASSERT_EQ(h->Width(), c.width);
        int lineTop = row[0].first->Top();
        int lastBottom = 0;
        int lines = 1;
        // Zero at the start and after each break, so the first label of a line needs just some
        // space to its left, while later ones must begin beyond the field before them.
        int previousRight = 0;
        for (const auto &[label, field] : row) {
            SCOPED_TRACE(label->Text().toStdString());
            // If, say, the window pair alone does not fit, its label lies 20 below the others and
            // lines becomes 2. A pair is not split: the field's top is compared with its own
            // label's below.
            if (label->Top() != lineTop) {
                EXPECT_EQ(label->Top(), lineTop + 20) << "a new line right below the last";
                lineTop = label->Top();
                ++lines;
                previousRight = 0;
            }
            EXPECT_GT(label->Left(), previousRight) << "after what goes before it on its line";
            EXPECT_GE(label->Width(), label->fontMetrics().horizontalAdvance(label->Text())) << "the label whole";
            EXPECT_EQ(field->Top(), label->Top()) << "one baseline for the label and its field";
            EXPECT_GT(field->Left(), right(label));
            EXPECT_GE(field->Width(), 20);
            EXPECT_LE(right(field), c.width - 10) << "inside the header";
            previousRight = right(field);
            lastBottom = bottom(field);
        }
        if (c.lines) {
            EXPECT_EQ(lines, c.lines);
        }
        // At 150 the fields may be narrower than their text; there the 20 pixels asked for above
        // are enough.
        if (c.width >= 324) {
            // Every field wide enough for what it usually holds.
            EXPECT_GE(h->timestampField()->Width(), h->timestampField()->fontMetrics().horizontalAdvance(h->timestampField()->Text()));
            EXPECT_GE(h->authorField()->Width(), h->authorField()->fontMetrics().horizontalAdvance(QStringLiteral("Ann Baker")));
            EXPECT_GE(h->windowField()->Width(), 100);
        }
        // The comment below the last line and above the bar, the bar along the header's bottom;
        // beside the inspector and wider, the comment shows a whole line of its font inside its
        // margins (the header grows for it where it must), and the header is 140 high where the
        // row takes one line.
        DirtyTextArea *comment = h->commentField();
        // Where the header is too narrow the comment may be left with no height at all, and then
        // its top says nothing about the order.
        if (comment->Height() > 0) {
            EXPECT_GE(comment->Top(), lastBottom);
        }
        EXPECT_LE(bottom(comment), h->bar()->Top());
        EXPECT_EQ(bottom(h->bar()), h->Height());
        EXPECT_EQ(h->Height(), h->headerHeight());
        if (c.width >= 324) {
            // The document's margin lies above and below the text, so it counts twice. The
            // viewport is measured rather than the whole control, because a frame around it would
            // not show text.
            EXPECT_GE(comment->viewport()->height(), comment->fontMetrics().lineSpacing()
                                                         + 2 * comment->document()->documentMargin());
            // Handles events still waiting from the resize, so the scroll bar's range is read
            // after the text area has settled.
            QCoreApplication::processEvents();
            EXPECT_EQ(comment->verticalScrollBar()->maximum(), 0) << "its one line shown whole, nothing to scroll";
        }
        if (c.lines == 1) {
            EXPECT_EQ(h->Height(), 140);
        }
        EXPECT_LE(right(comment), c.width - 10);
    }
}

TEST_F(InfoHeader, InitializeStoresShowInfoOnlyAfterStartUp)
{
    auto &p = makePane();
    // Stored as false first, so that a true found later must have been written during this test.
    Prefs::SetPref(QStringLiteral("ClipView_ShowInfo"), false);
    // A header of its own on which initialize() is never called, so it counts as starting up and
    // the change of its setting must leave the preference alone.
    QBClipInfoHeader starting;
    starting.setHeaderInfoShowing(true); // still starting up: not stored
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("ClipView_ShowInfo")).toBool());
    p.infoHeader->initialize();
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("ClipView_ShowInfo")).toBool());
    // isVisibleTo() asks whether the field would show if the header did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(p.infoHeader->authorField()->isVisibleTo(p.infoHeader));
    EXPECT_TRUE(p.calls.contains(QStringLiteral("AdjustViewerPosition")));
}

// -- the bar with the view buttons

class InfoHeaderBar : public PaneFixture {};

TEST_F(InfoHeaderBar, ButtonsSwitchTheViewByTheirHorizontalPlaceAlone)
{
    auto &p = makePane();
    QBClipInfoHeaderBar *bar = p.infoHeader->bar();
    ASSERT_EQ(bar->clipHeader, p.infoHeader); // linked when the bar opened
    // The ranges are open at both ends: 26 to 124 switches to view 1 and 126 to 224 to view 0,
    // while 25, 125 and 225 belong to neither button. The y values run from 2 to 24 to show that
    // height makes no difference. A null call means that nothing may be asked for.
    const struct {
        int x;
        int y;
        const char *call;
    } cases[] = {{25, 10, nullptr}, {125, 10, nullptr}, {225, 10, nullptr}, {10, 10, nullptr}, {400, 10, nullptr},
                 {26, 10, "switchView 1"}, {124, 2, "switchView 1"}, {126, 20, "switchView 0"}, {224, 24, "switchView 0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        // Drops what the pane noted while it was set up or by the row before, so the list holds
        // the calls of this click alone.
        p.calls.clear();
        press(bar, {c.x, c.y});
        release(bar, {c.x, c.y});
        EXPECT_EQ(p.calls, c.call ? QStringList{QLatin1String(c.call)} : QStringList{});
    }
    // The pressed button asks again for the mode shown.
    p.mode = 1;
    p.calls.clear();
    // No release follows, so the call has to come from the press itself. It is made although mode
    // 1 is showing already: the bar does not filter out a repeated choice.
    press(bar, {50, 10});
    EXPECT_EQ(p.calls, QStringList{QStringLiteral("switchView 1")});
}

TEST_F(InfoHeaderBar, ThePressedButtonFollowsTheViewModeInBothAppearances)
{
    auto &p = makePane();
    QBClipInfoHeaderBar *bar = p.infoHeader->bar();
    // At 400 wide the bar goes on to the right of the buttons, which end at 225, so x = 300 looks
    // at the bare band.
    bar->setBounds(0, 0, 400, 25);
    // grab() paints the bar anew on each call, so a changed p.mode shows without asking for an
    // update. The mask takes off the alpha byte that rgb() sets to FF, which the plain colour
    // numbers below do not have.
    const auto pixel = [&](int x, int y) { return bar->grab().toImage().pixelColor(x, y).rgb() & 0xFFFFFF; };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        qbtest::Appearance appearance(dark);
        // The pressed button has the face colour and the other one melts into the band. x = 30
        // lies in the Clip button and x = 200 in Source, so the two samples must change places
        // when the mode does. The border on row 0 has the same grey in both appearances.
        const QRgb face = dark ? 0x000000 : 0xE8E8E8;
        const QRgb band = dark ? 0x2A333C : 0xD1D0D1;
        p.mode = 1; // the clip view: Clip pressed
        EXPECT_EQ(pixel(30, 20), face);
        EXPECT_EQ(pixel(200, 20), band);
        EXPECT_EQ(pixel(300, 12), band);
        p.mode = 0; // the source view: Source pressed
        EXPECT_EQ(pixel(30, 20), band);
        EXPECT_EQ(pixel(200, 20), face);
        EXPECT_EQ(pixel(300, 0), 0x666666u); // the top border
    }
}
