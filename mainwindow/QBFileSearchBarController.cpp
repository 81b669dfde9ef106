#include "mainwindow/QBFileSearchBarController.h"

#include "strings/LocStrings.h"

QBFileSearchBarController::QBFileSearchBarController(QWidget *parent) : QBSearchBar(parent, 190)
{
    // In the order of creation: the scope buttons, the labels and the popup as they lie.
    m_browserButton = addScopeButton(56, 55, 1, locQBBrowser::kSearchBrowser);
    m_thisFolderButton = addScopeButton(113, 75, 2, locQBBrowser::kSearchThisFolder);
    addSearchLabel(5);
    addKindPopup(242);
    addKindLabel(190);
}

QBFileSearchBarController::~QBFileSearchBarController() = default;

void QBFileSearchBarController::toggleBrowserButton()
{
    m_browserButton->setState(!m_browserButton->state());
    m_thisFolderButton->setState(!m_thisFolderButton->state());
}

void QBFileSearchBarController::toggleFor(QBSearchBarRecessedButton &)
{
    toggleBrowserButton();
}
