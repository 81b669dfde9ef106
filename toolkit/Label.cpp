/*
 * Sets up a QLabel for plain text and adjusts its alignment and palette on request.
 */
#include "toolkit/Label.h"

namespace toolkit {

Label::Label(QWidget *parent, const QString &text)
    : QLabel(text, RectControl::hostFor(parent))
    , RectControl(this)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

Label::~Label() = default;

void Label::setMultiLine(bool on)
{
    setWordWrap(on);
    // Replaces only the vertical alignment; the mask keeps the horizontal one as set.
    setAlignment((alignment() & Qt::AlignHorizontal_Mask) | (on ? Qt::AlignTop : Qt::AlignVCenter));
}

void Label::setTextColor(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

} // namespace toolkit
