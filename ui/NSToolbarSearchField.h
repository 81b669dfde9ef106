// NSToolbarSearchField: the search field of a toolbar: the native field itself (so it can be a
// toolbar item's view) with the search menu, recent searches and delegates of UISearchField. Each
// constructor builds its menu and loads the list stored under its key (empty: none). The main
// window makes one with the key "searchHistory".
#pragma once

#include "ui/UISearchField.h"

class NSToolbarSearchField : public UISearchField {
public:
    // A field with that frame (a toolbar item sets its size later), keeping its recent searches
    // under key.
    NSToolbarSearchField(double x, double y, double width, double height, const QString &key = {},
                         QWidget *parent = nullptr);
    explicit NSToolbarSearchField(QWidget *parent, const QString &key = {});
    ~NSToolbarSearchField() override;
};
