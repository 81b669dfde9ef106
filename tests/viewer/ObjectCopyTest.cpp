// Copy from an object list puts exactly the selected objects on the pasteboard, as a FileMaker
// object list under the clip's type and with Quillbox's marker, through the main window's
// get/set controller.
#include "ObjectListsTestSupport.h"
#include "mainwindow/MainWindowTestSupport.h"

#include "platform/PasteboardDouble.h"
#include "viewer/QBTableFieldDefinitionObjectListbox.h"
#include "viewer/TableFieldDefinitionContainer.h"
#include "viewer/XMTBContainer.h"

using namespace objtest;

namespace {

// Selects rows in a table's field list, calls the list's copy action and reads the result back
// from a double of the pasteboard. The fixture installs that double before it asks for the main
// window, then opens a second window that holds the pane and the viewer. The write can arrive
// after the action has returned, so the test waits for the pasteboard's change count to move
// before it reads any types or XML.
class ObjectCopy : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        board = platform::PasteboardDouble::installNew();
        (void)window(); // the main window and its get/set controller
        host = std::make_unique<toolkit::Window>(817, 500);
        pane = new panetest::TestPane(host.get());
        host->Show();
        host->ensureOpen();
    }
    // The host goes first and takes its child pane with it, before the pasteboard double and the
    // base fixture are torn down.
    void TearDown() override
    {
        host.reset();
        board.reset();
        MainWindowFixture::TearDown();
    }

    // The children of the pasteboard's document under the type: element names and name attributes.
    QStringList copied(const QString &type) const
    {
        const toolkit::XmlDocument document(QString::fromUtf8(board->pasteboard->data(type)));
        QStringList out;
        const toolkit::XmlNode root = document.documentElement();
        // The root with its type attribute is the first entry, so one list comparison covers both
        // the envelope and the objects in it.
        out.append(root.name() + u' ' + root.attribute(QStringLiteral("type")));
        for (toolkit::XmlNode child = root.firstChild(); !child.isNull(); child = child.nextSibling())
            out.append(child.name() + u' ' + child.attribute(QStringLiteral("name")));
        return out;
    }

    std::unique_ptr<platform::PasteboardDouble::Guard> board;
    std::unique_ptr<toolkit::Window> host;
    panetest::TestPane *pane = nullptr; // child of host
};

} // namespace

TEST_F(ObjectCopy, CopyingFieldsAAndCOfATablePutsExactlyThoseFieldsOnThePasteboard)
{
    auto clip = analysed(snippet(tableXml(QStringLiteral("People"), field("A", "Text", "Normal", 1) +
                                                                        field("B", "Number", "Normal", 2) +
                                                                        field("C", "Date", "Normal", 3))));
    pane->show(clip);
    auto *viewer = new XMTBContainer(pane);
    viewer->setBounds(0, 70, 817, 430);
    viewer->setVisible(true);
    viewer->Render(pane, false);
    QBTableFieldDefinitionObjectListbox &fields = *viewer->Detail()->FieldList();
    ASSERT_EQ(fields.ListCount(), 3);

    EXPECT_FALSE(fields._EditCopy_Action()) << "nothing selected: left to the pane";
    fields.setSelected(0, true);
    fields.setSelected(2, true);
    // Taken before the copy, so that the wait below ends on this write and not on an earlier one.
    const qint64 before = board->pasteboard->changeCount();
    ASSERT_TRUE(fields._EditCopy_Action());
    ASSERT_TRUE(qbtest::spinUntil([&] { return board->pasteboard->changeCount() != before; }));

    EXPECT_TRUE(board->pasteboard->types().contains(QStringLiteral("XMFD")));
    EXPECT_TRUE(board->pasteboard->types().contains(QStringLiteral("RVQB"))) << "Quillbox's marker";
    // The fields stand directly under the root, without the BaseTable that holds them in the clip,
    // and B, the unselected row between them, is absent.
    EXPECT_EQ(copied(QStringLiteral("XMFD")),
              (QStringList{"fmxmlsnippet FMObjectList", "Field A", "Field C"}));
    EXPECT_FALSE(clip->isDirty()) << "copying changes nothing in the clip";
}
