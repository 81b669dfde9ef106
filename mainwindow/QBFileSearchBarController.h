// QBFileSearchBarController: the search-scope bar over the clip files: "Browser" (field 1, the
// whole clips folder) or "This Folder" (field 2, the folder selected in the browser), and the
// kind of clip. See QBSearchBar.
#pragma once

#include "mainwindow/QBSearchBar.h"

class QBFileSearchBarController : public QBSearchBar {
public:
    explicit QBFileSearchBarController(QWidget *parent = nullptr);
    ~QBFileSearchBarController() override;

    [[nodiscard]] QBSearchBarRecessedButton *browserButton() const { return m_browserButton; }
    [[nodiscard]] QBSearchBarRecessedButton *thisFolderButton() const { return m_thisFolderButton; }

    // Switches both buttons: with one of the two on, the other one ends up on.
    void toggleBrowserButton();

protected:
    void toggleFor(QBSearchBarRecessedButton &clicked) override;

private:
    QBSearchBarRecessedButton *m_browserButton = nullptr;    // owned (Qt child)
    QBSearchBarRecessedButton *m_thisFolderButton = nullptr; // owned (Qt child)
};
