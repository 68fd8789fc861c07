/*
 * Builds SQLite files for tests through the sqlite3 C interface and lets a test change them
 * afterwards. A write creates two tables of the same columns with an index each, then fills each
 * through one prepared insert. Checked failures go to GoogleTest rather than to the caller, so
 * both functions belong inside a running test.
 */
#include "tests/support/translation/TranslationFile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

void exec(sqlite3 *db, const QString &sql)
{
  char *error = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
}

void insert(sqlite3 *db, const QString &table, const std::vector<TTranslationRow> &rows)
{
  sqlite3_stmt *statement = nullptr;
  const QByteArray sql = ("INSERT INTO " + table +
                          " (Form_Name, Component_Name, Property_Name, English, German, Native, Index_No)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?)")
                             .toUtf8();
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK);
  for (const TTranslationRow &row : rows) {
    int i = 0;
    for (const QString &text :
         {row.formName, row.componentName, row.propertyName, row.english, row.german, row.native}) {
      const QByteArray utf8 = text.toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone before the step runs.
      // Parameters count from 1: the texts take 1 to 6 and indexNo takes 7.
      sqlite3_bind_text(statement, ++i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_int(statement, ++i, row.indexNo);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    // A stepped statement must be reset before the next row can be bound to it.
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
}

} // namespace

void WriteTranslationFile(const QString &path, const std::vector<TTranslationRow> &plang,
                          const std::vector<TTranslationRow> &vlang)
{
  // Tables left from an earlier file would make CREATE TABLE fail.
  QFile::remove(path);
  sqlite3 *db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  for (const QString &table : {QStringLiteral("PLANG"), QStringLiteral("VLANG")}) {
    exec(db, "CREATE TABLE " + table +
                 " (Form_Name TEXT, Component_Name TEXT, Property_Name TEXT, English TEXT, German TEXT,"
                 " Native TEXT, Index_No INTEGER)");
    // Index names share one namespace in an SQLite database, so the two must differ.
    exec(db, "CREATE INDEX " + QString(table == "PLANG" ? "FormIndex" : "VLANG_FormIndex") + " ON " + table +
                 " (Form_Name)");
  }
  insert(db, "PLANG", plang);
  insert(db, "VLANG", vlang);
  sqlite3_close(db);
}

void AlterTranslationFile(const QString &path, const QStringList &statements)
{
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  for (const QString &sql : statements)
    exec(db, sql);
  sqlite3_close(db);
}

} // namespace testsupport
