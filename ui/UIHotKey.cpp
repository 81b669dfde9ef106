/*
 * Creates hot keys through a replaceable maker function held in one static slot, so this code
 * needs no knowledge of the service behind it.
 */
#include "ui/UIHotKey.h"

namespace {

UIHotKey::Maker &maker()
{
    static UIHotKey::Maker installed;
    return installed;
}

} // namespace

std::shared_ptr<UIHotKey> UIHotKey::make(int keyCode, const QString &keyName, int modifiers, const QString &signature,
                                         ReleasedDelegate handler, QObject *item)
{
    if (!maker())
        return nullptr;
    return maker()(keyCode, keyName, modifiers, signature, std::move(handler), item);
}

UIHotKey::Maker UIHotKey::setMaker(Maker m)
{
    // Taken out before the slot is overwritten, so the caller can reinstall it later.
    Maker previous = std::move(maker());
    maker() = std::move(m);
    return previous;
}
