/*
 * Paints one colour as a swatch and replaces it through a chooser on a press; m_selectedColor
 * links the two handlers.
 */
#include "ui/ColorPicker.h"

#include "toolkit/DialogService.h"
#include "toolkit/Graphics.h"

ColorPicker::ColorPicker(QWidget *parent) : toolkit::Canvas(parent) {}

ColorPicker::~ColorPicker() = default;

bool ColorPicker::Event_MouseDown(int, int)
{
    toolkit::ChooseColorRequest request;
    request.prompt = QStringLiteral("Choose Color");
    request.initial = m_selectedColor;
    request.parent = window();
    const QColor chosen = toolkit::DialogService::instance().chooseColor(request);
    // An invalid colour means none was chosen, so nothing changes.
    if (chosen.isValid()) {
        m_selectedColor = chosen;
        update();
        if (ColorChanged)
            ColorChanged();
    }
    return false;
}

void ColorPicker::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    g.setForeColor(m_selectedColor);
    g.FillRect(0, 0, g.Width(), g.Height());
    // Framed after the fill, which would otherwise cover the frame.
    g.setForeColor(Qt::black);
    g.DrawRect(0, 0, g.Width(), g.Height());
}
