// QBStatusMenuItem: an item of the status-bar menus of recent history clips and snippets; it
// carries the row model of the clip it stands for, which its action reads.
#pragma once

#include "ui/UIListBoxSource.h"
#include "ui/UIStatusMenuItem.h"

#include <memory>

class QBStatusMenuItem : public UIStatusMenuItem {
public:
    using UIStatusMenuItem::UIStatusMenuItem;
    ~QBStatusMenuItem() override;

    UIListBoxSourcePtr clip; // the history clip's or snippet's row; null: none
};
