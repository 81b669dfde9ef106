// Quillbox: the entry point. The start-up sequence lives in the application object.
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Orvenna");
    QApplication::setApplicationName("Quillbox 6");
    QApplication::setApplicationVersion("6.0.1");
    return app.exec();
}
