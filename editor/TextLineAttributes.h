// TextLineAttributes: the per-line attributes that survive an edit and its undo: the picture
// drawn in the gutter beside the line. Records are shared by reference: a line, the line that
// adopted it after a re-split, and the undo records taken before an edit may hold the same one,
// so an icon set through any of them shows on all.
#pragma once

#include <memory>

namespace toolkit {
class Picture;
}

struct TextLineAttributes {
    std::shared_ptr<toolkit::Picture> Icon; // nil by default; released with the last record
};

using TextLineAttributesPtr = std::shared_ptr<TextLineAttributes>;
