// QBFileClipListBox: the clip list of a clip folder on disk, shown in the middle pane while the
// source browser's selection is the clips folder or a folder below it. One row per visible file
// of the folder (no subfolders, no hidden files, no broken links), in the scan's name order; each
// row shows the file's name, its date and size, the clip-type icon of its extension (else the
// file's own icon), italics for an alias and the mark of the clip file the viewer shows.
//
// While a search is active the rows are instead the clip files that a metadata query (the
// platform's file search: names and clip text, word prefixes, case- and accent-insensitive) finds
// in the clips folder or in the selected folder; the query follows the folder, and each of its
// events arms a short timer whose firing rebuilds the rows from all current results. Every plain
// load stops the query.
//
// Commands (context menu, the File menu's Delete and Reveal, double-click): open, put on the
// pasteboard, reveal, duplicate (beside the file under a free name), move to the Trash (no
// question), refresh. Drags out carry the private type "qbfi" and, for one row, the file and its
// clip's XML; a Finder file dropped onto the list is copied, moved or aliased into the listed
// folder by the drag action. No operation ever replaces an existing file without asking.
// Main thread only.
#pragma once

#include "mainwindow/QBClipListBox.h"

#include <memory>

class spotlightSearch;
namespace toolkit {
class Timer;
}

class QBFileClipListBox : public QBClipListBox {
public:
    using Rows = QList<UIListBoxSourcePtr>;

    explicit QBFileClipListBox(QWidget *parent = nullptr);
    ~QBFileClipListBox() override;

    // How long after a query event the rows are rebuilt (events in between are gathered).
    static constexpr int kRefreshDelayMs = 250;

    std::shared_ptr<spotlightSearch> spotlight;      // the latest search's query; null before one
    std::shared_ptr<toolkit::Timer> spotLighttimer;  // its refresh timer

    // -- loading
    void loadList() override;
    // A search: "searchString", "class" ("" or a clip type code), "field" (1: the whole clips
    // folder, else the selected folder). Fewer than two characters show the folder instead.
    void loadList(const toolkit::DictionaryPtr &filter) override;
    void loadFilesInListbox();
    void spotlightKill();
    void spotlightUpdate();
    void spotlightCarbonHandle(const QString &path, qint64 handle);
    // The query of a search text (quotes and asterisks already removed or not) and a class.
    [[nodiscard]] static QString queryString(const QString &searchText, const QString &clipClass);

    // -- rows
    void SetHeaders() override;
    void SetRowItems(const UIListBoxSourcePtr &model) override;
    [[nodiscard]] QString getStateKey(const UIListBoxSourcePtr &model) const override;
    // The cell's subtitle: the date, then " (" size ")" when there is a size.
    [[nodiscard]] static QString subtitle(const UIListBoxSourcePtr &model);

    // -- commands (the menu's delegates take the rows' models and numbers; numbers are not read)
    bool createContextualMenu(int row, toolkit::MenuItem &base) override;
    void openClip(const UIListBoxSourcePtr &row, int index) override;
    void setClip(const UIListBoxSourcePtr &row, int index) override;
    void setClipAutoPaste(const UIListBoxSourcePtr &row, int index);
    void openClipFromMenu(const Rows &rows, const QList<int> &numbers);
    void setClipFromMenu(const Rows &rows, const QList<int> &numbers);
    void setClipandAutPasteFromMenu(const Rows &rows, const QList<int> &numbers);
    void refreshListFromContextualMenu(const Rows &rows, const QList<int> &numbers);
    void fisDeleteFolder(const Rows &rows, const QList<int> &numbers);
    void fisDuplicateFolder(const Rows &rows, const QList<int> &numbers);
    void fisRevealFolder(const Rows &rows, const QList<int> &numbers);
    bool _FileDelete_Action();
    bool _FileReveal_Action();

    // -- drag and drop
    bool createDrag(int row, toolkit::DragItem &drag) override;
    void overCursor(toolkit::DragItem &drag, int action) override;
    // Copies (1), moves (2) or aliases (3) the first dropped file into the listed folder.
    void dropFolderInFolder(toolkit::DragItem &drag, int action);

protected:
    void customOpen() override;
    bool CompareRows(int row1, int row2, int column, int &result) override;
    void Event_EnableMenuItems() override;
    void Event_DropObject(toolkit::DragItem &drag, int action) override;
    bool Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column) override;

private:
    // The file row of a search result; null for a folder, a hidden or missing item.
    [[nodiscard]] static UIListBoxSourcePtr resultRow(const QString &path);
    // The listed folder: the browser row's "folder"; null without one.
    [[nodiscard]] toolkit::FolderItem listedFolder() const;
};
