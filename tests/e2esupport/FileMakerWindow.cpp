// A stand-in for FileMaker on the end-to-end tests' desktop: a program with one window, which
// the program under test takes for FileMaker by the desktop entry the harness gives it
// (com.filemaker.client...). It is there, in front or behind, as a user's FileMaker is while they
// work in Quillbox's floating windows.
//
// It also plays the companion plug-in that runs inside FileMaker: it reports its windows on the
// session bus as FileMaker's (a document window of the file "Invoices", and Manage Database of
// that file when it shows it), and it answers the program's requests about the file (its table
// checksum and its table occurrences). What it shows follows its standard input, one command a
// line:
//   show manage-database   opens Manage Database in front (or brings it forward)
//   show document          closes Manage Database: the document window is in front
//   report                 reports its front window again
//   report windows         reports its windows again, back to front, bringing none forward (as
//                          the plug-in reports a window that became main again)
//   plugin <version>       its reports from now on give this version of the plug-in (at first
//                          3000024, the one the program wants); answered "plugin <version>"
// Every show command reports its windows, back to front, as FileMaker's plug-in reports a window
// that becomes main. Standard output, one line each:
//   ready                  listening on the bus
//   reported <window>      its front window's report is on the bus ("document", "manage-database")
//   request <name>         a request for this process was heard ("GetTableChecksum", ...)
//   typed <text>           the text of Manage Database's name field after keys were typed into it
//                          (it holds the keyboard focus while Manage Database is in front)
// It ends when its standard input closes (or with the test's session).
#include "helpers/HelperChannel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>
#include <memory>

namespace {

const QString kFileName = QStringLiteral("Invoices");
const QString kManageDatabaseTitle = QStringLiteral("Manage Database for \u201CInvoices\u201D");
// The table occurrences of the file, as the plug-in reports them: name, id, base table, base
// file, modification count.
const QString kTableData = QStringLiteral("Invoices_Open\t1\tInvoices\tInvoices\t3\r"
                                          "Line_inv\t2\tLines\tInvoices\t1\r"
                                          "Orders\t3\tOrders\tInvoices\t2\r"
                                          "Stock\t4\tInventory\tInvoices\t1");

void writeLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class FileMakerStandIn : public QObject {
    Q_OBJECT

public:
    FileMakerStandIn() : m_channel(QDBusConnection::sessionBus())
    {
        m_document.setWindowTitle(QStringLiteral("FileMaker Pro"));
        m_document.setText(QStringLiteral("FileMaker Pro"));
        m_document.setAlignment(Qt::AlignCenter);
        m_document.resize(700, 500);
    }

    bool start()
    {
        if (!m_channel.listen([this](const QString &request, const QVariantMap &userInfo) { answer(request, userInfo); }))
            return false;
        // The keys Quillbox types into FileMaker, passed on by its test probe.
        if (!QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/TestProbe"),
                                                   QStringLiteral("org.orvenna.Quillbox6.TestProbe"),
                                                   QStringLiteral("SyntheticKey"), this, SLOT(syntheticKey(qlonglong,QString,int))))
            return false;
        m_input = std::make_unique<qbhelper::StandardInputLines>([this](const QByteArray &line) { command(line.trimmed()); });
        m_keyRetry.setInterval(5);
        connect(&m_keyRetry, &QTimer::timeout, this, [this] { deliverKeys(); });
        m_document.show();
        writeLine("ready");
        return true;
    }

private slots:
    // A key typed into this process: its character goes into the focused field of the window
    // that holds the X server's keyboard focus, as a key press of the keyboard would (with
    // Command or Option held a key is a command, not text); the field reports its text as for a
    // key of the keyboard. The server's focus, not this program's idea of it: the key comes over
    // the bus, beside the X events, and on a busy machine it came before the FocusIn that the
    // window manager had already sent; this program did not yet know itself active, and the
    // name the program typed with Manage Database in front was dropped.
    void syntheticKey(qlonglong pid, const QString &text, int modifiers)
    {
        constexpr int kCommand = 1, kOption = 4; // the program's synthetic modifiers
        if (pid != QCoreApplication::applicationPid() || (modifiers & (kCommand | kOption)) != 0)
            return;
        // Keys wait in order, as in an application's event queue, until a window of this
        // program holds the keyboard with a field focused: the program types once it sees
        // FileMaker in front, which may be a moment before the server has moved its focus here.
        if (m_pendingKeys.isEmpty())
            m_pendingSince.start();
        m_pendingKeys.append(text);
        deliverKeys();
    }

    void deliverKeys()
    {
        while (!m_pendingKeys.isEmpty()) {
            QWidget *window = keyboardWindow();
            auto *field = window ? qobject_cast<QLineEdit *>(window->focusWidget()) : nullptr;
            if (!field) {
                // Another program holds the keyboard: after a while the keys are gone, as a
                // key pressed into another program's window is.
                if (m_pendingSince.elapsed() > 3000) {
                    writeLine("dropped " + m_pendingKeys.join(QString()).toUtf8());
                    m_pendingKeys.clear();
                    return;
                }
                m_keyRetry.start();
                return;
            }
            field->insert(m_pendingKeys.takeFirst());
        }
        m_keyRetry.stop();
    }

private:
    // This program's window that holds the X server's keyboard focus; null when another
    // program's window holds it.
    QWidget *keyboardWindow()
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return QApplication::activeWindow(); // no X server: Qt's own activation is all there is
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        for (QWidget *window : {m_manageDatabase.get(), static_cast<QWidget *>(&m_document)}) {
            if (window && window->internalWinId() == focus)
                return window;
        }
        return nullptr;
    }

    void reportTyped()
    {
        if (auto *field = m_manageDatabase ? m_manageDatabase->findChild<QLineEdit *>() : nullptr)
            writeLine("typed " + field->text().toUtf8());
    }

    void command(const QByteArray &line)
    {
        if (line == "show manage-database") {
            if (!m_manageDatabase) {
                m_manageDatabase = std::make_unique<QWidget>();
                m_manageDatabase->setWindowTitle(kManageDatabaseTitle);
                auto *layout = new QVBoxLayout(m_manageDatabase.get());
                auto *label = new QLabel(kManageDatabaseTitle);
                label->setAlignment(Qt::AlignCenter);
                layout->addWidget(label);
                // FileMaker's occurrence name field, where the program types a name.
                auto *name = new QLineEdit;
                name->setObjectName(QStringLiteral("occurrenceName"));
                QObject::connect(name, &QLineEdit::textEdited, [this] { reportTyped(); });
                layout->addWidget(name);
                m_manageDatabase->resize(600, 440);
                m_manageDatabase->move(m_document.pos() + QPoint(40, 40));
                name->setFocus();
            }
            m_manageDatabase->show();
            m_manageDatabase->raise();
            m_manageDatabase->activateWindow();
        } else if (line == "show document") {
            if (m_manageDatabase) {
                m_channel.report(windowReport(QStringLiteral("close"), 2, *m_manageDatabase));
                m_manageDatabase.reset();
            }
            m_document.raise();
            m_document.activateWindow();
        } else if (line.startsWith("plugin ")) {
            m_pluginVersion = QString::fromUtf8(line.mid(7));
            writeLine(line);
            return;
        } else if (line == "report windows") {
            reportWindows(false);
            return;
        } else if (line == "report") {
            // Again, as when the program refused the first reports: its front window alone, so
            // that a window behind it is not reported as coming to the front once more.
            reportWindows(m_manageDatabase != nullptr);
            return;
        } else {
            return;
        }
        reportWindows(false);
    }

    // The document window, then Manage Database when it is open: each as a window that became
    // main (only the front one where frontOnly).
    void reportWindows(bool frontOnly)
    {
        QVariantMap document = windowReport(QStringLiteral("becomeMainWindow"), 1, m_document);
        document.insert(QStringLiteral("class"), QStringLiteral("FMDocWindowCocoa"));
        document.insert(QStringLiteral("windowTitle"), kFileName);
        document.insert(QStringLiteral("FilePath"), QStringLiteral("file:/Users/dev/Invoices.fmp12"));
        document.insert(QStringLiteral("FileName"), kFileName);
        document.insert(QStringLiteral("PluginVersion"), m_pluginVersion);
        document.insert(QStringLiteral("WindowName"), kFileName);
        document.insert(QStringLiteral("LayoutName"), QStringLiteral("Invoice List"));
        document.insert(QStringLiteral("LayoutTableName"), kFileName);
        document.insert(QStringLiteral("WindowMode"), QStringLiteral("1"));
        if (!frontOnly)
            m_channel.report(document);
        if (!m_manageDatabase) {
            writeLine("reported document");
            return;
        }
        QVariantMap dialog = windowReport(QStringLiteral("becomeMainWindow"), 2, *m_manageDatabase);
        dialog.insert(QStringLiteral("class"), QStringLiteral("NSWindow"));
        dialog.insert(QStringLiteral("nibName"), QStringLiteral("IDD_DEFINE_DATABASE"));
        dialog.insert(QStringLiteral("windowTitle"), kManageDatabaseTitle);
        m_channel.report(dialog);
        writeLine("reported manage-database");
    }

    // A window report with the window's frame as the plug-in gives it (Cocoa's: y upward from the
    // bottom of the main screen).
    static QVariantMap windowReport(const QString &command, int windowID, const QWidget &window)
    {
        const QRect frame = window.frameGeometry();
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int screenHeight = screen ? screen->geometry().height() : 0;
        return {{QStringLiteral("dataIdentifier"), QStringLiteral("windowEvent")},
                {QStringLiteral("command"), command},
                {QStringLiteral("windowID"), QString::number(windowID)},
                {QStringLiteral("x"), QString::number(frame.x())},
                {QStringLiteral("y"), QString::number(screenHeight - frame.y() - frame.height())},
                {QStringLiteral("w"), QString::number(frame.width())},
                {QStringLiteral("h"), QString::number(frame.height())},
                {QStringLiteral("language"), QStringLiteral("en")}};
    }

    void answer(const QString &request, const QVariantMap &userInfo)
    {
        if (!qbhelper::HelperChannel::isForThisProcess(userInfo))
            return;
        writeLine("request " + request.toUtf8());
        if (userInfo.value(QStringLiteral("SetCurrentFileName")).toString() != kFileName)
            return;
        QVariantMap data = {{QStringLiteral("dataIdentifier"), QStringLiteral("dataEvent")},
                            {QStringLiteral("fileName"), kFileName}};
        if (request == QLatin1String("GetTableChecksum")) {
            data.insert(QStringLiteral("command"), QStringLiteral("tableChecksum"));
            data.insert(QStringLiteral("checksumData"), QStringLiteral("4-7"));
        } else if (request == QLatin1String("GetTables")) {
            data.insert(QStringLiteral("command"), QStringLiteral("tableData"));
            data.insert(QStringLiteral("tableData"), kTableData);
        } else {
            return;
        }
        m_channel.report(data);
    }

    qbhelper::HelperChannel m_channel;
    QLabel m_document;
    std::unique_ptr<QWidget> m_manageDatabase;
    QString m_pluginVersion = QStringLiteral("3000024");
    std::unique_ptr<qbhelper::StandardInputLines> m_input;
    QStringList m_pendingKeys;    // typed keys not yet delivered, in order
    QElapsedTimer m_pendingSince; // since the first of them came
    QTimer m_keyRetry;            // looks again for a focused field while keys wait
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FileMakerStandIn fileMaker;
    if (!fileMaker.start()) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    return app.exec();
}

#include "FileMakerWindow.moc"
