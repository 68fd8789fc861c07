// Translation files for the tests: an SQLite file with the PLANG and VLANG tables, listed under an
// alias in the configuration folder's languages.ini.
#pragma once

#include "foundation/LanguageTable.h"
#include "platform/ui/Application.h"
#include "tests/support/TestSupport.h"
#include "tests/support/translation/TranslationFile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace translationtest {

using Row = testsupport::TTranslationRow;

// The running program as the tables see it: this tool.
inline const QString toolPath = QStringLiteral("/opt/quarnell/bin/quarnell");

// Writes a translation file with the two tables in the configuration folder; answers its path.
inline QString writeTranslationFile(const QString &fileName, const std::vector<Row> &plang,
                                    const std::vector<Row> &vlang)
{
  const QString path = QDir(testsupport::configFolder()).filePath(fileName);
  testsupport::WriteTranslationFile(path, plang, vlang);
  return path;
}

// Writes languages.ini: alias=file lines.
inline void writeAliases(const QString &lines)
{
  QFile file(TLanguageTable::AliasFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(("[languages]\n" + lines).toUtf8());
}

inline void removeAliases()
{
  QFile::remove(TLanguageTable::AliasFile());
}

// Opens the program's tables again on what the configuration folder holds now, in English.
inline TLanguageTable &reopen(const QString &programPath = toolPath)
{
  TLanguageTable &table = TSingleton::Instance<TLanguageTable>();
  table.OpenTables(programPath);
  table.SetLanguage("English");
  table.SetInContext(false);
  return table;
}

} // namespace translationtest
