// The registry the program keeps its per-user and per-machine settings in: keys of values under two
// root keys, each root stored as one INI file in the configuration folder ("HKEY_CURRENT_USER.ini",
// "HKEY_LOCAL_MACHINE.ini").
//
// Key paths are separated by "\". A path that starts with "\" starts at the root key; one without
// starts at the current key when a key is open, else at the root (so with no key open "\A\B" and
// "A\B" name the same key). Empty parts are ignored ("\A\\B\" is "A\B"). Key and value names are
// case-insensitive. Each value keeps its type (string or integer) across objects and processes; a
// Boolean is stored as the integer 0 or 1, so it reads back with ReadInteger too.
//
// HKEY_LOCAL_MACHINE belongs to the administrator: it is read-only unless SetLocalMachineWritable
// allows writing. While it is read-only, opening a key of it with KEY_ALL_ACCESS or with canCreate
// answers false (never an exception); OpenKeyReadOnly and KeyExists still work.
#pragma once

#include "platform/rtl/Exception.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

enum HKEY { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// The rights a key is opened with: KEY_READ reads only, KEY_ALL_ACCESS reads and writes.
enum TRegAccess { KEY_READ, KEY_ALL_ACCESS };

// A value of the wrong type was read, or a value could not be written.
class ERegistryException : public Exception {
public:
  using Exception::Exception;
};

class TRegistry {
public:
  // HKEY_CURRENT_USER, KEY_ALL_ACCESS, no key open.
  TRegistry();
  explicit TRegistry(TRegAccess access);
  ~TRegistry();
  TRegistry(const TRegistry &) = delete;
  TRegistry &operator=(const TRegistry &) = delete;

  HKEY RootKey() const { return FRootKey; }
  // Changing the root closes the current key.
  void SetRootKey(HKEY rootKey);

  // The rights OpenKey asks for. A key already open keeps the rights it was opened with.
  TRegAccess Access() const { return FAccess; }
  void SetAccess(TRegAccess access) { FAccess = access; }

  // Opens the key with Access; when canCreate, creates it (and the keys above it) when missing,
  // which needs write rights. False when the key is missing or the rights are refused; the key
  // open before then stays open.
  bool OpenKey(const QString &key, bool canCreate);
  // Opens an existing key for reading; on success Access becomes KEY_READ.
  bool OpenKeyReadOnly(const QString &key);
  void CloseKey();

  // Whether the key exists (relative to the current key as for OpenKey); opens nothing.
  bool KeyExists(const QString &key) const;
  // Whether the current key holds the value; false when no key is open.
  bool ValueExists(const QString &name) const;

  // A missing value, or no key open, reads as "" / false / 0. A value of the other type raises
  // ERegistryException "Invalid data type for '<name>'".
  QString ReadString(const QString &name) const;
  bool ReadBool(const QString &name) const;
  int ReadInteger(const QString &name) const;

  // Writing needs a key opened with write rights; otherwise, or when the file cannot be written,
  // ERegistryException "Failed to set data for '<name>'" is raised.
  void WriteString(const QString &name, const QString &value);
  void WriteBool(const QString &name, bool value);
  void WriteInteger(const QString &name, int value);

  // False when the value is missing or the key was not opened with write rights.
  bool DeleteValue(const QString &name);

  // Reads the open key's values once and keeps them: the reads that follow take them from there
  // rather than from the file, until a key is opened or closed or a value is written or deleted
  // through this object. For many reads in a row; nothing when no key is open.
  void HoldValues();

  // Where a root's settings stand: a different stamp after every write to the root, by this process
  // or another (a write replaces the root's file). For readers that keep what they read until it
  // changes.
  struct TStamp {
    quint64 Inode = 0;
    qint64 Size = -1;
    qint64 ModifiedNs = 0;
    quint64 LocalWrites = 0;
    bool operator==(const TStamp &) const = default;
  };
  static TStamp Stamp(HKEY rootKey);

  // Whether HKEY_LOCAL_MACHINE may be written (false at start; the installation set-up and the
  // tests switch it).
  static void SetLocalMachineWritable(bool writable);
  static bool LocalMachineWritable();

private:
  QStringList ResolveKey(const QString &key) const;
  bool RootWritable() const;
  std::optional<QString> ReadData(const QString &name) const;
  void WriteData(const QString &name, const QString &data);

  HKEY FRootKey = HKEY_CURRENT_USER;
  TRegAccess FAccess = KEY_ALL_ACCESS;
  std::optional<QStringList> FCurrentKey; // the open key's path below the root, lower-cased
  bool FCurrentKeyWritable = false;
  // The open key's values by their entries within its section, while HoldValues keeps them.
  std::optional<QHash<QString, QString>> FHeldValues;
};
