/*
 * Finds the current file, labels and filters base tables, and keeps past searches with their file.
 * A popup row carries its table as a tag, which addBaseTableRow writes and baseTableOfRow reads,
 * so the label is never parsed back. Searches live in the FileMakerFile passed in, under the
 * caller's key.
 */
#include "palettes/PaletteFileMemory.h"

#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/VEX.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Text.h"

namespace PaletteFileMemory {

std::shared_ptr<FileMakerApp> currentApp()
{
    return VEX::vexCurrentApp();
}

std::shared_ptr<FileMakerFile> contextFile()
{
    const std::shared_ptr<FileMakerApp> app = currentApp();
    return app ? app->contextFile : nullptr;
}

// For a table Orders and a baseFile "Sales (Data)", the label is plain "Orders" when fileName is
// "sales", otherwise "Orders (Data)". A baseFile without a bracket is shown whole.
QString baseTableLabel(const QString &baseTable, const QString &baseFile, const QString &fileName)
{
    static const QString kOpen = QStringLiteral(" (");
    // Splitting an empty string would give one empty piece, so emptiness is tested first to reach
    // the missing-source label.
    const QStringList pieces = baseFile.isEmpty() ? QStringList() : baseFile.split(kOpen);
    if (pieces.isEmpty())
        return QStringLiteral("<data source missing>");
    if (pieces.first().compare(fileName, Qt::CaseInsensitive) == 0)
        return baseTable;
    QString file = baseFile;
    if (pieces.size() > 1) {
        file = pieces.at(1);
        if (const qsizetype close = file.indexOf(u')'); close >= 0)
            file.truncate(close);
    }
    return baseTable + kOpen + file + u')';
}

void addBaseTableRow(toolkit::PopupMenu &popup, const QString &baseTable, const QString &baseFile,
                     const QString &fileName)
{
    popup.AddRow(baseTableLabel(baseTable, baseFile, fileName));
    toolkit::Dictionary tag;
    tag.setValue(QStringLiteral("BaseTableName"), baseTable);
    tag.setValue(QStringLiteral("BaseFileName"), baseFile);
    // The tag goes on the last row, so it must follow AddRow directly.
    popup.setRowTag(popup.ListCount() - 1, QVariant::fromValue(tag));
}

bool baseTableOfRow(const toolkit::PopupMenu &popup, int row, QString &baseTable, QString &baseFile)
{
    if (row < 0 || row >= popup.ListCount())
        return false;
    const QVariant tag = popup.RowTag(row);
    // A row without such a tag answers false and leaves both outputs untouched.
    if (!tag.canConvert<toolkit::Dictionary>())
        return false;
    const toolkit::Dictionary filter = tag.value<toolkit::Dictionary>();
    baseTable = filter.lookup(QStringLiteral("BaseTableName")).toString();
    baseFile = filter.lookup(QStringLiteral("BaseFileName")).toString();
    return true;
}

bool sameBaseTable(const QString &table, const QString &file, const QString &filterTable, const QString &filterFile)
{
    return toolkit::sameText(table, filterTable) && toolkit::sameText(file, filterFile);
}

bool matchesSearch(const QString &name, const QString &search)
{
    return search.isEmpty() || name.contains(search, Qt::CaseInsensitive);
}

QStringList recentSearches(const FileMakerFile &file, qint64 key)
{
    return file.recentSearches.lookup(key).toStringList();
}

QStringList recordRecentSearch(FileMakerFile &file, qint64 key, const QString &text)
{
    QStringList list = recentSearches(file, key);
    if (text.isEmpty())
        return list;
    // Case is ignored and the first spelling stays: "total" after "Total" changes nothing, not
    // even the order.
    if (!list.contains(text, Qt::CaseInsensitive)) {
        list.append(text);
        // The list is a copy, so it has to be stored back.
        file.recentSearches.setValue(key, list);
    }
    return list;
}

} // namespace PaletteFileMemory
