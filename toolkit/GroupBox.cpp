/*
 * Constructs a QGroupBox under whatever widget RectControl::hostFor returns for the parent.
 */
#include "toolkit/GroupBox.h"

namespace toolkit {

GroupBox::GroupBox(QWidget *parent, const QString &caption)
    : QGroupBox(caption, RectControl::hostFor(parent))
    , RectControl(this)
{
}

GroupBox::~GroupBox() = default;

} // namespace toolkit
