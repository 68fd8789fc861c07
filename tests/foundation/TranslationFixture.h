// Translation files for the tests: an SQLite file with the PLANG and VLANG tables, listed under an
// alias in the configuration folder's languages.ini.
#pragma once

#include "foundation/LanguageTable.h"
#include "platform/ui/Application.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace translationtest {

struct Row {
  QString formName, componentName, propertyName, english, german, native;
  int indexNo;
};

// The running program as the tables see it: this tool.
inline const QString toolPath = QStringLiteral("/opt/quarnell/bin/quarnell");

inline void exec(sqlite3 *db, const QString &sql)
{
  char *error = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
}

inline void insert(sqlite3 *db, const QString &table, const std::vector<Row> &rows)
{
  sqlite3_stmt *statement = nullptr;
  const QByteArray sql = ("INSERT INTO " + table +
                          " (Form_Name, Component_Name, Property_Name, English, German, Native, Index_No)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?)")
                             .toUtf8();
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK);
  for (const Row &row : rows) {
    int i = 0;
    for (const QString &text :
         {row.formName, row.componentName, row.propertyName, row.english, row.german, row.native}) {
      const QByteArray utf8 = text.toUtf8();
      sqlite3_bind_text(statement, ++i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_int(statement, ++i, row.indexNo);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
}

// Writes a translation file with the two tables in the configuration folder; answers its path.
inline QString writeTranslationFile(const QString &fileName, const std::vector<Row> &plang,
                                    const std::vector<Row> &vlang)
{
  const QString path = QDir(testsupport::configFolder()).filePath(fileName);
  QFile::remove(path);
  sqlite3 *db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  for (const QString &table : {QStringLiteral("PLANG"), QStringLiteral("VLANG")}) {
    exec(db, "CREATE TABLE " + table +
                 " (Form_Name TEXT, Component_Name TEXT, Property_Name TEXT, English TEXT, German TEXT,"
                 " Native TEXT, Index_No INTEGER)");
    exec(db, "CREATE INDEX " + QString(table == "PLANG" ? "FormIndex" : "VLANG_FormIndex") + " ON " + table +
                 " (Form_Name)");
  }
  insert(db, "PLANG", plang);
  insert(db, "VLANG", vlang);
  sqlite3_close(db);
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
