// AXElementInterface: one element of another application's Accessibility tree, as the FileMaker
// process model holds it (a FileMaker's application element, the element an observer reports).
// The Accessibility layer's elements implement it; the model only asks which process an element
// belongs to.
#pragma once

#include <QtGlobal>

class AXElementInterface {
public:
    virtual ~AXElementInterface() = default;
    // The process the element belongs to; 0 when that cannot be told.
    [[nodiscard]] virtual qint64 pid() const = 0;
};
