// prefColorsPane: the Colors pane of the preferences window: the ten colours of the XML source
// editor (QBColorSyntax) as ten swatches with their labels in the group box "Source Editor", and
// a reset button. The preferences window embeds one (its control "colorsPane"); until then the
// pane stands alone.
//
// Every change is final when it is made: a colour picked in a swatch is stored at once (the
// colour's setter writes its preference) and the XML source view of the main window's clip
// viewer pane is recoloured at once (updateSyntax); the reset button puts all ten colours back
// to their recorded defaults (before the first XML text field opened there are none, and it
// changes nothing), recolours the view and shows the colours again.
//
// Layout (points, relative to the pane, every control locked left and top): the group box at
// 20, 14, 528 x 182; three columns of 45 x 24 swatches, each left of its 100 x 20 label: at
// x 40 / 97 background, default text, caret line, selection; at x 217 / 274 the escape
// ("<?Declaration?>"), comment and entity colours; at x 386 / 443 tags, attributes, attribute
// values; the reset button at 20, 414, 111 x 20. The pane itself is 568 x 454 and paints
// nothing of its own. The swatches take their colours when they open.
//
// The pane keeps no state: the colours live in QBColorSyntax. Main thread only.
#pragma once

#include "toolkit/ContainerControl.h"

class ColorPicker;

namespace toolkit {
class GroupBox;
class Label;
class PushButton;
} // namespace toolkit

class prefColorsPane : public toolkit::ContainerControl {
public:
    explicit prefColorsPane(QWidget *parent = nullptr);
    ~prefColorsPane() override;

    // -- the controls, looked up by their names
    [[nodiscard]] toolkit::GroupBox *sourceEditorGroupBox() const;
    [[nodiscard]] ColorPicker *cpBackground() const;
    [[nodiscard]] ColorPicker *cpTextColor() const;
    [[nodiscard]] ColorPicker *cpLineHighLight() const;
    [[nodiscard]] ColorPicker *cpTextSelection() const;
    [[nodiscard]] ColorPicker *cpDeclaration() const;
    [[nodiscard]] ColorPicker *cpComment() const;
    [[nodiscard]] ColorPicker *cpEntities() const;
    [[nodiscard]] ColorPicker *cpTags() const;
    [[nodiscard]] ColorPicker *cpAttributes() const;
    [[nodiscard]] ColorPicker *cpStrings() const;
    [[nodiscard]] toolkit::Label *label(const QString &name) const;
    [[nodiscard]] toolkit::PushButton *resetButton() const;

    // The reset button's action: QBColorSyntax::reset, updateSyntax, rePaint.
    void resetButton_Action();
    // Every swatch takes its colour's current value again and repaints.
    void rePaint();
    // Recolours the XML source view of the main window's clip viewer pane, when it has one.
    static void updateSyntax();

private:
    [[nodiscard]] ColorPicker *swatch(const char *name) const;
};
