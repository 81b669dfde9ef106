/*
 * Keeps one process-wide list of the LiveObject instances made while somebody listens, and reads
 * the process's resident memory. The LiveObject constructor and destructor put objects in and take
 * them out, and the Runtime functions forward to the single table. An object's m_liveObjectId
 * links the two sides: it is non-zero while the object is listed and is written only under the
 * table's mutex. Each query locks anew, so a position may name another object by the next call if
 * objects came or went between.
 */
#include "toolkit/Runtime.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace toolkit {

class LiveObjectTable {
public:
    static LiveObjectTable &instance()
    {
        static LiveObjectTable table;
        return table;
    }

    // Changed only under m_mutex but read without it by constructors, as a cheap first test; add()
    // then decides under the lock.
    std::atomic<bool> listening{false};

    void add(LiveObject *object)
    {
        std::lock_guard lock(m_mutex);
        // Asked again because the last listener may have left since the constructor's test; an
        // entry added then would outlast end()'s clearing.
        if (!listening.load(std::memory_order_relaxed))
            return;
        // Incremented first, so the first id is 1 and 0 keeps meaning "not listed".
        object->m_liveObjectId = ++m_lastId;
        m_entries.push_back(Entry{object, {}}); // ids ascend along the table
    }
    void remove(LiveObject *object)
    {
        std::lock_guard lock(m_mutex);
        // end() may have cleared the id while the destructor was waiting for the lock.
        if (object->m_liveObjectId == 0)
            return;
        // The ascending ids allow a binary search. Erasing keeps the order but moves later
        // positions down: with ids 3, 5 and 9, removing 5 puts 9 at position 2.
        const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), object->m_liveObjectId,
                                         [](const Entry &e, quint64 id) { return e.object->m_liveObjectId < id; });
        if (at != m_entries.end() && at->object == object)
            m_entries.erase(at);
        object->m_liveObjectId = 0;
    }
    void begin()
    {
        std::lock_guard lock(m_mutex);
        if (++m_listeners == 1)
            listening = true;
    }
    void end()
    {
        std::lock_guard lock(m_mutex);
        // An end without a begin is ignored, and with two listeners the first end only lowers the
        // count to 1.
        if (m_listeners == 0 || --m_listeners > 0)
            return;
        listening = false;
        // Objects still alive get id 0 so that their destructors pass the table by. m_lastId is
        // kept, so later ids go on from it.
        for (const Entry &entry : m_entries)
            entry.object->m_liveObjectId = 0;
        m_entries.clear();
    }
    qint64 count()
    {
        std::lock_guard lock(m_mutex);
        return qint64(m_entries.size());
    }
    struct Facts {
        QString className;
        qint64 id = 0;
        qint64 refs = 0;
    };
    Facts at(qint64 position)
    {
        // The reference taken to a counted object goes after the lock: when it is the last one,
        // the object ends then, and its end takes the lock to leave the table.
        std::shared_ptr<const void> kept;
        std::lock_guard lock(m_mutex);
        if (position < 1 || position > qint64(m_entries.size()))
            return {};
        Entry &entry = m_entries[size_t(position - 1)];
        const LiveObject *object = entry.object;
        if (!object->m_keeper)
            return {demangled(typeid(*object).name()), qint64(object->m_liveObjectId), object->liveObjectRefs()};
        kept = object->m_keeper(object);
        if (!kept)
            return {entry.className, qint64(object->m_liveObjectId), 0}; // its end has begun (or not yet counted)
        // Stored while the object is held, because the branch above can no longer ask the object
        // for its class.
        if (entry.className.isEmpty())
            entry.className = demangled(typeid(*object).name());
        // The count includes kept itself: with two holders elsewhere use_count() is 3 and 2 is
        // reported.
        return {entry.className, qint64(object->m_liveObjectId), qint64(kept.use_count()) - 1};
    }

private:
    static QString demangled(const char *name)
    {
        // The demangler returns a malloc'ed buffer, copied before it is freed. On failure the raw
        // name is used, and freeing null does nothing.
        int status = 0;
        char *text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        const QString result = QString::fromLatin1(status == 0 && text ? text : name);
        std::free(text);
        return result;
    }

    struct Entry {
        LiveObject *object;
        QString className; // a counted object's class, once seen alive
    };

    std::mutex m_mutex;
    std::vector<Entry> m_entries; // in registration order
    quint64 m_lastId = 0;
    int m_listeners = 0;
};

LiveObject::LiveObject(Keeper keeper) : m_keeper(keeper)
{
    LiveObjectTable &table = LiveObjectTable::instance();
    // Only the pointer is registered: during this constructor typeid would still name the base
    // class, so at() reads the class later.
    if (table.listening.load(std::memory_order_relaxed))
        table.add(this);
}

LiveObject::~LiveObject()
{
    if (m_liveObjectId != 0)
        LiveObjectTable::instance().remove(this);
}

namespace Runtime {

qint64 ObjectCount()
{
    return LiveObjectTable::instance().count();
}

QString ObjectClass(qint64 position)
{
    return LiveObjectTable::instance().at(position).className;
}

qint64 ObjectID(qint64 position)
{
    return LiveObjectTable::instance().at(position).id;
}

qint64 ObjectRefs(qint64 position)
{
    return LiveObjectTable::instance().at(position).refs;
}

quint64 MemoryUsed()
{
    // statm: size resident shared text lib data dt, in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    bool ok = false;
    // Field 1 is the resident page count: 2500 pages of 4096 bytes give 10240000. sysconf returns
    // -1 on failure, hence the sign test before the cast.
    const quint64 pages = fields.at(1).toULongLong(&ok);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return ok && pageSize > 0 ? pages * quint64(pageSize) : 0;
}

void beginListening()
{
    LiveObjectTable::instance().begin();
}

void endListening()
{
    LiveObjectTable::instance().end();
}

bool isListening()
{
    return LiveObjectTable::instance().listening.load(std::memory_order_relaxed);
}

} // namespace Runtime

} // namespace toolkit
