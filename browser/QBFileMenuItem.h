// QBFileMenuItem: the context menu of the clip-file list, built anew for each contextual click
// over the rows selected at that moment. The list sets the states and one delegate per command,
// then calls buildMenu, which appends:
//
//   Open                      enabled with defaultState     openClipDelegate
//   -
//   Set FileMaker Clipboard   enabled with isQuillboxFile   setClipDelegate
//   -
//   Reveal                    enabled with multipleState    revealFileDelegate
//   -
//   Duplicate                 enabled with defaultState     duplicateFileDelegate
//   Delete                    enabled with multipleState    deleteFileDelegate
//   -
//   Refresh                   always enabled                refreshDelegate
//
// An item without a delegate does nothing. Main thread only.
#pragma once

#include "ui/UIMenuMultipleRows.h"

class QBFileMenuItem : public UIMenuMultipleRows {
public:
    using UIMenuMultipleRows::UIMenuMultipleRows;

    bool defaultState = true; // the commands for exactly one row are available
    UIMenuItemMultipleRows::UIMenuItemDelegate deleteFileDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate duplicateFileDelegate;
    bool isQuillboxFile = false; // the row's file is a clip file of a current clip type
    bool multipleState = true;   // the commands for one or more rows are available
    UIMenuItemMultipleRows::UIMenuItemDelegate openClipDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate refreshDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate revealFileDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate setClipDelegate;

    void buildMenu() override;
};
