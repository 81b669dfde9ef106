/*
 * Keeps menu handlers and enabling handlers on the level objects themselves, in a child object
 * made by the first binding. Lookups and removals do not create that child, so a level without
 * bindings answers an empty handler and a count of 0. Item names are folded both when stored and
 * when looked up.
 */
#include "toolkit/MenuHandlers.h"

#include <QHash>

namespace toolkit {

namespace {

// The bindings of one level, kept as a child object so they die with the level.
class Bindings : public QObject {
public:
    explicit Bindings(QObject *level) : QObject(level) { setObjectName(QStringLiteral("qb_menuHandlers")); }
    QHash<QString, MenuHandler> handlers; // by item name folded to lower case
    EnableMenuItemsHandler enabler;
};

QString foldedName(const QString &name)
{
    return name.toCaseFolded();
}

// Bindings has no Q_OBJECT, so qobject_cast could not tell it from a plain QObject and the
// dynamic_cast is needed. The child list hands out non-const pointers, which lets a const level
// yield changeable bindings.
Bindings *bindingsOf(const QObject *level)
{
    if (!level)
        return nullptr;
    for (QObject *child : level->children()) {
        if (auto *b = dynamic_cast<Bindings *>(child))
            return b;
    }
    return nullptr;
}

Bindings *bindingsFor(QObject *level)
{
    if (Bindings *b = bindingsOf(level))
        return b;
    return new Bindings(level);
}

} // namespace

void MenuHandlers::bind(QObject *level, const QString &itemName, MenuHandler handler)
{
    if (!level || !handler || itemName.isEmpty())
        return;
    bindingsFor(level)->handlers.insert(foldedName(itemName), std::move(handler));
}

void MenuHandlers::unbind(QObject *level, const QString &itemName)
{
    if (Bindings *b = bindingsOf(level))
        b->handlers.remove(foldedName(itemName));
}

MenuHandler MenuHandlers::handler(const QObject *level, const QString &itemName)
{
    if (Bindings *b = bindingsOf(level))
        return b->handlers.value(foldedName(itemName));
    return {};
}

int MenuHandlers::count(const QObject *level)
{
    const Bindings *b = bindingsOf(level);
    return b ? int(b->handlers.size()) : 0;
}

void MenuHandlers::setEnableMenuItems(QObject *level, EnableMenuItemsHandler handler)
{
    if (!level)
        return;
    // Clearing goes through bindingsOf, so it does not make a Bindings child merely to store
    // nothing.
    if (!handler) {
        if (Bindings *b = bindingsOf(level))
            b->enabler = {};
        return;
    }
    bindingsFor(level)->enabler = std::move(handler);
}

EnableMenuItemsHandler MenuHandlers::enableMenuItems(const QObject *level)
{
    if (Bindings *b = bindingsOf(level))
        return b->enabler;
    return {};
}

} // namespace toolkit
