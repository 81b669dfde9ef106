/*
 * Draws a tool button in one of two desktop looks, chosen by settings that the setters store.
 * paintEvent reads them on each repaint and works in two layers: first the border, if one is due,
 * then the icon and title. The setters for bezel and border therefore just store a value and ask
 * for a repaint. Clicks reach a subclass through Event_Action.
 */
#include "platform/NativeButton.h"

#include "toolkit/Application.h"

#include <QApplication>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace platform {

NativeButton::NativeButton(QWidget *parent, const QString &title)
    : QToolButton(toolkit::RectControl::hostFor(parent))
    , toolkit::RectControl(this)
{
    setText(title);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAttribute(Qt::WA_Hover);
    connect(this, &QToolButton::clicked, this, [this] { toolkit::Application::runGuarded([this] { Event_Action(); }); });
}

NativeButton::~NativeButton() = default;

void NativeButton::setBezelStyle(int style)
{
    m_bezelStyle = style;
    update();
}

void NativeButton::setButtonType(int type)
{
    m_buttonType = type;
    // Set the type before the state: setState does nothing while the button is not checkable.
    setCheckable(type == kPushOnPushOffButton);
}

void NativeButton::setShowsBorderOnlyWhileMouseInside(bool on)
{
    m_borderOnlyInside = on;
    update();
}

void NativeButton::setBordered(bool on)
{
    m_bordered = on;
    update();
}

void NativeButton::setState(int state)
{
    // A momentary button shows no state, as the native kit's does not.
    if (isCheckable())
        setChecked(state != 0);
}

void NativeButton::setImage(const QImage &image)
{
    setIcon(QIcon(QPixmap::fromImage(image)));
    // The title is looked at here and not in setTitle, so set it before the image.
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

// Two points below the application font but at least 8: 13 gives 11, and 9 gives 8.
double NativeButton::smallSystemFontSize()
{
    return std::max(8.0, QApplication::font().pointSizeF() - 2.0);
}

QFont NativeButton::systemFontOfSize(double points)
{
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    return font;
}

void NativeButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool pressed = isDown() || isChecked();
    const bool border = m_bordered && (!m_borderOnlyInside || hovered || pressed);
    if (border) {
        if (m_bezelStyle == kRoundRectBezel) {
            QStyleOptionButton bevel;
            bevel.initFrom(this);
            if (pressed)
                bevel.state |= QStyle::State_Sunken;
            p.drawControl(QStyle::CE_PushButtonBevel, bevel);
        } else {
            QStyleOptionToolButton panel = option;
            panel.state |= QStyle::State_Raised;
            if (pressed)
                panel.state |= QStyle::State_Sunken | QStyle::State_On;
            p.drawPrimitive(QStyle::PE_PanelButtonTool, panel);
        }
    }
    // The panel has already shown the pressed look. Without these flags the label is drawn as at
    // rest, where some styles would shift or recolour it.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    p.drawControl(QStyle::CE_ToolButtonLabel, option);
}

} // namespace platform
