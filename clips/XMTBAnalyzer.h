// XMTBAnalyzer: the analyzer of table clips (XMTB): one QBTableDefinitionObject per node of
// "/fmxmlsnippet/BaseTable" (the BaseTable elements directly under the root), in document order; the summary joins their clipInfo one a line.
#pragma once

#include "clips/QBAnalyzer.h"

class XMTBAnalyzer : public QBAnalyzer {
protected:
    void analyse() override;
};
