// A stand-in for FileMaker on the end-to-end tests' desktop: a program with one window, which
// the program under test takes for FileMaker by the desktop entry the harness gives it
// (com.filemaker.client...). It does nothing but be there, in front or behind, as a user's
// FileMaker is while they work in Quillbox's floating windows.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("FileMaker Pro"));
    window.setWindowTitle(QStringLiteral("FileMaker Pro"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(700, 500);
    window.show();
    return app.exec();
}
