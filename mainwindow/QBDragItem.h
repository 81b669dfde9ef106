// QBDragItem: what a drag out of a clip list or the viewer leaves for the drop targets of the
// source browser, which read it when the drop arrives: the dragged rows (for the private types
// "qbhi", "qbsn" and "qbfi") and the viewer's clip (for "qbcl"). Both keep their values after a
// drag ends; the next drag replaces them. Only one drag happens at a time; main thread only.
#pragma once

#include "clips/QBClip.h"
#include "ui/UIListBoxSource.h"

#include <QList>
#include <memory>

namespace QBDragItem {

inline std::shared_ptr<QBClip> dragClip;    // the clip of the last "qbcl" drag
inline QList<UIListBoxSourcePtr> dragitems; // the rows of the last drag out of a clip list

} // namespace QBDragItem
