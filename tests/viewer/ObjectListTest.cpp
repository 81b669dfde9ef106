// The object list under the field viewer: the selection as objects and as a clip, reordering the
// clip's fields by dragging rows (and refusing a reorder it cannot do whole), the Edit menu and
// the drag out.
#include "ObjectListsTestSupport.h"

#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBTableDefinitionObject.h"
#include "mainwindow/QBDragItem.h"
#include "toolkit/DragItem.h"
#include "viewer/QBFieldDefinitionObjectListbox.h"
#include "viewer/XMFDContainer.h"
#include "viewer/XMSSContainer.h"
#include "viewer/QBScriptStepsObjectListbox.h"

using namespace objtest;

namespace {

// Drives the object lists with simulated mouse drags and direct calls, then compares the clip's
// XML, its clipObjects, the rows and the dirty flags. Several tests start from fieldsABCD(), which
// analyses a clip, shows it in the pane and renders the field viewer, in that order. Reordering is
// tested through a drop and also by calling reorderClipObjects() with row ids, moved ids and a
// position. A reorder that changes the order must move XML and objects together and mark the clip
// changed; a refused one must leave all of them alone.
class ObjectList : public ObjectListFixture {
protected:
    // A fields clip A B C D shown in the field viewer.
    QBFieldDefinitionObjectListbox &fieldsABCD()
    {
        clip = analysed(fieldsXml({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
        show(clip);
        fields = &viewer<XMFDContainer>();
        fields->Render(pane, false);
        return *fields->FieldList();
    }

    // Index -1 drops the former selection first, and setSelected() then adds one row at a time. An
    // empty list of rows therefore leaves nothing selected.
    static void select(toolkit::Listbox &list, const QList<int> &rows)
    {
        list.setListIndex(-1);
        for (int row : rows)
            list.setSelected(row, true);
    }

    std::shared_ptr<QBClip> clip;
    XMFDContainer *fields = nullptr;
};

} // namespace

TEST_F(ObjectList, DroppingBAndDAtTheTopGivesBDACInTheXmlAndMarksTheClipChanged)
{
    QBFieldDefinitionObjectListbox &list = fieldsABCD();
    // Both flags start at the value the reorder has to turn, here and in the next line; a flag
    // that began as false would pass the checks below without any work done.
    pane->sourceViewHasRendered = true;
    clip->setIsDirtyClipBoardSet(true);
    ASSERT_FALSE(clip->isDirty());
    select(list, {1, 3});

    // inCell() starts at the middle of the cell. Half a row height up and 2 pixels down again is
    // just inside the upper edge of row 0, so the drop goes before that row.
    ASSERT_TRUE(qbtest::dragRowsWithin(list, inCell(list, 1, 2), inCell(list, 0, 2, -list.RowHeight() / 2 + 2)));

    EXPECT_EQ(namesInXml(*clip), (QStringList{"B", "D", "A", "C"}));
    // The objects are held apart from the XML and the row ids index them, so a reorder that moved
    // only the text would leave the rows pointing at the wrong fields.
    QStringList objects;
    for (const QBClipObjectPtr &object : clip->clipObjects)
        objects.append(static_cast<QBFieldDefinitionObject &>(*object).name());
    EXPECT_EQ(objects, (QStringList{"B", "D", "A", "C"}));
    EXPECT_TRUE(clip->isDirty());
    EXPECT_FALSE(clip->isDirtyClipBoardSet()) << "the objects are analysed again on the next update";
    EXPECT_FALSE(pane->sourceViewHasRendered) << "the source view is drawn again from the clip";

    // The rows were rebuilt from the clip: each row's id finds the object it shows, and the
    // moved rows stay selected.
    EXPECT_EQ(rowsOf(list), (QStringList{"B:0", "D:1", "A:2", "C:3"}));
    for (int row = 0; row < list.ListCount(); ++row) {
        SCOPED_TRACE(row);
        auto object = std::dynamic_pointer_cast<QBFieldDefinitionObject>(list.getClipObject(list.getListBoxSource(row)->id));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->name(), list.Cell(row, 2));
    }
    // The selection was rows 1 and 3; it follows B and D to rows 0 and 1.
    EXPECT_EQ(selectedRows(list), (QList<int>{0, 1}));
}

TEST_F(ObjectList, AReorderThatCannotBeDoneWholeChangesNothing)
{
    // The ids are indexes into clipObjects, in the order of the rows. The position counts among
    // the rows that stay, once the moved ones are taken out: without A the rest is B, C, D, and
    // position 3 is their end, which gives B, C, D, A. Without B and D just two rows stay, so
    // position 3 is refused.
    struct Case {
        const char *name;
        QList<qint64> rowIds;
        QList<qint64> moved;
        int position;
        std::optional<QStringList> order; // none: refused
    };
    const Case cases[] = {
        {"A dropped at 2", {0, 1, 2, 3}, {0}, 3, QStringList{"B", "C", "D", "A"}},
        {"B and D at the top", {0, 1, 2, 3}, {1, 3}, 0, QStringList{"B", "D", "A", "C"}},
        {"where they were", {0, 1, 2, 3}, {1}, 1, QStringList{"A", "B", "C", "D"}},
        {"a moved id past the objects", {0, 1, 2, 3}, {1, 7}, 0, std::nullopt},
        {"a moved id of -1", {0, 1, 2, 3}, {-1}, 0, std::nullopt},
        {"a moved id twice", {0, 1, 2, 3}, {1, 1}, 0, std::nullopt},
        {"nothing moved", {0, 1, 2, 3}, {}, 0, std::nullopt},
        {"a position past the rows that stay", {0, 1, 2, 3}, {1, 3}, 3, std::nullopt},
        {"a negative position", {0, 1, 2, 3}, {1}, -1, std::nullopt},
        {"an object without a row", {0, 1, 2}, {1}, 0, std::nullopt},
        {"a row twice", {0, 1, 1, 3}, {1}, 0, std::nullopt},
        {"a row past the objects", {0, 1, 2, 9}, {1}, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = analysed(fieldsXml({"A", "B", "C", "D"}));
        // Set beforehand, because an unset flag could not show that a refusal had cleared it.
        clip->setIsDirtyClipBoardSet(true);
        const QString before = clip->clipBoardAsClipBoardString();
        const QBClipObjectList objectsBefore = clip->clipObjects;
        const auto order = QBObjectListbox::reorderClipObjects(*clip, c.rowIds, c.moved, c.position);
        ASSERT_EQ(order.has_value(), c.order.has_value());
        // Moving rows to where they already are is accepted, yet it must leave as little trace as
        // a refusal. The object lists are compared by pointer, so objects built anew with the same
        // names would fail too.
        if (!c.order || *c.order == QStringList{"A", "B", "C", "D"}) {
            EXPECT_EQ(clip->clipBoardAsClipBoardString(), before) << "byte for byte";
            EXPECT_EQ(clip->clipObjects, objectsBefore);
            EXPECT_FALSE(clip->isDirty());
            EXPECT_TRUE(clip->isDirtyClipBoardSet());
        } else {
            EXPECT_EQ(namesInXml(*clip), *c.order);
            EXPECT_TRUE(clip->isDirty());
        }
    }
}

// A clip that keeps its indentation (value lists do): each element moves with its own, and the
// text stays as an indenting editor left it.
TEST_F(ObjectList, AReorderMovesEachElementWithItsIndentation)
{
    // The line break and the indent come before each element, so they travel with it; the last
    // line break belongs to the closing tag and stays put.
    const auto indented = [](const QStringList &names) {
        QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
        for (const QString &name : names)
            xml += QStringLiteral("\n  <ValueList id=\"1\" name=\"%1\">\n    <Source value=\"Custom\"/>\n  </ValueList>").arg(name);
        return xml + QStringLiteral("\n</fmxmlsnippet>");
    };
    // The expected text goes through setClipboard() as well, so whatever a clip does to XML it
    // takes in applies to both sides, and the comparison is about order and indentation.
    const auto asClipText = [](const QString &xml) {
        auto other = std::make_shared<QBGetClip>();
        EXPECT_TRUE(other->setClipboard(xml, false));
        return other->clipBoardAsClipBoardString();
    };
    clip = analysed(indented({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    ASSERT_EQ(clip->clipObjects.size(), 3);
    // The result lists the old ids in their new order: C had id 2 and now comes first, so it reads
    // 2, 0, 1.
    ASSERT_EQ(QBObjectListbox::reorderClipObjects(*clip, {0, 1, 2}, {2}, 0), (QList<qint64>{2, 0, 1}));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), asClipText(indented({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")})));
    // The ids count afresh from the list as it now stands, C, A, B. Taking out 0 and 1 leaves B,
    // and position 1 puts C and A behind it, for B, C, A.
    ASSERT_EQ(QBObjectListbox::reorderClipObjects(*clip, {0, 1, 2}, {0, 1}, 1), (QList<qint64>{2, 0, 1}));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), asClipText(indented({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")})));
}

// The ids and the position are valid for two rows, so the refusals must come from the objects
// themselves: first one whose element lives in another clip's document, then a null one.
TEST_F(ObjectList, AReorderIsRefusedWhenTheObjectsDoNotShareOneElementOrLackOne)
{
    // Two tables' fields: the elements have different parents.
    const auto tables = analysed(snippet(tableXml("T1", field("A")) + tableXml("T2", field("B"))));
    ASSERT_EQ(tables->clipObjects.size(), 2);
    auto clip = analysed(fieldsXml({"A", "B"}));
    const QString before = clip->clipBoardAsClipBoardString();
    auto &other = static_cast<QBTableDefinitionObject &>(*tables->clipObjects.at(1));
    clip->clipObjects[1] = other.fields.at(0);
    EXPECT_FALSE(QBObjectListbox::reorderClipObjects(*clip, {0, 1}, {1}, 0));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    // The other clip must be intact as well: its two fields are still there, so B was not pulled
    // out of its table.
    EXPECT_EQ(tables->clipBoardAsClipBoardString().count(QStringLiteral("<Field ")), 2);

    clip->clipObjects[1] = nullptr;
    EXPECT_FALSE(QBObjectListbox::reorderClipObjects(*clip, {0, 1}, {1}, 0));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    EXPECT_FALSE(clip->isDirty());
}

TEST_F(ObjectList, ADropInAHierarchicalListChangesNothing)
{
    // The steps share id and name and differ only in their text, so a move would show in the whole
    // XML but not in a list of names.
    clip = analysed(snippet(QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>one</Text></Step>"
                                           "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>two</Text></Step>"
                                           "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>three</Text></Step>")));
    show(clip);
    auto &steps = viewer<XMSSContainer>();
    steps.Render(pane, false);
    QBScriptStepsObjectListbox &list = *steps.List();
    ASSERT_EQ(list.ListCount(), 3);
    const QString before = clip->clipBoardAsClipBoardString();
    clip->setIsDirtyClipBoardSet(true);
    select(list, {2});
    // The drag itself has to succeed, since an unchanged clip after a failed drag would prove
    // nothing.
    ASSERT_TRUE(qbtest::dragRowsWithin(list, inCell(list, 2, 0), inCell(list, 0, 0, -list.RowHeight() / 2 + 2)));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    EXPECT_FALSE(clip->isDirty());
    EXPECT_TRUE(clip->isDirtyClipBoardSet());
}

TEST_F(ObjectList, TheSelectionAsIdsObjectsAndAClip)
{
    QBFieldDefinitionObjectListbox &list = fieldsABCD();
    select(list, {});
    EXPECT_FALSE(list.GetSelectedObjectsIds()) << "none, not an empty list";
    EXPECT_FALSE(list.GetSelectedObjects());
    EXPECT_EQ(list.GetSelectedClip(), nullptr);
    // The four objects have ids 0 to 3; an id just outside either end gives null.
    EXPECT_EQ(list.getClipObject(-1), nullptr);
    EXPECT_EQ(list.getClipObject(4), nullptr);

    select(list, {0, 2});
    EXPECT_EQ(*list.GetSelectedObjectsIds(), (QList<qint64>{0, 2}));
    ASSERT_EQ(list.GetSelectedObjects()->size(), 2);
    const std::shared_ptr<QBClip> selection = list.GetSelectedClip();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->clipType(), QBClip::clipTypes(5));
    EXPECT_EQ(namesInXml(*selection), (QStringList{"A", "C"}));

    // Without a pane nothing is selected as objects.
    list.cParent = nullptr;
    EXPECT_FALSE(list.GetSelectedObjectsIds());
    EXPECT_EQ(list.GetSelectedClip(), nullptr);
}

TEST_F(ObjectList, DraggingOutCarriesTheSelectionAsAClip)
{
    QBFieldDefinitionObjectListbox &list = fieldsABCD();
    list.setEnableDrag(true);
    // With reordering off, the same mouse gesture carries the rows out of the list instead of
    // moving them within it.
    list.setEnableDragReorder(false);
    select(list, {1, 2});
    std::unique_ptr<QMimeData> carried;
    // Replaces the desktop's drag loop, which would block until a drop. The runner takes ownership
    // of the mime data, so it is still there to be read after the release.
    const auto previous = toolkit::DragItem::setDragRunner([&carried](QMimeData *mime, QWidget *) {
        carried.reset(mime);
        return 0;
    });
    // The press lands on row 1, which is part of the selection, and both selected rows must
    // travel, not just the one under the mouse.
    const QPoint from = inCell(list, 1, 2);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
    // The first move is only 2 pixels; the second goes 10 past the start distance, far enough to
    // count as a drag.
    QTest::mouseMove(list.viewport(), from + QPoint(2, 0));
    QTest::mouseMove(list.viewport(), from + QPoint(QApplication::startDragDistance() + 10, 10));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, from + QPoint(QApplication::startDragDistance() + 10, 10));
    // Put back before the first ASSERT, which may leave the test early: the lambda refers to the
    // local variable carried and must not stay installed after it is gone.
    toolkit::DragItem::setDragRunner(previous);
    ASSERT_NE(carried, nullptr);
    // The mime data is checked for a short mark under "qbcl"; the clip is read from the static
    // dragClip instead.
    EXPECT_EQ(toolkit::DragItem::fromMimeData(carried.get()).PrivateRawData(QStringLiteral("qbcl")), QByteArray("OK"));
    ASSERT_NE(QBDragItem::dragClip, nullptr);
    EXPECT_EQ(namesInXml(*QBDragItem::dragClip), (QStringList{"B", "C"}));
    // Being static, dragClip would outlive this test and reach the next one.
    QBDragItem::dragClip.reset();
}

// The return value says whether the list dealt with the command. Copy without a selection answers
// false, so that the pane can take it; Cut, Clear and Paste answer true even though the clip stays
// as it was.
TEST_F(ObjectList, TheEditMenuFollowsTheSelection)
{
    QBFieldDefinitionObjectListbox &list = fieldsABCD();
    select(list, {});
    EXPECT_FALSE(list._EditCopy_Action()) << "Copy is left to the pane";
    EXPECT_TRUE(list._EditCut_Action());
    EXPECT_TRUE(list._EditClear_Action());
    EXPECT_TRUE(list._EditPaste_Action());
    EXPECT_EQ(namesInXml(*clip), (QStringList{"A", "B", "C", "D"})) << "Cut and Clear change nothing";
    EXPECT_FALSE(clip->isDirty());

    list.HighlightRow(0, true);
    // The highlight is kept in the row's source, apart from the selection, which is empty here.
    EXPECT_TRUE(list.getListBoxSource(0)->info(QStringLiteral("hilite")).toBool());
}

TEST_F(ObjectList, FocusInTheListIsReportedToThePane)
{
    QBFieldDefinitionObjectListbox &list = fieldsABCD();
    focusIn(&list);
    // The pane is told both the viewer and the list inside it, so each is checked.
    EXPECT_EQ(pane->focusedViewer.data(), fields);
    EXPECT_EQ(pane->focusedObjectInViewer.data(), &list);
}
