// The memory of the running program as a system monitor shows it (its resident size, read from
// /proc): a big clip viewed in the XML view and then replaced by a small one leaves nothing of
// itself in use once the program has been idle a moment, and going back shows it again; a big
// clip opened five times holds the memory of one.
#include "e2esupport/E2ESession.h"

#include "common/CorpusSteps.h"
#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>

#include <iostream>

using namespace qbe2e;

namespace {

const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");

// A script-step clip of at least `bytes`, the steps of a corpus clip repeated.
QByteArray bigStepsClip(qsizetype bytes)
{
    const QByteArray source =
        qbtest::corpusFile(QStringLiteral("fmIDE__Script-fmIDE-Go-to-Thing-from-BaseElements/fmxmlsnippet.xml"));
    const qsizetype first = source.indexOf("<Step");
    const qsizetype end = source.lastIndexOf("</fmxmlsnippet>");
    if (first < 0 || end < first)
        return {};
    const QByteArray steps = source.mid(first, end - first);
    QByteArray xml = source.left(first);
    xml.reserve(bytes + steps.size() + 64);
    while (xml.size() < bytes)
        xml += steps;
    xml += source.mid(end);
    return xml;
}

// A size of a process's status in bytes: VmRSS (resident now) or VmHWM (its peak); 0 when it
// cannot be read.
qint64 statusBytes(qint64 pid, const QByteArray &field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

qint64 residentBytes(qint64 pid)
{
    return statusBytes(pid);
}

constexpr qint64 kMB = 1024 * 1024;

class Memory : public E2ETest {
protected:
    // The length of the XML view's text, or -1 while its colouring runs or it is not there.
    qint64 shownLengthWhenColoured()
    {
        const QJsonObject field = session().textSelection(kField);
        if (!field.value(QStringLiteral("found")).toBool() || field.value(QStringLiteral("colouring")).toBool())
            return -1;
        return qint64(field.value(QStringLiteral("textLength")).toDouble());
    }
};

TEST_F(Memory, ABigClipReplacedInTheXmlViewGivesItsMemoryBackAndBackShowsItAgain)
{
    QB_REQUIRE_CORPUS();
    const QByteArray big = bigStepsClip(10 * kMB);
    ASSERT_FALSE(big.isEmpty());
    const QByteArray smallXml =
        qbtest::corpusFile(QStringLiteral("DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml"));
    const QString small = session().writeClipFile(QStringLiteral("Documents/small.xmss"), smallXml, QStringLiteral("XMSS"));
    const QString large = session().writeClipFile(QStringLiteral("Documents/large.xmss"), big, QStringLiteral("XMSS"));

    ASSERT_TRUE(session().start({small}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the small clip is shown";
    x().key(QStringLiteral("ctrl+alt+4")); // View > XML View
    ASSERT_TRUE(session().waitForWidget(kField, 10s).found);
    qint64 smallLength = -1;
    ASSERT_TRUE(waitFor([&] { return (smallLength = shownLengthWhenColoured()) > 0; }, 10s,
                        QStringLiteral("the small clip in the XML view")));
    const qint64 pid = session().programProcessId();
    // The program with the small clip (what its start freed may not be given back yet).
    const qint64 start = residentBytes(pid);
    ASSERT_GT(start, 0);

    // The big clip, handed over by a second start, shown whole and coloured in the XML view.
    ASSERT_TRUE(session().secondStart({large}));
    qint64 bigLength = -1;
    ASSERT_TRUE(waitFor([&] { return (bigLength = shownLengthWhenColoured()) > 10 * 1000 * 1000; }, 120s,
                        QStringLiteral("the big clip in the XML view, coloured")));
    const qint64 withBig = residentBytes(pid);
    EXPECT_GT(withBig, start + 100 * kMB) << "the big clip is not held: the check below would prove nothing";

    // The small clip again: once idle, what the big clip used is given back.
    ASSERT_TRUE(session().secondStart({small}));
    ASSERT_TRUE(waitFor([&] { return shownLengthWhenColoured() == smallLength; }, 20s,
                        QStringLiteral("the small clip back in the XML view")));
    qint64 idle = 0;
    QElapsedTimer idleClock;
    idleClock.start();
    EXPECT_TRUE(waitFor([&] { return (idle = residentBytes(pid)) < start + 64 * kMB; }, 30s,
                        QStringLiteral("the big clip's memory given back")))
        << "start " << start / kMB << " MB, with the big clip " << withBig / kMB << " MB, idle " << idle / kMB << " MB";
    const QString figures = QStringLiteral("start %1 MB, peak %5 MB, with the big clip %2 MB, idle %3 MB after %4 s")
                                .arg(start / kMB).arg(withBig / kMB).arg(idle / kMB)
                                .arg(double(idleClock.elapsed()) / 1000.0, 0, 'f', 1)
                                .arg(statusBytes(pid, "VmHWM:") / kMB);
    RecordProperty("resident", figures.toStdString());
    std::cout << "[ resident ] " << figures.toStdString() << std::endl;

    // Back shows the big clip again, whole.
    x().key(QStringLiteral("ctrl+bracketleft"));
    EXPECT_TRUE(waitFor([&] { return shownLengthWhenColoured() == bigLength; }, 120s,
                        QStringLiteral("the big clip shown again by Back")));
}

// The long step list (10 MB of the corpus's steps, some 57,000) opened five times in one run by
// a double click on its history row, as a user comes back to a clip, in either view: the
// program's peak stays about that of one open. Each open had parsed the clip again beside the
// one shown, and in the clip view the rows drawn for the clip shown kept its tree alive through
// the next one's analysis: here the peak went from 200 MB at the first open to 445 MB at the
// fifth in the clip view, from 231 to 361 MB in the XML view (a viewer of its own, xmllint and
// QScintilla, goes from 127 to 142 MB over five loads).
TEST_F(Memory, ALongStepListOpenedFiveTimesHoldsTheMemoryOfOne)
{
    QB_REQUIRE_CORPUS();
    const QByteArray steps = qbcorpus::longStepList(qbtest::corpusDir(), 10 * kMB);
    ASSERT_GT(steps.size(), 10 * 1000 * 1000);
    const QString raw = session().file(QStringLiteral("steps.xml"));
    QFile file(raw);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(steps) == steps.size());
    file.close();
    startShown();
    ASSERT_TRUE(session().quit());
    QString error;
    session().runTool(QStringLiteral("sqlite3"),
                      {session().historyDatabase(),
                       QStringLiteral("INSERT INTO cliphistory (flag, unread, preview, window, timestamp, class, data, "
                                      "comment, version, clipboardAsText, author, name) VALUES (0, 1, '', 'Scripts', "
                                      "datetime('now', 'localtime'), 'XMSS', CAST(readfile('%1') AS TEXT), '', '1', "
                                      "'', 'test', 'Steps');")
                           .arg(raw)},
                      {}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const QString stepList = QStringLiteral("XMSSContainer/List");
    const struct {
        const char *name;
        int viewMode;
    } cases[] = {{"clip view", 1}, {"XML view", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The view the program opens clips in, as it stores it when it quits.
        session().runTool(QStringLiteral("sqlite3"),
                          {session().prefsDatabase(),
                           QStringLiteral("DELETE FROM prefs WHERE prefskey = 'viewmode'; INSERT INTO prefs (prefsvalue, "
                                          "prefskey, prefsType) VALUES ('%1', 'viewmode', '1');")
                               .arg(c.viewMode)},
                          {}, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        startShown();
        const WidgetInfo history = session().cell(QStringLiteral("QBBrowserListBox"), 1, 0);
        ASSERT_TRUE(history.found) << history.error.toStdString();
        x().clickAt(history.rect.center());
        ASSERT_TRUE(waitFor([&] { return session().cell(QStringLiteral("QBHistoryClipListBox"), 0, 0).found; }, 10s,
                            QStringLiteral("the history row")));
        const QPoint row = session().cell(QStringLiteral("QBHistoryClipListBox"), 0, 0).rect.center();
        const qint64 pid = session().programProcessId();
        const auto shown = [&] {
            if (session().clipOpeningUnderWay())
                return false;
            if (c.viewMode == 1) {
                const ClipAnalysis analysis = session().clipAnalysis();
                return analysis.found && !analysis.running && analysis.drawn && session().cell(stepList, 0, 0).found;
            }
            const QJsonObject field = session().textSelection(kField);
            return field.value(QStringLiteral("textLength")).toDouble() > 10e6 && !field.value(QStringLiteral("colouring")).toBool();
        };
        qint64 firstPeak = 0;
        for (int open = 1; open <= 5; ++open) {
            // The open begins at the second press: once the program has had both clicks, what it
            // shows next is this open's.
            const int before = session().buttonReleases();
            ASSERT_GE(before, 0);
            x().doubleClickAt(row);
            ASSERT_TRUE(waitFor([&] { return session().buttonReleases() >= before + 2; }, 10s,
                                QStringLiteral("the double click received")));
            ASSERT_TRUE(waitFor(shown, 120s, QStringLiteral("open %1 shown").arg(open)));
            if (open == 1)
                firstPeak = statusBytes(pid, "VmHWM:");
        }
        const qint64 lastPeak = statusBytes(pid, "VmHWM:");
        ASSERT_GT(firstPeak, 0);
        const QString figures = QStringLiteral("%1: peak %2 MB after the first open, %3 MB after the fifth")
                                    .arg(QLatin1String(c.name)).arg(firstPeak / kMB).arg(lastPeak / kMB);
        std::cout << "[ peak ] " << figures.toStdString() << std::endl;
        EXPECT_LE(lastPeak, firstPeak + 64 * kMB) << figures.toStdString();
        ASSERT_TRUE(session().quit());
    }
}

} // namespace
