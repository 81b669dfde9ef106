// QBCustomFunctionObjectListbox: the object list of custom functions: column 0 the function's
// name, column 1 its parameters joined with ";". A row whose id finds no function (-1, no pane or
// clip, past the end, a null slot) stays blank; an object that is not a custom function is an
// error to the caller of the row filling. Rows are filled once, as they are added.
#pragma once

#include "viewer/QBObjectListbox.h"

class QBCustomFunctionObjectListbox : public QBObjectListbox {
public:
    using QBObjectListbox::QBObjectListbox;

    void SetRowItems(const UIListBoxSourcePtr &source) override;
};
