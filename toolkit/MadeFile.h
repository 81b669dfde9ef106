// MadeFile: a temporary file that the program makes, under its own record, so that what a run
// that ended abruptly (killed, crashed) left behind is removed by a later run, and nothing that
// the program did not make ever is.
//
// The record: a folder of entries, $XDG_STATE_HOME/Orvenna/Temporary files, its owner's alone:
// made 0700, made so again whenever it is opened (others may have been let in), and always
// opened without following a link in its own name; a record folder that is a link, or is not
// the user's, is not used (files are then made without entries). Each temporary file has one
// entry, a small file "entry-XXXXXX" that holds the temporary's path (its bytes percent-encoded,
// so a name that is not UTF-8 or holds a line break is kept exactly) and, once the temporary
// exists, what tells it from any other file: its device and node numbers, its birth time (statx)
// and its node's generation (FS_IOC_GETVERSION), each where the file system has it. The node
// number alone is not enough: a file made where a removed one was often gets its number again.
// The entry is written BEFORE the temporary has its name and removed only AFTER the temporary
// is gone (renamed into place by its writer, or removed), so a run that ends at any moment
// leaves no temporary file that the record does not list.
//
// Unnamed files: where the file system offers them (O_TMPFILE), a temporary file can be made
// without a name (createUnnamed) and get one only when it is renamed into place, its entry
// written, with its node, just before: a run that ends while writing it leaves nothing at all.
// Elsewhere (NFS, FAT) it is made with its name, as create() does.
//
// Live or left: a process holds each of its entries with an exclusive flock for as long as the
// temporary is its (the kernel drops the lock when the process ends, however it ends), and keeps
// a list of them itself (a file system whose locks are the process's own, NFS, would let the
// process lock its own entry again).
//
// The sweep goes through the record: an entry that no live process holds is a leftover, read
// only when it is a plain file of the user's that no one else may write (else it is left as it
// is: anyone who could write it could make it name any file of the user's). Its temporary file is
// removed when the path still names a plain file of this user that is the recorded one (node,
// birth and generation), or, when the run ended between making the file with its name and
// recording its node, an empty file whose name still carries the program's mark ("uillbox-", as
// in ".notes.xmfd.quillbox-a1B2c3" and "Quillbox-a1B2c3.xml"); then the entry is removed. A file
// the record does not list, such as a user's ".notes.txt.backup", is never looked at. The record
// is swept in parts of a bounded number of entries, each part going on from where the last one
// stopped: a save sweeps one part (kEntriesAtASave), a start sweeps the whole record between
// events (sweepBetweenEvents), and sweep() the whole record at once.
//
// A record that cannot be written (a home that is read only) does not stop the file being made:
// it is then made without an entry, and only an abrupt end of this run could leave it behind.
// Entries are not synced to the disk: they outlive any end of the process, not a power cut.
//
// MadeFolder: a folder that the program makes for files of its own (the files a drag hands out,
// a copy staged for the file system's copy), under the same record. Its entry holds the folder's
// path and node and, for each file the program puts there, the file's name, written before the
// file is made, and then its node. remove() and sweep() take out only those files, each while it
// is still the node recorded (a name whose node a run did not live to record: a plain file of
// this user, in the folder that is still the node made), and then the folder itself, only when
// it is empty: a file anyone else put there keeps the folder, and is never looked at. Nothing is
// ever removed by reading what a folder holds.
//
// Main thread (the program's cooperative threads included); move-only; an invalid MadeFile or
// MadeFolder (made by default, moved from, or a failed create) does nothing.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace toolkit {

// An entry of the record that this process holds, with an exclusive flock, for a file or folder
// it made; none (empty) when the record could not be written. Move-only; drop() removes it from
// the record, and so does the destructor.
class MadeEntry {
public:
    MadeEntry() = default;
    ~MadeEntry() { drop(); }
    MadeEntry(MadeEntry &&other) noexcept;
    MadeEntry &operator=(MadeEntry &&other) noexcept;
    MadeEntry(const MadeEntry &) = delete;
    MadeEntry &operator=(const MadeEntry &) = delete;

    // A new entry in the record folder (open as recordFolder, its path folderPath), held, with
    // the content in it; none when it cannot be made.
    [[nodiscard]] static MadeEntry make(int recordFolder, const QByteArray &folderPath, const QByteArray &content);

    [[nodiscard]] bool isHeld() const { return m_fd >= 0; }
    // Writes the line after what the entry holds.
    void append(QByteArrayView line);
    // Removes the entry (while still held, so that a sweep that opened it meanwhile finds it
    // gone) and lets it go.
    void drop();

private:
    QByteArray m_path;   // in the record folder
    QByteArray m_name;   // its name there
    int m_fd = -1;       // the entry, held with an exclusive flock
    qint64 m_size = 0;   // bytes written into it
};

// What tells a file or folder from any other, now and after it is gone: its device and node
// numbers, and where the file system has them, its birth time and its node's generation.
struct MadeNode {
    quint64 device = 0;
    quint64 node = 0;
    bool hasBirth = false;
    qint64 birthSeconds = 0;
    quint32 birthNanoseconds = 0;
    bool hasGeneration = false;
    quint32 generation = 0;

    // Of what the descriptor is open on; nothing when it cannot be read.
    [[nodiscard]] static std::optional<MadeNode> of(int fd);
    // "<device> <node> <seconds>.<nanoseconds> <generation>", "-" for what the file system does
    // not have; read back by fromLine (nothing from any other line, an older form's included).
    [[nodiscard]] QByteArray line() const;
    [[nodiscard]] static std::optional<MadeNode> fromLine(QByteArrayView line);
    // The same node: the numbers equal, and the birth and the generation where this one has them.
    [[nodiscard]] bool isSameAs(const MadeNode &now) const;
};

class MadeFile {
public:
    MadeFile() = default;
    // Removes the temporary file and its entry when it is still this object's (see remove()).
    ~MadeFile();
    MadeFile(MadeFile &&other) noexcept;
    MadeFile &operator=(MadeFile &&other) noexcept;
    MadeFile(const MadeFile &) = delete;
    MadeFile &operator=(const MadeFile &) = delete;

    // Makes a new file in folder (bytes of the file system's path), exclusively and with mode
    // 0600: its name is lead, six random letters and digits, then tail; lead or tail should
    // carry the program's mark. The entry is written first. Invalid, with the errno value in
    // *error, when no file could be made.
    [[nodiscard]] static MadeFile create(const QByteArray &folder, const QByteArray &lead, const QByteArray &tail,
                                         int *error);
    // The same file made without a name in folder, where its file system can (O_TMPFILE): it
    // gets the name (lead, six letters, tail) when renameOnto puts it in place, and is never
    // recorded before. Where it cannot, create().
    [[nodiscard]] static MadeFile createUnnamed(const QByteArray &folder, const QByteArray &lead,
                                                const QByteArray &tail, int *error);

    [[nodiscard]] bool isValid() const { return !m_path.isEmpty() || !m_unnamedIn.isEmpty(); }
    // Made without a name, and not renamed into place yet.
    [[nodiscard]] bool isUnnamed() const { return !m_unnamedIn.isEmpty(); }
    // The file's path (bytes of the file system; empty while it has no name) and, until
    // closeFile(), its descriptor (open for writing, closed on exec).
    [[nodiscard]] const QByteArray &path() const { return m_path; }
    [[nodiscard]] int fd() const { return m_fd; }
    // Writes all the bytes after those written before; the errno value, 0 on success.
    int write(QByteArrayView bytes);
    // Closes the descriptor (the file stays, recorded); the errno value of close(), 0 on success.
    // An unnamed file is not closed before renameOnto (closed, it would be gone).
    int closeFile();
    // Renames the file onto destination (replacing what is there, as rename(2) does) and, when
    // that succeeded, drops the entry: the file is no temporary any more. An unnamed file first
    // gets its name beside the destination, recorded with its node just before. The errno value,
    // 0 on success; on failure the file is still this object's.
    int renameOnto(const QByteArray &destination);
    // Removes the file (when it is still the node made) and then its entry.
    void remove();

    // The entries of the record a save sweeps (sweepPart) before it makes its temporary file,
    // and those a sweep between events deals with at each turn of the event loop (each is an
    // open, a lock, a read and an unlink or two: a few milliseconds for them all).
    static constexpr int kEntriesAtASave = 32;
    static constexpr int kEntriesPerTurn = 48;
    // Removes what runs that ended abruptly left (see above), files and folders (the files of
    // every entry first, then the folders): the whole record; answers how many temporary files
    // and folders were removed. Entries of live processes, this one's included, are left alone.
    static int sweep();
    // One part of a sweep: at most `entries` leftover entries dealt with, going on from where
    // the part before stopped (a pass that has reached the record's end begins again at its
    // start); the folders' entries of a pass come after all its files'. Answers how many
    // temporary files and folders were removed; *passEnded (when given) says whether the part
    // reached the end of its pass.
    static int sweepPart(int entries, bool *passEnded = nullptr);
    // Sweeps the whole record in parts between events (a few at each turn of the event loop, as
    // a start does), unless such a sweep is under way already; without an event loop, at once.
    static void sweepBetweenEvents();
    // The record's folder, as the environment names it now.
    [[nodiscard]] static QString recordFolder();

private:
    void closeDescriptor();

    QByteArray m_path;       // the temporary file; empty once it is no longer this object's
    int m_fd = -1;           // the temporary file, until closeFile()
    qint64 m_written = 0;    // bytes written through write()
    MadeEntry m_entry;       // its entry in the record
    std::optional<MadeNode> m_node; // the node made, so that remove() removes nothing else
    // -- an unnamed file (createUnnamed): its folder until it has its name, and that name's parts
    QByteArray m_unnamedIn;
    QByteArray m_lead;
    QByteArray m_tail;
};

class MadeFolder {
public:
    MadeFolder() = default;
    // Removes the files put there and the folder, when it is still this object's (see remove()).
    ~MadeFolder();
    MadeFolder(MadeFolder &&other) noexcept;
    MadeFolder &operator=(MadeFolder &&other) noexcept;
    MadeFolder(const MadeFolder &) = delete;
    MadeFolder &operator=(const MadeFolder &) = delete;

    // Makes a new folder in parent (bytes of the file system's path), its owner's alone (0700):
    // its name is lead, which should carry the program's mark, then six random letters and
    // digits. The entry is written first. Invalid, with the errno value in *error, when no folder
    // could be made.
    [[nodiscard]] static MadeFolder create(const QByteArray &parent, const QByteArray &lead, int *error);

    [[nodiscard]] bool isValid() const { return !m_path.isEmpty(); }
    [[nodiscard]] const QByteArray &path() const { return m_path; }
    // Records a file that the program puts into the folder, by its name (bytes, no slash): called
    // before the file is made, so that a run ending meanwhile leaves the name listed, and again
    // once the file is there, to record its node.
    void recordFile(const QByteArray &name);
    // Removes the files recorded (each when it is still the node recorded), then the folder when
    // it is empty and still the node made, then its entry.
    void remove();

private:
    friend class MadeFile; // its sweep takes the folders' entries too
    struct Put {
        QByteArray name;
        std::optional<MadeNode> node; // none until recordFile found the file there
    };
    // Removes the files listed and then the folder, as remove() and the sweep do; answers how
    // many files and folders went. No node: the folder's node was never recorded.
    static int removeMade(const QByteArray &path, const std::optional<MadeNode> &node, const QList<Put> &files);
    // A folder entry that no live process holds (its content): what it lists is removed.
    static int sweepEntry(const QByteArray &content);

    QByteArray m_path;       // the folder; empty once it is no longer this object's
    QList<Put> m_files;      // the files put there, in the order recorded
    MadeEntry m_entry;       // its entry in the record
    std::optional<MadeNode> m_node; // the folder made
};

} // namespace toolkit
