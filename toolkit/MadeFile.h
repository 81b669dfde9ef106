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
// Main thread (the program's cooperative threads included); move-only; an invalid MadeFile (made
// by default, moved from, or a failed create) does nothing.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace toolkit {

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

    // Removes what runs that ended abruptly left (see above); answers how many temporary files
    // were removed. Entries of live processes, this one's included, are left alone.
    static int sweep();
    // The record's folder, as the environment names it now.
    [[nodiscard]] static QString recordFolder();

private:
    void dropEntry();
    void closeDescriptor();

    QByteArray m_path;       // the temporary file; empty once it is no longer this object's
    int m_fd = -1;           // the temporary file, until closeFile()
    qint64 m_written = 0;    // bytes written through write()
    QByteArray m_entryPath;  // its entry in the record; empty when it has none
    int m_entryFd = -1;      // the entry, held with an exclusive flock
    quint64 m_device = 0;    // the node made, so that remove() removes nothing else
    quint64 m_node = 0;
};

} // namespace toolkit
