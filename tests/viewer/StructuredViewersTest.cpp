// The structured viewers of script-step, field, layout-object and table clips, the field lists
// with their type icons, and the inspector.
#include "ObjectListsTestSupport.h"

#include <algorithm>

#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBScriptStepsObject.h"
#include "toolkit/Appearance.h"
#include "ui/UIPictureCellWithInvert.h"
#include "ui/UITheme.h"
#include "ui/UISplitter.h"
#include "viewer/InfoPanel.h"
#include "viewer/QBFieldDefinitionObjectListbox.h"
#include "viewer/QBScriptStepsObjectListbox.h"
#include "viewer/QBTableFieldDefinitionObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/TableFieldDefinitionContainer.h"
#include "viewer/XMFDContainer.h"
#include "viewer/XMLOContainer.h"
#include "viewer/XMSSContainer.h"
#include "viewer/XMTBContainer.h"

using namespace objtest;

#include <QFontMetrics>

namespace {

// The tests share one pattern: show() puts a clip in the pane, viewer<T>() gives the viewer under
// test, and Render(pane, false) makes it read that clip. The assertions then look at the viewer's
// lists, its selectedID and its preview.
class Viewers : public ObjectListFixture {};

// Each step has the same id and name, so rows can be told apart by their position alone. The
// number in the text keeps the steps themselves different.
QString steps(int count)
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>note %1</Text></Step>").arg(i);
    return snippet(body);
}

// Two tables: Contacts (a number, a calculation and a container field) and Invoices (a date).
QString twoTables()
{
    return snippet(tableXml(QStringLiteral("Contacts"), field("Id", "Number", "Normal", 1) +
                                                            field("FullName", "Text", "Calculated", 2) +
                                                            field("Photo", "Binary", "Normal", 3)) +
                   tableXml(QStringLiteral("Invoices"), field("Issued", "Date", "Normal", 4)));
}

// Gives the picture a cell draws in one of its two states. The result is null when there is no
// cell, when the cell is not a picture cell, and when it holds no picture, so a comparison with
// nullptr accepts all three.
toolkit::PicturePtr iconAt(const UIListBoxwithCustomCell &list, int row, int column, bool selected)
{
    auto cell = std::dynamic_pointer_cast<UIPictureCellWithInvert>(list.cellAt(row, column));
    if (!cell)
        return nullptr;
    // The cell's own picture is protected; a member pointer named through a subclass reads it.
    struct Reader : UIPictureCellWithInvert {
        // Since icon is declared in UICustomCell, &Reader::icon has the type of a member pointer
        // into that base. It can therefore be applied to a cell that is not a Reader, and no
        // Reader is ever made.
        static toolkit::PicturePtr UICustomCell::*iconMember() { return &Reader::icon; }
    };
    return selected ? cell->iconSelected : (*cell).*Reader::iconMember();
}

} // namespace

// -- script steps

TEST_F(Viewers, AScriptStepClipListsItsStepsNumberedWithRowZeroSelected)
{
    auto clip = analysed(steps(3));
    show(clip);
    auto &v = viewer<XMSSContainer>();
    v.Render(pane, false);
    QBScriptStepsObjectListbox &list = *v.List();
    // rowsOf gives name and row id joined by a colon. The ids are positions in the clip counted
    // from 0; the id 89 written in the XML plays no part in them.
    EXPECT_EQ(rowsOf(list), (QStringList{"# (comment):0", "# (comment):1", "# (comment):2"}));
    EXPECT_EQ(QStringList({list.Cell(0, 0), list.Cell(1, 0), list.Cell(2, 0)}), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(list.Cell(0, 1), QString());
    EXPECT_NE(list.cellAt(0, 2), nullptr);
    EXPECT_EQ(selectedRows(list), QList<int>{0});
    EXPECT_EQ(v.selectedID, 0);
    EXPECT_EQ(list.Heading(0), QStringLiteral(" "));
    EXPECT_FALSE(list.ColumnResizable(2));
    EXPECT_TRUE(list.Hierarchical());

    // Rendering again puts the selection back on row 0.
    list.setListIndex(2);
    v.Render(pane, false);
    EXPECT_EQ(selectedRows(list), QList<int>{0});

    // A clip still being analysed changes nothing; one holding a foreign object neither.
    auto pending = std::make_shared<QBGetClip>();
    ASSERT_TRUE(pending->setClipboard(steps(1), false));
    show(pending);
    v.Render(pane, false);
    EXPECT_EQ(list.ListCount(), 3);
    // The rows and selectedID part ways here: the list still holds the three old rows while
    // selectedID already says that nothing is selected. Code that reads selectedID must expect -1
    // beside a list that is not empty.
    EXPECT_EQ(v.selectedID, -1);
    auto mixed = analysed(steps(2));
    // A field object is put behind two steps, so the clip begins like a script-step clip and turns
    // foreign at its last object. Checking the first object alone would not notice it.
    mixed->clipObjects.append(analysed(fieldsXml({"F"}))->clipObjects.first());
    show(mixed);
    v.Render(pane, false);
    EXPECT_EQ(list.ListCount(), 3) << "the rows of the clip before stay";
}

TEST_F(Viewers, TheNumberColumnFitsTheWidestStepNumber)
{
    // Five digits from row 10,000 on: the designed 30 points showed "5701" for 57,010.
    auto clip = analysed(steps(10005));
    show(clip);
    auto &v = viewer<XMSSContainer>();
    v.Render(pane, false);
    QBScriptStepsObjectListbox &list = *v.List();
    ASSERT_EQ(list.ListCount(), 10005);
    const QFontMetrics metrics(list.font());
    // The 4 added to the text width stands for the inset. If "10004" measures 35, the column must
    // be at least 39 wide, which the designed 30 does not give.
    EXPECT_GE(list.ColumnWidthActual(0), metrics.horizontalAdvance(QStringLiteral("10004")) + 4)
        << "the number and its inset fit the column";
    // A short script keeps the designed width.
    show(analysed(steps(3)));
    // The same list was widened just before, so this also shows that the width is worked out
    // afresh for each clip and does not merely grow.
    v.Render(pane, false);
    EXPECT_EQ(list.ColumnWidthActual(0), 30);
}

// A long step list is drawn making the rows on screen only: the rest are made as they are read.
// Its rows keep none of the steps: once the pane shows another clip and the clip it left goes,
// the steps go, the rows drawn for them (hidden now, drawn again for the next step clip) holding
// none of the clip's tree.
TEST_F(Viewers, ALongStepListMakesTheRowsItShowsAndKeepsNoStepOfTheClipItWasDrawnFor)
{
    // The count is far above what fits on a screen, so making every row at once would show clearly
    // in rowsToFill().
    constexpr int kSteps = 20000;
    auto clip = analysed(steps(kSteps));
    show(clip);
    auto &v = viewer<XMSSContainer>();
    v.Render(pane, false);
    QBScriptStepsObjectListbox &list = *v.List();
    ASSERT_EQ(list.ListCount(), kSteps);
    (void)list.grab(); // painted: the rows on screen drawn with their steps
    // rowsToFill() counts the rows still unmade. With 20,000 steps at least 19,900 must be left
    // after the paint, which allows for up to 100 made rows.
    EXPECT_GE(list.listModel().rowsToFill(), kSteps - 100) << "only the rows on screen are made";
    EXPECT_EQ(list.Cell(15000, 0), QStringLiteral("15000")) << "a row read is made";
    EXPECT_NE(list.cellAt(15000, 2), nullptr);
    // The source of a row made on demand carries its position as id, the same number its first
    // column shows.
    EXPECT_EQ(list.getListBoxSource(15000)->id, 15000);
    EXPECT_EQ(selectedRows(list), QList<int>{0});

    // Weak pointers watch the steps without owning them, so they expire as soon as the last real
    // owner lets go. One step belongs to a row that was painted, the other to a row that was made
    // because its cell was read; both ways of making a row must leave no owner behind.
    const std::weak_ptr<QBClipObject> shownStep = clip->clipObjects.first();
    const std::weak_ptr<QBClipObject> readStep = clip->clipObjects.at(15000);
    show(analysed(fieldsXml({"F"})));
    // The test's own pointer has to go as well, and before the checks, because it alone would keep
    // the whole tree of steps alive.
    clip.reset();
    EXPECT_TRUE(shownStep.expired()) << "a painted row keeps no step";
    EXPECT_TRUE(readStep.expired()) << "a row read keeps no step";
}

TEST_F(Viewers, AStepRowWithoutAStepStaysEmpty)
{
    auto clip = analysed(steps(3));
    show(clip);
    auto &v = viewer<XMSSContainer>();
    v.Render(pane, false);
    auto source = std::make_shared<UIListBoxSource>(QStringLiteral("ghost"));
    // The clip has steps 0 to 2, so id 5 leads to no step. The row is still counted, but its
    // number stays blank and it gets no cell in column 2.
    source->id = 5;
    v.List()->LoadSource({source});
    ASSERT_EQ(v.List()->ListCount(), 1);
    EXPECT_EQ(v.List()->Cell(0, 0), QString());
    EXPECT_EQ(v.List()->cellAt(0, 2), nullptr);
}

// -- fields and their icons

TEST_F(Viewers, FieldTypeIconsAreMadeOnceAtTheWholeScaleWithTheGlyphInTheirBox)
{
    using L = QBFieldDefinitionObjectListbox;
    // The scale 1.5 is there for the rounding: int(1.5) is 1, so its pictures are 18 wide like
    // those of scale 1, while scale 2 gives 36.
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        UITheme::setScalingFactor(scale);
        // The icons are kept once made, so they must be dropped after the new scale is set.
        // Without this the second round would get the pictures of the first, and the size checks
        // for scale 2 would fail.
        L::clearIconsForTesting();
        const int s = int(scale);
        const toolkit::PicturePtr number = L::numberIcon();
        EXPECT_EQ(number, L::numberIcon()) << "the very same picture";
        EXPECT_EQ(number->Width(), 18 * s);
        EXPECT_EQ(number->Height(), 18 * s);
        // Nothing shows in the margins (left, right and top; the box reaches the bottom).
        const QImage ordinary = number->image();
        int shown = 0;
        for (int y = 0; y < ordinary.height(); ++y) {
            for (int x = 0; x < ordinary.width(); ++x) {
                // At scale 1 the box covers x from 2 to 15 and y from 2 to the last row; at scale
                // 2 it covers x from 4 to 31 and y from 4 on. There is no lower limit for y
                // because the glyph may touch the bottom edge.
                const bool inBox = x >= 2 * s && x < 16 * s && y >= 2 * s;
                if (!inBox) {
                    EXPECT_EQ(qAlpha(ordinary.pixel(x, y)), 0) << x << "," << y;
                }
                // Counts the pixels that are not fully transparent. Without this count an empty
                // picture would pass the margin check.
                shown += qAlpha(ordinary.pixel(x, y)) > 0;
            }
        }
        EXPECT_GT(shown, 0) << "the glyph shows";
        // The inverted twin: the same mask, white instead of slate grey.
        const QImage inverted = L::numberIconInverted()->image();
        for (int y = 0; y < ordinary.height(); ++y) {
            for (int x = 0; x < ordinary.width(); ++x) {
                // An assertion that stops the test is used here, since one wrong mask would
                // otherwise report a failure for nearly every pixel.
                ASSERT_EQ(qAlpha(ordinary.pixel(x, y)), qAlpha(inverted.pixel(x, y)));
                // Colours are compared at full opacity only. The half-transparent edge pixels can
                // be off by rounding, and a QColor made from a pixel value drops the alpha.
                if (qAlpha(ordinary.pixel(x, y)) == 255) {
                    EXPECT_EQ(QColor(ordinary.pixel(x, y)), QColor(0x76, 0x7F, 0x8B));
                    EXPECT_EQ(QColor(inverted.pixel(x, y)), QColor(0xFF, 0xFF, 0xFF));
                }
            }
        }
    }
    // A later change of scale leaves the built pictures alone.
    const toolkit::PicturePtr kept = L::textIcon();
    UITheme::setScalingFactor(1.0f);
    EXPECT_EQ(L::textIcon(), kept);
    EXPECT_EQ(kept->Width(), 36);
    // Clears the pictures made at scale 2 so that a later test in the same process does not
    // receive them.
    L::clearIconsForTesting();
}

TEST_F(Viewers, FieldRowsShowTheirTypeAndKindPicturesByAppearance)
{
    UITheme::setScalingFactor(1.0f);
    // Dropped after the scale is set, so that the pictures compared below and those in the rows
    // are the same objects, made at scale 1.
    QBFieldDefinitionObjectListbox::clearIconsForTesting();
    using L = QBFieldDefinitionObjectListbox;
    auto clip = analysed(snippet(field("Note", "Text", "Normal", 1) + field("Total", "Number", "Calculated", 2) +
                                 field("Sum", "TimeStamp", "Summary", 3) + field("Photo", "Binary", "Normal", 4) +
                                 field("Odd", "Whatever", "Strange", 5)));
    show(clip);
    auto &v = viewer<XMFDContainer>();
    QBFieldDefinitionObjectListbox &list = *v.FieldList();
    struct Row {
        toolkit::PicturePtr type, typeInverted, kind, kindInverted;
        const char *name;
    };
    // What each field should show. Normal fields have no kind picture. The last row covers unknown
    // values: the data type "Whatever" falls back to the text icon, and the field type "Strange"
    // gives no kind picture.
    const Row rows[] = {
        {L::textIcon(), L::textIconInverted(), nullptr, nullptr, "Note"},
        {L::numberIcon(), L::numberIconInverted(), L::calculationIcon(), L::calculationIconInverted(), "Total"},
        {L::TimestampIcon(), L::TimestampIconInverted(), L::summaryIcon(), L::summaryIconInverted(), "Sum"},
        {L::ContainerIcon(), L::ContainerIconInverted(), nullptr, nullptr, "Photo"},
        {L::textIcon(), L::textIconInverted(), nullptr, nullptr, "Odd"},
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const qbtest::Appearance appearance(dark);
        // Rendered again under each appearance, since the picture of an unselected row depends on
        // the appearance while that of a selected row does not.
        v.Render(pane, false);
        ASSERT_EQ(list.ListCount(), 5);
        for (int r = 0; r < 5; ++r) {
            SCOPED_TRACE(rows[r].name);
            EXPECT_EQ(list.Cell(r, 2), QLatin1String(rows[r].name));
            EXPECT_EQ(list.Cell(r, 3), QStringLiteral("About ") + QLatin1String(rows[r].name));
            // For "Total" this expects the grey number icon in light mode and the white one in
            // dark mode. The selected picture in the next check is the white one both times.
            EXPECT_EQ(iconAt(list, r, 0, false), dark ? rows[r].typeInverted : rows[r].type);
            EXPECT_EQ(iconAt(list, r, 0, true), rows[r].typeInverted);
            EXPECT_EQ(iconAt(list, r, 1, false), dark ? rows[r].kindInverted : rows[r].kind);
        }
    }
    EXPECT_EQ(list.Heading(2), QStringLiteral("Field Name"));
    EXPECT_EQ(list.Heading(3), QStringLiteral("Comment"));
    EXPECT_FALSE(list.ColumnResizable(0));
    EXPECT_FALSE(list.ColumnResizable(1));
    EXPECT_TRUE(list.ColumnResizable(2));
    EXPECT_TRUE(list.ColumnResizable(3));
    EXPECT_EQ(list.columnWidthPrefsName, QStringLiteral("FieldList_ColumnWidths"));
}

TEST_F(Viewers, AFieldsClipWithAForeignObjectKeepsTheRowsItHad)
{
    auto &v = viewer<XMFDContainer>();
    show(analysed(fieldsXml({"a", "b", "c"})));
    v.Render(pane, false);
    EXPECT_EQ(rowsOf(*v.FieldList()), (QStringList{"a:0", "b:1", "c:2"}));
    EXPECT_EQ(v.selectedID, 0);
    auto mixed = analysed(fieldsXml({"x"}));
    // The clip holds a proper field "x" followed by a step. The viewer takes a clip whole or not
    // at all, so not even "x" reaches the list.
    mixed->clipObjects.append(analysed(steps(1))->clipObjects.first());
    show(mixed);
    v.Render(pane, false);
    EXPECT_EQ(rowsOf(*v.FieldList()), (QStringList{"a:0", "b:1", "c:2"}));
}

// -- tables

TEST_F(Viewers, OneTableShowsItsFieldsSeveralShowMultipleSelectionNoneNoSelection)
{
    auto clip = analysed(twoTables());
    show(clip);
    auto &v = viewer<XMTBContainer>();
    v.Render(pane, false);
    QBObjectListbox &tables = *v.TableList();
    QBTableFieldDefinitionObjectListbox &fields = *v.Detail()->FieldList();
    EXPECT_EQ(rowsOf(tables), (QStringList{"Contacts:0", "Invoices:1"}));
    EXPECT_EQ(v.selectedID, 0);
    EXPECT_FALSE(v.Detail()->isHidden());
    EXPECT_TRUE(v.preview()->isHidden());
    EXPECT_EQ(rowsOf(fields), (QStringList{"Id:0", "FullName:1", "Photo:2"}));
    // Filling the detail selects no field, unlike the table list beside it, where the first row is
    // selected by the render.
    EXPECT_TRUE(selectedRows(fields).isEmpty()) << "the detail keeps its (empty) selection";
    EXPECT_EQ(fields.columnWidthPrefsName, QStringLiteral("Tables_SubView_ColumnWidths"));

    // No Render follows: changing the selection in the table list is enough to move selectedID and
    // refill the field list.
    tables.setListIndex(1);
    EXPECT_EQ(v.selectedID, 1);
    EXPECT_EQ(rowsOf(fields), (QStringList{"Issued:0"}));

    // Adds row 0 to the selected row 1, so two tables are selected. Detail and preview take turns:
    // the detail is hidden and the preview shows a label in its place.
    tables.setSelected(0, true);
    EXPECT_EQ(v.selectedID, -1);
    EXPECT_TRUE(v.Detail()->isHidden());
    EXPECT_FALSE(v.preview()->isHidden());
    EXPECT_TRUE(v.preview()->showLabel);
    EXPECT_EQ(v.preview()->label, QStringLiteral("Multiple Selection"));
    EXPECT_EQ(v.preview()->labelFontSize, 30);

    // An empty selection also gives selectedID -1, the value used for several tables. The label is
    // what tells the two apart.
    tables.setListIndex(-1);
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Selection"));
    EXPECT_EQ(v.selectedID, -1);

    // The clip lost a table since the selection was made: the first table is shown.
    v.selectedID = 5;
    v.refreshDetail();
    EXPECT_EQ(v.selectedID, 0);
    EXPECT_EQ(rowsOf(fields), (QStringList{"Id:0", "FullName:1", "Photo:2"}));
}

TEST_F(Viewers, TheTableFieldListFindsItsFieldsThroughTheTableViewer)
{
    auto clip = analysed(twoTables());
    show(clip);
    auto &v = viewer<XMTBContainer>();
    v.Render(pane, false);
    QBTableFieldDefinitionObjectListbox &fields = *v.Detail()->FieldList();
    // This list is not tied to a pane directly, so its rows and clips have to reach the fields by
    // way of the table viewer that holds it.
    EXPECT_EQ(fields.cParent.data(), nullptr) << "never a pane of its own";
    EXPECT_EQ(fields.Cell(1, 2), QStringLiteral("FullName"));
    EXPECT_NE(fields.cellAt(1, 1), nullptr) << "the calculation picture";
    fields.setSelected(0, true);
    // Rows 0 and 2 are chosen with a gap between them, so the copy must follow the selection and
    // cannot simply take a range.
    fields.setSelected(2, true);
    const std::shared_ptr<QBClip> copy = fields.GetSelectedClip();
    ASSERT_NE(copy, nullptr);
    // The copy is a fields clip and no longer a tables clip: the chosen fields are taken out of
    // their table, which is why no BaseTable element may appear in it.
    EXPECT_EQ(copy->clipType(), QBClip::clipTypes(5));
    EXPECT_EQ(namesInXml(*copy), (QStringList{"Id", "Photo"}));
    EXPECT_FALSE(copy->clipBoardAsClipBoardString().contains(QStringLiteral("BaseTable")));

    // A drop inside the table's field list never changes the clip.
    const QString before = clip->clipBoardAsClipBoardString();
    fields.setListIndex(2);
    // The same kind of drag reorders the clip in the table list, in the test after this one. Here
    // the clip's text must stay identical and the clip must not be marked as changed.
    ASSERT_TRUE(qbtest::dragRowsWithin(fields, inCell(fields, 2, 2), inCell(fields, 0, 2, -fields.RowHeight() / 2 + 2)));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    EXPECT_FALSE(clip->isDirty());

    // A table past the clip's objects: no rows change, no clip.
    v.Detail()->tableID = 7;
    v.Detail()->Render(&v, true);
    EXPECT_EQ(fields.tableID, 0);
    // Set directly on the list this time, past the check in Render, to show that GetSelectedClip()
    // does its own range check and answers with null.
    fields.tableID = 7;
    EXPECT_EQ(fields.GetSelectedClip(), nullptr);
}

TEST_F(Viewers, DroppingTablesReordersTheClipsTables)
{
    auto clip = analysed(twoTables());
    show(clip);
    auto &v = viewer<XMTBContainer>();
    v.Render(pane, false);
    QBObjectListbox &tables = *v.TableList();
    // The drag moves the selected rows, so Invoices is selected before it starts.
    tables.setListIndex(1);
    // The negative offset puts the drop point in the upper part of row 0, so the dragged row lands
    // before Contacts.
    ASSERT_TRUE(qbtest::dragRowsWithin(tables, inCell(tables, 1, 0), inCell(tables, 0, 0, -tables.RowHeight() / 2 + 2)));
    EXPECT_EQ(namesInXml(*clip, QStringLiteral("BaseTable")), (QStringList{"Invoices", "Contacts"}));
    EXPECT_EQ(rowsOf(tables), (QStringList{"Invoices:0", "Contacts:1"}));
    // Row ids are positions, so Invoices goes from id 1 to id 0 with the move. If selectedID
    // stayed at 1, the detail would show the fields of Contacts beside a selected Invoices.
    EXPECT_EQ(v.selectedID, 0) << "the moved table stays selected under its new id";
    EXPECT_EQ(rowsOf(*v.Detail()->FieldList()), (QStringList{"Issued:0"}));
    EXPECT_TRUE(clip->isDirty());
}

TEST_F(Viewers, ASelectionReachingATableViewerThatShowsNoClipChangesNothing)
{
    auto &v = viewer<XMTBContainer>();
    auto row = std::make_shared<UIListBoxSource>(QStringLiteral("Contacts"));
    // The handler is called directly, with a row made by hand, while the pane has no clip in which
    // the table could be looked up.
    v.handleSelection({row});
    EXPECT_EQ(v.selectedID, 0);
    EXPECT_TRUE(v.Detail()->FieldList()->ListCount() == 0);
    v.Render(pane, false); // the pane shows no clip: nothing to list, nothing raised
    EXPECT_EQ(v.TableList()->ListCount(), 0);
}

TEST_F(Viewers, TheTwoFieldListsKeepTheirColumnWidthsApartAndTheSplitterItsPlace)
{
    auto &tables = viewer<XMTBContainer>();
    auto &fields = viewer<XMFDContainer>();
    QBTableFieldDefinitionObjectListbox &tableFields = *tables.Detail()->FieldList();
    EXPECT_EQ(tables.SmartSplitterBrowser()->prefsName, QStringLiteral("XMTBViewer_Splitter1Position"));
    EXPECT_EQ(tables.TableList()->columnWidthPrefsName, QStringLiteral("XMTB_ColumnWidths"));
    // Widths are changed in the table viewer's list alone, so any mixing of the two settings shows
    // up in the other list.
    tableFields.setColumnWidths(QStringLiteral("20,30,150,*"));
    // Closing the window is what writes the widths and the splitter position to the preferences,
    // so they can be read only after this call.
    window->Close();
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("Tables_SubView_ColumnWidths")).toString(), QStringLiteral("20,30,150,*"));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("FieldList_ColumnWidths")).toString(), fields.FieldList()->ColumnWidths());
    // Guards the check before it: if both lists shared one width, the stored value could match for
    // the wrong reason.
    EXPECT_NE(fields.FieldList()->ColumnWidths(), QStringLiteral("20,30,150,*"));
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("XMTBViewer_Splitter1Position")).isValid());
}

// -- layout objects

TEST_F(Viewers, TheLayoutObjectViewerShowsThePreviewOrSaysWhyNot)
{
    auto &v = viewer<XMLOContainer>();
    // No pane at all and a pane without a clip lead to the same label, so Render has to accept a
    // null pane.
    v.Render(nullptr);
    EXPECT_TRUE(v.preview()->showLabel);
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Selection"));
    v.Render(pane);
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Selection"));

    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(QStringLiteral("<fmxmlsnippet type=\"LayoutObjectList\"><Layout><Object type=\"Text\"/>"
                                                  "</Layout></fmxmlsnippet>"),
                                   false));
    clip->clipPreview = QImage(40, 20, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled before use.
    clip->clipPreview.fill(Qt::red);
    show(clip);
    v.Render(pane, false);
    EXPECT_FALSE(v.preview()->showLabel);
    ASSERT_NE(v.preview()->preview, nullptr);
    EXPECT_EQ(v.preview()->preview->Width(), 40);

    // A null image stands for a clip without a preview. It gets a label of its own, different from
    // the one for no clip.
    clip->clipPreview = QImage();
    v.Render(pane);
    EXPECT_TRUE(v.preview()->showLabel);
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Preview available"));
    // The old picture stays in the control, so showLabel decides what is drawn. A preview pointer
    // that is not null does not mean that the picture is on show.
    EXPECT_NE(v.preview()->preview, nullptr) << "kept, only not drawn";

    focusIn(v.preview());
    // Focus in the preview control is recorded in the pane twice: the viewer it belongs to and the
    // control itself.
    EXPECT_EQ(pane->focusedViewer.data(), &v);
    EXPECT_EQ(pane->focusedObjectInViewer.data(), v.preview());
}

// -- the inspector

TEST_F(Viewers, TheInspectorShowsThePanelOfTheClipsType)
{
    InfoPanel inspector;
    inspector.setBounds(0, 0, 270, 500);
    EXPECT_FALSE(inspector.preview()->isHidden());
    EXPECT_EQ(inspector.preview()->label, QStringLiteral("No info available"));
    EXPECT_EQ(inspector.infoView(), nullptr);

    struct Case {
        const char *xml;
        const char *title; // empty: the placeholder
    };
    // The order matters. The custom menu has no panel and stands between two types that have one,
    // so the run covers the change from panel to placeholder and back again.
    const Case cases[] = {
        {"<fmxmlsnippet type=\"FMObjectList\"><Field name=\"a\"><Comment/></Field></fmxmlsnippet>", "Fields"},
        {"<fmxmlsnippet type=\"FMObjectList\"><CustomMenu name=\"m\"/></fmxmlsnippet>", ""},
        {"<fmxmlsnippet type=\"FMObjectList\"><Step id=\"1\" name=\"s\"/></fmxmlsnippet>", "Script Steps"},
        {"<fmxmlsnippet type=\"FMObjectList\"><Script id=\"1\" name=\"s\"/></fmxmlsnippet>", "Script"},
        {"<fmxmlsnippet type=\"FMObjectList\"><BaseTable name=\"t\"/></fmxmlsnippet>", "Tables"},
        {"<fmxmlsnippet type=\"LayoutObjectList\"><Layout/></fmxmlsnippet>", "Layout Objects"},
        {"<fmxmlsnippet type=\"FMObjectList\"><ValueList name=\"v\"/></fmxmlsnippet>", "Valuelists"},
    };
    // Declared outside the loop because the inspector does not keep the clip alive. This pointer
    // is the owner, and it must still hold the last clip for the checks after the loop.
    std::shared_ptr<QBClip> shown;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        shown = std::make_shared<QBGetClip>();
        shown->setClipboard(QString::fromLatin1(c.xml), false);
        // A QPointer turns null when its object is deleted. It shows below that the old panel was
        // destroyed within setClip() itself, as no event loop runs in between that could delete it
        // later.
        QPointer<InfoSubPanel> before = inspector.infoView();
        inspector.setClip(shown);
        if (*c.title) {
            ASSERT_NE(inspector.infoView(), nullptr);
            EXPECT_NE(inspector.infoView(), before.data()) << "a fresh panel every time";
            EXPECT_EQ(inspector.infoView()->preview()->label, QLatin1String(c.title));
            EXPECT_TRUE(inspector.preview()->isHidden());
            EXPECT_EQ(inspector.infoView()->width(), 270);
        } else {
            EXPECT_EQ(inspector.infoView(), nullptr);
            EXPECT_FALSE(inspector.preview()->isHidden());
        }
        EXPECT_TRUE(before.isNull()) << "at most one panel at a time";
        const QObjectList children = inspector.children();
        // Counts the inspector's direct children that are panels, which would reveal an old panel
        // left behind even though infoView() no longer names it.
        EXPECT_EQ(std::count_if(children.begin(), children.end(), [](QObject *o) { return dynamic_cast<InfoSubPanel *>(o); }),
                  *c.title ? 1 : 0);
    }

    // Nothing written changes nothing; a freed clip reads as none and the view stays.
    InfoSubPanel *last = inspector.infoView();
    inspector.setClip(nullptr);
    EXPECT_EQ(inspector.infoView(), last);
    EXPECT_EQ(inspector.Clip(), shown);
    // Releases the last owner, so Clip() turns null by itself, with no call to the inspector.
    shown.reset();
    EXPECT_EQ(inspector.Clip(), nullptr);
    EXPECT_EQ(inspector.infoView(), last);
    // Refreshing with a freed clip must leave the panel alone, because last is used again below
    // and would dangle if the panel were replaced.
    inspector.refresh();

    // Resizing carries the panel along.
    inspector.setBounds(0, 0, 300, 400);
    // The new size passes through two levels: the panel takes the inspector's width, and the
    // preview inside the panel takes its height.
    EXPECT_EQ(last->width(), 300);
    EXPECT_EQ(last->preview()->height(), 400);
}
