#include "mainwindow/QBSession.h"

#include "clips/QBFileClip.h"
#include "clips/QBFileHandler.h"
#include "clips/QBHistoryClip.h"
#include "clips/QBSnippetsClip.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBMenuTools.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"

namespace QBSession {

namespace {

struct State {
    QList<UIListBoxSourcePtr> sessionList;
    qint64 currentIndex = -1;
    OpenDelegate open; // empty: the main window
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
// stored row holds its clip's XML, so a clip read back without a document is a row that is gone.
bool isGone(const std::shared_ptr<QBClip> &stored)
{
    return !stored || stored->clipBoard().documentElement().isNull();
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
    if (!stored && !clip->clipBoard().documentElement().isNull()) {
        // Written in growing pieces, the bytes have up to as much room again unused; the entry
        // keeps them for as long as the history holds it, so the room goes.
        QByteArray xml = clip->clipBoardAsClipBoardUtf8();
        xml.squeeze();
        keepXmlOf(clip, QVariant(std::move(xml)));
    }
    clip->setClipboard(std::optional<toolkit::XmlDocument>(toolkit::XmlDocument()), false);
    clip->releaseMadeForShowing();
}

bool open(qint64 index)
{
    State &s = state();
    if (index < 0 || index >= s.sessionList.size())
        return true;
    const std::shared_ptr<QBClip> clip = clipOf(s.sessionList.at(index));
    if (!clip)
        return true;
    bool shown = false;
    if (auto file = std::dynamic_pointer_cast<QBFileClip>(clip)) {
        if (!file->theFile.exists())
            return false;
        QBFileHandler::openClip(file->theFile, [&shown](const std::shared_ptr<QBClip> &c) { shown = show(c); }, nullptr);
    } else if (auto history = std::dynamic_pointer_cast<QBHistoryClip>(clip)) {
        const QBHistoryClipPtr stored = QBHistory::getClipAsHistoryClip(history->id);
        if (isGone(stored))
            return false;
        shown = show(stored);
    } else if (auto snippet = std::dynamic_pointer_cast<QBSnippetsClip>(clip)) {
        const QBSnippetsClipPtr stored = QBSnippets::getClipAsSnippetsClip(snippet->id);
        if (isGone(stored))
            return false;
        shown = show(stored);
    } else {
        // Parsed again from the text its entry keeps (none for a clip left with no document);
        // the clip holds it again, so its entries need not.
        const std::shared_ptr<toolkit::Dictionary> &info = s.sessionList.at(index)->extendedInfo;
        if (info->hasKey(kXml) && clip->clipBoard().documentElement().isNull()
            && !clip->setClipboardUtf8(info->value(kXml).toByteArray(), false)
            && clip->clipBoard().documentElement().isNull())
            return false;
        keepXmlOf(clip, QVariant());
        clip->setIsDirty(false);
        shown = show(clip);
    }
    // The viewer kept its clip (the user cancelled leaving a changed one): the walk ends here,
    // and the current entry stays the one shown.
    if (!shown)
        return true;
    s.currentIndex = index;
    QBMenuTools::EnableToolbarItem(0, isPrevious());
    QBMenuTools::EnableToolbarItem(1, isNext());
    return true;
}

void openNext()
{
    if (state().currentIndex == -1)
        return;
    for (qint64 i = state().currentIndex + 1;; ++i) {
        if (open(i))
            return;
    }
}

void openPrevious()
{
    if (state().currentIndex == -1)
        return;
    for (qint64 i = state().currentIndex - 1;; --i) {
        if (open(i))
            return;
    }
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
}

} // namespace QBSession
