// A script outside Quillbox drives its scripting interface over the bus with gdbus: it sets the
// current clip from a clip file's XML, asks its class, replaces a word case-sensitively, saves
// it as a clip file and puts it on the X11 clipboard, where another program (xclip) finds it.
//
// The program's service runs in this process (the bus object, the scripting handler, the real
// X11 clipboard); gdbus is the other program, on a bus of the test's own.
#include "../platform/PrivateBus.h"
#include "../platform/TestFiles.h"
#include "../platform/WaitUntil.h"
#include "../platform/XclipProcess.h"
#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "common/TestSupport.h"
#include "macos/AppleScriptHandler2.h"
#include "platform/LinuxApplicationEvents.h"
#include "toolkit/MessageBoxService.h"
#include "viewer/QBClipManipulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The text of a GVariant string: quotes and backslashes escaped.
QString gvariantString(const QString &text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + out + u'\'';
}

class ScriptOverTheBus {
public:
    explicit ScriptOverTheBus(const bustest::PrivateBus &bus) : m_bus(bus) {}

    // Runs one gdbus call of HandleAppleEvent; answers gdbus's printed result.
    QString call(const QString &code, const QString &parameters)
    {
        QProcess gdbus;
        gdbus.setProcessEnvironment(m_bus.environment());
        gdbus.start(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                     platform::LinuxApplicationEvents::kServiceName, QStringLiteral("--object-path"),
                     platform::LinuxApplicationEvents::kScriptingPath, QStringLiteral("--method"),
                     platform::LinuxApplicationEvents::kScriptingInterface + QStringLiteral(".HandleAppleEvent"),
                     QStringLiteral("QVBX"), code, parameters});
        // The answer comes from this process's event loop: keep it running while gdbus waits.
        if (!qbtest::waitUntil([&] { return gdbus.state() == QProcess::NotRunning; }, 10000))
            return QStringLiteral("gdbus did not end");
        return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed() + QString::fromUtf8(gdbus.readAllStandardError());
    }

private:
    const bustest::PrivateBus &m_bus;
};

// The program's scripting service on a bus of the test's own, in a home of its own.
class ScriptingService {
public:
    ScriptingService()
        : boxes(toolkit::MessageBoxServiceDouble::installNew())
    {
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
        AppleScriptHandler2::resetForTests();
        m_previousFactory = QBClipManipulatorInterface::installFactory([] { return std::make_shared<QBClipManipulator>(); });
    }
    ~ScriptingService()
    {
        AppleScriptHandler2::resetForTests();
        QBClipManipulatorInterface::installFactory(m_previousFactory);
        Prefs::DiscardStore();
    }
    // Claims the service's name and starts answering; false when the bus refused.
    bool start()
    {
        if (!bus.ready())
            return false;
        m_service = std::make_unique<platform::LinuxApplicationEvents>(QStringList{}, bus.connection());
        if (m_service->claim() != platform::LinuxApplicationEvents::Claim::Primary)
            return false;
        m_service->start({}, [](toolkit::AppleEvent &event) {
            return AppleScriptHandler2::HandleAppleEvent(event, event.eventClass, event.eventID);
        }, {});
        return true;
    }

    bustest::PrivateBus bus;
    qbtest::TempHome home;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> boxes;

private:
    QBClipManipulatorInterface::Factory m_previousFactory;
    std::unique_ptr<platform::LinuxApplicationEvents> m_service;
};

} // namespace

TEST(X11ScriptingOverTheBus, GdbusSetsReplacesSavesAndPutsTheClipOnTheClipboard)
{
    QB_REQUIRE_X11_CLIPBOARD();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty()) << "gdbus is in cmake/packages.txt";
    ScriptingService service;
    ASSERT_TRUE(service.start()) << "the test's bus and the service's name";
    const qbtest::TempHome &home = service.home;
    const auto &boxes = service.boxes;
    const bustest::PrivateBus &bus = service.bus;

    // A clip file's XML: two fields, one of them named with a capital letter.
    const QString xml = QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"Customer\">"
        "<Comment>the customer's name</Comment></Field><Field id=\"2\" dataType=\"Text\" fieldType=\"Normal\" "
        "name=\"customer_id\"/></fmxmlsnippet>");
    const QString clipFile = home.file(QStringLiteral("Customer fields.xml"));
    qbtest::writeFile(clipFile, xml.toUtf8());
    QFile source(clipFile);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString fromFile = QString::fromUtf8(source.readAll());

    ScriptOverTheBus script(bus);
    EXPECT_EQ(script.call(QStringLiteral("seco"), QStringLiteral("{'----': <%1>}").arg(gvariantString(fromFile))),
              QStringLiteral("(true, {'----': <true>})"));
    EXPECT_EQ(script.call(QStringLiteral("xmlc"), QStringLiteral("{}")), QStringLiteral("(true, {'----': <'XMFD'>})"));
    // Case-sensitive: only the lower-case "customer" of the second field and the comment.
    EXPECT_EQ(script.call(QStringLiteral("repl"),
                          QStringLiteral("{'----': <'customer'>, 'rpby': <'client'>, 'rpcs': <false>}")),
              QStringLiteral("(true, {'----': <true>})"));
    const QString saved = home.file(QStringLiteral("Saved/Clients.xmfd"));
    QDir().mkpath(QFileInfo(saved).path());
    EXPECT_EQ(script.call(QStringLiteral("save"), QStringLiteral("{'----': <%1>}").arg(gvariantString(saved))),
              QStringLiteral("(true, {'----': <true>})"));
    EXPECT_EQ(script.call(QStringLiteral("setc"), QStringLiteral("{'----': <%1>}").arg(gvariantString(fromFile))),
              QStringLiteral("(true, @a{sv} {})"))
        << "setc answers handled, with no result";
    // A request that fails says why.
    const QString failed = script.call(QStringLiteral("satp"), QStringLiteral("{}"));
    EXPECT_TRUE(failed.startsWith(QStringLiteral("(false, {'errs': <"))) << failed.toStdString();

    // The saved clip file holds the replaced XML.
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString savedText = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(savedText.contains(QStringLiteral("name=\"Customer\""))) << savedText.toStdString();
    EXPECT_TRUE(savedText.contains(QStringLiteral("name=\"client_id\"")));
    EXPECT_TRUE(savedText.contains(QStringLiteral("the client's name")));

    // setc put the clip given to it on the X11 clipboard, under its FileMaker type.
    QByteArray onClipboard;
    ASSERT_TRUE(qbtest::waitUntil([&] {
        onClipboard = x11test::xclipRead(QStringLiteral("XMFD"));
        return onClipboard.contains("customer_id");
    }, 5000)) << onClipboard.toStdString();
    EXPECT_TRUE(onClipboard.contains("name=\"Customer\""));
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << "no box for a script";
}

// A replace with a pattern whose matching grows with the square of the text: the answer comes
// within the bound of one search (done, or refused with its reason), the clip unchanged when
// refused, and the next request is answered at once.
TEST(X11ScriptingOverTheBus, AReplaceThatRunsAwayAnswersWithinItsBound)
{
    ScriptingService service;
    ASSERT_TRUE(service.start()) << "the test's bus and the service's name";
    const QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" "
                                       "fieldType=\"Normal\" name=\"%1\"/></fmxmlsnippet>")
                            .arg(QString(30'000, u'a'));
    ScriptOverTheBus script(service.bus);
    ASSERT_EQ(script.call(QStringLiteral("seco"), QStringLiteral("{'----': <%1>}").arg(gvariantString(xml))),
              QStringLiteral("(true, {'----': <true>})"));
    const QString answer = script.call(
        QStringLiteral("repl"), QStringLiteral("{'----': <'(aa)+b|'>, 'rpby': <''>, 'rpre': <true>, 'rpcs': <false>}"));
    // Done: handled, with the replace's own answer (the empty matches replaced by nothing).
    const bool done = answer.startsWith(QStringLiteral("(true, {'----': <"));
    const bool refused = answer.startsWith(QStringLiteral("(false, {'errs': <")) && answer.contains(QStringLiteral("more work"));
    EXPECT_TRUE(done || refused) << answer.toStdString();
    if (refused) {
        EXPECT_TRUE(script.call(QStringLiteral("gtcl"), QStringLiteral("{}")).contains(QString(30'000, u'a')))
            << "the clip as it was";
    }
    EXPECT_EQ(script.call(QStringLiteral("xmlc"), QStringLiteral("{}")), QStringLiteral("(true, {'----': <'XMFD'>})"))
        << "the next request is answered";
    EXPECT_TRUE(service.boxes->box->shown.isEmpty()) << "no box for a script";
}
