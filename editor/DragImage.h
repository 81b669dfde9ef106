// DragImage: turns a picture of dragged text into the desktop's drag image, centred on the
// pointer. Where the design hands a Core Graphics image to the system, this hands the picture's
// pixels (its mask applied) to the drag item, which gives them to the desktop's drag.
#pragma once

#include <QImage>

namespace toolkit {
class DragItem;
class Picture;
} // namespace toolkit

class DragImage {
public:
    DragImage() = delete;

    // The picture's pixels as the drag shows them (with the translucency of a dragged picture);
    // a null image for a null or empty picture.
    [[nodiscard]] static QImage NewCGImage(const toolkit::Picture *picture);
    // Makes the picture the drag's image, its centre under the pointer (an odd size leaves the
    // half pixel to the right and below); without a picture the drag keeps the default image.
    static void SetImage(toolkit::DragItem &item, const toolkit::Picture *picture);
};
