// quillbox_history_list: one list of the history store as a whole process, for the benchmarks to
// run beside the sqlite3 program printing the same columns of the same rows from the same file.
// It starts as the program does (its allocator settings), opens the history of the data home
// given by XDG_DATA_HOME, makes the list of the folder's clips (the rows a clip list is made of)
// through the store, frees it and ends. A list loads no clip, so the program links only the
// store's lists and what they stand on: no clip model, no pictures, no widgets. It makes no
// application object either: the store reads its file without an event loop, and a message it
// shows goes to the log (as the store's messages do until the program's application exists).
//
// Usage: quillbox_history_list [--page <rows>] <folder> [<search text>]
//   folder: "all", "today" or a class code ("XMFD"); the search text is matched in the window,
//   comment and XML, as the search field's default scope does. With --page, the first page of
//   that many rows as the HISTORY list reads its first screen (the store's page of rows, each
//   with the start of its plain text), instead of the whole list.
// Exit status: 0 when the list was made (it may be empty), 1 when the history did not open,
// 2 on a wrong call.
#include "stores/QBHistory.h"
#include "toolkit/Memory.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    toolkit::keepFreedMemoryForReuse();
    int first = 1; // the first argument after the options
    int page = 0;  // rows of the first page; 0: the whole list
    if (argc > 2 && qstrcmp(argv[1], "--page") == 0) {
        page = QByteArray(argv[2]).toInt();
        first = 3;
    }
    if (argc - first < 1 || argc - first > 2 || (first == 3 && page <= 0)
        || qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) {
        std::fprintf(stderr,
                     "usage: XDG_DATA_HOME=<home> quillbox_history_list [--page <rows>] <all|today|CLASS> [<search>]\n");
        return 2;
    }
    const QString folderName = QString::fromLocal8Bit(argv[first]);
    auto folder = std::make_shared<UIListBoxSource>(QStringLiteral("History"), 2);
    folder->extendedInfo = std::make_shared<toolkit::Dictionary>();
    if (folderName == QLatin1String("today"))
        folder->extendedInfo->setValue(QStringLiteral("timefilter"), 1);
    else if (folderName != QLatin1String("all"))
        folder->extendedInfo->setValue(QStringLiteral("class"), folderName);
    toolkit::DictionaryPtr search;
    if (argc - first == 2) {
        search = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{
            {"searchString", QString::fromLocal8Bit(argv[first + 1])}, {"field", 1}, {"class", ""}});
    }
    try {
        const QList<UIListBoxSourcePtr> rows =
            page > 0 ? QBHistory::getClipsPage(folder, search ? search : std::make_shared<toolkit::Dictionary>(), 0, page)
                     : QBHistory::getClips(folder, search);
        std::printf("%lld\n", static_cast<long long>(rows.size()));
    } catch (const std::exception &) {
        return 1;
    }
    QBHistory::shutdown();
    return 0;
}
