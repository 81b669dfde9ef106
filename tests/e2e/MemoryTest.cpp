// The memory of the running program as a system monitor shows it (its resident size, read from
// /proc): a big clip viewed in the XML view and then replaced by a small one leaves nothing of
// itself in use once the program has been idle a moment, and going back shows it again.
#include "e2esupport/E2ESession.h"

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

} // namespace
