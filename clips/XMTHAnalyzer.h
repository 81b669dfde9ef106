// XMTHAnalyzer: the analyzer of theme clips (XMTH): one QBThemeObject per node of
// "//Theme" (Theme elements at any depth), in document order; the summary joins their clipInfo one a line.
#pragma once

#include "clips/QBAnalyzer.h"

class XMTHAnalyzer : public QBAnalyzer {
protected:
    void analyse() override;
};
