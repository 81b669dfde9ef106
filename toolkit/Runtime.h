// Runtime: the toolkit's table of live objects, which the live-object viewer walks, and the
// process's memory in use.
//
// Objects that derive from LiveObject (the reference-counted model classes) enter the table when
// they are made while the table is listening, and leave it when they end. Listening costs
// nothing while it is off: a constructor then checks one flag and registers nothing. It is on
// while at least one listener holds it (beginListening / endListening: the live-object viewer
// while it is open; the Debug menu for the whole run), and when the last listener lets go the
// table forgets every entry, so objects made before the next listener came are not listed.
//
// Positions run from 1 to ObjectCount(), in the order the objects were registered; an object's
// id is a number given at registration, never reused in a run. A position outside the table
// answers the empty class name and 0. MemoryUsed is the resident size of the process
// (/proc/self/statm), 0 when it cannot be read.
//
// The table is guarded by a mutex, so objects may be made and freed on any thread. A counted
// object is looked at only while the table holds a counted reference to it: one whose end has
// begun (its last reference went, its destructors run on another thread) is never called; it is
// listed with the class it was last seen as (empty when it never was) and no references.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace toolkit {

class LiveObject {
public:
    LiveObject() : LiveObject(nullptr) {}
    LiveObject(const LiveObject &) : LiveObject() {}
    LiveObject &operator=(const LiveObject &) { return *this; }
    virtual ~LiveObject();

    // The number of counted references held to the object; 1 for objects that are not counted.
    [[nodiscard]] virtual qint64 liveObjectRefs() const { return 1; }

protected:
    // A counted object's keeper: a counted reference to it while it lives, none once its end began.
    using Keeper = std::shared_ptr<const void> (*)(const LiveObject *object);
    explicit LiveObject(Keeper keeper);

private:
    friend class LiveObjectTable;
    quint64 m_liveObjectId = 0; // 0: not in the table
    Keeper m_keeper = nullptr;  // null: not counted
};

// A reference-counted object in the table, with its counted references as its count.
template <class T>
class SharedLiveObject : public std::enable_shared_from_this<T>, public LiveObject {
public:
    SharedLiveObject() : LiveObject(&keep) {}
    SharedLiveObject(const SharedLiveObject &other) : std::enable_shared_from_this<T>(other), LiveObject(&keep) {}
    SharedLiveObject &operator=(const SharedLiveObject &) { return *this; }

    [[nodiscard]] qint64 liveObjectRefs() const override { return this->weak_from_this().use_count(); }

private:
    static std::shared_ptr<const void> keep(const LiveObject *object)
    {
        return static_cast<const SharedLiveObject *>(object)->weak_from_this().lock();
    }
};

namespace Runtime {

[[nodiscard]] qint64 ObjectCount();
[[nodiscard]] QString ObjectClass(qint64 position);
[[nodiscard]] qint64 ObjectID(qint64 position);
[[nodiscard]] qint64 ObjectRefs(qint64 position);
[[nodiscard]] quint64 MemoryUsed();

void beginListening();
void endListening();
[[nodiscard]] bool isListening();

} // namespace Runtime

} // namespace toolkit
