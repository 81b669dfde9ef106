/*
 * Holds only the out-of-line destructor of the menu item class.
 */
#include "ui/QBStatusMenuItem.h"

QBStatusMenuItem::~QBStatusMenuItem() = default;
