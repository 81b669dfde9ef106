// The database files' reads in stretches: see readInStretchesVfs in Database.h.
//
// Why: SQLite reads a database file one page (4 KiB) at a time. A list of a history's folder
// walks the whole table, 7,700 pages for 100,000 clips, and each page is a system call of its
// own: on this kind of machine the calls cost two and a half times what copying the same bytes
// does in stretches of 256 KiB, a fifth of a folder's whole list.
//
// How: a VFS over the system's default one, which hands every call through unchanged but the
// reads of a main database file. While a statement walks that file page after page (forwards,
// or backwards as a list newest first does, skipping a page or two of the index between the
// table's), a read the stretch does not hold fills it with the next kStretchBytes in the
// walk's direction, and the pages after it come from there. Any other read goes to the file.
//
// Why the stretch is never stale: it is filled and read only while the connection holds at
// least a shared lock on the file, and dropped when the lock goes, when this connection writes
// or truncates the file, and for good once the file shows itself in WAL mode (its header, or
// SQLite mapping the shared-memory index): under a shared lock of the rollback journal no other
// connection may write the file, while a WAL file's checkpoints may.
#include "Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace toolkit {

namespace {

constexpr int kStretchBytes = 256 * 1024;
// Reads within this many of their own sizes of the read before walk on (a table's pages lie
// one or two apart, with the index's pages between them).
constexpr sqlite3_int64 kNearReads = 4;
// Reads walking one way before the next miss fills a stretch: a look-up of a few pages reads
// them as it did.
constexpr int kWalkToFill = 2;

struct StretchFile {
    sqlite3_file base;    // pMethods: kMethods, or null once the file failed to open
    sqlite3_file *real;   // the default VFS's file, in the bytes right after this one
    char *stretch;        // kStretchBytes, made at the first fill
    sqlite3_int64 from;   // the file offset of stretch[0]
    sqlite3_int64 length; // the bytes of the file it holds; 0 while it holds none
    sqlite3_int64 last;   // the offset of the last read
    int walk;             // reads in a row walking forwards (> 0) or backwards (< 0)
    int lock;             // the lock this connection holds on the file
    bool mainDatabase;    // only a main database file is read in stretches
    bool wal;             // the file is in WAL mode: no stretch, ever
};
static_assert(sizeof(StretchFile) % 8 == 0, "the default VFS's file follows it, aligned");

sqlite3_vfs *defaultVfs(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

StretchFile *own(sqlite3_file *file)
{
    return reinterpret_cast<StretchFile *>(file);
}

void drop(StretchFile &file)
{
    file.length = 0;
    file.walk = 0;
}

// Bytes 18 and 19 of a database header are its write and read versions: 2 in WAL mode.
void noteHeader(StretchFile &file, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (offset > 18 || offset + amount < 20)
        return;
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    if (bytes[18 - offset] == 2 || bytes[19 - offset] == 2) {
        file.wal = true;
        drop(file);
    }
}

bool holds(const StretchFile &file, int amount, sqlite3_int64 offset)
{
    return file.length > 0 && offset >= file.from && offset + amount <= file.from + file.length;
}

// Fills the stretch from the read at `offset` on in the walk's direction; false when it could
// not (the read then goes to the file alone).
bool fill(StretchFile &file, int amount, sqlite3_int64 offset)
{
    sqlite3_int64 size = 0;
    if (file.real->pMethods->xFileSize(file.real, &size) != SQLITE_OK || offset + amount > size)
        return false;
    if (!file.stretch) {
        file.stretch = static_cast<char *>(std::malloc(kStretchBytes));
        if (!file.stretch)
            return false;
    }
    const sqlite3_int64 from = file.walk > 0 ? offset : std::max<sqlite3_int64>(0, offset + amount - kStretchBytes);
    const sqlite3_int64 length = std::min<sqlite3_int64>(kStretchBytes, size - from);
    if (file.real->pMethods->xRead(file.real, file.stretch, int(length), from) != SQLITE_OK) {
        drop(file);
        return false;
    }
    file.from = from;
    file.length = length;
    return true;
}

int stretchRead(sqlite3_file *handle, void *buffer, int amount, sqlite3_int64 offset)
{
    StretchFile &file = *own(handle);
    if (!file.mainDatabase || file.wal || file.lock < SQLITE_LOCK_SHARED || amount <= 0 || amount > kStretchBytes / 4) {
        const int rc = file.real->pMethods->xRead(file.real, buffer, amount, offset);
        if (file.mainDatabase && rc == SQLITE_OK)
            noteHeader(file, buffer, amount, offset);
        return rc;
    }
    const sqlite3_int64 step = offset - file.last;
    if (step > 0 && step <= kNearReads * amount)
        file.walk = std::max(file.walk, 0) + 1;
    else if (step < 0 && -step <= kNearReads * amount)
        file.walk = std::min(file.walk, 0) - 1;
    else if (step != 0)
        file.walk = 0;
    file.last = offset;
    if (holds(file, amount, offset)
        || (std::abs(file.walk) >= kWalkToFill && fill(file, amount, offset) && holds(file, amount, offset))) {
        std::memcpy(buffer, file.stretch + (offset - file.from), size_t(amount));
        noteHeader(file, buffer, amount, offset);
        return SQLITE_OK;
    }
    const int rc = file.real->pMethods->xRead(file.real, buffer, amount, offset);
    if (rc == SQLITE_OK)
        noteHeader(file, buffer, amount, offset);
    return rc;
}

int stretchClose(sqlite3_file *handle)
{
    StretchFile &file = *own(handle);
    const int rc = file.real->pMethods->xClose(file.real);
    std::free(file.stretch);
    file.stretch = nullptr;
    file.length = 0;
    return rc;
}

int stretchWrite(sqlite3_file *handle, const void *buffer, int amount, sqlite3_int64 offset)
{
    StretchFile &file = *own(handle);
    drop(file);
    return file.real->pMethods->xWrite(file.real, buffer, amount, offset);
}

int stretchTruncate(sqlite3_file *handle, sqlite3_int64 size)
{
    StretchFile &file = *own(handle);
    drop(file);
    return file.real->pMethods->xTruncate(file.real, size);
}

int stretchSync(sqlite3_file *handle, int flags)
{
    return own(handle)->real->pMethods->xSync(own(handle)->real, flags);
}

int stretchFileSize(sqlite3_file *handle, sqlite3_int64 *size)
{
    return own(handle)->real->pMethods->xFileSize(own(handle)->real, size);
}

int stretchLock(sqlite3_file *handle, int lock)
{
    StretchFile &file = *own(handle);
    const int rc = file.real->pMethods->xLock(file.real, lock);
    if (rc == SQLITE_OK)
        file.lock = std::max(file.lock, lock);
    return rc;
}

int stretchUnlock(sqlite3_file *handle, int lock)
{
    StretchFile &file = *own(handle);
    // Whatever the answer, the lock may be gone: nothing read under it is kept.
    if (lock < SQLITE_LOCK_SHARED)
        drop(file);
    const int rc = file.real->pMethods->xUnlock(file.real, lock);
    file.lock = std::min(file.lock, lock);
    return rc;
}

int stretchCheckReservedLock(sqlite3_file *handle, int *reserved)
{
    return own(handle)->real->pMethods->xCheckReservedLock(own(handle)->real, reserved);
}

int stretchFileControl(sqlite3_file *handle, int op, void *argument)
{
    return own(handle)->real->pMethods->xFileControl(own(handle)->real, op, argument);
}

int stretchSectorSize(sqlite3_file *handle)
{
    return own(handle)->real->pMethods->xSectorSize(own(handle)->real);
}

int stretchDeviceCharacteristics(sqlite3_file *handle)
{
    return own(handle)->real->pMethods->xDeviceCharacteristics(own(handle)->real);
}

int stretchShmMap(sqlite3_file *handle, int region, int size, int extend, void volatile **mapped)
{
    StretchFile &file = *own(handle);
    file.wal = true;
    drop(file);
    return file.real->pMethods->xShmMap(file.real, region, size, extend, mapped);
}

int stretchShmLock(sqlite3_file *handle, int offset, int n, int flags)
{
    return own(handle)->real->pMethods->xShmLock(own(handle)->real, offset, n, flags);
}

void stretchShmBarrier(sqlite3_file *handle)
{
    own(handle)->real->pMethods->xShmBarrier(own(handle)->real);
}

int stretchShmUnmap(sqlite3_file *handle, int deleteFlag)
{
    return own(handle)->real->pMethods->xShmUnmap(own(handle)->real, deleteFlag);
}

int stretchFetch(sqlite3_file *handle, sqlite3_int64 offset, int amount, void **pages)
{
    return own(handle)->real->pMethods->xFetch(own(handle)->real, offset, amount, pages);
}

int stretchUnfetch(sqlite3_file *handle, sqlite3_int64 offset, void *pages)
{
    return own(handle)->real->pMethods->xUnfetch(own(handle)->real, offset, pages);
}

// Version 3, as the default VFS's files are on Linux; the calls of a later version are not
// passed on. A file of an older version gets the same calls under its own version (methods()),
// so SQLite never asks for one the file lacks.
const sqlite3_io_methods kMethods = {
    3,
    stretchClose,
    stretchRead,
    stretchWrite,
    stretchTruncate,
    stretchSync,
    stretchFileSize,
    stretchLock,
    stretchUnlock,
    stretchCheckReservedLock,
    stretchFileControl,
    stretchSectorSize,
    stretchDeviceCharacteristics,
    stretchShmMap,
    stretchShmLock,
    stretchShmBarrier,
    stretchShmUnmap,
    stretchFetch,
    stretchUnfetch,
};

const sqlite3_io_methods *methods(int version)
{
    static const sqlite3_io_methods kVersion1 = [] {
        sqlite3_io_methods m = kMethods;
        m.iVersion = 1;
        return m;
    }();
    static const sqlite3_io_methods kVersion2 = [] {
        sqlite3_io_methods m = kMethods;
        m.iVersion = 2;
        return m;
    }();
    return version >= 3 ? &kMethods : version == 2 ? &kVersion2 : &kVersion1;
}

int stretchOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *handle, int flags, int *outFlags)
{
    StretchFile &file = *own(handle);
    file = StretchFile{};
    file.real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(handle) + sizeof(StretchFile));
    file.real->pMethods = nullptr;
    file.mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    sqlite3_vfs *real = defaultVfs(vfs);
    const int rc = real->xOpen(real, name, file.real, flags, outFlags);
    // SQLite calls xClose only on a file whose methods are set.
    file.base.pMethods = file.real->pMethods ? methods(file.real->pMethods->iVersion) : nullptr;
    return rc;
}

int stretchDelete(sqlite3_vfs *vfs, const char *name, int syncDirectory)
{
    return defaultVfs(vfs)->xDelete(defaultVfs(vfs), name, syncDirectory);
}

int stretchAccess(sqlite3_vfs *vfs, const char *name, int flags, int *result)
{
    return defaultVfs(vfs)->xAccess(defaultVfs(vfs), name, flags, result);
}

int stretchFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return defaultVfs(vfs)->xFullPathname(defaultVfs(vfs), name, size, out);
}

void *stretchDlOpen(sqlite3_vfs *vfs, const char *name)
{
    return defaultVfs(vfs)->xDlOpen(defaultVfs(vfs), name);
}

void stretchDlError(sqlite3_vfs *vfs, int size, char *message)
{
    defaultVfs(vfs)->xDlError(defaultVfs(vfs), size, message);
}

void (*stretchDlSym(sqlite3_vfs *vfs, void *library, const char *symbol))(void)
{
    return defaultVfs(vfs)->xDlSym(defaultVfs(vfs), library, symbol);
}

void stretchDlClose(sqlite3_vfs *vfs, void *library)
{
    defaultVfs(vfs)->xDlClose(defaultVfs(vfs), library);
}

int stretchRandomness(sqlite3_vfs *vfs, int size, char *out)
{
    return defaultVfs(vfs)->xRandomness(defaultVfs(vfs), size, out);
}

int stretchSleep(sqlite3_vfs *vfs, int microseconds)
{
    return defaultVfs(vfs)->xSleep(defaultVfs(vfs), microseconds);
}

int stretchCurrentTime(sqlite3_vfs *vfs, double *now)
{
    return defaultVfs(vfs)->xCurrentTime(defaultVfs(vfs), now);
}

int stretchGetLastError(sqlite3_vfs *vfs, int size, char *message)
{
    return defaultVfs(vfs)->xGetLastError ? defaultVfs(vfs)->xGetLastError(defaultVfs(vfs), size, message) : 0;
}

int stretchCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *now)
{
    return defaultVfs(vfs)->xCurrentTimeInt64(defaultVfs(vfs), now);
}

sqlite3_vfs *registerStretchVfs()
{
    sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
    // Version 2 at least (xCurrentTimeInt64), as every SQLite 3 of the last decade has.
    if (!real || real->iVersion < 2)
        return nullptr;
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = int(sizeof(StretchFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "quillbox-stretches";
    vfs.pAppData = real;
    vfs.xOpen = stretchOpen;
    vfs.xDelete = stretchDelete;
    vfs.xAccess = stretchAccess;
    vfs.xFullPathname = stretchFullPathname;
    vfs.xDlOpen = stretchDlOpen;
    vfs.xDlError = stretchDlError;
    vfs.xDlSym = stretchDlSym;
    vfs.xDlClose = stretchDlClose;
    vfs.xRandomness = stretchRandomness;
    vfs.xSleep = stretchSleep;
    vfs.xCurrentTime = stretchCurrentTime;
    vfs.xGetLastError = stretchGetLastError;
    vfs.xCurrentTimeInt64 = stretchCurrentTimeInt64;
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
        return nullptr;
    return &vfs;
}

} // namespace

const char *readInStretchesVfs()
{
    static sqlite3_vfs *const vfs = registerStretchVfs();
    return vfs ? vfs->zName : nullptr;
}

} // namespace toolkit
