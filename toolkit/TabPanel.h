// TabPanel: pages of controls behind tabs. Controls are made on a page (page(i) as their parent);
// their TabPanelIndex is that page and their Parent the panel. Value is the page shown; Change
// follows every change of it after the panel opened, by a click on a tab or by code.
#pragma once

#include "toolkit/RectControl.h"

#include <QTabWidget>

namespace toolkit {

class TabPanel : public QTabWidget, public RectControl {
public:
    explicit TabPanel(QWidget *parent = nullptr);
    ~TabPanel() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::TabPanel; }

    // Adds a page with that tab caption; answers its index.
    int Append(const QString &caption);
    [[nodiscard]] int PanelCount() const { return count(); }
    [[nodiscard]] QWidget *page(int index) const { return QTabWidget::widget(index); }
    [[nodiscard]] QString Caption(int index) const { return tabText(index); }
    void setCaption(int index, const QString &caption) { setTabText(index, caption); }
    [[nodiscard]] int Value() const { return currentIndex(); }
    void setValue(int index) { setCurrentIndex(index); }

protected:
    virtual void Event_Change() {}
};

} // namespace toolkit
