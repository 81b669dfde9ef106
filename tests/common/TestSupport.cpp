/*
 * Gives tests two kinds of help: objects that change process-wide state for a scope, and plain
 * functions that make input, read or write files, or measure results. The scoped objects alter
 * things such as the environment, the file size limit or Qt's message handler in their
 * constructors, and their destructors undo it. Because that state belongs to the whole process,
 * overlapping objects of one kind have to end in the reverse order of their creation. The file
 * helpers report failure through an empty result or false rather than by throwing.
 */
#include "TestSupport.h"
#include "CorpusFolder.h"

#include "toolkit/Appearance.h"
#include "toolkit/FolderItem.h"
#include "toolkit/XmlDocumentData.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QWidget>
#include <QPdfWriter>
#include <QSettings>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qbtest {

// The setter hands back the override it replaces, so one call both switches the mode and saves
// what the destructor needs.
Appearance::Appearance(bool dark) : m_previous(toolkit::setDarkModeOverride(dark)) {}

Appearance::~Appearance()
{
    toolkit::setDarkModeOverride(m_previous);
}

namespace {
// The constructor saves and the destructor restores exactly these names. A variable newly set in
// the constructor must be added here, or its value outlives the home.
const char *const kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

// Qt reads the user's settings folder once a process and keeps it: without this, settings that
// Qt writes itself (the file dialogs' QtProject.conf) would go on into the first home's folder,
// making it again after that home is gone.
void pointSettingsAt(const QString &configFolder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configFolder);
}

} // namespace

TempHome::TempHome()
{
    // Saving comes before the first qputenv; afterwards the old values would be lost.
    for (const char *var : kVars)
        m_saved.append({var, qgetenv(var)});
    const QString home = m_dir.path();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    QDir(home).mkpath(".local/share");
    QDir(home).mkpath(".local/state");
    QDir(home).mkpath(".config");
    QDir(home).mkpath("Documents");
    QDir(home).mkpath("Desktop");
    pointSettingsAt(home + "/.config");
}

TempHome::~TempHome()
{
    // A variable that was not set before comes back set but empty, so the fallback below tests for
    // empty rather than for absent.
    for (const auto &[var, value] : m_saved)
        qputenv(var.constData(), value);
    // Read after the loop, so these are the restored values and Qt's settings leave the temporary
    // folder before it is removed.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    pointSettingsAt(config.isEmpty() ? qEnvironmentVariable("HOME") + "/.config" : config);
    // By the file system's own bytes: QTemporaryDir's clean-up skips names that are not UTF-8 (a
    // Trash entry for "caf\xE9", say) and leaves the folder behind.
    try {
        toolkit::FolderItem::fromEncodedPath(QFile::encodeName(m_dir.path())).removeRecursively();
    } catch (...) {
        // What cannot be removed stays; a test's clean-up must not end the run.
    }
}

// The comment is 30000 copies of one letter picked by n: 0 gives 'a', 25 gives 'z' and 26 gives
// 'a' again. Neighbouring numbers therefore give fields that differ in content as well as in id.
QString largeFieldXml(int n)
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"%1\" dataType=\"Text\" fieldType=\"Normal\" "
                          "name=\"Large %1\"><Comment>%2</Comment></Field></fmxmlsnippet>")
        .arg(n)
        .arg(QString(30000, QChar(u'a' + n % 26)));
}

QString commentStepsXml(int count)
{
    QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Note %1</Text></Step>").arg(i);
    return xml + QStringLiteral("</fmxmlsnippet>");
}

XmlPieces::XmlPieces(qsizetype fromBytes, qsizetype readBytes, std::vector<qsizetype> *readEdges)
{
    toolkit::detail::setXmlPiecesForTests(fromBytes, 0, readBytes, readEdges);
}

// Passes fixed values instead of saved ones, so an inner object's end does not bring back the
// settings of an outer one.
XmlPieces::~XmlPieces()
{
    toolkit::detail::setXmlPiecesForTests(0, -1);
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit before{};
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return;
    m_soft = qint64(before.rlim_cur);
    m_hard = qint64(before.rlim_max);
    m_signal = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
    // Only the soft limit is lowered. The hard limit stays, because a process without privileges
    // could not raise it again afterwards.
    rlimit limit = before;
    limit.rlim_cur = rlim_t(bytes);
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!m_active)
        std::signal(SIGXFSZ, m_signal);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back before the signal handler does; in the other order a write in between
    // could meet the default action of SIGXFSZ, which ends the process.
    if (m_active) {
        rlimit before{};
        before.rlim_cur = rlim_t(m_soft);
        before.rlim_max = rlim_t(m_hard);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, m_signal);
    }
}

QString TempHome::file(const QString &relative) const
{
    return m_dir.path() + "/" + relative;
}

QString corpusDir()
{
    return qbcorpus::folder();
}

QByteArray corpusFile(const QString &name)
{
    return readFile(corpusDir() + QStringLiteral("/files/") + name);
}

QList<CorpusEntry> corpusIndex()
{
    QList<CorpusEntry> entries;
    const QString dir = corpusDir();
    if (dir.isEmpty())
        return entries;
    const QList<QByteArray> lines = readFile(dir + QStringLiteral("/INDEX.tsv")).split('\n');
    // Starts at 1 to skip the first line. A missing index reads as empty, which splits into one
    // empty line, so the result is an empty list.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        CorpusEntry entry;
        for (const QByteArray &column : lines.at(i).split('\t'))
            entry.columns << QString::fromUtf8(column);
        entry.path = dir + u'/' + entry.columns.first();
        entries.append(std::move(entry));
    }
    return entries;
}

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("QB_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(QB_SOURCE_DIR_DEFAULT) : dir;
}

bool writeBytesFile(const QByteArray &path, const QByteArray &contents)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure; there is no retry for the rest.
    const bool whole = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    // close stands before the && so that the descriptor is released even when the write failed.
    return ::close(fd) == 0 && whole;
}

QByteArray readBytesFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char buffer[65536];
    // A read error ends the loop just as the end of the file does, and the bytes read so far are
    // returned.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

QList<QByteArray> bytesNames(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool spinUntil(const std::function<bool()> &done, int maxIterations, int heartbeatMs)
{
    // Without this timer, WaitForMoreEvents could block for good when nothing else happens. Each
    // tick wakes the loop to ask done() again, so 200 iterations at 10 ms give up after roughly 2
    // seconds, or sooner if other events arrive.
    QTimer heartbeat;
    heartbeat.start(heartbeatMs);
    for (int i = 0; i < maxIterations; ++i) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // Asks once more, so that what the last round of events achieved still counts.
    return done();
}

QString imageBase64(const QImage &image, const char *format)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QString::fromLatin1(png.toBase64());
}

QByteArray makePdf(const QSizeF &points, const QRectF &filled, const QColor &fill)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The inner block ends the painter first and then the writer, which completes the PDF; only
    // after that is the array whole.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, so the rectangle is given in points
        // from the page's top left corner.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(filled, fill);
    }
    return bytes;
}

// The WCAG contrast ratio: black on white gives (1 + 0.05) / (0 + 0.05) = 21, equal colours give
// 1. The order of the arguments does not matter, and alpha is ignored.
double contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb colour) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString screenshotDir()
{
    QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("quillbox-screenshots"));
    QDir().mkpath(dir);
    return dir;
}

namespace {

// A Qt message handler is a plain function without an object, so the wanted type is kept in a
// static.
QtMsgType &capturedType()
{
    static QtMsgType type = QtDebugMsg;
    return type;
}

void captureMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Matches the exact type, not a severity and above; other messages are dropped, not passed to
    // the previous handler.
    if (type == capturedType())
        CapturedMessages::lines().append(text);
}

} // namespace

CapturedMessages::CapturedMessages(QtMsgType type)
{
    // List and type are set before the handler goes in, so the first message already finds them
    // ready. The lines stay readable after the object ends, until the next one clears them.
    lines().clear();
    capturedType() = type;
    m_previous = qInstallMessageHandler(&captureMessage);
}

CapturedMessages::~CapturedMessages()
{
    qInstallMessageHandler(m_previous);
}

QStringList &CapturedMessages::lines()
{
    static QStringList list;
    return list;
}

PaintWatch::PaintWatch(QWidget *widget, std::function<void()> painted)
    : m_widget(widget)
    , m_painted(std::move(painted))
{
    if (m_widget)
        m_widget->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    if (m_widget)
        m_widget->removeEventFilter(this);
}

// Runs before the widget handles the event, so the callback comes ahead of the actual painting.
// Returning false lets the widget paint as usual.
bool PaintWatch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_painted)
        m_painted();
    return false;
}

} // namespace qbtest
