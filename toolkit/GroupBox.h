// GroupBox: a titled frame around related controls. Controls made inside it follow its resizes
// through their locks; their Left and Top stay window coordinates.
#pragma once

#include "toolkit/RectControl.h"

#include <QGroupBox>

namespace toolkit {

class GroupBox : public QGroupBox, public RectControl {
public:
    explicit GroupBox(QWidget *parent = nullptr, const QString &caption = {});
    ~GroupBox() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::GroupBox; }
    [[nodiscard]] QString Caption() const { return title(); }
    void setCaption(const QString &caption) { setTitle(caption); }
};

} // namespace toolkit
