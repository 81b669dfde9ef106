/*
 * Passes QLineEdit's textChanged signal to the virtual Event_TextChange, inside
 * Application::runGuarded; subclasses react by overriding it.
 */
#include "toolkit/TextField.h"

#include "toolkit/Application.h"

namespace toolkit {

TextField::TextField(QWidget *parent)
    : QLineEdit(RectControl::hostFor(parent))
    , RectControl(this)
{
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { Application::runGuarded([this] { Event_TextChange(); }); });
}

TextField::~TextField() = default;

} // namespace toolkit
