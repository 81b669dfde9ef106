/*
 * Fills the last row of the list with the name and parameters of its custom function, leaving it
 * blank without an object and throwing for an object of another class.
 */
#include "viewer/QBCustomFunctionObjectListbox.h"

#include "clips/QBCustomFunctionObject.h"
#include "toolkit/RuntimeException.h"

void QBCustomFunctionObjectListbox::SetRowItems(const UIListBoxSourcePtr &source)
{
    const QBClipObjectPtr object = rowObject(source);
    if (!object)
        return;
    auto *function = dynamic_cast<QBCustomFunctionObject *>(object.get());
    if (!function)
        throw toolkit::RuntimeException(QStringLiteral("The object of row %1 is not a custom function.").arg(source->id));
    const int row = LastIndex();
    setCell(row, 0, function->name());
    setCell(row, 1, function->ParameterString());
}
