// UISplitter: a SmartSplitter that remembers where the user left it, in the preferences under
// the key its owner gives (prefsName; empty: nothing is stored or restored, the store is never
// asked), and that keeps the two sides it divides usable as its window narrows.
//
// The position is stored when the bar closes (after it has released its controls); the owner
// receives no Close from it. RestoreSplitterPosition, called by the owner once its layout stands
// (its Open), moves the bar to the stored position within its present limits and settles it
// (behave); a key without a value gets the present position instead. A stored value that is not
// a number counts as 0 and is bounded like any position.
//
// Where the user left it (chosenPosition): the place of every move but the bar's own yielding
// below (a drag, setPosition, a restore, a re-layout that bounded it); it is what the bar stores.
//
// Least sizes (leastBefore, leastAfter; 0: none, the default): whenever its window's size changes
// (once the controls have followed their locks) and when it restores, the bar stands where the user
// left it as far as the window leaves the maximum side leastAfter points: nearer the minimum side
// where it does not, but not so near that the minimum side keeps less than leastBefore (or less than
// the user left it, when that is less). As the window grows the bar goes back toward where the user
// left it. (Without them, a view narrower than its design left the side past the bar a few points
// or nothing at all: the custom function's editor a column of single letters beside the inspector.)
#pragma once

#include "ui/SmartSplitter.h"

#include <optional>

class UISplitter : public SmartSplitter {
public:
    explicit UISplitter(QWidget *parent = nullptr);
    ~UISplitter() override;

    QString prefsName;      // the preference key of the position
    qint64 leastBefore = 0; // the least size of the minimum side (left of a vertical bar)
    qint64 leastAfter = 0;  // the least size of the maximum side

    virtual void RestoreSplitterPosition();
    void SaveSplitterPosition();

    [[nodiscard]] qint64 chosenPosition();
    // Places the bar for its window as it is now (see Least sizes); nothing before it initialised
    // or without least sizes.
    void keepSidesUsable();

protected:
    void Close() override;
    void Moved(qint64 distance) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<qint64> m_chosen; // none until a move or a yield: the bar is where it was put
    bool m_yielding = false;        // the bar itself moves for its least sizes
};
