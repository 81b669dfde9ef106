// quillbox_history_list: one list of the history store as a whole process, for the benchmarks to
// run beside the sqlite3 program printing the same columns of the same rows from the same file.
// It starts as the program does (its allocator settings, the stores registered), opens the
// history of the data home given by XDG_DATA_HOME, makes the list of the folder's clips (the
// rows a clip list is made of) through the store, frees it and ends.
//
// Usage: quillbox_history_list <folder> [<search text>]
//   folder: "all", "today" or a class code ("XMFD"); the search text is matched in the window,
//   comment and XML, as the search field's default scope does.
// Exit status: 0 when the list was made (it may be empty), 1 when the history did not open,
// 2 on a wrong call.
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "toolkit/Memory.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    toolkit::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3 || qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) {
        std::fprintf(stderr, "usage: XDG_DATA_HOME=<home> quillbox_history_list <all|today|CLASS> [<search>]\n");
        return 2;
    }
    ClipStoreRegistration::install();
    const QString folderName = QString::fromLocal8Bit(argv[1]);
    auto folder = std::make_shared<UIListBoxSource>(QStringLiteral("History"), 2);
    folder->extendedInfo = std::make_shared<toolkit::Dictionary>();
    if (folderName == QLatin1String("today"))
        folder->extendedInfo->setValue(QStringLiteral("timefilter"), 1);
    else if (folderName != QLatin1String("all"))
        folder->extendedInfo->setValue(QStringLiteral("class"), folderName);
    toolkit::DictionaryPtr search;
    if (argc == 3) {
        search = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{
            {"searchString", QString::fromLocal8Bit(argv[2])}, {"field", 1}, {"class", ""}});
    }
    try {
        const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(folder, search);
        std::printf("%lld\n", static_cast<long long>(rows.size()));
    } catch (const std::exception &) {
        return 1;
    }
    QBHistory::shutdown();
    return 0;
}
