// UIStatusItem: the status-bar item that shows a status-bar menu. It adds nothing to the
// platform's status item: its owner places it, gives it its images, tooltip and menu.
#pragma once

#include "platform/StatusItem.h"

class UIStatusItem : public platform::StatusItem {
public:
    UIStatusItem() = default;
};
