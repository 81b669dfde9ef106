// PaletteFileMemory: what the Manage Database palette and the occurrence selector share about the
// FileMaker file in front: the file itself (the current FileMaker's context file), the text of a
// base-table row, the name filter, and the recent searches each keeps per file.
//
// The memory lives in the FileMakerFile (recentSearches, currentSearch, selectedBaseTableIndex),
// so it lasts exactly as long as the file's model: nothing of it is ever stored elsewhere. Both
// windows key their recent searches in the same dictionary (the palette under 1, the selector
// under the number of its tab), so the palette and the selector's field tab share one list.
//
// Texts compare without regard to case. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class FileMakerApp;
class FileMakerFile;

namespace toolkit {
class PopupMenu;
}

namespace PaletteFileMemory {

// The current FileMaker (null when none) and its context file (null without one).
[[nodiscard]] std::shared_ptr<FileMakerApp> currentApp();
[[nodiscard]] std::shared_ptr<FileMakerFile> contextFile();

// The text of a base table's row for a list of fileName's occurrences: "<data source missing>"
// for an empty base file; the base table alone when the base file (up to its first " (") is
// fileName; otherwise "table (file)", where a base file "Stock (Warehouse)" gives "Warehouse".
[[nodiscard]] QString baseTableLabel(const QString &baseTable, const QString &baseFile, const QString &fileName);

// Appends a base table's row to a base-table popup: its label, and as its tag a dictionary of
// "BaseTableName" and "BaseFileName" (the base file as reported, not as shown).
void addBaseTableRow(toolkit::PopupMenu &popup, const QString &baseTable, const QString &baseFile,
                     const QString &fileName);
// The base table and file of the popup's row (from its tag); false for a row without one (the
// all-tables row, the separator) and for no row.
bool baseTableOfRow(const toolkit::PopupMenu &popup, int row, QString &baseTable, QString &baseFile);
// Whether an occurrence's record (base table, base file) passes a base-table filter: both equal
// in any letter case.
[[nodiscard]] bool sameBaseTable(const QString &table, const QString &file, const QString &filterTable,
                                 const QString &filterFile);

// Whether name passes the search text: an empty search passes everything, otherwise the name
// holds the text anywhere (literally, ignoring case).
[[nodiscard]] bool matchesSearch(const QString &name, const QString &search);

// The recent searches file keeps under key, oldest first; empty when it keeps none.
[[nodiscard]] QStringList recentSearches(const FileMakerFile &file, qint64 key);
// Records text under key (an empty text is never recorded; a text already there, in any letter
// case, keeps its place) and answers the list as it is now.
QStringList recordRecentSearch(FileMakerFile &file, qint64 key, const QString &text);

} // namespace PaletteFileMemory
