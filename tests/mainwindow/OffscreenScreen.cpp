// The main window is 1040 x 700 points and is kept inside its screen, while Qt's offscreen
// platform has one 800 x 600 screen. Before the test main makes the application, an offscreen
// run is given one screen of the size the X server of the tests has (1600 x 1000).
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

struct OffscreenScreen {
    OffscreenScreen()
    {
        // Unset means offscreen too (the test main's choice).
        if (const QByteArray platform = qgetenv("QT_QPA_PLATFORM"); !platform.isEmpty() && platform != "offscreen")
            return;
        // One file per process: test processes run side by side.
        path = QDir::temp().filePath(QStringLiteral("quillbox-mainwindow-screen-%1.json").arg(QCoreApplication::applicationPid()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(R"({"screens":[{"name":"main","x":0,"y":0,"width":1600,"height":1000,)"
                   R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    }
    ~OffscreenScreen()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
    QString path; // the screen file; empty when none was written
};

const OffscreenScreen screen;

} // namespace
