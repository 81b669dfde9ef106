/*
 * Lets one kind of button stand for either a field code or a clip class, with type telling which
 * was set last.
 */
#include "mainwindow/QBSearchBarRecessedButton.h"

QBSearchBarRecessedButton::QBSearchBarRecessedButton(QWidget *parent) : UIRecessedButton(parent) {}

QBSearchBarRecessedButton::~QBSearchBarRecessedButton() = default;

void QBSearchBarRecessedButton::setProperties(int fieldCode, const QString &title, const QString &tooltip)
{
    // clipclass keeps any earlier value, so type has to be read to know which of the two applies.
    type = 1;
    field = fieldCode;
    setTitle(title);
    setToolTip(tooltip);
}

void QBSearchBarRecessedButton::setProperties(const QString &clipClass, const QString &title, const QString &tooltip)
{
    type = 2;
    clipclass = clipClass;
    setTitle(title);
    setToolTip(tooltip);
}
