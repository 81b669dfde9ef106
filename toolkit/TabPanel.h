// TabPanel: pages of controls behind tabs. Controls are made on a page (page(i) as their parent);
// their TabPanelIndex is that page and their Parent the panel. Value is the page shown; Change
// follows every change of it after the panel opened, by a click on a tab or by code.
//
// The pages have their place in the panel before it first shows (Qt lays a tab widget out only
// when it shows): controls put on a page of a hidden panel land where their window coordinates
// say, and their locks keep them there when the panel shows and grows.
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
    // The page, placed in the panel (see above).
    [[nodiscard]] QWidget *page(int index);
    [[nodiscard]] QString Caption(int index) const { return tabText(index); }
    void setCaption(int index, const QString &caption) { setTabText(index, caption); }
    [[nodiscard]] int Value() const { return currentIndex(); }
    void setValue(int index) { setCurrentIndex(index); }

protected:
    virtual void Event_Change() {}

private:
    // Places the pages where the panel's layout will put them, while the panel is hidden.
    void placePages();
};

} // namespace toolkit
