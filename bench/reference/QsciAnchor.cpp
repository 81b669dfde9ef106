// The anchor of the big-clip open benchmark (bench/ClipOpenBench.cpp): the road a user of other
// tools takes to see a 10 MB clip formatted, as a window of its own. Started with the XML file
// and the window's size, it shows an empty QScintilla (Debian's) at the top left of the screen;
// each SIGUSR1 (the user's action) runs `xmllint --format` on the file as a process of its own
// (the window answers meanwhile), then loads its output into the editor, which paints its first
// screen. Measured from outside like the program: the window's answers to the window manager's
// pings, and the moment the screen shows the text. A SIGUSR2 then puts the caret into the
// longest line (at its 40th character) with that line at the top, for a key typed from outside.
//
//   quillbox_qsci_anchor FILE WIDTH HEIGHT
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include "ScintillaFont.h"

#include <QFontDatabase>
#include <QProcess>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    (void)!::write(g_signalPipe[1], &byte, 1);
}

void onSignal2(int)
{
    const char byte = 2;
    (void)!::write(g_signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int width = QString::fromLocal8Bit(argv[2]).toInt();
    const int height = QString::fromLocal8Bit(argv[3]).toInt();

    QsciScintilla editor;
    editor.setFont(scintillaFont());
    editor.setMarginLineNumbers(0, true);
    editor.setMarginWidth(0, QStringLiteral("0000000"));
    editor.resize(width, height);
    editor.move(0, 0);
    editor.show();

    // The signal reaches the event loop through a socket pair (a handler may do no more).
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return 3;
    std::signal(SIGUSR1, onSignal);
    std::signal(SIGUSR2, onSignal2);
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QProcess xmllint;
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        (void)!::read(g_signalPipe[0], &byte, 1);
        if (byte == 2) {
            int longest = 0;
            for (int line = 0; line < editor.lines(); ++line) {
                if (editor.lineLength(line) > editor.lineLength(longest))
                    longest = line;
            }
            editor.setFirstVisibleLine(longest);
            editor.setCursorPosition(longest, 40);
            editor.setFocus();
            return;
        }
        if (xmllint.state() != QProcess::NotRunning)
            return;
        editor.clear();
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--format"), file});
    });
    QObject::connect(&xmllint, &QProcess::finished, &app,
                     [&] { editor.setText(QString::fromUtf8(xmllint.readAllStandardOutput())); });
    return app.exec();
}
