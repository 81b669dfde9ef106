// Separator: a thin line between parts of a window, horizontal when it is wider than high,
// vertical otherwise (it follows its size).
#pragma once

#include "toolkit/RectControl.h"

#include <QFrame>

namespace toolkit {

class Separator : public QFrame, public RectControl {
public:
    explicit Separator(QWidget *parent = nullptr);
    ~Separator() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::Separator; }

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace toolkit
