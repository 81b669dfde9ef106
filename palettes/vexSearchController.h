// vexSearchController: the search field of each of the occurrence selector's four tabs. Typing
// (and a recent search chosen) refreshes the shown tab's list, which filters by the field's
// text; Return on the table-occurrence tab types the text into FileMaker; a finished edit is
// recorded among the recent searches of FileMaker's context file under the tab's number, and
// the field shows at most 10 of them. "Clear" in its menu empties only what the field shows.
//
// The field acts for the window's current tab, not a tab of its own (only the shown tab's field
// can be edited). Main thread only.
#pragma once

#include "ui/NSSearchFieldControl.h"

class vexWindow;

class vexSearchController : public NSSearchFieldControl {
public:
    static constexpr int kMaximumRecents = 10;

    vexSearchController(QWidget *parent, vexWindow &window);

    void Event_Action();
    void KeyDown(const QString &key); // the field's key event (the key goes on to the field)
    void Event_TextDidEndEditing();
    // Shows the recent searches of the context file for the shown tab (nothing changes without
    // a context file).
    void SetRecentSearches();
    void ClearRecentSearch();

private:
    vexWindow &m_window; // the window that owns the field
};
