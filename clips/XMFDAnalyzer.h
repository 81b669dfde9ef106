// XMFDAnalyzer: the analyzer of field clips (XMFD): one QBFieldDefinitionObject per node of
// "/fmxmlsnippet/Field" (the Field elements directly under the root), in document order; the summary joins their clipInfo one a line.
#pragma once

#include "clips/QBAnalyzer.h"

class XMFDAnalyzer : public QBAnalyzer {
protected:
    void analyse() override;
};
