/*
 * Finds the translation file through languages.ini, opens one or two of its tables and answers
 * interface texts from them. Lookup picks a table, finds the row by its three keys and then
 * chooses the column. SetRange and Lookup share FRangeKey, the owner whose rows are at hand. An
 * absent table is no error.
 */
#include "foundation/LanguageTable.h"

#include "platform/desktopdb/TranslationTable.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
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
  // The keys are compared one by one because QSettings does not ignore case in INI files on every
  // platform.
  for (const QString &key : settings.childKeys()) {
    if (key.compare(alias, Qt::CaseInsensitive) != 0)
      continue;
    const QString path = settings.value(key).toString();
    // An empty entry counts as not listed; joined to the folder below, it would become the
    // folder's own path and look like a file.
    if (path.isEmpty())
      return {};
    return QFileInfo(path).isAbsolute() ? path : QFileInfo(file).dir().filePath(path);
  }
  return {};
}

} // namespace

TLanguageTable::TLanguageTable(TCreationKey key) : TSingleton(key) {}

TLanguageTable::~TLanguageTable() = default;

QString TLanguageTable::AliasFile()
{
  return QDir(ConfigurationFolder()).filePath(QStringLiteral("languages.ini"));
}

QString TLanguageTable::AliasName(const QString &applicationTitle)
{
  // The version must be the title's second word. "Quarnell 15.1.2" gives "SelvarLanguage15.1" and
  // "SelvarLanguage15.1.2"; a title without a version gives "SelvarLanguage.", as value() answers
  // an empty string past the end.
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

std::unique_ptr<desktopdb::TTranslationTable> TLanguageTable::OpenTable(const QString &alias,
                                                                        const QString &tableName)
{
  // The fallback is tried for each table separately, so PLANG and VLANG may come from different
  // files.
  if (auto table = desktopdb::TTranslationTable::Open(aliasPath(alias), tableName))
    return table;
  return desktopdb::TTranslationTable::Open(aliasPath(QLatin1String(baseAlias)), tableName);
}

void TLanguageTable::OpenTables(const QString &programPath)
{
  FPrimary.reset();
  FSecondary.reset();
  // SetRange does nothing for an owner equal to this key, so an old key would leave the new table
  // without its range.
  FRangeKey.clear();
  const QString alias = AliasName(Application().Title());
  // The whole path is searched, so a folder of that name counts as well as the program's own.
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

desktopdb::TTranslationTable *TLanguageTable::Chosen(bool secondary) const
{
  return secondary ? FSecondary.get() : FPrimary.get();
}

void TLanguageTable::SetRange(const QString &ownerKey, bool secondary)
{
  desktopdb::TTranslationTable *table = Chosen(secondary);
  if (!table || ownerKey == FRangeKey)
    return;
  FRangeKey = ownerKey;
  table->SetRange(ownerKey);
}

QString TLanguageTable::Lookup(const QString &ownerKey, const QString &componentKey,
                               const QString &propertyKey, const QString &defaultText, bool secondary)
{
  // The empty key becomes the new FRangeKey, so further lookups without a SetRange skip this
  // step's work.
  if (ownerKey != FRangeKey)
    SetRange(QString(), secondary);
  desktopdb::TTranslationTable *table = Chosen(secondary);
  if (!table)
    return defaultText;
  desktopdb::TTranslationTable::TRow row;
  if (!table->Find(ownerKey, componentKey, propertyKey, row))
    return defaultText;
  // A language without a column gives a negative index, which must not reach the row.
  const int language = table->Column(FLanguage);
  QString result = language >= 0 ? row[language] : QString();
  if (result.isEmpty())
    result = row[table->Column(QStringLiteral("Native"))];
  // Index_No 42 and the text "Close" give "42 - Close"; the defaults returned above get no number.
  if (FInContext)
    result = row[table->Column(QStringLiteral("Index_No"))] + QStringLiteral(" - ") + result;
  return result;
}
