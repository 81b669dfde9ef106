// QBGetClip: a clip that lives only in memory: the content just read from the pasteboard, or a
// copy of another clip kept without a store behind it.
//
// It keeps QBClip's own storage answers: an empty name that a rename does not change (not even
// the changed flag), an empty reference, and saves that store nothing and answer false.
#pragma once

#include "clips/QBClip.h"

#include <memory>

class QBGetClip : public QBClip {
public:
    QBGetClip();
};

using QBGetClipPtr = std::shared_ptr<QBGetClip>;
