// Makes the README's picture of the main window (docs/main-window.png) from the real program on
// a desktop of the end-to-end harness (Xvfb, openbox, DejaVu fonts, a session bus of its own):
// two clip folders in the browser, a history of FileMaker copies from the shared corpus offered
// on the clipboard as FileMaker offers them (fields, custom functions, script steps, custom
// menus, then a script), today's history shown and the script open in the clip view.
//
//   cmake --build build --target quillbox_screenshot && build/quillbox_screenshot docs/main-window.png
//
// It needs ../shared/corpus (or QB_CORPUS_DIR). Every wait is for a condition, bounded.
#include "common/TestSupport.h"
#include "e2esupport/E2ESession.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace qbe2e;

namespace {

constexpr int kWidth = 1300;
constexpr int kHeight = 820;

// The copies, oldest first: the pasteboard type FileMaker puts each under, and its corpus file.
struct Copy {
    const char *type;
    const char *file;
};
constexpr Copy kCopies[] = {
    {"XMFD", "DanShockley__FmClipTools/Snippets__Fields__fields - default.xml"},
    {"XMFN", "DanShockley__FmClipTools/FM_CustomFunctions-RequiredCustomFunctions.xml"},
    {"XMSS", "DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml"},
    {"UTF8_STRING", "DanShockley__FmClipTools/Snippets__Menus__menu - file_edit_view.xml"},
    {"XMSC", "DanShockley__FmClipTools/FMSCRIPT--KEEP-Matching-Records-by-break-point-SORTED.xml"},
};

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "quillbox_screenshot: %s\n", qPrintable(what));
    std::exit(1);
}

void check(const ::testing::AssertionResult &result, const QString &what)
{
    if (!result)
        fail(what + QStringLiteral(": ") + QString::fromStdString(result.message()));
}

qint64 historyRows(Session &session)
{
    return Session::queryValue(session.historyDatabase(), QStringLiteral("SELECT count(*) FROM cliphistory")).toLongLong();
}

WidgetInfo shown(Session &session, const QString &path)
{
    const WidgetInfo info = session.waitForWidget(path, 20s);
    if (!info.found)
        fail(QStringLiteral("%1 is not shown: %2").arg(path, info.error));
    return info;
}

WidgetInfo cell(Session &session, const QString &list, int row)
{
    WidgetInfo info;
    check(waitFor([&] { return (info = session.cell(list, row, 0)).found && info.visible; }, 20s,
                  QStringLiteral("row %1 of %2").arg(row).arg(list)),
          QStringLiteral("the list"));
    return info;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // this program draws nothing; the desktop is the session's
    QGuiApplication app(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: quillbox_screenshot <picture.png>"));
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString corpus = qbtest::corpusDir();
    if (corpus.isEmpty())
        fail(QStringLiteral("no FileMaker corpus (../shared/corpus, or QB_CORPUS_DIR)"));

    Session session;
    if (!session.ok())
        fail(QStringLiteral("no desktop: ") + session.setupError());
    for (const char *folder : {"Invoices", "Utilities"})
        QDir().mkpath(session.file(QStringLiteral("Documents/Quillbox Clips/") + QLatin1String(folder)));
    check(session.start(), QStringLiteral("the program did not start"));
    const WidgetInfo main = shown(session, QStringLiteral("MainWindow"));
    session.x().requestActivation(main.window);
    check(waitFor([&] { return session.x().activeWindow() == main.window; }, 10s, QStringLiteral("the main window active")),
          QStringLiteral("activation"));
    QString error;
    (void)session.runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QString::number(main.window),
                                                       QString::number(kWidth), QString::number(kHeight)},
                          {}, &error);
    if (!error.isEmpty())
        fail(QStringLiteral("xdotool windowsize: ") + error);
    check(waitFor([&] { return session.widget(QStringLiteral("MainWindow")).rect.size() == QSize(kWidth, kHeight); }, 10s,
                  QStringLiteral("the window at its size")),
          QStringLiteral("resizing"));

    // The copies, each recorded before the next is offered.
    qint64 rows = 0;
    for (const Copy &copy : kCopies) {
        const QByteArray xml = qbtest::readFile(corpus + QStringLiteral("/files/") + QLatin1String(copy.file));
        if (xml.isEmpty())
            fail(QStringLiteral("no corpus file ") + QLatin1String(copy.file));
        if (!session.offerOnClipboard(QLatin1String(copy.type), xml, &error))
            fail(QStringLiteral("xclip: ") + error);
        ++rows;
        check(waitFor([&] { return historyRows(session) == rows; }, 20s, QStringLiteral("the copy recorded")),
              QLatin1String(copy.file));
    }

    // History: open its folders (the row after the two clip folders), then Today.
    const QString browser = QStringLiteral("QBBrowserListBox");
    const WidgetInfo history = cell(session, browser, 3);
    session.x().clickAt(QPoint(history.rect.left() + 8, history.rect.center().y()));
    const WidgetInfo today = cell(session, browser, 5);
    session.x().clickAt(today.rect.center());
    // The script, copied last, is the first row; a double click opens it.
    const WidgetInfo script = cell(session, QStringLiteral("QBHistoryClipListBox"), 0);
    session.x().doubleClickAt(script.rect.center());
    shown(session, QStringLiteral("infoHeader"));
    session.x().key(QStringLiteral("ctrl+alt+3")); // View > Clip View
    const WidgetInfo scripts = cell(session, QStringLiteral("XMSCContainer/QBScriptObjectListbox"), 0);
    session.x().clickAt(scripts.rect.center());
    shown(session, QStringLiteral("XMSCContainer/QBScriptScriptStepsObjectListbox"));

    // The picture once the screen has settled: two grabs in a row the same.
    const QRect window = session.widget(QStringLiteral("MainWindow")).rect;
    QImage picture;
    check(waitFor(
              [&] {
                  const QImage now = session.grab(window);
                  const bool settled = !now.isNull() && now == picture;
                  picture = now;
                  return settled;
              },
              20s, QStringLiteral("the window drawn")),
          QStringLiteral("the picture"));
    if (!picture.save(out))
        fail(QStringLiteral("cannot write ") + out);
    check(session.quit(), QStringLiteral("the program did not quit"));
    std::printf("%s\n", qPrintable(out));
    return 0;
}
