#include "toolkit/TabPanel.h"

#include "toolkit/Application.h"

namespace toolkit {

TabPanel::TabPanel(QWidget *parent)
    : QTabWidget(RectControl::hostFor(parent))
    , RectControl(this)
{
    setDocumentMode(false);
    // Adding the first page makes it current; Change speaks of the changes after the panel opened.
    QObject::connect(this, &QTabWidget::currentChanged, this, [this] {
        if (isOpen())
            Application::runGuarded([this] { Event_Change(); });
    });
}

TabPanel::~TabPanel() = default;

int TabPanel::Append(const QString &caption)
{
    auto *pageWidget = new QWidget;
    pageWidget->setObjectName(QStringLiteral("page%1").arg(count()));
    return addTab(pageWidget, caption);
}

} // namespace toolkit
