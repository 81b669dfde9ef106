// XMVLAnalyzer: the analyzer of value-list clips (XMVL): one QBValueListObject per `ValueList`
// element at any depth, in document order, except a `ValueList` inside `External` (that one
// names the list of another file and belongs to its enclosing value list); the summary joins
// the value lists' names one a line.
#pragma once

#include "clips/QBAnalyzer.h"

class XMVLAnalyzer : public QBAnalyzer {
protected:
    void analyse() override;
};
