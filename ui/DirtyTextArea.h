// DirtyTextArea: a multi-line text area that tracks whether its text changed since it was given
// (see DirtyText).
#pragma once

#include "toolkit/TextArea.h"
#include "ui/DirtyText.h"

class DirtyTextArea : public DirtyText<toolkit::TextArea> {
public:
    using DirtyText::DirtyText;
};
