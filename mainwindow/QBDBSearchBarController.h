// QBDBSearchBarController: the search-scope bar over the history and the snippets: "Entire Clip"
// (field 1), "Window" (2, the clip's source window), "Contents" (3) or "Comment" (4), and the kind
// of clip. See QBSearchBar.
#pragma once

#include "mainwindow/QBSearchBar.h"

class QBDBSearchBarController : public QBSearchBar {
public:
    explicit QBDBSearchBarController(QWidget *parent = nullptr);
    ~QBDBSearchBarController() override;

    [[nodiscard]] QBSearchBarRecessedButton *EntireClipButton() const { return m_entireClipButton; }
    [[nodiscard]] QBSearchBarRecessedButton *windowButton() const { return m_windowButton; }
    [[nodiscard]] QBSearchBarRecessedButton *contentsButton() const { return m_contentsButton; }
    [[nodiscard]] QBSearchBarRecessedButton *commentsButton() const { return m_commentsButton; }

    // Turns the four scope buttons off, in order, then the given one on.
    void toggleBrowserButton(QBSearchBarRecessedButton &button);

protected:
    void toggleFor(QBSearchBarRecessedButton &clicked) override;

private:
    QBSearchBarRecessedButton *m_entireClipButton = nullptr; // owned (Qt child)
    QBSearchBarRecessedButton *m_windowButton = nullptr;     // owned (Qt child)
    QBSearchBarRecessedButton *m_contentsButton = nullptr;   // owned (Qt child)
    QBSearchBarRecessedButton *m_commentsButton = nullptr;   // owned (Qt child)
};
