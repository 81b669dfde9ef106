// ContainerControl: a panel with controls of its own, placed in a window (or in another
// container) like a control, and opened and closed with it.
//
// It is a control of the set that holds it (kind EmbeddedWindowControl) and a ControlSet of its
// own: the controls made inside it count from its top-left corner and open before it (see
// ControlSet). EmbedWithin places a container made on its own into a window or container; when
// that is open already, the container's controls and then the container open at once.
//
// It paints nothing of its own unless it is given a background colour, so a container without
// one shows what lies behind it.
#pragma once

#include "toolkit/ControlSet.h"
#include "toolkit/RectControl.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace toolkit {

class ContainerControl : public QWidget, public RectControl, public ControlSet {
public:
    explicit ContainerControl(QWidget *parent = nullptr);
    ~ContainerControl() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::EmbeddedWindowControl; }
    [[nodiscard]] int Width() const override { return RectControl::Width(); }
    [[nodiscard]] int Height() const override { return RectControl::Height(); }

    // Places the container in target (a window or a container) at the rectangle given in the
    // target's coordinates, shows it, and opens it when the target is open.
    void EmbedWithin(QWidget *target, int left, int top, int width, int height);

    [[nodiscard]] std::optional<QColor> BackColor() const { return m_backColor; }
    void setBackColor(std::optional<QColor> colour);

private:
    void openOwner() override;
    void closeOwner() override;

    std::optional<QColor> m_backColor;
};

} // namespace toolkit
