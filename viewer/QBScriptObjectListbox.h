// QBScriptObjectListbox: the list of a script clip's scripts, groups and separators as a tree:
// a group is a folder row that opens to its members (the entries whose parentScriptID is the
// group's scriptID, in document order), every row shows the entry's name after a script or group
// icon, a key for a script that runs with full access privileges, and a check box for an entry
// shown in FileMaker's Scripts menu (as it was when the row was filled; a click writes nothing).
//
// Rows are keyed by scriptID, not by position: every lookup from a row to its entry
// (getClipObject, and through it the selection, Copy and the drag) finds the first
// QBScriptDefinitionObject of the clip with the row's id.
//
// Finite trees: a group opens to none of the entries that already stand on its path from the top
// (its own id or an enclosing group's), so a group listed among its own members (two entries
// sharing an id) or a cycle of parent ids opens to a finite tree; a group without an id (0)
// cannot be told from the top level and opens to nothing. Rows remembered as open therefore
// reopen without end neither.
//
// Icons: seven class-level pictures, made on first use at the screen's whole scale factor s and
// kept for the run: the script, group and full-access glyphs in grey 0x767F8B and in white, each
// 22s pixels square, and a clear 22 x 22 spacer that stands as every row's picture. Main thread
// only.
#pragma once

#include "viewer/QBObjectListbox.h"

#include <functional>

class QBScriptDefinitionObject;

class QBScriptObjectListbox : public QBObjectListbox {
public:
    explicit QBScriptObjectListbox(QWidget *parent = nullptr);
    ~QBScriptObjectListbox() override;

    // The first script entry of the clip with the id; none for -1, no pane or clip, or no match.
    [[nodiscard]] QBClipObjectPtr getClipObject(qint64 id) const override;
    bool addNewRow(const UIListBoxSourcePtr &source) override;
    [[nodiscard]] UIListBoxSourceArray *getChildrenForExpandRow(int row) override;
    void SetHeaders() override;
    void SetRowItems(const UIListBoxSourcePtr &source) override;

    // The viewer's handler of the list's Open (raised as the list opens).
    std::function<void(QBScriptObjectListbox &)> openHandler;

    // -- the class-level icons
    [[nodiscard]] static int iconSize() { return 22; }
    [[nodiscard]] static toolkit::PicturePtr accessIcon();
    [[nodiscard]] static toolkit::PicturePtr accessIconInverted();
    [[nodiscard]] static toolkit::PicturePtr groupIcon();
    [[nodiscard]] static toolkit::PicturePtr groupIconInverted();
    [[nodiscard]] static toolkit::PicturePtr scriptIcon();
    [[nodiscard]] static toolkit::PicturePtr scriptIconInverted();
    [[nodiscard]] static toolkit::PicturePtr transIcon();

    // The first script entry of the objects with the id (the search of every script lookup).
    [[nodiscard]] static std::shared_ptr<QBScriptDefinitionObject> findScript(const QBClipObjectList &objects, qint64 id);

protected:
    void customOpen() override;

private:
    // The ids on the row's path from the top: its own and its enclosing rows'.
    [[nodiscard]] QList<qint64> pathIds(int row) const;
};
