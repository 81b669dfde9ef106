// MadeFile: a temporary file that the program makes, under its own record, so that what a run
// that ended abruptly (killed, crashed) left behind is removed by a later run, and nothing that
// the program did not make ever is.
//
// The record: a folder of entries, $XDG_STATE_HOME/Orvenna/Temporary files (its owner's alone).
// Each temporary file has one entry, a small file "entry-XXXXXX" that holds the temporary's path
// (its bytes percent-encoded, so a name that is not UTF-8 or holds a line break is kept exactly)
// and, once the temporary exists, its device and node numbers. The entry is written BEFORE the
// temporary is created and removed only AFTER the temporary is gone (renamed into place by its
// writer, or removed), so a run that ends at any moment leaves no temporary file that the record
// does not list.
//
// Live or left: a process holds each of its entries with an exclusive flock for as long as the
// temporary is its (the kernel drops the lock when the process ends, however it ends), and keeps
// a list of them itself (a file system whose locks are the process's own, NFS, would let the
// process lock its own entry again).
//
// sweep() goes through the record: an entry that no live process holds is a leftover. Its
// temporary file is removed when the path still names a plain file of this user that is the
// recorded node, or, when the run ended between recording the path and recording the node, an
// empty file whose name still carries the program's mark ("uillbox-", as in ".notes.xmfd.quillbox-
// a1B2c3" and "Quillbox-a1B2c3.xml"); then the entry is removed. A file the record does not list,
// such as a user's ".notes.txt.backup", is never looked at.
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

    // A new entry in the record folder, held, with the content in it; none when it cannot be made.
    [[nodiscard]] static MadeEntry make(const QByteArray &recordFolder, const QByteArray &content);

    [[nodiscard]] bool isHeld() const { return m_fd >= 0; }
    // Writes the line after what the entry holds.
    void append(QByteArrayView line);
    // Removes the entry (while still held, so that a sweep that opened it meanwhile finds it
    // gone) and lets it go.
    void drop();

private:
    QByteArray m_path;   // in the record folder
    int m_fd = -1;       // the entry, held with an exclusive flock
    qint64 m_size = 0;   // bytes written into it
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

    [[nodiscard]] bool isValid() const { return !m_path.isEmpty(); }
    // The file's path (bytes of the file system) and, until closeFile(), its descriptor (open
    // for writing, closed on exec).
    [[nodiscard]] const QByteArray &path() const { return m_path; }
    [[nodiscard]] int fd() const { return m_fd; }
    // Writes all the bytes after those written before; the errno value, 0 on success.
    int write(QByteArrayView bytes);
    // Closes the descriptor (the file stays, recorded); the errno value of close(), 0 on success.
    int closeFile();
    // Renames the file onto destination (replacing what is there, as rename(2) does) and, when
    // that succeeded, drops the entry: the file is no temporary any more. The errno value, 0 on
    // success; on failure the file is still this object's.
    int renameOnto(const QByteArray &destination);
    // Removes the file (when it is still the node made) and then its entry.
    void remove();

    // Removes what runs that ended abruptly left (see above), files and folders (the files of
    // every entry first, then the folders); answers how many temporary files and folders were
    // removed. Entries of live processes, this one's included, are left alone.
    static int sweep();
    // The record's folder, as the environment names it now.
    [[nodiscard]] static QString recordFolder();

private:
    void closeDescriptor();

    QByteArray m_path;       // the temporary file; empty once it is no longer this object's
    int m_fd = -1;           // the temporary file, until closeFile()
    qint64 m_written = 0;    // bytes written through write()
    MadeEntry m_entry;       // its entry in the record
    quint64 m_device = 0;    // the node made, so that remove() removes nothing else
    quint64 m_node = 0;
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
        bool hasNode = false; // false until recordFile found the file there
        quint64 device = 0;
        quint64 node = 0;
    };
    // Removes the files listed and then the folder, as remove() and the sweep do; answers how
    // many files and folders went. hasNode false: the folder's node was never recorded.
    static int removeMade(const QByteArray &path, bool hasNode, quint64 device, quint64 node, const QList<Put> &files);
    // A folder entry that no live process holds (its content): what it lists is removed.
    static int sweepEntry(const QByteArray &content);

    QByteArray m_path;       // the folder; empty once it is no longer this object's
    QList<Put> m_files;      // the files put there, in the order recorded
    MadeEntry m_entry;       // its entry in the record
    quint64 m_device = 0;    // the folder made
    quint64 m_node = 0;
};

} // namespace toolkit
