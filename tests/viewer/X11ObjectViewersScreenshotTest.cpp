// The script-step viewer over a real FileMaker script, the table viewer with a table of every
// field type, and the inspector, as the X server shows them: every control inside its frame and
// readable, and the rows of steps and fields drawn readably. The pictures are kept in the
// screenshot folder for a look.
#include "ObjectListsTestSupport.h"

#include "clips/ClipTools.h"
#include "common/ScreenPixels.h"
#include "viewer/InfoPanel.h"
#include "viewer/QBScriptStepsObjectListbox.h"
#include "viewer/XMSSContainer.h"
#include "viewer/QBTableFieldDefinitionObjectListbox.h"
#include "viewer/TableFieldDefinitionContainer.h"
#include "viewer/XMTBContainer.h"

#include <QDir>
#include <QTest>

using namespace objtest;

using X11ObjectViewersScreenshot = ViewerScreenshotFixture;

TEST_F(X11ObjectViewersScreenshot, AScriptStepClipAndATableClip)
{
    QB_REQUIRE_CORPUS();
    const QByteArray bytes = qbtest::readFile(qbtest::corpusDir() +
                                              QStringLiteral("/files/fmIDE__Script-fmIDE-Go-to-Thing-from-CrossCheck/fmxmlsnippet.xml"));
    ASSERT_FALSE(bytes.isEmpty());
    auto script = analysed(ClipTools::TextFromClipboardBytes(bytes));
    ASSERT_GT(script->clipObjects.size(), 100);
    show(script);
    auto &steps = viewer<XMSSContainer>();
    steps.Render(pane, false);
    steps.List()->setSelected(3, true);
    steps.List()->setFocus();
    save(QStringLiteral("script-step-viewer.png"));
    // The comment steps with text, the selected one among them (rows 2 and 4 are empty comments).
    for (const int row : {0, 1, 3, 5}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(qbtest::rowReadable(*steps.List(), row));
    }
    steps.setVisible(false);

    auto tables = analysed(snippet(
        tableXml(QStringLiteral("Contacts"),
                 field("Id", "Number", "Normal", 1) + field("FirstName", "Text", "Normal", 2) +
                     field("Born", "Date", "Normal", 3) + field("CallAt", "Time", "Normal", 4) +
                     field("Created", "TimeStamp", "Normal", 5) + field("Photo", "Binary", "Normal", 6) +
                     field("FullName", "Text", "Calculated", 7) + field("Total", "Number", "Summary", 8)) +
        tableXml(QStringLiteral("Invoices"), field("Issued", "Date", "Normal", 9))));
    show(tables);
    auto &table = viewer<XMTBContainer>();
    table.Render(pane, false);
    table.Detail()->FieldList()->setSelected(6, true);
    save(QStringLiteral("table-viewer.png"));
    EXPECT_EQ(qbtest::readableRows(*table.Detail()->FieldList(), 8), 8) << "a row for each field, the selected one among them";
    EXPECT_EQ(qbtest::readableRows(*table.TableList(), 2), 2);

    table.TableList()->setSelected(1, true);
    save(QStringLiteral("table-viewer-multiple.png"));

    // The inspector beside them, at the main window's inspector width.
    InfoPanel inspector;
    inspector.setBounds(0, 0, 270, 500);
    inspector.setClip(tables);
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    EXPECT_EQ(qbtest::unseenControls(inspector), std::vector<std::string>());
    EXPECT_TRUE(qbtest::screenImage(inspector).save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("inspector.png"))));
}
