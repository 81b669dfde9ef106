/*
 * Turns a list of shared items into the entries of a QMenu and routes a chosen entry back to its
 * item. presentIn ties a QMenu to this menu and fills it at once; while the model lives, each
 * later aboutToShow runs prepareToOpen, then fill. Submenus take the same path through presentIn,
 * so one filling walks down the whole tree, which must therefore hold no cycle.
 */
#include "platform/NativeMenu.h"

#include "toolkit/Application.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

namespace platform {

NativeMenu::NativeMenu(const QString &title)
    : m_title(title)
{
}

NativeMenu::~NativeMenu() = default;

void NativeMenu::addItem(std::shared_ptr<NativeMenuItem> item)
{
    // Dropping null here lets fill dereference each entry without a test.
    if (item)
        m_items.append(std::move(item));
}

NativeMenuItem *NativeMenu::item(int index) const
{
    return m_items.value(index).get();
}

void NativeMenu::fill(QMenu &qmenu)
{
    qmenu.clear();
    // The submenus of the last filling go with it (QMenu::clear leaves them as children).
    for (QMenu *old : qmenu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    for (const std::shared_ptr<NativeMenuItem> &entry : std::as_const(m_items)) {
        if (entry->isSeparatorItem()) {
            qmenu.addSeparator();
            continue;
        }
        // An entry with a submenu takes only title, enabled flag and image; its key, state and
        // Action are not used. The QMenu is new at each filling, so presentIn connects to it just
        // once.
        if (const std::shared_ptr<NativeMenu> sub = entry->submenu()) {
            QMenu *subQMenu = qmenu.addMenu(entry->Title());
            subQMenu->setEnabled(entry->Enabled());
            if (!entry->image().isNull())
                subQMenu->setIcon(QIcon(QPixmap::fromImage(entry->image())));
            sub->presentIn(*subQMenu);
            continue;
        }
        // A note in the key's place stands where the menu shows keys (after a tab), and the key
        // is not offered.
        const QString note = entry->keyNote();
        QAction *action = qmenu.addAction(note.isEmpty() ? entry->Title() : entry->Title() + u'\t' + note);
        action->setEnabled(entry->Enabled());
        action->setToolTip(entry->ToolTip());
        if (note.isEmpty())
            action->setShortcut(entry->shortcut());
        if (entry->state() != 0) {
            action->setCheckable(true);
            action->setChecked(true); // mixed shows as checked: a QAction has two states
        }
        if (!entry->image().isNull())
            action->setIcon(QIcon(QPixmap::fromImage(entry->image())));
        QPointer<NativeMenuItem> chosen = entry.get();
        QObject::connect(action, &QAction::triggered, action, [chosen] {
            toolkit::Application::runGuarded([chosen] {
                if (chosen)
                    chosen->raiseAction();
            });
        });
    }
    // QMenu hides the tooltips of its actions by default; without this the texts set above would
    // not show.
    qmenu.setToolTipsVisible(true);
}

// Call this once per QMenu: a second call adds a second connection, and each opening would then
// fill twice.
void NativeMenu::presentIn(QMenu &qmenu)
{
    QPointer<NativeMenu> self = this;
    QObject::connect(&qmenu, &QMenu::aboutToShow, &qmenu, [self, menu = &qmenu] {
        toolkit::Application::runGuarded([&] {
            if (!self)
                return;
            self->prepareToOpen();
            self->fill(*menu);
        });
    });
    fill(qmenu);
}

} // namespace platform
