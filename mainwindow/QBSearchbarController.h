// QBSearchbarController: the strip, 25 points high, that lies across the top of the main
// window's panes while a search is active: it holds the two search-scope bars on top of each
// other and shows one of them, the clip-file bar (fileSearch) for a clip-file folder and the
// database bar (dbSearch) for every other source. Both bars hand their (class, field) pairs to
// the one click handler. Transparent; 840 x 25, stretching with its window.
#pragma once

#include "mainwindow/QBDBSearchBarController.h"
#include "mainwindow/QBFileSearchBarController.h"

class QBSearchbarController : public toolkit::ContainerControl {
public:
    using clickDelegate = QBSearchBar::clickDelegate;

    explicit QBSearchbarController(QWidget *parent = nullptr);
    ~QBSearchbarController() override;

    [[nodiscard]] QBFileSearchBarController *fileSearch() const { return m_fileSearch; }
    [[nodiscard]] QBDBSearchBarController *dbSearch() const { return m_dbSearch; }

    // Kind 1 (a clip-file folder) shows fileSearch, any other dbSearch; then resets both bars,
    // which keep their choices.
    void reset(int kind);
    // The handler of both bars, replacing theirs.
    void setClickHandler(const clickDelegate &handler);

private:
    QBFileSearchBarController *m_fileSearch = nullptr; // owned (Qt child)
    QBDBSearchBarController *m_dbSearch = nullptr;     // owned (Qt child)
};
