// UIListbox: the hierarchical list box on which every list of Quillbox stands. It shows a tree of
// row models (UIListBoxSource) on the toolkit's Listbox, keeps each row's model in the row's tag,
// adds the children of a row only when the row expands, tracks the selection as row indices and
// row models and reports every change to its owner (changeHandler), keeps the selection around a
// contextual click so that a menu can be built for the clicked row, sorts columns with the
// UnicodeCollator, and remembers expanded rows, selected rows and column widths.
//
// Customising: subclasses override the hooks (getListBoxSource, getChildrenForExpandRow,
// addNewRow, SetRowItems, getStateKey, createContextualMenu, SetHeaders, rebuild) and handle the
// events it raises to them (CellClick, CompareRows, customOpen, customClose, sourceLoaded; an
// event nobody handles does nothing and answers false).
//
// Invariants:
// - every row added from a model carries it in its row tag (rows added otherwise carry none, and
//   every operation skips them); a shown model's level is its row's depth (1 at the top);
// - after SetSelected, selectedRows holds the selected row indices ascending and selectedSource
//   the models of those that have one, in the same order; selectedForPrefs their state keys.
//
// Remembered state, by state key (getStateKey: the model's title unless a subclass says
// otherwise; keys match without regard to letter case, as every dictionary key of the program):
// `state` holds the expanded rows, `selectedForPrefs` the selected ones, each key -> true and
// null until first used or handed in (LoadInitialState, LoadInitialSelection). Rows whose key is
// in `state` open as they are added; LoadSource with keep-state applies both sets after the
// rebuild, without it the models' `expand` flags decide. Close prunes `state` to the rows that
// still exist and stores the column widths under "ColumnWidths_<index>_<name>" unless the owner
// chose another key. Only the widths reach the preferences; owners keep the two sets themselves.
//
// isRefreshing is true while the list itself changes the selection (a keep-state rebuild, the
// clearing before a contextual click on an unselected row, the restoring after one), so that
// those changes are not reported; a rebuild clears it again however it ends.
//
// Rows made on demand (LoadRowsToFill): count plain rows at the top level, shown as LoadSource
// shows a plain row per model, whose models are made only when a row is first read
// (rowSourceToFill, then setListBoxSource and SetRowItems with the row as LastIndex): a list of
// tens of thousands of rows is shown without making their models and cells, and the user's
// reads (a paint, the selection, a row's model) make those of the rows they reach. Such rows are
// never folders and restore no remembered state; sourceArray is empty while they are shown.
//
// Failures inside the loading walk are dropped (the walk answers false, the rows added so far
// stay); other failures reach the caller. Main thread only.
#pragma once

#include "toolkit/Dictionary.h"
#include "toolkit/Listbox.h"
#include "ui/UIListBoxSource.h"

#include <QList>
#include <QString>
#include <functional>

using UIListBoxSourceArray = QList<UIListBoxSourcePtr>;

class UIListbox : public toolkit::Listbox {
public:
    using changeDelegate = std::function<void(const UIListBoxSourceArray &selected)>;
    using leaveDelegate = std::function<void()>;

    explicit UIListbox(QWidget *parent = nullptr);
    ~UIListbox() override;

    // -- loading
    // Shows rows as the new top level (see the header comment); sort sets doSort first.
    virtual void LoadSource(const UIListBoxSourceArray &rows);
    virtual void LoadSource(const UIListBoxSourceArray &rows, bool keepState);
    virtual void LoadSource(const UIListBoxSourceArray &rows, bool keepState, bool sort);
    virtual void rebuild(bool keepState);
    // Shows count rows made on demand (see the header comment) as the new top level.
    virtual void LoadRowsToFill(int count);
    // Removes all rows; sourceArray and the remembered state stay.
    virtual void ClearList();

    // -- rows and models
    [[nodiscard]] virtual UIListBoxSourcePtr getListBoxSource(int row) const;
    // The children to add when the row expands: the model's own `values` (so that sorting them
    // leaves the model's array sorted); null for a row without a model. A subclass that makes
    // children on demand fills the model's values and answers them.
    [[nodiscard]] virtual UIListBoxSourceArray *getChildrenForExpandRow(int row);
    [[nodiscard]] virtual int getLevel(int row) const;
    virtual bool addNewRow(const UIListBoxSourcePtr &model);
    [[nodiscard]] virtual bool checkArray(const UIListBoxSourceArray *rows) const;
    virtual void setListBoxSource(const UIListBoxSourcePtr &model, int row);
    virtual void setLevel(int row, int level);
    // Fills the cells of the row added last (LastIndex) from the model: cell 0 is its title.
    virtual void SetRowItems(const UIListBoxSourcePtr &model);
    virtual void SetHeaders() {}
    // One sort key per row, in the rows' order (see sortKey).
    [[nodiscard]] virtual QStringList sortArrayBySortValue(const UIListBoxSourceArray &rows) const;
    // The key by which a sort value orders siblings: texts as they are, integers x 1000 and
    // Booleans (0 or 1) x 1000 zero-padded to 20 characters, anything else its text form.
    [[nodiscard]] static QString sortKey(const QVariant &sortValue);

    // -- selection
    [[nodiscard]] virtual const QList<int> &GetSelectedRows() const { return selectedRows; }
    [[nodiscard]] virtual const UIListBoxSourceArray &GetSelectedSource() const { return selectedSource; }
    // Raises the toolkit's out-of-bounds exception for an index outside selectedSource.
    [[nodiscard]] virtual UIListBoxSourcePtr GetSelectedSource(int index) const;
    [[nodiscard]] virtual int GetSelectedSourceUbound() const { return int(selectedSource.size()) - 1; }
    virtual void ApplySelected();
    virtual void pushChangeHandler();
    virtual int SetSelected();
    virtual void ResetSelectedSource();
    virtual void SetSelectedSource(const UIListBoxSourceArray &rows) { selectedSource = rows; }

    // -- remembered state and settings
    [[nodiscard]] virtual QString getStateKey(const UIListBoxSourcePtr &model) const;
    virtual void LoadInitialState(toolkit::DictionaryPtr expanded) { state = std::move(expanded); }
    virtual void LoadInitialSelection(toolkit::DictionaryPtr selected) { selectedForPrefs = std::move(selected); }
    [[nodiscard]] virtual toolkit::Dictionary getListBoxSettings() const;
    virtual bool setListBoxSettings(const toolkit::Dictionary *settings);
    virtual void restoreState();
    virtual void restoreSelection();
    virtual void restoreDefaultState();
    virtual void RestoreColumnWidths();
    virtual void SaveColumnWidths();
    virtual void SaveScrollPosition();
    virtual void RestoreScrollPosition();

    // -- contextual menus
    // Builds the menu for the row (-1: no row) into base; true shows it. Nothing here.
    virtual bool createContextualMenu(int row, toolkit::MenuItem &base);

    // -- public properties
    UIListBoxSourceArray sourceArray;  // the top level last loaded
    bool doSort = false;               // order siblings by sortValue as they are added
    bool isRefreshing = false;         // while true, selection changes are not reported
    changeDelegate changeHandler;      // the owner's; called after every selection change
    leaveDelegate leaveHandler;        // kept for the owner; the list never calls it
    toolkit::DictionaryPtr state;      // expanded rows: state key -> true; null until used
    toolkit::DictionaryPtr selectedForPrefs; // selected rows: state key -> true; null until used
    QString columnWidthPrefsName;      // empty: "ColumnWidths_<index>_<name>" at Open

protected:
    // -- events raised to subclasses
    virtual bool CellClick(int row, int column, int x, int y);
    virtual bool CompareRows(int row1, int row2, int column, int &result);
    virtual void customOpen() {}
    virtual void customClose() {}
    virtual void sourceLoaded() {}
    // The model of a row made on demand, made when the row is first read; none leaves it empty.
    [[nodiscard]] virtual UIListBoxSourcePtr rowSourceToFill(int row) { return nullptr; }

    // -- the toolkit's events
    bool Event_CellClick(int row, int column, int x, int y) override;
    void Event_Change() override;
    void Event_Close() override;
    void Event_CollapseRow(int row) override;
    bool Event_CompareRows(int row1, int row2, int column, int &result) override;
    bool Event_ConstructContextualMenu(toolkit::MenuItem &base, int x, int y) override;
    void Event_ExpandRow(int row) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;
    void Event_FillRow(int row) override;

    void AppendToSelectedSource(const UIListBoxSourcePtr &model) { selectedSource.append(model); }
    // Adds rows below the parent level (sorting them in place first when sort is set).
    bool expandArray(UIListBoxSourceArray *rows, int parentLevel, bool sort);
    // After rows were inserted, once the view knows them: the selected rows' numbers follow
    // their rows, which the view keeps selected (their models and keys stay as they are).
    void selectedRowsMoved();
    void HandleListChange();
    void cleanupState();
    // The order of the two rows' texts in the column by the collator: -1, 0 or 1.
    [[nodiscard]] int compareCellTexts(int row1, int row2, int column) const;

private:
    // A long sourceArray goes with the rows it made, after the next screen (see releaseLater).
    void releaseSourceArray();
    void setState(const UIListBoxSourcePtr &model, bool expanded);
    void storeSettingsBeforeContextual();
    void restoreSettingsBeforeContextual();
    // The key under which a row is written: the state key, or the title when that is empty.
    [[nodiscard]] QString writtenKey(const UIListBoxSourcePtr &model) const;

    QList<int> selectedRows;
    UIListBoxSourceArray selectedSource;
    QList<int> selectedForContextualMenu;
    int scrollPos = 0;
    int scrollPosX = 0;
};
