/*
 * Builds the main window's clip-list panes by source type, each pane owning one list that it
 * stretches to its own size. A single template wraps the three list classes, so they differ only
 * in list type and column-width preference name. Source types it doesn't know pass down to
 * whichever factory was set before.
 */
#include "browser/ClipListPanes.h"

#include "browser/QBFileClipListBox.h"
#include "browser/QBHistoryClipListBox.h"
#include "browser/QBSnippetsClipListBox.h"

#include <QResizeEvent>
#include <type_traits>

namespace {

template <class List>
class ListPane : public QBClipListPane {
public:
    ListPane(const QString &widthsPrefName, QWidget *parent)
        : QBClipListPane(parent)
        , m_list(new List(this))
    {
        m_list->setName(QStringLiteral("theQBClipListBox"));
        m_list->columnWidthPrefsName = widthsPrefName;
        m_list->setLocks(true, true, true, true);
        setBounds(0, 0, 300, 300);
        m_list->setBounds(0, 0, 300, 300);
    }
    QBClipListBox *list() const override { return m_list; }
    // Only the clip-file list runs a search that outlives its loads.
    void spotlightKill() override
    {
        // Decided at compile time per list type: the discarded branch is not instantiated, so the
        // other list classes need no spotlightKill of their own.
        if constexpr (std::is_same_v<List, QBFileClipListBox>)
            m_list->spotlightKill();
    }

protected:
    // The list fills the pane, whatever size the pane had when it was placed.
    void resizeEvent(QResizeEvent *event) override
    {
        QBClipListPane::resizeEvent(event);
        m_list->setBounds(0, 0, width(), height());
    }

private:
    List *m_list; // child
};

} // namespace

namespace ClipListPanes {

MainWindowPanes::ClipListFactory install()
{
    // The lambda must exist before the call can return the old factory, so both share this heap
    // slot, filled by the assignment once the call returns.
    auto previous = std::make_shared<MainWindowPanes::ClipListFactory>();
    *previous = MainWindowPanes::setClipListFactory([previous](int sourceType, QWidget *parent) -> QBClipListPane * {
        switch (sourceType) {
        case 1:
            return new ListPane<QBFileClipListBox>(QStringLiteral("ClipList_Files"), parent);
        case 2:
            return new ListPane<QBHistoryClipListBox>(QStringLiteral("ClipList_HistoryColumnWidths"), parent);
        case 3:
            return new ListPane<QBSnippetsClipListBox>(QStringLiteral("ClipList_SnippetsColumnWidths"), parent);
        default:
            return *previous ? (*previous)(sourceType, parent) : MainWindowPanes::newStandInClipListPane(sourceType, parent);
        }
    });
    return *previous;
}

} // namespace ClipListPanes
