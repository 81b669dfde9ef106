// XMLContainer: the viewer of the XML source view: the clip viewer pane keeps one as its XML
// viewer and shows it in the source view, and in the clip view for the clip types without a
// structured viewer (unknown, custom menus and menu sets, old custom functions).
//
// It holds the source view (made by clipContainerViews::newSourceView) one point wider than
// itself and one point to the left, all edges locked, and binds that view to the pane when it
// makes it, so the view reads and writes the pane's clip before any text is loaded. Render and
// Reset are one call each to the view; the container keeps no state about the text.
//
// 730 x 522 points as made, hidden, all four edges locked; made with the pane and kept for the
// pane's life. Main thread only.
#pragma once

#include "toolkit/ContainerControl.h"

#include <QPointer>

class clipContainer;
class QBSourceView;

class XMLContainer : public toolkit::ContainerControl {
public:
    static constexpr int kDesignWidth = 730;
    static constexpr int kDesignHeight = 522;

    // A child of the pane, hidden; parentContainer := pane, and the source view bound to it.
    explicit XMLContainer(clipContainer *pane);
    ~XMLContainer() override;

    // Loads the pane's clip into the source view (the view keeps its text without a clip).
    virtual void Render();
    // Clears the source view's undo history.
    virtual void Reset();

    [[nodiscard]] QBSourceView *sourceViewerControl() const { return m_view; }

    QPointer<clipContainer> parentContainer; // the pane (it owns this container)

private:
    QBSourceView *m_view; // its control is a child widget of this container, which deletes it
};
