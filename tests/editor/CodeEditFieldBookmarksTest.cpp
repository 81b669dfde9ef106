// The host's small operations on the field: bookmarks on line indices, clearing line icons,
// appending text, the undo switch; and the picture of dragged text with its place under the
// pointer.
#include "FieldTestSupport.h"

#include "editor/DragImage.h"
#include "toolkit/DragItem.h"
#include "toolkit/Picture.h"

using namespace fieldtest;

// Bookmarks behave as a set of line indices: adding 3 twice lists it once, and one ClearBookmark
// then empties the list.
TEST_F(FieldTest, BookmarksStayOnTheirLineIndicesAndAreListedAscending)
{
    field->setText(crLines("a|b|c|d|e|f|g|h"));
    field->AddBookmark(3);
    field->AddBookmark(3);
    EXPECT_EQ(field->BookmarkList(), QList<LineIndex>({3}));
    field->ClearBookmark(3);
    EXPECT_TRUE(field->BookmarkList().isEmpty());

    field->AddBookmark(7);
    // These go in out of order, so the sorted list below can't just be the order of insertion.
    field->AddBookmark(2);
    field->AddBookmark(5);
    field->AddBookmark(40); // beyond the text: kept, never painted
    EXPECT_EQ(field->BookmarkList(), QList<LineIndex>({2, 5, 7, 40}));
    // The new first line pushes every text down by one: index 2 held "c" before and holds "b"
    // afterwards, while the bookmark keeps its number.
    field->Insert(0, QStringLiteral("new\r"));
    EXPECT_EQ(field->BookmarkList(), QList<LineIndex>({2, 5, 7, 40})) << "the index stays, the text moves";
    EXPECT_TRUE(field->LineHasBookmark(2));
    EXPECT_EQ(field->GetLine(2), QStringLiteral("b\r"));

    // Only a real change asks for a repaint.
    field->grab();
    // Painting takes back the request left by the edits above. This has to hold first, or the
    // checks that follow would prove nothing.
    ASSERT_FALSE(field->RedrawRequested());
    field->ClearBookmark(3);
    EXPECT_FALSE(field->RedrawRequested()) << "no bookmark there: nothing happens";
    field->ClearBookmark(5);
    EXPECT_TRUE(field->RedrawRequested());
    // A second paint clears the request raised by ClearBookmark(5). Otherwise the check after
    // ClearBookmarks would pass without that call doing anything.
    field->grab();
    field->ClearBookmarks();
    EXPECT_TRUE(field->RedrawRequested());
    EXPECT_TRUE(field->BookmarkList().isEmpty());
}

TEST_F(FieldTest, ClearingLineIconsMarksTheLinesWithoutARepaint)
{
    field->setText(crLines("a|b|c"));
    field->setLineIcon(1, std::make_shared<toolkit::Picture>(4, 4, 32));
    // The paint settles the requests from setText and setLineIcon, so a request seen afterwards
    // could come from ClearLineIcons alone.
    field->grab();
    field->ClearLineIcons();
    EXPECT_FALSE(field->LineIcon(1));
    EXPECT_TRUE(field->fullRefresh);
    EXPECT_FALSE(field->RedrawRequested()) << "the change shows with the next repaint";
}

TEST_F(FieldTest, AppendedTextIsOneUndoableInsertion)
{
    recordEvents();
    field->AppendText(QStringLiteral("first"));
    EXPECT_EQ(field->Text(), QStringLiteral("first"));
    field->CurrentEventID = 0;
    // The text has no line ending yet, and the LF still arrives as CR. The logged offset 5 is the
    // length of "first", the end of the text before the call.
    field->AppendText(QStringLiteral("\nsecond"));
    EXPECT_EQ(field->Text(), QStringLiteral("first\rsecond")) << "line endings follow the text's";
    EXPECT_TRUE(log.contains(QStringLiteral("TextInserted 5 '\rsecond'")));
    ASSERT_TRUE(field->CanUndo());
    // One undo takes back the whole second append, its line ending included, and leaves the first
    // append in place.
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("first"));

    // The undo above left a step to redo. With the handling off, neither that step nor the new
    // append can be reached.
    field->DisableUndoHandling();
    field->AppendText(QStringLiteral("!"));
    EXPECT_FALSE(field->CanUndo());
    EXPECT_FALSE(field->CanRedo());
}

TEST_F(FieldTest, TheDragPictureHoldsTheSelectedTextCutTo200Characters)
{
    QFont font(FontName);
    font.setPixelSize(FontSize);
    const QFontMetricsF metrics(font);
    struct Case {
        const char *name;
        qsizetype length;
        QString shown; // what the picture is measured by (one more blank)
    };
    const QString exact(200, QLatin1Char('a'));
    const Case cases[] = {
        {"short", 5, QStringLiteral("aaaaa  ")},
        {"exactly 200", 200, exact + QStringLiteral("  ")},
        {"201", 201, exact + QStringLiteral(" ... ")},
    };
    // The field is made wide so that 200 characters fit on one row; a narrower one would limit the
    // picture's width, as the last part of the test shows.
    field->resize(4000, 300);
    field->setText(QString(300, QLatin1Char('a')));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setSelStart(0);
        field->setSelLength(c.length);
        const auto picture = field->SelectedTextDragImage();
        // The expected text carries one blank more than the drawn one: 5 characters are measured
        // with two blanks, and 201 are cut to 200 plus " ..." and a blank. The cast drops the
        // fraction, since a picture has whole pixels.
        EXPECT_EQ(picture->Width(), int(metrics.horizontalAdvance(c.shown)));
        EXPECT_EQ(picture->Height(), int(field->tmpPicture().graphics().TextHeight()));
    }
    // Wider than the field: as wide as the field, wrapped onto more lines.
    field->resize(300, 300);
    // 19 characters repeated 10 times make 190, which stays under the cut at 200, so wrapping is
    // what shapes this picture.
    field->setText(QStringLiteral("many words to wrap ").repeated(10));
    field->setSelStart(0);
    field->setSelLength(field->TextLength());
    const auto wrapped = field->SelectedTextDragImage();
    EXPECT_EQ(wrapped->Width(), 300);
    EXPECT_GT(wrapped->Height(), 2 * int(field->tmpPicture().graphics().TextHeight()));
    // Scans one row of pixels, a third of the way down, and stops at the first dark one.
    bool ink = false;
    for (int x = 0; x < 100 && !ink; ++x)
        ink = qGray(wrapped->Pixel(x, wrapped->Height() / 3).rgb()) < 128;
    EXPECT_TRUE(ink) << "the text is drawn";
}

TEST(DragImage, ThePictureIsCentredUnderThePointer)
{
    toolkit::Picture picture(101, 15, 32);
    toolkit::DragItem item;
    DragImage::SetImage(item, &picture);
    EXPECT_EQ(item.DragImage().size(), QSize(101, 15));
    // The offset is minus half the size, 101 / 2 = 50.5 and 15 / 2 = 7.5, with the fractions kept.
    EXPECT_EQ(item.DragImageOffset(), QPointF(-50.5, -7.5));

    toolkit::DragItem none;
    DragImage::SetImage(none, nullptr);
    EXPECT_TRUE(none.DragImage().isNull()) << "the drag keeps the desktop's picture";
}
