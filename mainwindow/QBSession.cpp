#include "mainwindow/QBSession.h"

#include "clips/QBClipOpening.h"
#include "clips/QBFileClip.h"
#include "clips/QBFileHandler.h"
#include "clips/QBHistoryClip.h"
#include "clips/QBSnippetsClip.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBMenuTools.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "toolkit/Memory.h"

namespace QBSession {

namespace {

struct State {
    QList<UIListBoxSourcePtr> sessionList;
    qint64 currentIndex = -1;
    OpenDelegate open; // empty: the main window
    // The entry being read (QBClipOpening's open and the entry's index): Back and Forward
    // pressed again meanwhile walk on from it, not from the entry shown.
    quint64 pendingOpen = 0;
    qint64 pendingIndex = -1;
};

State &state()
{
    static State s;
    return s;
}

// The entry's key of the XML of a clip without a store, kept while it is not shown.
const QString kXml = QStringLiteral("xml");

UIListBoxSourcePtr newEntry(const std::shared_ptr<QBClip> &clip)
{
    auto entry = std::make_shared<UIListBoxSource>(clip->clipClass());
    entry->extendedInfo = std::make_shared<toolkit::Dictionary>();
    entry->extendedInfo->setValue(QStringLiteral("clip"), QVariant::fromValue(clip));
    return entry;
}

// The stores answer a row that is gone with a new empty clip of that id, never with none; every
// stored row holds its clip's XML, so a clip read back without a document is a row that is gone,
// unless the row's XML was there and could not be read (the clip says why when it is shown).
bool isGone(const std::shared_ptr<QBClip> &stored)
{
    return !stored || (stored->clipBoard().documentElement().isNull() && !stored->isUnreadable());
}

// Every entry of the clip keeps the XML (an invalid one: none).
void keepXmlOf(const std::shared_ptr<QBClip> &clip, const QVariant &xml)
{
    for (const UIListBoxSourcePtr &entry : std::as_const(state().sessionList)) {
        if (clipOf(entry) != clip)
            continue;
        if (xml.isValid())
            entry->extendedInfo->setValue(kXml, xml);
        else
            entry->extendedInfo->remove(kXml);
    }
}

bool show(const std::shared_ptr<QBClip> &clip)
{
    if (const OpenDelegate open = state().open)
        return open(clip);
    return MainWindow::instance().OpenClipfromSession(clip);
}

} // namespace

const QList<UIListBoxSourcePtr> &sessionList()
{
    return state().sessionList;
}

qint64 currentIndex()
{
    return state().currentIndex;
}

std::shared_ptr<QBClip> clipOf(const UIListBoxSourcePtr &entry)
{
    if (!entry || !entry->extendedInfo || !entry->extendedInfo->hasKey(QStringLiteral("clip")))
        return {};
    return entry->extendedInfo->value(QStringLiteral("clip")).value<std::shared_ptr<QBClip>>();
}

void append(const std::shared_ptr<QBClip> &clip)
{
    if (!clip)
        return;
    State &s = state();
    const UIListBoxSourcePtr entry = newEntry(clip);
    if (s.currentIndex < s.sessionList.size() - 1)
        s.sessionList.resize(s.currentIndex + 1);
    s.sessionList.append(entry);
    s.currentIndex = s.sessionList.size() - 1;
}

void update(const std::shared_ptr<QBClip> &clip)
{
    State &s = state();
    if (!clip || s.currentIndex == -1 || s.currentIndex >= s.sessionList.size())
        return;
    // A stored clip is read again from its store when its entry is opened, so its parsed
    // document need not be kept meanwhile. Any other clip keeps its XML as text, a fraction of
    // its parsed tree, which open parses again; every entry of the clip holds it. Whatever clip
    // it is, showing it again indents and analyses it again: the indented text and the objects
    // of the last showing go now (a big clip's are several times its XML).
    s.sessionList[s.currentIndex] = newEntry(clip);
    const bool stored = std::dynamic_pointer_cast<QBFileClip>(clip) || std::dynamic_pointer_cast<QBHistoryClip>(clip)
                        || std::dynamic_pointer_cast<QBSnippetsClip>(clip);
    if (stored) {
        // Read again whole from its store too: the entry keeps the clip for where it is stored,
        // not for what it held (a big script's summary is megabytes, and every open of it adds
        // an entry).
        clip->clipInfo = QString();
        clip->clipPreview = QImage();
    }
    if (!stored && !clip->clipBoard().documentElement().isNull()) {
        // Written in growing pieces, the bytes have up to as much room again unused; the entry
        // keeps them for as long as the history holds it, so the room goes.
        QByteArray xml = clip->clipBoardAsClipBoardUtf8();
        xml.squeeze();
        keepXmlOf(clip, QVariant(std::move(xml)));
    }
    // A big document takes some milliseconds to free: it goes after this turn of the event loop
    // (with the clip's objects, which hold it too), as the next clip is shown.
    toolkit::releaseLater(std::make_shared<toolkit::XmlDocument>(clip->clipBoard()));
    clip->setClipboard(std::optional<toolkit::XmlDocument>(toolkit::XmlDocument()), false);
    clip->releaseMadeForShowing();
}

namespace {

// -- opening an entry

// An entry is read as QBClipOpening reads (a big clip between events) and then shown. When its
// clip turns out gone, the walk goes on in its direction (step +1 or -1; 0: no walk): at once
// when the read was done before openEntry returned (its answer, false, tells the caller's walk),
// from the read's end otherwise.
struct EntryOpen {
    qint64 index = -1;
    int step = 0;
    bool returned = false; // openEntry has returned: the walk is the read's to go on with
    bool gone = false;     // found gone before it returned
};

bool openEntry(qint64 index, int step);

void walk(qint64 from, int step)
{
    for (qint64 i = from + step;; i += step) {
        if (openEntry(i, step))
            return;
    }
}

void entryGone(const std::shared_ptr<EntryOpen> &open)
{
    if (!open->returned)
        open->gone = true;
    else if (open->step != 0)
        walk(open->index, open->step);
}

void entryRead(const std::shared_ptr<EntryOpen> &open, const std::shared_ptr<QBClip> &clip)
{
    // The viewer kept its clip (the user cancelled leaving a changed one): the walk ends here,
    // and the current entry stays the one shown.
    if (!show(clip))
        return;
    State &s = state();
    if (open->index < s.sessionList.size())
        s.currentIndex = open->index;
    QBMenuTools::EnableToolbarItem(0, isPrevious());
    QBMenuTools::EnableToolbarItem(1, isNext());
}

// What reads the entry's clip on the opening's thread.
QBClipOpening::Read readerOf(const UIListBoxSourcePtr &entry, const std::shared_ptr<QBClip> &clip,
                             const std::shared_ptr<EntryOpen> &open)
{
    using Then = QBClipOpening::Then;
    if (auto history = std::dynamic_pointer_cast<QBHistoryClip>(clip)) {
        return [open, id = history->id]() -> Then {
            std::shared_ptr<QBClip> stored = QBHistory::getClipAsHistoryClip(id);
            return [open, stored] { isGone(stored) ? entryGone(open) : entryRead(open, stored); };
        };
    }
    if (auto snippet = std::dynamic_pointer_cast<QBSnippetsClip>(clip)) {
        return [open, id = snippet->id]() -> Then {
            std::shared_ptr<QBClip> stored = QBSnippets::getClipAsSnippetsClip(id);
            return [open, stored] { isGone(stored) ? entryGone(open) : entryRead(open, stored); };
        };
    }
    // Parsed again from the text its entry keeps (none for a clip left with no document); the
    // clip holds it again, so its entries need not.
    const std::shared_ptr<toolkit::Dictionary> &info = entry->extendedInfo;
    const QByteArray xml = info->hasKey(kXml) ? info->value(kXml).toByteArray() : QByteArray();
    const bool parse = info->hasKey(kXml) && clip->clipBoard().documentElement().isNull();
    return [open, clip, xml, parse]() -> Then {
        if (parse && !clip->setClipboardUtf8(xml, false) && clip->clipBoard().documentElement().isNull()
            && !clip->isUnreadable())
            return [open] { entryGone(open); };
        return [open, clip] {
            keepXmlOf(clip, QVariant());
            clip->setIsDirty(false);
            entryRead(open, clip);
        };
    };
}

bool openEntry(qint64 index, int step)
{
    State &s = state();
    if (index < 0 || index >= s.sessionList.size())
        return true;
    const UIListBoxSourcePtr entry = s.sessionList.at(index);
    const std::shared_ptr<QBClip> clip = clipOf(entry);
    if (!clip)
        return true;
    auto open = std::make_shared<EntryOpen>();
    open->index = index;
    open->step = step;
    if (auto file = std::dynamic_pointer_cast<QBFileClip>(clip)) {
        if (!file->theFile.exists())
            return false;
        // Read again from its file; one that no longer reads says so, and the walk ends there.
        QBFileHandler::openClip(file->theFile, [open](const std::shared_ptr<QBClip> &read) { entryRead(open, read); },
                                nullptr);
    } else {
        QBClipOpening::start(nullptr, readerOf(entry, clip, open));
    }
    if (const quint64 number = QBClipOpening::underWay()) {
        s.pendingOpen = number;
        s.pendingIndex = index;
    }
    open->returned = true;
    return !open->gone;
}

// Where Back and Forward walk from: the entry being read, else the one shown.
qint64 walkStart()
{
    const State &s = state();
    return QBClipOpening::isUnderWay(s.pendingOpen) ? s.pendingIndex : s.currentIndex;
}

} // namespace

bool open(qint64 index)
{
    return openEntry(index, 0);
}

void openNext()
{
    if (state().currentIndex == -1)
        return;
    walk(walkStart(), 1);
}

void openPrevious()
{
    if (state().currentIndex == -1)
        return;
    walk(walkStart(), -1);
}

bool isNext()
{
    return state().currentIndex < state().sessionList.size() - 1;
}

bool isPrevious()
{
    return state().currentIndex > 0;
}

OpenDelegate setOpenDelegate(OpenDelegate open)
{
    return std::exchange(state().open, std::move(open));
}

void reset()
{
    state().sessionList.clear();
    state().currentIndex = -1;
    state().pendingOpen = 0;
    state().pendingIndex = -1;
}

} // namespace QBSession
