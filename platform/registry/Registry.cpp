#include "platform/registry/Registry.h"

#include "platform/rtl/Paths.h"
#include "platform/rtl/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <algorithm>
#include <atomic>
#include <sys/stat.h>

// Layout of a root's INI file: one section per key, named by the key's lower-cased path below the
// root (parts joined by "\"); the values of the root itself stand outside any section. Every key
// holds the entry "%key", so that a key without values exists too. A value is stored under its
// lower-cased name as "sz:<text>" or "dword:<decimal>": QSettings hands INI values back as text, so
// the type travels with the data. "%" and "/" in names are escaped ("%25", "%2F") because "/" is
// QSettings' own separator; the reserved names "%key" and "%default" (the value with the empty
// name) therefore never meet a real name.

namespace {

std::atomic<bool> localMachineWritable{false};
// Writes by this process, which a file's times may be too coarse to tell apart.
std::atomic<quint64> localWrites{0};

const QString stringPrefix = QStringLiteral("sz:");
const QString integerPrefix = QStringLiteral("dword:");

QString rootFile(HKEY root)
{
  return QDir(ConfigurationFolder())
      .filePath(root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE.ini")
                                           : QStringLiteral("HKEY_CURRENT_USER.ini"));
}

// Key and value names are compared without case, lowered. Most are ASCII, lowered here directly;
// the others go through Qt's Unicode tables.
QString lowered(const QString &name)
{
  if (!std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; }))
    return name.toLower();
  QString result(name.size(), Qt::Uninitialized);
  std::transform(name.cbegin(), name.cend(), result.begin(),
                 [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c; });
  return result;
}

QString escapedName(QString name)
{
  // Names seldom hold either character: most are taken as they are, without a copy.
  if (name.contains(QLatin1Char('%')))
    name.replace(QLatin1Char('%'), QLatin1String("%25"));
  if (name.contains(QLatin1Char('/')))
    name.replace(QLatin1Char('/'), QLatin1String("%2F"));
  return name;
}

QString entryPrefix(const QStringList &path)
{
  if (path.isEmpty())
    return {};
  QStringList parts;
  for (const QString &part : path)
    parts << escapedName(part);
  return parts.join(QLatin1Char('\\')) + QLatin1Char('/');
}

QString keyEntry(const QStringList &path)
{
  return entryPrefix(path) + QStringLiteral("%key");
}

// A value's entry within its key's section.
QString valueName(const QString &name)
{
  return name.isEmpty() ? QStringLiteral("%default") : escapedName(lowered(name));
}

QString valueEntry(const QStringList &path, const QString &name)
{
  return entryPrefix(path) + valueName(name);
}

bool keyExistsIn(const QSettings &settings, const QStringList &path)
{
  return path.isEmpty() || settings.contains(keyEntry(path));
}

ERegistryException invalidType(const QString &name)
{
  return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

ERegistryException setDataFailed(const QString &name)
{
  return ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace

TRegistry::TRegistry() = default;

TRegistry::TRegistry(TRegAccess access) : FAccess(access) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY rootKey)
{
  if (rootKey == FRootKey)
    return;
  FRootKey = rootKey;
  CloseKey();
}

QStringList TRegistry::ResolveKey(const QString &key) const
{
  QStringList path;
  if (!key.startsWith(QLatin1Char('\\')) && FCurrentKey)
    path = *FCurrentKey;
  path << lowered(key).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  return path;
}

bool TRegistry::RootWritable() const
{
  return FRootKey != HKEY_LOCAL_MACHINE || LocalMachineWritable();
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
  const QStringList path = ResolveKey(key);
  const bool writeAccess = FAccess == KEY_ALL_ACCESS;
  if (writeAccess && !RootWritable())
    return false;

  QSettings settings(rootFile(FRootKey), QSettings::IniFormat);
  if (!keyExistsIn(settings, path)) {
    if (!canCreate || !RootWritable() || !MakePrivateFile(rootFile(FRootKey)))
      return false;
    // As in the registry, creating a key creates the keys above it.
    for (qsizetype length = 1; length <= path.size(); ++length)
      settings.setValue(keyEntry(path.first(length)), 1);
    settings.sync();
    ++localWrites;
    if (settings.status() != QSettings::NoError)
      return false;
  }
  FCurrentKey = path;
  FCurrentKeyWritable = writeAccess;
  FHeldValues.reset();
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
  const QStringList path = ResolveKey(key);
  if (!keyExistsIn(QSettings(rootFile(FRootKey), QSettings::IniFormat), path))
    return false;
  FAccess = KEY_READ;
  FCurrentKey = path;
  FCurrentKeyWritable = false;
  FHeldValues.reset();
  return true;
}

void TRegistry::CloseKey()
{
  FCurrentKey.reset();
  FCurrentKeyWritable = false;
  FHeldValues.reset();
}

void TRegistry::HoldValues()
{
  if (!FCurrentKey)
    return;
  const QSettings settings(rootFile(FRootKey), QSettings::IniFormat);
  const QString prefix = entryPrefix(*FCurrentKey);
  QHash<QString, QString> values;
  for (const QString &entry : settings.allKeys())
    if (entry.startsWith(prefix) && entry.indexOf(QLatin1Char('/'), prefix.size()) < 0)
      values.insert(entry.mid(prefix.size()), settings.value(entry).toString());
  FHeldValues = std::move(values);
}

bool TRegistry::KeyExists(const QString &key) const
{
  return keyExistsIn(QSettings(rootFile(FRootKey), QSettings::IniFormat), ResolveKey(key));
}

bool TRegistry::ValueExists(const QString &name) const
{
  return ReadData(name).has_value();
}

std::optional<QString> TRegistry::ReadData(const QString &name) const
{
  if (!FCurrentKey)
    return std::nullopt;
  if (FHeldValues) {
    const auto held = FHeldValues->constFind(valueName(name));
    if (held == FHeldValues->constEnd())
      return std::nullopt;
    return *held;
  }
  const QSettings settings(rootFile(FRootKey), QSettings::IniFormat);
  const QVariant data = settings.value(valueEntry(*FCurrentKey, name));
  if (!data.isValid())
    return std::nullopt;
  // A hand-edited line may read back as a list; it then matches neither type.
  return data.toString();
}

QString TRegistry::ReadString(const QString &name) const
{
  const std::optional<QString> data = ReadData(name);
  if (!data)
    return {};
  if (!data->startsWith(stringPrefix))
    throw invalidType(name);
  return data->mid(stringPrefix.size());
}

int TRegistry::ReadInteger(const QString &name) const
{
  const std::optional<QString> data = ReadData(name);
  if (!data)
    return 0;
  bool ok = false;
  const int value = data->startsWith(integerPrefix) ? data->mid(integerPrefix.size()).toInt(&ok) : 0;
  if (!ok)
    throw invalidType(name);
  return value;
}

bool TRegistry::ReadBool(const QString &name) const
{
  return ReadInteger(name) != 0;
}

void TRegistry::WriteData(const QString &name, const QString &data)
{
  if (!FCurrentKey || !FCurrentKeyWritable)
    throw setDataFailed(name);
  FHeldValues.reset();
  QSettings settings(rootFile(FRootKey), QSettings::IniFormat);
  const QString entry = valueEntry(*FCurrentKey, name);
  // The value it already holds is not written again: each write rewrites the whole file.
  if (settings.contains(entry) && settings.value(entry).toString() == data)
    return;
  if (!MakePrivateFile(rootFile(FRootKey)))
    throw setDataFailed(name);
  settings.setValue(entry, data);
  settings.sync();
  ++localWrites;
  if (settings.status() != QSettings::NoError)
    throw setDataFailed(name);
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
  WriteData(name, stringPrefix + value);
}

void TRegistry::WriteInteger(const QString &name, int value)
{
  WriteData(name, integerPrefix + QString::number(value));
}

void TRegistry::WriteBool(const QString &name, bool value)
{
  WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::DeleteValue(const QString &name)
{
  if (!FCurrentKey || !FCurrentKeyWritable)
    return false;
  FHeldValues.reset();
  QSettings settings(rootFile(FRootKey), QSettings::IniFormat);
  const QString entry = valueEntry(*FCurrentKey, name);
  if (!settings.contains(entry) || !MakePrivateFile(rootFile(FRootKey)))
    return false;
  settings.remove(entry);
  settings.sync();
  ++localWrites;
  return settings.status() == QSettings::NoError;
}

TRegistry::TStamp TRegistry::Stamp(HKEY rootKey)
{
  TStamp stamp;
  stamp.LocalWrites = localWrites;
  struct stat status {};
  if (::stat(QFile::encodeName(rootFile(rootKey)).constData(), &status) == 0) {
    stamp.Inode = status.st_ino;
    stamp.Size = status.st_size;
    stamp.ModifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  }
  return stamp;
}

void TRegistry::SetLocalMachineWritable(bool writable)
{
  localMachineWritable = writable;
}

bool TRegistry::LocalMachineWritable()
{
  return localMachineWritable;
}
