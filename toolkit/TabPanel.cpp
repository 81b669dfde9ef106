#include "toolkit/TabPanel.h"

#include "toolkit/Application.h"

#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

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
    const int index = addTab(pageWidget, caption);
    placePages();
    return index;
}

QWidget *TabPanel::page(int index)
{
    placePages();
    return QTabWidget::widget(index);
}

void TabPanel::placePages()
{
    if (isVisible())
        return; // a shown panel lays its pages out itself
    auto *stack = findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (!stack)
        return;
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    stack->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this));
    for (int i = 0; i < count(); ++i)
        QTabWidget::widget(i)->setGeometry(stack->contentsRect());
}

} // namespace toolkit
