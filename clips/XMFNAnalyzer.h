// XMFNAnalyzer: the analyzer of custom-function clips (XMFN): one QBCustomFunctionObject per node of
// "//CustomFunction" (CustomFunction elements at any depth), in document order; the summary joins their clipInfo one a line.
#pragma once

#include "clips/QBAnalyzer.h"

class XMFNAnalyzer : public QBAnalyzer {
protected:
    void analyse() override;
};
