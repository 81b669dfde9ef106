/*
 * Paints a picture, slightly translucent, into a fresh image and gives that to a drag item with an
 * offset that centres it.
 */
#include "DragImage.h"

#include "toolkit/DragItem.h"
#include "toolkit/Picture.h"

#include <QPainter>

namespace {

// How opaque a dragged picture shows, as the desktop shows dragged pictures of text.
constexpr double DragOpacity = 0.8;

} // namespace

QImage DragImage::NewCGImage(const toolkit::Picture *picture)
{
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0)
        return {};
    QImage shown(picture->Width(), picture->Height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the painter blends with whatever is already
    // there.
    shown.fill(Qt::transparent);
    QPainter painter(&shown);
    painter.setOpacity(DragOpacity);
    painter.drawImage(0, 0, picture->image());
    return shown;
}

void DragImage::SetImage(toolkit::DragItem &item, const toolkit::Picture *picture)
{
    const QImage image = NewCGImage(picture);
    if (image.isNull())
        return;
    // A 33 by 20 image gets the offset (-16.5, -10).
    item.setDragImage(image, QPointF(-double(image.width()) / 2.0, -double(image.height()) / 2.0));
}
