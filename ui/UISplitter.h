// UISplitter: a SmartSplitter that remembers where the user left it, in the preferences under
// the key its owner gives (prefsName; empty: nothing is stored or restored, the store is never
// asked).
//
// The position is stored when the bar closes (after it has released its controls); the owner
// receives no Close from it. RestoreSplitterPosition, called by the owner once its layout stands
// (its Open), moves the bar to the stored position within its present limits and settles it
// (behave); a key without a value gets the present position instead. A stored value that is not
// a number counts as 0 and is bounded like any position.
#pragma once

#include "ui/SmartSplitter.h"

class UISplitter : public SmartSplitter {
public:
    explicit UISplitter(QWidget *parent = nullptr);
    ~UISplitter() override;

    QString prefsName; // the preference key of the position

    virtual void RestoreSplitterPosition();
    void SaveSplitterPosition();

protected:
    void Close() override;
};
