/*
 * Gathers files in short timer slices and can then keep the matches current from folder change
 * reports. Execute fills a list of folders; gatherSlice works through it and passes what it finds
 * to noteFile, which keeps two maps in step: m_files, the files seen with their time and size, and
 * m_results, the matches. folderChanged later feeds the same maps, so a file whose time and size
 * stayed the same is not compared again. m_state decides what a call may do and is read again
 * after an event, since a handler may have changed it.
 */
#include "platform/MetadataQuery.h"

#include "platform/FolderWatcher.h"
#include "toolkit/Application.h"
#include "toolkit/BinaryStream.h"
#include "toolkit/FolderItem.h"
#include "toolkit/RuntimeException.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr int kSliceMs = 8;          // the longest a slice of gathering holds the event loop
constexpr int kFollowLatencyMs = 300; // changes of a burst are reported together

// The largest file whose text is read: a clip file of a 10 MB script is large.
constexpr qint64 kLargestTextBytes = qint64(256) * 1024 * 1024;

// One entry of a folder that the search looks at.
struct FolderEntry {
    QString path;
    bool folder = false; // a folder, or a link to one
    bool link = false;
    QDateTime modified;  // of what the entry leads to
    qint64 size = 0;
};

// The entries of the folder that the search takes: no hidden names, only folders and regular
// files (links to them included; no broken links, pipes, devices or sockets), sorted by name
// (descending when so asked). Paths are in the folder items' lossless name coding, so a name
// that is not UTF-8 is searched too.
QList<FolderEntry> listedEntries(const QString &folder, bool descending = false)
{
    QStringList names;
    (void)toolkit::FolderItem::readEntryNames(folder, names);
    // The gathering walk takes from the end of its lists, so it asks for descending order:
    // appended as c, b, a, the entries come out from a.
    if (descending)
        std::sort(names.begin(), names.end(), std::greater<QString>());
    else
        std::sort(names.begin(), names.end());
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    QList<FolderEntry> entries;
    entries.reserve(names.size());
    for (const QString &name : std::as_const(names)) {
        if (name.startsWith(u'.'))
            continue;
        FolderEntry entry;
        entry.path = prefix + name;
        const QByteArray bytes = toolkit::FolderItem::encodeName(entry.path);
        struct stat st{};
        if (::stat(bytes.constData(), &st) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
            continue;
        entry.folder = S_ISDIR(st.st_mode);
        entry.modified = toolkit::FolderItem::dateOf(st.st_mtim);
        entry.size = entry.folder ? 0 : qint64(st.st_size);
        // stat has followed a link, so lstat tells whether the entry itself is one. Callers use
        // the flag to stay out of linked folders, which could lead back to a parent and make the
        // walk endless.
        struct stat own{};
        entry.link = ::lstat(bytes.constData(), &own) == 0 && S_ISLNK(own.st_mode);
        entries.append(entry);
    }
    return entries;
}

// The modification time and size of what path leads to; an invalid time and 0 when it is gone.
std::pair<QDateTime, qint64> fileFacts(const QString &path)
{
    struct stat st{};
    if (::stat(toolkit::FolderItem::encodeName(path).constData(), &st) != 0)
        return {QDateTime(), 0};
    return {toolkit::FolderItem::dateOf(st.st_mtim), S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size)};
}

// The constructor increments before it reads, so the first query gets 1 and 0 stays free for a
// query string that was not understood.
qint64 &queryCount()
{
    static qint64 count = 0;
    return count;
}

// -- the text content of an XML file --------------------------------------------------------

void appendEntityDecoded(QString &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'&') {
            out.append(c);
            continue;
        }
        const qsizetype semicolon = text.indexOf(u';', i);
        // An ampersand with no semicolon within 12 characters is kept as plain text.
        if (semicolon < 0 || semicolon - i > 12) {
            out.append(c);
            continue;
        }
        const QStringView name = text.mid(i + 1, semicolon - i - 1);
        if (name == u"amp")
            out.append(u'&');
        else if (name == u"lt")
            out.append(u'<');
        else if (name == u"gt")
            out.append(u'>');
        else if (name == u"quot")
            out.append(u'"');
        else if (name == u"apos")
            out.append(u'\'');
        else if (name.startsWith(u'#')) {
            bool ok = false;
            // "&#x41;" reads "41" in base 16 and "&#65;" reads "65" in base 10; both give 65, an
            // A. A number that is malformed, zero or above 0x10FFFF adds nothing to the text.
            const uint code = name.startsWith(u"#x") || name.startsWith(u"#X") ? name.mid(2).toUInt(&ok, 16)
                                                                               : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF)
                out.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1));
        } else {
            out.append(text.mid(i, semicolon - i + 1));
        }
        i = semicolon;
    }
}

void scanXml(QStringView xml, QString &out, int depth);

// A piece of text or CDATA: XML kept as text (earlier clip files) is searched as XML.
void appendText(QString &out, QStringView raw, bool decode, int depth)
{
    QString text;
    if (decode)
        appendEntityDecoded(text, raw);
    else
        text = raw.toString();
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return;
    // The file is depth 0, and text met at depth 2 is kept as it stands even if it begins with
    // "<", which bounds the recursion. The view passed on points into the local text, which
    // outlives the call.
    if (depth < 2 && trimmed.startsWith(u'<')) {
        scanXml(trimmed, out, depth + 1);
        return;
    }
    out.append(trimmed);
    out.append(u'\n');
}

bool isNameChar(QChar c)
{
    return !c.isSpace() && c != u'>' && c != u'/' && c != u'=' && c != u'<';
}

// A single forward pass that builds no tree and does not check that tags pair up. A round adds the
// text before the next "<", then steps over one construct; one left open moves i to the end, so
// damaged XML still finishes. <a b="x">y</a> gives the lines x and y.
void scanXml(QStringView xml, QString &out, int depth)
{
    qsizetype i = 0;
    const qsizetype n = xml.size();
    while (i < n) {
        const qsizetype lt = xml.indexOf(u'<', i);
        appendText(out, xml.mid(i, (lt < 0 ? n : lt) - i), true, depth);
        if (lt < 0)
            return;
        i = lt;
        const QStringView rest = xml.mid(i);
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = xml.indexOf(u"-->", i + 4);
            i = end < 0 ? n : end + 3;
        } else if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype end = xml.indexOf(u"]]>", i + 9);
            // Entities stay undecoded, because in CDATA "&lt;" is just those four characters.
            appendText(out, xml.mid(i + 9, (end < 0 ? n : end) - i - 9), false, depth);
            i = end < 0 ? n : end + 3;
        } else if (rest.startsWith(u"<?")) {
            const qsizetype end = xml.indexOf(u"?>", i + 2);
            i = end < 0 ? n : end + 2;
        } else if (rest.startsWith(u"<!") || rest.startsWith(u"</")) {
            const qsizetype end = xml.indexOf(u'>', i + 2);
            i = end < 0 ? n : end + 1;
        } else {
            // A start tag: its name, then each attribute's value.
            qsizetype p = i + 1;
            const qsizetype nameStart = p;
            while (p < n && isNameChar(xml[p]))
                ++p;
            const QStringView name = xml.mid(nameStart, p - nameStart);
            bool selfClosing = false;
            while (p < n && xml[p] != u'>') {
                const QChar c = xml[p];
                // A quoted value is taken in one step, so a ">" or "/" inside it does not end the
                // tag. Without a closing quote it reaches to the end of the text.
                if (c == u'"' || c == u'\'') {
                    const qsizetype close = xml.indexOf(c, p + 1);
                    const qsizetype end = close < 0 ? n : close;
                    appendText(out, xml.mid(p + 1, end - p - 1), true, depth);
                    p = end + 1;
                    continue;
                }
                // Ends up true when the last unquoted character before ">" is a slash, as in
                // <Picture/>.
                selfClosing = c == u'/';
                ++p;
            }
            i = p < n ? p + 1 : n;
            // A clip file's preview is base64, not text.
            if (!selfClosing && name == u"Picture") {
                // Stops at the end tag, which the next round skips. A self-closing element is kept
                // out because it has no end tag: the text after it would be skipped as well.
                const qsizetype end = xml.indexOf(u"</Picture>", i);
                i = end < 0 ? n : end;
            }
        }
    }
}

} // namespace

// -----------------------------------------------------------------------------------------------

MetadataQuery::MetadataQuery(const QString &queryString)
    : m_queryString(queryString)
    , m_predicate(queryString)
    , m_handle(++queryCount())
{
}

MetadataQuery::~MetadataQuery()
{
    stopFollowing();
}

// Paths are made absolute and clean ("/a/b/../c" becomes "/a/c"), because file paths are built on
// them and folderChanged compares prefixes as text.
void MetadataQuery::SetSearchScope(const QStringList &folders)
{
    m_scope.clear();
    for (const QString &folder : folders) {
        if (!folder.isEmpty())
            m_scope.append(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    }
}

bool MetadataQuery::Execute(int options)
{
    if (m_state != State::Idle || !m_predicate.isValid())
        return false;
    m_wantsUpdates = (options & kWantsUpdates) != 0;
    m_state = State::Gathering;
    // A scope folder that does not exist now is left out of the walk but stays in m_scope, so
    // startFollowing still asks for its watch.
    for (const QString &folder : std::as_const(m_scope)) {
        if (toolkit::FolderItem(folder).isFolder())
            m_foldersToWalk.append(folder);
    }
    m_sliceTimer = new QTimer(this);
    // Interval 0 fires again once pending events are handled, so input and painting get their turn
    // between slices.
    m_sliceTimer->setInterval(0);
    QObject::connect(m_sliceTimer, &QTimer::timeout, this, [this] {
        toolkit::Application::runGuarded([this] { gatherSlice(); });
    });
    m_sliceTimer->start();
    return true;
}

void MetadataQuery::EnableUpdates()
{
    m_updatesEnabled = true;
    if (m_state == State::Finished && m_wantsUpdates) {
        m_state = State::Live;
        startFollowing();
    }
}

void MetadataQuery::DisableUpdates()
{
    m_updatesEnabled = false;
    if (m_state == State::Live) {
        stopFollowing();
        m_state = State::Finished;
    }
}

// Can be called from an event handler: the new state keeps gatherSlice from raising Event_Finish.
// A stopped query cannot be executed again.
void MetadataQuery::Stop()
{
    if (m_sliceTimer)
        m_sliceTimer->stop();
    stopFollowing();
    m_foldersToWalk.clear();
    m_filesToRead.clear();
    m_state = State::Stopped;
}

MetadataQuery::Items MetadataQuery::Results(int limit) const
{
    Items items;
    for (auto it = m_results.cbegin(); it != m_results.cend(); ++it) {
        if (limit >= 0 && items.size() >= limit)
            break;
        items.append(Item{it.key(), it.value()});
    }
    return items;
}

bool MetadataQuery::evaluate(const QString &path) const
{
    FileMetadata file;
    file.name = path.mid(path.lastIndexOf(u'/') + 1);
    file.path = path;
    file.textLoader = [path] { return textContent(path); };
    return m_predicate.matches(file);
}

// Updates the record of one file and reports the transition. Say a file matched with handle 3 and
// its time changes: if it still matches, it is reported as changed with 3, even if its content is
// the same; if not, it is reported as removed and its record gets 0. Should it match again later,
// it gets a new number. A null list drops that report.
void MetadataQuery::noteFile(const QString &path, const QDateTime &modified, qint64 size, Items *added,
                             Items *changed, Items *removed)
{
    const auto known = m_files.find(path);
    if (known != m_files.end() && known->modified == modified && known->size == size)
        return; // unchanged since it was compared
    const bool matches = evaluate(path);
    FileRecord record{size, modified, 0};
    if (known != m_files.end() && known->handle != 0) {
        if (matches) {
            record.handle = known->handle;
            if (changed)
                changed->append(Item{path, record.handle});
        } else {
            m_results.remove(path);
            if (removed)
                removed->append(Item{path, known->handle});
        }
    } else if (matches) {
        record.handle = m_nextItemHandle++;
        m_results.insert(path, record.handle);
        if (added)
            added->append(Item{path, record.handle});
    }
    // Files that do not match are recorded too, so they are not read again until their time or
    // size changes. The insert comes last because known still refers to the old record.
    m_files.insert(path, record);
}

void MetadataQuery::forget(const QString &path, Items *removed)
{
    const auto it = m_files.find(path);
    if (it == m_files.end())
        return;
    if (it->handle != 0) {
        m_results.remove(path);
        removed->append(Item{path, it->handle});
    }
    m_files.erase(it);
}

void MetadataQuery::gatherSlice()
{
    if (m_state != State::Gathering)
        return;
    QElapsedTimer clock;
    clock.start();
    Items added;
    // The time is checked between items, so one long read or listing can run past the limit. Files
    // go before folders: the next folder is listed once the waiting files are done, which keeps
    // that list down to one folder's files.
    while (clock.elapsed() < kSliceMs && (!m_filesToRead.isEmpty() || !m_foldersToWalk.isEmpty())) {
        if (!m_filesToRead.isEmpty()) {
            const QString path = m_filesToRead.takeLast();
            // Time and size are taken before the text is read, so a write in between leaves older
            // facts in the record and the next look compares the file again.
            const auto [modified, size] = fileFacts(path);
            noteFile(path, modified, size, &added, nullptr, nullptr);
            continue;
        }
        for (const FolderEntry &entry : listedEntries(m_foldersToWalk.takeLast(), true)) {
            if (entry.folder) {
                if (!entry.link)
                    m_foldersToWalk.append(entry.path);
            } else {
                m_filesToRead.append(entry.path);
            }
        }
    }
    if (!added.isEmpty())
        Event_Progress(added, {}, {});
    // A progress handler may have called Stop, in which case no finish event follows.
    if (m_state == State::Gathering && m_filesToRead.isEmpty() && m_foldersToWalk.isEmpty())
        finishGathering();
}

void MetadataQuery::finishGathering()
{
    m_sliceTimer->stop();
    m_state = State::Finished;
    Event_Finish();
    // The state is tested again because a handler of the finish event may have called
    // EnableUpdates; the query is then Live already and a second start would double its watches.
    if (m_state == State::Finished && m_wantsUpdates && m_updatesEnabled) {
        m_state = State::Live;
        startFollowing();
    }
}

void MetadataQuery::startFollowing()
{
    FolderWatcher &watcher = FolderWatcher::instance();
    // The ids belong to this watcher, so its generation is kept for stopFollowing to compare.
    m_watchGeneration = FolderWatcher::generation();
    for (const QString &folder : std::as_const(m_scope)) {
        // The watcher may outlive this query (a test replaces watchers): the call checks first.
        const QPointer<MetadataQuery> self(this);
        const qint64 id = watcher.watch(folder, kFollowLatencyMs, [self](qint64, const QString &changed) {
            if (self)
                self->folderChanged(changed);
        });
        if (id >= 0)
            m_watches.append(id);
    }
}

void MetadataQuery::stopFollowing()
{
    // Watches of a watcher that has since been replaced are gone with it.
    if (FolderWatcher::generation() == m_watchGeneration) {
        for (const qint64 id : std::as_const(m_watches))
            FolderWatcher::instance().stop(id);
    }
    m_watches.clear();
}

void MetadataQuery::folderChanged(const QString &folderPath)
{
    if (m_state != State::Live)
        return;
    const QString folder = QDir::cleanPath(folderPath);
    Items added;
    Items changed;
    Items removed;
    const QString prefix = folder + u'/';
    if (!toolkit::FolderItem(folder).isFolder()) {
        // The folder went: so did everything in it.
        const QStringList known = m_files.keys();
        // Loops over a copy of the keys, since forget erases from m_files on the way.
        for (const QString &path : known) {
            if (path.startsWith(prefix))
                forget(path, &removed);
        }
    } else {
        QSet<QString> present;
        QStringList newFolders;
        for (const FolderEntry &entry : listedEntries(folder)) {
            present.insert(entry.path);
            if (entry.folder) {
                if (!entry.link)
                    newFolders.append(entry.path);
                continue;
            }
            noteFile(entry.path, entry.modified, entry.size, &added, &changed, &removed);
        }
        // Files of this folder, or of a subfolder that is gone, that are no longer there.
        const QStringList known = m_files.keys();
        for (const QString &path : known) {
            if (!path.startsWith(prefix))
                continue;
            const qsizetype slash = path.indexOf(u'/', prefix.size());
            // Reduces a path to the direct child it lies under. In "/s" the prefix is 3 long:
            // "/s/b/x.txt" gives "/s/b", and "/s/y.txt" gives itself. When that child is gone,
            // files at any depth below it are forgotten; a file missing under a subfolder that
            // still exists is not noticed here.
            const QString child = slash < 0 ? path : path.left(slash);
            if (!present.contains(child))
                forget(path, &removed);
        }
        // Subfolders: a folder that came (or was moved in) is read whole; known files are
        // compared again only when they changed.
        while (!newFolders.isEmpty()) {
            for (const FolderEntry &entry : listedEntries(newFolders.takeLast())) {
                if (entry.folder) {
                    if (!entry.link)
                        newFolders.append(entry.path);
                } else {
                    noteFile(entry.path, entry.modified, entry.size, &added, &changed, &removed);
                }
            }
        }
    }
    // A new file that does not match, for example, raises no event.
    if (!added.isEmpty() || !changed.isEmpty() || !removed.isEmpty())
        Event_Update(added, changed, removed);
}

void MetadataQuery::Event_Progress(const Items &, const Items &, const Items &) {}
void MetadataQuery::Event_Update(const Items &, const Items &, const Items &) {}
void MetadataQuery::Event_Finish() {}

QString MetadataQuery::textContent(const QString &path)
{
    // Read by the file's exact name, and only a regular file of a sane size: a pipe would wait.
    QByteArray bytes;
    // A file that cannot be read counts as one with empty text, so a single failure does not end
    // the search.
    try {
        bytes = toolkit::BinaryStream::readRegularFile(toolkit::FolderItem(path), kLargestTextBytes);
    } catch (const toolkit::RuntimeException &) {
        return {};
    }
    const QString text = QString::fromUtf8(bytes);
    QStringView body(text);
    // A byte order mark left in front would hide the "<" from the test below, as trimming does not
    // remove it.
    if (body.startsWith(QChar(0xFEFF)))
        body = body.mid(1);
    if (!body.trimmed().startsWith(u'<'))
        return body.toString();
    QString out;
    out.reserve(text.size() / 2);
    scanXml(body, out, 0);
    return out;
}

} // namespace platform
