/*
 * Puts a pass-through VFS in front of SQLite's default one, so that writes and syncs of one chosen
 * database can be made to fail on demand. LayerVfsName registers it once and returns the name a
 * connection is opened with. From then on layerOpen sets up a TLayerFile for each file, and
 * SQLite's calls on it travel through layerMethods to the real file behind it. SetDiskFault keeps
 * the fault in globals that layerWrite and layerSync consult through faultOf at every call, so a
 * fault also takes hold of files that are already open.
 */
#include "platform/oracle/internal/DiskFaults.h"

#include <QByteArray>
#include <QFileInfo>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace oracle {

namespace {

// One fault for the whole process: it hits every connection opened through this VFS to the
// database, and setting another replaces it.
TDiskFault faultKind = TDiskFault::None;
QString faultDatabase;   // canonical path
bool syncFailed = false; // since the fault was set

sqlite3_vfs *realVfs()
{
  // Found once and kept. The layer is registered without becoming the default, so this stays the
  // VFS underneath and never the layer itself.
  static sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
  return vfs;
}

// SQLite allocates szOsFile raw bytes per file and hands them around as sqlite3_file, so Base must
// stay the first member, and the real VFS's own file structure begins right behind this one. No
// constructor or destructor runs on that memory, which is why Database is a plain pointer, set in
// layerOpen and deleted in layerClose.
struct TLayerFile {
  sqlite3_file Base;
  QByteArray *Database; // the database file's name, without the suffix of its log or journal
  sqlite3_file *Real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

TLayerFile *layerFile(sqlite3_file *file)
{
  return reinterpret_cast<TLayerFile *>(file);
}

TDiskFault faultOf(sqlite3_file *file)
{
  // With no fault set, the usual case, this returns before the path lookup below, which goes to
  // the file system.
  if (faultKind == TDiskFault::None || !layerFile(file)->Database)
    return TDiskFault::None;
  // Both sides are canonical paths, so a database opened through a link or a relative path still
  // matches. A log carries its database's name, so a write to x.db-wal meets the fault set for
  // x.db.
  return QFileInfo(QString::fromUtf8(*layerFile(file)->Database)).canonicalFilePath() == faultDatabase
             ? faultKind
             : TDiskFault::None;
}

int layerClose(sqlite3_file *file)
{
  TLayerFile *layer = layerFile(file);
  const int rc = layer->Real()->pMethods ? layer->Real()->pMethods->xClose(layer->Real()) : SQLITE_OK;
  delete layer->Database;
  layer->Database = nullptr;
  return rc;
}

int layerRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
  return layerFile(file)->Real()->pMethods->xRead(layerFile(file)->Real(), buffer, amount, offset);
}

int layerWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
  // Full refuses each write at once, and FailingForGood lets writes through until a sync has
  // failed. Failing alone never stops a write, only the sync after it. A refused write does not
  // reach the real file.
  const TDiskFault fault = faultOf(file);
  if (fault == TDiskFault::Full)
    return SQLITE_FULL;
  if (fault == TDiskFault::FailingForGood && syncFailed)
    return SQLITE_IOERR_WRITE;
  return layerFile(file)->Real()->pMethods->xWrite(layerFile(file)->Real(), buffer, amount, offset);
}

int layerTruncate(sqlite3_file *file, sqlite3_int64 size)
{
  return layerFile(file)->Real()->pMethods->xTruncate(layerFile(file)->Real(), size);
}

int layerSync(sqlite3_file *file, int flags)
{
  const TDiskFault fault = faultOf(file);
  if (fault == TDiskFault::Failing || fault == TDiskFault::FailingForGood) {
    // Shared by all files of the database: once the sync of the log fails under FailingForGood,
    // writes to the main file fail too.
    syncFailed = true;
    return SQLITE_IOERR_FSYNC;
  }
  return layerFile(file)->Real()->pMethods->xSync(layerFile(file)->Real(), flags);
}

int layerFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
  return layerFile(file)->Real()->pMethods->xFileSize(layerFile(file)->Real(), size);
}

int layerLock(sqlite3_file *file, int lock)
{
  return layerFile(file)->Real()->pMethods->xLock(layerFile(file)->Real(), lock);
}

int layerUnlock(sqlite3_file *file, int lock)
{
  return layerFile(file)->Real()->pMethods->xUnlock(layerFile(file)->Real(), lock);
}

int layerCheckReservedLock(sqlite3_file *file, int *result)
{
  return layerFile(file)->Real()->pMethods->xCheckReservedLock(layerFile(file)->Real(), result);
}

int layerFileControl(sqlite3_file *file, int op, void *argument)
{
  return layerFile(file)->Real()->pMethods->xFileControl(layerFile(file)->Real(), op, argument);
}

int layerSectorSize(sqlite3_file *file)
{
  return layerFile(file)->Real()->pMethods->xSectorSize(layerFile(file)->Real());
}

int layerDeviceCharacteristics(sqlite3_file *file)
{
  return layerFile(file)->Real()->pMethods->xDeviceCharacteristics(layerFile(file)->Real());
}

int layerShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **mapped)
{
  return layerFile(file)->Real()->pMethods->xShmMap(layerFile(file)->Real(), region, size, extend, mapped);
}

int layerShmLock(sqlite3_file *file, int offset, int count, int flags)
{
  return layerFile(file)->Real()->pMethods->xShmLock(layerFile(file)->Real(), offset, count, flags);
}

void layerShmBarrier(sqlite3_file *file)
{
  layerFile(file)->Real()->pMethods->xShmBarrier(layerFile(file)->Real());
}

int layerShmUnmap(sqlite3_file *file, int deleteFlag)
{
  return layerFile(file)->Real()->pMethods->xShmUnmap(layerFile(file)->Real(), deleteFlag);
}

int layerFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pages)
{
  return layerFile(file)->Real()->pMethods->xFetch(layerFile(file)->Real(), offset, amount, pages);
}

int layerUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pages)
{
  return layerFile(file)->Real()->pMethods->xUnfetch(layerFile(file)->Real(), offset, pages);
}

// The order is that of sqlite3_io_methods. Version 3 tells SQLite that the shared-memory calls,
// which a write-ahead log needs, and the fetch calls for mapped pages are present.
const sqlite3_io_methods layerMethods = {
    3,
    layerClose,
    layerRead,
    layerWrite,
    layerTruncate,
    layerSync,
    layerFileSize,
    layerLock,
    layerUnlock,
    layerCheckReservedLock,
    layerFileControl,
    layerSectorSize,
    layerDeviceCharacteristics,
    layerShmMap,
    layerShmLock,
    layerShmBarrier,
    layerShmUnmap,
    layerFetch,
    layerUnfetch,
};

int layerOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
  TLayerFile *layer = layerFile(file);
  // SQLite calls xClose after a failed open when pMethods is set, so it stays null until the real
  // file is open. Database is cleared for the same reason as well: the memory is not initialised
  // by a constructor.
  layer->Base.pMethods = nullptr;
  layer->Database = nullptr;
  // The name goes on as the same pointer, not a copy: SQLite stores further data around it, which
  // the real VFS and sqlite3_filename_database read.
  const int rc = realVfs()->xOpen(realVfs(), name, layer->Real(), flags, outFlags);
  if (rc != SQLITE_OK || !layer->Real()->pMethods)
    return rc;
  // SQLite's own VFS gives its files the methods of version 3: every call below is there.
  if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)))
    layer->Database = new QByteArray(
        (flags & SQLITE_OPEN_MAIN_DB) ? QByteArray(name) : QByteArray(sqlite3_filename_database(name)));
  layer->Base.pMethods = &layerMethods;
  return SQLITE_OK;
}

int layerDelete(sqlite3_vfs *, const char *name, int syncDirectory)
{
  // The real VFS gets itself as the first argument, here and in the calls below, because it may
  // read its own fields, which the layer's structure does not carry.
  return realVfs()->xDelete(realVfs(), name, syncDirectory);
}

int layerAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
  return realVfs()->xAccess(realVfs(), name, flags, result);
}

int layerFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
  return realVfs()->xFullPathname(realVfs(), name, size, out);
}

void *layerDlOpen(sqlite3_vfs *, const char *name)
{
  return realVfs()->xDlOpen(realVfs(), name);
}

void layerDlError(sqlite3_vfs *, int size, char *message)
{
  realVfs()->xDlError(realVfs(), size, message);
}

void (*layerDlSym(sqlite3_vfs *, void *library, const char *symbol))(void)
{
  return realVfs()->xDlSym(realVfs(), library, symbol);
}

void layerDlClose(sqlite3_vfs *, void *library)
{
  realVfs()->xDlClose(realVfs(), library);
}

int layerRandomness(sqlite3_vfs *, int size, char *out)
{
  return realVfs()->xRandomness(realVfs(), size, out);
}

int layerSleep(sqlite3_vfs *, int microseconds)
{
  return realVfs()->xSleep(realVfs(), microseconds);
}

int layerCurrentTime(sqlite3_vfs *, double *now)
{
  return realVfs()->xCurrentTime(realVfs(), now);
}

int layerGetLastError(sqlite3_vfs *, int size, char *message)
{
  return realVfs()->xGetLastError(realVfs(), size, message);
}

int layerCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
  return realVfs()->xCurrentTimeInt64(realVfs(), now);
}

} // namespace

// The structure is static because SQLite keeps the pointer it is given at registration. Later
// calls only return the name.
const char *LayerVfsName()
{
  static sqlite3_vfs vfs;
  static std::once_flag registered;
  std::call_once(registered, [] {
    // SQLite counts every allocation under a global lock unless told not to; reading the schema at
    // each open makes tens of thousands of them, and the layer never asks for the counts.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // Comes after sqlite3_config, which SQLite refuses once it is initialised, and looking up a
    // VFS initialises it.
    sqlite3_vfs *real = realVfs();
    // Version 2 covers xCurrentTimeInt64 but not the system-call methods of version 3, which are
    // left unset.
    vfs.iVersion = 2;
    // Room for both structures in one allocation: TLayerFile, then the real file that Real() finds
    // behind it.
    vfs.szOsFile = int(sizeof(TLayerFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "quarnell";
    vfs.xOpen = layerOpen;
    vfs.xDelete = layerDelete;
    vfs.xAccess = layerAccess;
    vfs.xFullPathname = layerFullPathname;
    vfs.xDlOpen = layerDlOpen;
    vfs.xDlError = layerDlError;
    vfs.xDlSym = layerDlSym;
    vfs.xDlClose = layerDlClose;
    vfs.xRandomness = layerRandomness;
    vfs.xSleep = layerSleep;
    vfs.xCurrentTime = layerCurrentTime;
    vfs.xGetLastError = layerGetLastError;
    vfs.xCurrentTimeInt64 = layerCurrentTimeInt64;
    // The 0 keeps the real VFS as the default, so only connections that ask for this name pass
    // through the layer.
    sqlite3_vfs_register(&vfs, 0);
  });
  return vfs.zName;
}

// Each call forgets an earlier failed sync, so setting a fault again starts afresh and None lets
// the disk answer again. The path is resolved here, once, and the file must exist by then, since a
// canonical path is empty for a missing one.
void SetDiskFault(const QString &databasePath, TDiskFault fault)
{
  faultKind = fault;
  syncFailed = false;
  faultDatabase = fault == TDiskFault::None ? QString() : QFileInfo(databasePath).canonicalFilePath();
}

} // namespace oracle
