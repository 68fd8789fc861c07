#include "foundation/LanguageTable.h"

#include "platform/rtl/Paths.h"
#include "platform/ui/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <sqlite3.h>
#include <vector>

namespace {

const char *const baseAlias = "SelvarLanguage";

// The translation file an alias names; empty when the alias is not listed.
QString aliasPath(const QString &alias)
{
  const QString file = TLanguageTable::AliasFile();
  if (!QFileInfo(file).isFile())
    return {};
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("languages"));
  for (const QString &key : settings.childKeys()) {
    if (key.compare(alias, Qt::CaseInsensitive) != 0)
      continue;
    const QString path = settings.value(key).toString();
    if (path.isEmpty())
      return {};
    return QFileInfo(path).isAbsolute() ? path : QFileInfo(file).dir().filePath(path);
  }
  return {};
}

QString columnText(sqlite3_stmt *statement, int column)
{
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
  return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

} // namespace

// One table of a translation file, read through its own read-only connection.
class TLanguageTable::TTable {
public:
  using TRow = std::vector<QString>;

  ~TTable()
  {
    sqlite3_finalize(FFind);
    sqlite3_finalize(FRange);
    sqlite3_close(FDb);
  }

  // Null when the file cannot be opened or the table lacks one of the key columns.
  static std::unique_ptr<TTable> Open(const QString &path, const QString &name)
  {
    if (path.isEmpty() || !QFileInfo(path).isFile())
      return nullptr;
    std::unique_ptr<TTable> table(new TTable);
    if (sqlite3_open_v2(path.toUtf8().constData(), &table->FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      return nullptr;
    sqlite3_busy_timeout(table->FDb, 2000);
    // The table name is one of the two fixed names, never outside text.
    sqlite3_stmt *info = nullptr;
    if (sqlite3_prepare_v2(table->FDb, ("PRAGMA table_info(\"" + name + "\")").toUtf8().constData(), -1,
                           &info, nullptr) != SQLITE_OK) {
      sqlite3_finalize(info);
      return nullptr;
    }
    while (sqlite3_step(info) == SQLITE_ROW)
      table->FColumns.append(columnText(info, 1));
    sqlite3_finalize(info);
    for (const char *required : {"Form_Name", "Component_Name", "Property_Name", "Native", "Index_No"})
      if (table->Column(QLatin1String(required)) < 0)
        return nullptr;

    const QString select = "SELECT * FROM \"" + name + "\" WHERE Form_Name = ?1 COLLATE NOCASE";
    const QByteArray find = (select + " AND Component_Name = ?2 COLLATE NOCASE AND Property_Name = ?3 "
                                      "COLLATE NOCASE ORDER BY rowid LIMIT 1")
                                .toUtf8();
    const QByteArray range = (select + " ORDER BY rowid").toUtf8();
    if (sqlite3_prepare_v2(table->FDb, find.constData(), -1, &table->FFind, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(table->FDb, range.constData(), -1, &table->FRange, nullptr) != SQLITE_OK)
      return nullptr;
    table->FComponent = table->Column(QStringLiteral("Component_Name"));
    table->FProperty = table->Column(QStringLiteral("Property_Name"));
    return table;
  }

  // The column of that name (ignoring case, as SQLite does), -1 for none.
  int Column(const QString &name) const
  {
    for (int i = 0; i < FColumns.size(); ++i)
      if (FColumns[i].compare(name, Qt::CaseInsensitive) == 0)
        return i;
    return -1;
  }

  void SetRange(const QString &ownerKey)
  {
    FRangeRows.clear();
    FRangeKey = ownerKey;
    if (ownerKey.isEmpty())
      return;
    bind(FRange, 1, ownerKey);
    while (sqlite3_step(FRange) == SQLITE_ROW)
      FRangeRows.push_back(row(FRange));
    sqlite3_reset(FRange);
  }

  // The first row of the three keys; false when there is none or the file cannot be read.
  bool Find(const QString &owner, const QString &component, const QString &property, TRow &found)
  {
    if (!FRangeKey.isEmpty() && FRangeKey.compare(owner, Qt::CaseInsensitive) == 0) {
      for (const TRow &candidate : FRangeRows) {
        if (candidate[FComponent].compare(component, Qt::CaseInsensitive) == 0 &&
            candidate[FProperty].compare(property, Qt::CaseInsensitive) == 0) {
          found = candidate;
          return true;
        }
      }
      return false;
    }
    bind(FFind, 1, owner);
    bind(FFind, 2, component);
    bind(FFind, 3, property);
    const bool hit = sqlite3_step(FFind) == SQLITE_ROW;
    if (hit)
      found = row(FFind);
    sqlite3_reset(FFind);
    return hit;
  }

private:
  TTable() = default;

  static void bind(sqlite3_stmt *statement, int index, const QString &value)
  {
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  }

  TRow row(sqlite3_stmt *statement) const
  {
    TRow values;
    const int count = std::min<int>(sqlite3_column_count(statement), static_cast<int>(FColumns.size()));
    for (int i = 0; i < count; ++i)
      values.push_back(columnText(statement, i));
    values.resize(FColumns.size());
    return values;
  }

  sqlite3 *FDb = nullptr;
  sqlite3_stmt *FFind = nullptr;
  sqlite3_stmt *FRange = nullptr;
  QStringList FColumns;
  int FComponent = -1;
  int FProperty = -1;
  QString FRangeKey;
  std::vector<TRow> FRangeRows;
};

TLanguageTable::TLanguageTable(TCreationKey key) : TSingleton(key) {}

TLanguageTable::~TLanguageTable() = default;

QString TLanguageTable::AliasFile()
{
  return QDir(ConfigurationFolder()).filePath(QStringLiteral("languages.ini"));
}

QString TLanguageTable::AliasName(const QString &applicationTitle)
{
  const QString version = applicationTitle.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1);
  const QStringList fields = version.split(QLatin1Char('.'));
  const QString twoFields = QLatin1String(baseAlias) + fields.value(0) + QLatin1Char('.') + fields.value(1);
  const QString threeFields = twoFields + QLatin1Char('.') + fields.value(2);
  return aliasPath(threeFields).isEmpty() ? twoFields : threeFields;
}

void TLanguageTable::Initialize()
{
  OpenTables(Application().ExeName());
}

void TLanguageTable::Finalize()
{
  FPrimary.reset();
  FSecondary.reset();
}

std::unique_ptr<TLanguageTable::TTable> TLanguageTable::OpenTable(const QString &alias,
                                                                  const QString &tableName)
{
  if (auto table = TTable::Open(aliasPath(alias), tableName))
    return table;
  return TTable::Open(aliasPath(QLatin1String(baseAlias)), tableName);
}

void TLanguageTable::OpenTables(const QString &programPath)
{
  FPrimary.reset();
  FSecondary.reset();
  FRangeKey.clear();
  const QString alias = AliasName(Application().Title());
  if (programPath.toLower().contains(QLatin1String("quarnell"))) {
    FPrimary = OpenTable(alias, QStringLiteral("PLANG"));
    FSecondary = OpenTable(alias, QStringLiteral("VLANG"));
  } else {
    FPrimary = OpenTable(alias, QStringLiteral("VLANG"));
  }
}

bool TLanguageTable::HasTable(bool secondary) const
{
  return Chosen(secondary) != nullptr;
}

TLanguageTable::TTable *TLanguageTable::Chosen(bool secondary) const
{
  return secondary ? FSecondary.get() : FPrimary.get();
}

void TLanguageTable::SetRange(const QString &ownerKey, bool secondary)
{
  TTable *table = Chosen(secondary);
  if (!table || ownerKey == FRangeKey)
    return;
  FRangeKey = ownerKey;
  table->SetRange(ownerKey);
}

QString TLanguageTable::Lookup(const QString &ownerKey, const QString &componentKey,
                               const QString &propertyKey, const QString &defaultText, bool secondary)
{
  if (ownerKey != FRangeKey)
    SetRange(QString(), secondary);
  TTable *table = Chosen(secondary);
  if (!table)
    return defaultText;
  TTable::TRow row;
  if (!table->Find(ownerKey, componentKey, propertyKey, row))
    return defaultText;
  const int language = table->Column(FLanguage);
  QString result = language >= 0 ? row[language] : QString();
  if (result.isEmpty())
    result = row[table->Column(QStringLiteral("Native"))];
  if (FInContext)
    result = row[table->Column(QStringLiteral("Index_No"))] + QStringLiteral(" - ") + result;
  return result;
}
