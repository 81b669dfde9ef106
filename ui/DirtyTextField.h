// DirtyTextField: a one-line text field that tracks whether its text changed since it was given
// (see DirtyText).
#pragma once

#include "toolkit/TextField.h"
#include "ui/DirtyText.h"

class DirtyTextField : public DirtyText<toolkit::TextField> {
public:
    using DirtyText::DirtyText;
};
