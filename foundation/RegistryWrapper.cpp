#include "foundation/RegistryWrapper.h"

TRegistryInterface::TRegistryInterface(const QString &subKey)
{
  FRegistry.SetRootKey(HKEY_CURRENT_USER);
  FRegistry.OpenKey(KeyPath(subKey), true);
}

TRegistryInterface::~TRegistryInterface()
{
  FRegistry.CloseKey();
}

QString TRegistryInterface::KeyPath(const QString &subKey)
{
  return QStringLiteral("\\SOFTWARE\\Drux, Inc\\Drux Selvar\\") + subKey;
}

bool TRegistryInterface::ReadBool(const QString &name, bool defaultValue) const
{
  try {
    return FRegistry.ValueExists(name) ? FRegistry.ReadBool(name) : defaultValue;
  } catch (const Exception &) {
    return defaultValue;
  }
}

QString TRegistryInterface::ReadString(const QString &name, const QString &defaultValue) const
{
  try {
    return FRegistry.ValueExists(name) ? FRegistry.ReadString(name) : defaultValue;
  } catch (const Exception &) {
    return defaultValue;
  }
}

void TRegistryInterface::WriteString(const QString &name, const QString &value)
{
  FRegistry.WriteString(name, value);
}
