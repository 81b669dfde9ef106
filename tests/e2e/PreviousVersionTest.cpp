// The first start beside the previous version's snippet library: a snippet the new library refuses
// is left out alone, and the running program says so in a box that names it.
#include "e2esupport/E2ESession.h"

#include <QDir>
#include <QFileInfo>

using namespace qbe2e;

namespace {

class PreviousVersion : public E2ETest {};

TEST_F(PreviousVersion, ASnippetTheNewLibraryRefusesIsLeftOutAndTheUserIsTold)
{
    // Four snippets in two folders, one id taken twice.
    const QString old = session().file(QStringLiteral(".local/share/Orvenna/Quillbox 5/snippetsDB"));
    // SQLite creates a missing database file but not its missing folders, so the path has to exist
    // before sqlite3 opens the file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(old).path()));
    QString error;
    // The old library has to be in place before start(), as the import is expected at the first
    // start. In snippets, _K1_ID is a plain INTEGER, not a primary key as in folders, so SQLite
    // accepts the second row with id 3. The data column is not named in the INSERT and stays NULL.
    session().runTool(
        QStringLiteral("sqlite3"),
        {old, QStringLiteral(
                  "CREATE TABLE folders (_K1_ID INTEGER PRIMARY KEY, name TEXT);"
                  "CREATE TABLE snippets (_K1_ID INTEGER, _K2_FOLDERID INTEGER, name TEXT, timestamp DATETIME, class TEXT, "
                  "data TEXT);"
                  "INSERT INTO folders VALUES (1, 'Scripts'), (2, 'Fields');"
                  "INSERT INTO snippets (_K1_ID, _K2_FOLDERID, name, timestamp, class) VALUES "
                  "(1, 1, 'Open invoice', '2018-02-03 04:05:06', 'XMSS'), (2, 1, 'Close invoice', '2018-02-03 04:05:06', 'XMSS'), "
                  "(3, 2, 'Address', '2018-02-03 04:05:06', 'XMFD'), (3, 2, 'Address copy', '2018-02-03 04:05:06', 'XMFD');")},
        {}, &error);
    // Stops here if the tool failed; otherwise the failure would only show later as a box that
    // never came.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    ASSERT_TRUE(session().start());
    const WidgetInfo box = session().waitForWidget(QStringLiteral("QMessageBox"), 30s);
    ASSERT_TRUE(box.found) << box.error.toStdString();
    EXPECT_EQ(box.text, QStringLiteral("Not all of your Quillbox 5 snippet library could be taken over."));
    // The ids are 1, 2, 3, 3: the second 3 is refused, which leaves 3 of 4 snippets, while both
    // folders count.
    EXPECT_TRUE(box.informativeText.contains(QStringLiteral("2 of 2 folders, 3 of 4 snippets"))) << box.informativeText.toStdString();
    EXPECT_TRUE(box.informativeText.contains(QStringLiteral("snippet 3 \u201CAddress copy\u201D: an earlier snippet has the same id"))) << box.informativeText.toStdString();
    session().saveScreen(QStringLiteral("import-box"));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("QMessageBox/OK")));
    ASSERT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMessageBox")).visible; }, 10s, QStringLiteral("the box closed")));

    const QString library = session().dataFile(QStringLiteral("snippetsDB"));
    EXPECT_EQ(Session::queryValue(library, QStringLiteral("SELECT count(*) FROM folders")).toInt(), 2);
    // The inner SELECT puts the names in id order before they are joined. "Address" at the end
    // shows that the first row with id 3 was kept; "Address copy" would add a fourth name.
    EXPECT_EQ(Session::queryValue(library, QStringLiteral("SELECT group_concat(name, '/') FROM (SELECT name FROM snippets ORDER BY _K1_ID)"))
                  .toString(),
              QStringLiteral("Open invoice/Close invoice/Address"));
    // Once the box is answered, the start still has to reach the main window.
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("MainWindow"), 20s).found);
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
}

} // namespace
