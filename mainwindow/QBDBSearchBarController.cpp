/*
 * Builds the four scope buttons of the bar over the history and the snippets and switches between
 * them. The base class calls toggleFor for a click on a button that is off.
 */
#include "mainwindow/QBDBSearchBarController.h"

#include "strings/LocStrings.h"

QBDBSearchBarController::QBDBSearchBarController(QWidget *parent) : QBSearchBar(parent, 350)
{
    // This scope has to be added first: opening turns on the first one added and sets searchField
    // to 1, its code.
    m_entireClipButton = addScopeButton(56, 80, 1, locQBBrowser::kSearchEntireClip);
    m_windowButton = addScopeButton(138, 65, 2, locQBBrowser::kSearchWindow);
    addSearchLabel(5);
    m_contentsButton = addScopeButton(205, 70, 3, locQBBrowser::kSearchContents);
    m_commentsButton = addScopeButton(277, 70, 4, locQBBrowser::kSearchComment);
    addKindPopup(416);
    addKindLabel(359);
}

QBDBSearchBarController::~QBDBSearchBarController() = default;

void QBDBSearchBarController::toggleBrowserButton(QBSearchBarRecessedButton &button)
{
    for (QBSearchBarRecessedButton *scope : {m_entireClipButton, m_windowButton, m_contentsButton, m_commentsButton})
        scope->setState(false);
    button.setState(true);
}

void QBDBSearchBarController::toggleFor(QBSearchBarRecessedButton &clicked)
{
    toggleBrowserButton(clicked);
}
