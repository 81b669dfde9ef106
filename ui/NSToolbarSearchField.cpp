/*
 * Both constructors build the UISearchField base and then call loadMenu; one of them sets a frame
 * first.
 */
#include "ui/NSToolbarSearchField.h"

NSToolbarSearchField::NSToolbarSearchField(double x, double y, double width, double height, const QString &key,
                                           QWidget *parent)
    : UISearchField(parent)
{
    // Fractions are cut off, so a width of 99.9 becomes 99.
    setGeometry(int(x), int(y), int(width), int(height));
    loadMenu(key);
}

NSToolbarSearchField::NSToolbarSearchField(QWidget *parent, const QString &key)
    : UISearchField(parent)
{
    loadMenu(key);
}

NSToolbarSearchField::~NSToolbarSearchField() = default;
