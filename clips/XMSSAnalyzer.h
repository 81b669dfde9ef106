// XMSSAnalyzer: the analyzer of script-step clips (XMSS). One QBScriptStepsObject per `Step`
// element directly under the root `fmxmlsnippet`, in document order, in two passes:
//   1. levels: a running level starts at 0; each step gets the running level, then its
//      levelAction applies: +1 raises the running level (the opening step stays outside);
//      -1 at a running level above 0 lowers the step and the running level (the closing step
//      stands with its opener); -2 at a running level above 0 lowers the step only (Else, Else
//      If stand with their If); at running level 0 nothing changes, so no level is negative.
//   2. rendering: every step is refreshed (rendered at its level) and its clipInfo joined,
//      one step a line, into the clip's clipInfo.
// Disabled steps neither open, split nor close blocks.
#pragma once

#include "clips/QBAnalyzer.h"

class XMSSAnalyzer : public QBAnalyzer {
protected:
    void analyse() override;
};
