// StatusItem: an item in the desktop's status bar (the system tray on Linux): an image (and one
// for while it is highlighted), a tooltip, an enabled flag, a highlight mode, the mouse events
// that send its action, and the menu that a click opens.
//
// Placing the item (CreateItem) asks the installed StatusBar; where the desktop has no status bar
// (no tray, the offscreen platform) it answers false and the item, with its menu, lives on as a
// model: everything set on it is kept, and its menu works as any NativeMenu. A placed item leaves
// the status bar when it goes. Main thread only.
#pragma once

#include "platform/NativeMenu.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class StatusItem : public QObject {
    Q_OBJECT
public:
    static constexpr double kVariableLength = -1;

    StatusItem();
    ~StatusItem() override;

    // Whether the desktop offers a status bar now.
    [[nodiscard]] static bool Available();
    // Places the item in the status bar with that length (kVariableLength: as wide as its image);
    // false when there is no status bar or the item could not be placed.
    bool CreateItem(double length = kVariableLength);
    [[nodiscard]] bool isPlaced() const { return m_placed; }
    [[nodiscard]] double length() const { return m_length; }

    [[nodiscard]] std::shared_ptr<NativeMenu> menu() const { return m_menu; }
    void setMenu(std::shared_ptr<NativeMenu> menu);
    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage &image);
    [[nodiscard]] QImage alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QImage &image);
    [[nodiscard]] QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &text);
    [[nodiscard]] bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    [[nodiscard]] bool highlightMode() const { return m_highlightMode; }
    void setHighlightMode(bool on);
    [[nodiscard]] int actionMask() const { return m_actionMask; }
    void setActionMask(int mask);

signals:
    void changed();

private:
    std::shared_ptr<NativeMenu> m_menu;
    QImage m_image;
    QImage m_alternateImage;
    QString m_toolTip;
    bool m_enabled = true;
    bool m_highlightMode = false;
    int m_actionMask = 0;
    double m_length = kVariableLength;
    bool m_placed = false;
};

} // namespace platform
