/*
 * Turns the button's toggled signal into Event_Action, for setValue as well as clicks.
 */
#include "toolkit/RadioButton.h"

#include "toolkit/Application.h"

namespace toolkit {

RadioButton::RadioButton(QWidget *parent, const QString &caption)
    : QRadioButton(caption, RectControl::hostFor(parent))
    , RectControl(this)
{
    QObject::connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires when the button loses the choice.
        if (on)
            Application::runGuarded([this] { Event_Action(); });
    });
}

RadioButton::~RadioButton() = default;

} // namespace toolkit
