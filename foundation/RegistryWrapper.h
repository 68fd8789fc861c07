// One key of the program's per-user settings: HKEY_CURRENT_USER "\SOFTWARE\Drux, Inc\Drux Selvar\"
// followed by a subkey name. Missing or unreadable values read as the caller's default.
#pragma once

#include "platform/registry/Registry.h"

#include <QString>

class TRegistryInterface {
public:
  // Opens the subkey, creating it when it does not exist.
  explicit TRegistryInterface(const QString &subKey);
  virtual ~TRegistryInterface();
  TRegistryInterface(const TRegistryInterface &) = delete;
  TRegistryInterface &operator=(const TRegistryInterface &) = delete;

  bool ReadBool(const QString &name, bool defaultValue) const;
  QString ReadString(const QString &name, const QString &defaultValue) const;
  void WriteString(const QString &name, const QString &value);
  // The reads that follow take the key's values as they are now, read from the file once.
  void HoldValues() { FRegistry.HoldValues(); }

  // The key path below HKEY_CURRENT_USER.
  static QString KeyPath(const QString &subKey);

private:
  TRegistry FRegistry;
};
