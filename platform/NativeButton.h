// NativeButton: the desktop's button as a toolkit control, with the look settings of the native
// button kit: a bezel style (11 textured rounded, 12 round rect, 13 recessed; any other: the
// desktop's push button), a button type (1 push on / push off, a toggle; 7 and others momentary),
// a border that shows always, only while the pointer is inside (and while the button is on or
// pressed), or never, an on/off state, a title and an image. A click raises Action.
//
// The border and fill are the desktop style's (Qt's tool-button panel; the round rect is its push
// button bevel), so the buttons fit the rest of the window in both appearances.
#pragma once

#include "toolkit/RectControl.h"

#include <QImage>
#include <QToolButton>

namespace platform {

class NativeButton : public QToolButton, public toolkit::RectControl {
public:
    static constexpr int kTexturedRoundedBezel = 11;
    static constexpr int kRoundRectBezel = 12;
    static constexpr int kRecessedBezel = 13;
    static constexpr int kPushOnPushOffButton = 1;
    static constexpr int kMomentaryPushInButton = 7;

    explicit NativeButton(QWidget *parent = nullptr, const QString &title = {});
    ~NativeButton() override;

    [[nodiscard]] toolkit::ControlKind Kind() const override { return toolkit::ControlKind::PushButton; }

    [[nodiscard]] int bezelStyle() const { return m_bezelStyle; }
    void setBezelStyle(int style);
    [[nodiscard]] int buttonType() const { return m_buttonType; }
    void setButtonType(int type);
    [[nodiscard]] bool showsBorderOnlyWhileMouseInside() const { return m_borderOnlyInside; }
    void setShowsBorderOnlyWhileMouseInside(bool on);
    [[nodiscard]] bool isBordered() const { return m_bordered; }
    void setBordered(bool on);
    // 1 on, 0 off.
    [[nodiscard]] int state() const { return isChecked() ? 1 : 0; }
    void setState(int state);
    [[nodiscard]] QString Title() const { return text(); }
    void setTitle(const QString &title) { setText(title); }
    void setImage(const QImage &image);

    // The desktop font at the small size the native kit gives controls in header bars.
    [[nodiscard]] static double smallSystemFontSize();
    [[nodiscard]] static QFont systemFontOfSize(double points);

protected:
    virtual void Event_Action() {}
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bezelStyle = 0;
    int m_buttonType = kMomentaryPushInButton;
    bool m_borderOnlyInside = false;
    bool m_bordered = true;
};

} // namespace platform
