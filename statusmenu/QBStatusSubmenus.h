// QBSnippetsStatusMenu and QBHistoryStatusMenu: the Snippets and History submenus of the
// status-bar menu, filled once from the stores (buildMenu) and replaced, not refreshed, at every
// opening of the status-bar menu.
//
// Snippets (top level, theSource null): one nested submenu per snippet folder in name order,
// enabled exactly when it holds a snippet (an empty folder shows disabled, never left out); then,
// when there are snippets in no folder, one separator (only when folders came before) and those
// snippets. A folder's submenu lists its snippets only: the nesting is one level deep.
// History (top level): "Recent Clips" (the 10 newest history clips, newest first) and
// "Favorites" (every favourite, newest first), each disabled when empty; nothing else.
//
// A clip item (QBStatusMenuItem) carries the store's row: title the row's title (or, when that
// is empty, the type code: for snippets after trimming blanks, for history only when exactly
// empty), tooltip the start of the clip's plain text (tooltipOf). Choosing it (autoPaste) loads the clip by its record id
// from the store that listed it and hands it to this menu instance's own GetSetController, with
// auto-paste on and no delegates: the clip goes onto the pasteboard and into the current
// FileMaker. A record that is no longer in the store is not pasted: the choice does nothing.
//
// Main thread only. Failures of the stores pass to the caller; a store that cannot be read gives
// no rows.
#pragma once

#include "clips/QBClip.h"
#include "ui/QBStatusMenuItem.h"
#include "ui/UIListBoxSource.h"
#include "ui/UIStatusMenu.h"

#include <memory>

class GetSetController;

// What the two submenus share; a subclass says where rows come from and how a clip loads.
class QBClipStatusMenu : public UIStatusMenu {
public:
    QBClipStatusMenu();
    ~QBClipStatusMenu() override;

    UIListBoxSourcePtr theSource; // what this instance lists; null at the top level

    // The controller of this instance's choices; null before the first.
    [[nodiscard]] GetSetController *getSetController() const { return theGetSetController.get(); }
    void autoPaste(UIStatusMenuItem &item);

    // A clip's plain text as an item's tooltip, a few lines of it: the first kTooltipLines lines,
    // each cut after kTooltipLineLength characters, an ellipsis wherever something was left out.
    static constexpr int kTooltipLines = 8;
    static constexpr int kTooltipLineLength = 100;
    [[nodiscard]] static QString tooltipOf(const QString &text);

protected:
    // Appends one clip item per row.
    void appendClipItems(const QList<UIListBoxSourcePtr> &rows);
    [[nodiscard]] virtual bool titleCountsAsEmpty(const QString &title) const = 0;
    [[nodiscard]] virtual std::shared_ptr<QBClip> loadClip(qint64 id) const = 0;

private:
    std::unique_ptr<GetSetController> theGetSetController; // made by the first choice
};

class QBSnippetsStatusMenu : public QBClipStatusMenu {
public:
    void buildMenu() override;

protected:
    [[nodiscard]] bool titleCountsAsEmpty(const QString &title) const override;
    [[nodiscard]] std::shared_ptr<QBClip> loadClip(qint64 id) const override;
};

class QBHistoryStatusMenu : public QBClipStatusMenu {
public:
    void buildMenu() override;

protected:
    [[nodiscard]] bool titleCountsAsEmpty(const QString &title) const override;
    [[nodiscard]] std::shared_ptr<QBClip> loadClip(qint64 id) const override;
};
