// The bare Qt program that the start-up and idle benchmarks measure the program against: a main
// window with one tree view of 40 rows, shown and painted, and a timer that wakes the event loop
// once a second and does nothing else (the least a program polling once a second can cost).
// It runs until it is ended (SIGTERM) or, with a number of seconds as its argument, until then.
#include <QApplication>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *model = new QStandardItemModel(0, 2, &window);
    model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Date")});
    for (int row = 0; row < 40; ++row)
        model->appendRow({new QStandardItem(QStringLiteral("Clip %1").arg(row + 1)),
                          new QStandardItem(QStringLiteral("18 Dec 2026, 01:%1").arg(row, 2, 10, QLatin1Char('0')))});
    auto *tree = new QTreeView(&window);
    tree->setModel(model);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    window.setCentralWidget(tree);
    window.resize(1040, 700);
    window.show();

    QTimer tick;
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, &app, [] {});
    tick.start();
    if (argc > 1)
        QTimer::singleShot(QByteArray(argv[1]).toInt() * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
