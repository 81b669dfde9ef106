/*
 * Answers whether the general pasteboard has changed and whether it holds a watched type, and
 * keeps the last known source name. The change test overwrites the module state on every call, so
 * asking it is itself a state change, while the availability tests only look.
 */
#include "clipboard/ClipToolsPasteboard.h"

#include "clipboard/FileMakerLink.h"
#include "platform/Cocoa.h"
#include "platform/Pasteboard.h"

namespace ClipTools {

const QStringList &watchedFlavours()
{
    static const QStringList flavours{
        QStringLiteral("XMLO"), QStringLiteral("XMTB"), QStringLiteral("XMFD"), QStringLiteral("XMSC"),
        QStringLiteral("XMSS"), QStringLiteral("XMFN"), QStringLiteral("XML2"), QStringLiteral("dyn.ah62d4rv4gk8u"),
        QStringLiteral("XMTH"), QStringLiteral("dyn.agk8u"), QStringLiteral("XMVL"), QStringLiteral("utxt")};
    return flavours;
}

bool ClipboardChanged(bool byHistory)
{
    // Both remembered values are compared before or as they are overwritten. With count 7 last
    // seen by kind true, a call of kind false at 7 answers true because the kind differs; a second
    // one at 7 answers false.
    const qint64 previousCount = lastClipboardChangeCount;
    const bool kindChanged = byHistory != islastChangedByHistory;
    islastChangedByHistory = byHistory;

    // The class and selectors never change: look them up once (this runs every second).
    static const qint64 pasteboardClass = Cocoa::ClassRef(QStringLiteral("NSPasteboard"));
    static const qint64 generalPasteboard = Cocoa::Selector(QStringLiteral("generalPasteboard"));
    static const qint64 changeCount = Cocoa::Selector(QStringLiteral("changeCount"));
    const qint64 count = Cocoa::SendMessage(Cocoa::SendMessage(pasteboardClass, generalPasteboard), changeCount);
    lastClipboardChangeCount = count;

    return kindChanged || count != previousCount;
}

bool isClipAvailable()
{
    for (const QString &type : watchedFlavours()) {
        if (isFlavorAvailable(type))
            return true;
    }
    return false;
}

bool isFlavorAvailable(const QString &type)
{
    return platform::Pasteboard::general().hasData(type);
}

void updateClipboardInfo()
{
    const QString name = FileMakerLink::instance().contextFileName();
    if (!name.isEmpty())
        WindowName = name;
}

} // namespace ClipTools
