// QBClipListController: the middle pane of the main window. It owns four panes laid on top of
// one another (clip files, empty, history, snippets, made in that order at Open) and keeps
// exactly the one visible that matches the source row selected in the browser:
//
//   source type (the row's expandAction)   pane shown
//   1 clip files                           FileListBox
//   2 history                              HistoryListBox
//   3 snippets                             SnippetsListBox
//   0, no row, any other value             NoneListBox (no list)
//
// After Open no pane is visible; the first setSource with a row of type 1 to 3 shows one, and
// from then on exactly one is visible and listBoxType names it. Only the visible pane's list is
// ever loaded; pane visibility changes only when the type changes. The search (text, clip type,
// scope) lives here and changes only through handleSearch and setSearchProperties; a new source
// is always shown unfiltered. The controller is also the hub through which the lists reach the
// window: the current source row, the viewer (weak) and the four delegates, which it stores for
// them and never calls itself.
//
// Failures while setSource switches panes or loads a list are dropped (the logging hook
// Debugger::LOG): the new row stays the source and the list keeps what it loaded. Main thread only.
#pragma once

#include "mainwindow/MainWindowPanes.h"
#include "ui/UIListBoxSource.h"

#include <QPointer>
#include <functional>
#include <memory>

class QBClipListController : public toolkit::ContainerControl {
public:
    using openClipDelegate = std::function<void(const std::shared_ptr<QBClip> &)>;
    using editDelegate = std::function<void(const UIListBoxSourcePtr &, bool)>;
    using updateHistoryBadgesDelegate = std::function<void(bool)>;

    explicit QBClipListController(QWidget *parent = nullptr);
    ~QBClipListController() override;

    // -- delegates, kept for the lists
    openClipDelegate convertClipHandler;
    editDelegate editHandler;
    openClipDelegate openClipHandler;
    updateHistoryBadgesDelegate updateHistoryBadgesHandler;

    // -- panes (children; made at Open)
    QBClipListPane *FileListBox = nullptr;
    QBClipListPane *HistoryListBox = nullptr;
    QBClipListPane *NoneListBox = nullptr;
    QBClipListPane *SnippetsListBox = nullptr;

    // -- state
    qint64 listBoxType = 0;   // the source type of the pane shown
    QString searchClass;      // "" for every type, else a four-letter class code
    qint64 searchField = 0;   // the scope chosen in the search-scope bar
    QString searchString;     // the last text given to handleSearch
    bool searchActive = false; // the last handleSearch applied its text as a filter
    UIListBoxSourcePtr source; // the current browser row; null at first

    [[nodiscard]] QBClipViewerPane *clipViewer() const { return clipViewerRef.data(); }
    // A null viewer keeps the previous one.
    void setClipViewer(QBClipViewerPane *viewer);

    virtual void handleSearch(const QString &text, bool active);
    // What a list shows while a search finds no clip.
    static inline const QString kNoMatchText = QStringLiteral("No clips match the search.");
    virtual void refreshList(const UIListBoxSourcePtr &row, int index);
    virtual void reloadList(const UIListBoxSourcePtr &row, int index);
    // Loads the current source again after it changed on disk: through the search while one is
    // applied (the results follow the folder), else as reloadList.
    void reloadFollowingSearch();
    virtual void setSource(const UIListBoxSourcePtr &row);
    virtual void updateHistorybadges();
    virtual void updateOnClipSaved(bool flag);

    [[nodiscard]] qint64 getSourceType() const;
    void loadListBox();
    void setSearchProperties(const QString &clipClass, qint64 field);
    [[nodiscard]] bool showFlavors() const;

    // The pane of a source type (1 to 3) and its list; null otherwise.
    [[nodiscard]] QBClipListPane *paneOf(qint64 type) const;
    [[nodiscard]] QBClipListBox *listOf(qint64 type) const;

protected:
    void Event_Open() override;

private:
    // The reload that keeps the user's place; reload is the step between keeping and restoring,
    // and answers false when it changed the rows in place (the selection then stays as it is).
    void keepPlace(QBClipListBox *list, const std::function<bool()> &reload);

    QPointer<QBClipViewerPane> clipViewerRef; // not owned; the window owns the viewer
};
