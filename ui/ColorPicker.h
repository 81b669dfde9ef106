// ColorPicker: a colour swatch: one colour as a filled rectangle in a black one-point frame; a
// click lets the user choose a new colour in the colour chooser (DialogService, prompt
// "Choose Color", starting from the colour shown).
//
// Promises
// - A new swatch holds black. Setting SelectedColor from code stores the colour only: no
//   repaint, no ColorChanged; the owner asks for a repaint itself.
// - A confirmed chooser sets SelectedColor, asks for a repaint and raises ColorChanged once,
//   also when the colour did not change. A cancelled chooser changes nothing and raises nothing.
// - The press is never taken (MouseDown answers false): no drag or mouse-up follows it.
// - Paint fills the whole swatch, whatever its size, and frames its outermost pixels.
//
// Main thread only; the chooser is modal and returns when the user has closed it.
#pragma once

#include "toolkit/Canvas.h"

#include <QColor>
#include <functional>

class ColorPicker : public toolkit::Canvas {
public:
    explicit ColorPicker(QWidget *parent = nullptr);
    ~ColorPicker() override;

    [[nodiscard]] QColor SelectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &colour) { m_selectedColor = colour; }

    // Raised after the user chose a colour (SelectedColor holds it).
    std::function<void()> ColorChanged;

protected:
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;

private:
    QColor m_selectedColor = Qt::black;
};
