// Helpers shared by every test executable.
//
// The test main points HOME and the XDG folders at a fresh temporary folder before any test
// runs, so no test ever reads or writes the real home. Tests that need a clean home of their
// own use TempHome, which does the same for its lifetime and restores the previous one after.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QColor;
class QWidget;
class QImage;
class QRectF;
class QSizeF;

namespace qbtest {

// Points HOME, XDG_DATA_HOME, XDG_STATE_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME at a new
// temporary folder for its lifetime.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    // A path below the home, for example file("Documents/x.xml").
    QString file(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved; // variable, previous value
};

// The XML of a FileMaker field clip whose comment takes several pages of a history file (30,000
// characters): its row makes the file grow. n numbers the field and picks its letter.
QString largeFieldXml(int n);

// The XML of a FileMaker script-step clip of `count` comment steps ("Note 0", "Note 1", ...), in
// FileMaker's one-line form: 20,000 of them make a clip of more than a megabyte, which the
// program parses and opens between events.
QString commentStepsXml(int count);

// Lets no file of the process grow beyond the given size for its lifetime, as a full disk would:
// a write past it fails (EFBIG) instead of ending the process. The limit of before comes back.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    [[nodiscard]] bool active() const { return m_active; }

private:
    bool m_active = false;
    qint64 m_soft = 0, m_hard = 0; // the limit of before
    void (*m_signal)(int) = nullptr; // SIGXFSZ's handler of before
};

// For its lifetime, a text of at least fromBytes parsed on a cooperative thread is read a piece
// at a time and the thread yields before every piece, whatever the machine's speed (the program
// yields once its parser has worked a few milliseconds); the program's own knobs come back after.
// readBytes: the most a read hands the parser (0: what libxml2 asks for); readEdges: where each
// read ended, noted there.
class XmlPieces {
public:
    explicit XmlPieces(qsizetype fromBytes, qsizetype readBytes = 0, std::vector<qsizetype> *readEdges = nullptr);
    ~XmlPieces();
    XmlPieces(const XmlPieces &) = delete;
    XmlPieces &operator=(const XmlPieces &) = delete;
};

// Forces the dark (or the light) appearance for its lifetime, then gives the answer back.
class Appearance {
public:
    explicit Appearance(bool dark);
    ~Appearance();
    Appearance(const Appearance &) = delete;
    Appearance &operator=(const Appearance &) = delete;

private:
    std::optional<bool> m_previous;
};

// The folder of real FileMaker clipboard XML, or an empty string when it is not there
// (tests then GTEST_SKIP).
QString corpusDir();
// One row of the corpus index (INDEX.tsv, its header line left out): the file's absolute path
// and the row's tab-separated columns (0 the file's name in the corpus, 4 its kind such as
// "XMSS steps", 5 its number of top-level objects, ...). Callers check the column count.
struct CorpusEntry {
    QString path;
    QStringList columns;
};
// A corpus file by its name in the corpus (below its "files" folder); empty when it cannot be read.
QByteArray corpusFile(const QString &name);
// The rows of the corpus index; empty when the corpus is not present.
QList<CorpusEntry> corpusIndex();
// The project's source folder (for fixtures under tests/).
QString sourceDir();
// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// The same on a path given as the file system's bytes (names that are not UTF-8), without Qt's
// name coding: writeBytesFile creates or truncates; readBytesFile is empty when nothing is
// there; bytesNames lists a folder's names as bytes, sorted.
bool writeBytesFile(const QByteArray &path, const QByteArray &contents);
QByteArray readBytesFile(const QByteArray &path);
QList<QByteArray> bytesNames(const QByteArray &folder);

// Runs the event loop until done holds or maxIterations passes have run; answers done(). A
// heartbeat timer of heartbeatMs keeps every wait short (cooperative threads, timers and
// sleeping threads take their turns meanwhile).
bool spinUntil(const std::function<bool()> &done, int maxIterations = 200000, int heartbeatMs = 1);

// Where the screenshot tests keep their pictures for a look: QB_SCREENSHOT_DIR, else the
// temporary folder's "quillbox-screenshots" (made when missing).
QString screenshotDir();

// The contrast of two colours (0xRRGGBB; 1 to 21) as the accessibility guidelines define it,
// worked out here on its own, for the tests of what the program makes of it.
double contrast(QRgb a, QRgb b);

// The image saved in the format ("PNG", "JPG", ...), in Base64 (one line).
QString imageBase64(const QImage &image, const char *format = "PNG");

// A one-page PDF of the size in points, written by Qt's PDF writer at 72 dpi without margins,
// with the rectangle (in points) filled with the colour.
QByteArray makePdf(const QSizeF &points, const QRectF &filled, const QColor &fill);

// The Qt messages of one type written while it lives (lines()); the handler before it comes back
// at its end. One at a time.
class CapturedMessages {
public:
    explicit CapturedMessages(QtMsgType type);
    ~CapturedMessages();
    CapturedMessages(const CapturedMessages &) = delete;
    CapturedMessages &operator=(const CapturedMessages &) = delete;
    [[nodiscard]] static QStringList &lines();

private:
    QtMessageHandler m_previous;
};

// Calls painted at each paint event of the widget (before the widget paints) while it lives.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *widget, std::function<void()> painted);
    ~PaintWatch() override;
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_widget;
    std::function<void()> m_painted;
};

} // namespace qbtest

// Skips the current test when the corpus is not present.
#define QB_REQUIRE_CORPUS()                                                     \
    do {                                                                        \
        if (qbtest::corpusDir().isEmpty())                                      \
            GTEST_SKIP() << "the FileMaker corpus is not present (QB_CORPUS_DIR, " \
                            "else shared/corpus beside the checkout)";          \
    } while (0)
