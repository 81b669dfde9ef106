// The main road of the running program: what FileMaker copies (here xclip, which offers the
// clipboard under FileMaker's own type) becomes a row of the history database.
#include "e2esupport/E2ESession.h"

using namespace qbe2e;

namespace {

// Two script steps as FileMaker copies them.
const QByteArray kSteps = R"xml(<fmxmlsnippet type="FMObjectList"><Step enable="True" id="89" name="# (comment)"><Text>Look up the invoice</Text></Step><Step enable="True" id="85" name="Allow User Abort"><Set state="False"/></Step></fmxmlsnippet>)xml";

class Recording : public E2ETest {};

TEST_F(Recording, ACopyOfScriptStepsBecomesOneHistoryRowOfItsClass)
{
    ASSERT_TRUE(session().start());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("MainWindow"), 20s).found);

    QString error;
    session().runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                QStringLiteral("XMSS"), QStringLiteral("-i")},
                      kSteps, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString count = QStringLiteral("SELECT count(*) FROM cliphistory WHERE class = ?");
    ASSERT_TRUE(waitFor([&] { return Session::queryValue(session().historyDatabase(), count, {QStringLiteral("XMSS")}).toInt() == 1; },
                        10s, QStringLiteral("the copy recorded in the history")));

    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    EXPECT_EQ(Session::queryValue(session().historyDatabase(), QStringLiteral("SELECT count(*) FROM cliphistory")).toInt(), 1)
        << "one row, however long the copy stayed on the clipboard";
}

} // namespace
