#include "toolkit/PopupMenu.h"

#include "toolkit/Application.h"

namespace toolkit {

PopupMenu::PopupMenu(QWidget *parent)
    : QComboBox(RectControl::hostFor(parent))
    , RectControl(this)
{
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this] { Application::runGuarded([this] { Event_Change(); }); });
}

PopupMenu::~PopupMenu() = default;

void PopupMenu::AddRow(const QString &text)
{
    InsertRow(count(), text);
}

void PopupMenu::AddRows(const QStringList &texts)
{
    for (const QString &text : texts)
        AddRow(text);
}

void PopupMenu::InsertRow(int index, const QString &text)
{
    index = std::clamp(index, 0, count());
    // Qt chooses the first row of an empty menu by itself; the toolkit leaves the choice to code.
    const bool wasEmpty = count() == 0;
    if (wasEmpty)
        blockSignals(true);
    if (text == QLatin1String("-"))
        insertSeparator(index);
    else
        insertItem(index, text);
    if (wasEmpty) {
        setCurrentIndex(-1);
        blockSignals(false);
    }
}

void PopupMenu::RemoveRow(int index)
{
    if (index >= 0 && index < count())
        removeItem(index);
}

QString PopupMenu::List(int index) const
{
    // A separator reads as the "-" it was added as.
    if (index >= 0 && index < count() && itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
        return QStringLiteral("-");
    return itemText(index);
}

} // namespace toolkit
