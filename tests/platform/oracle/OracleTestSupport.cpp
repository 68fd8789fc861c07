/*
 * Builds throwaway databases from schema texts and runs SQL on them at two levels. RunSql, Scalar
 * and ErrorOf drive SQLite statements directly on a connection, while ExecSql and Answer go
 * through a TOracleQuery on a logged-on session. MakeDatabase and LogOnSession share the dbadmin
 * name and TestPassword, so these must change together. The TTempFolder has to outlive every use
 * of the returned path, because its files go with it.
 */
#include "tests/platform/oracle/OracleTestSupport.h"

#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace oracletest {

TTempFolder::TTempFolder() = default;

QString TTempFolder::FilePath(const QString &name) const
{
  return FDir.filePath(name);
}

QString TTempFolder::WriteFile(const QString &name, const QString &text) const
{
  QFile file(FilePath(name));
  if (!file.open(QIODevice::WriteOnly))
    throw Exception(QStringLiteral("cannot write ") + file.fileName());
  file.write(text.toUtf8());
  return file.fileName();
}

QString TestPassword()
{
  return QStringLiteral("test-secret-7");
}

QString MakeDatabase(const TTempFolder &folder, const QStringList &schemaTexts, const QString &name)
{
  QStringList files;
  // The index is padded to two digits, so the default name gives test.db-00.sql, test.db-01.sql
  // and so on, listed in the order of the texts.
  for (int i = 0; i < schemaTexts.size(); ++i)
    files << folder.WriteFile(QStringLiteral("%1-%2.sql").arg(name).arg(i, 2, 10, QLatin1Char('0')),
                              schemaTexts[i]);
  const QString path = folder.FilePath(name);
  oracle::CreateDatabase(path, files, QStringLiteral("dbadmin"), TestPassword(), TestPasswordIterations);
  return path;
}

QStringList RepositorySchema()
{
  // The source folder comes from the environment; a test program started from the build tree
  // finds it above itself.
  QString source = testsupport::sourceFolder();
  // Skipped when the environment named a folder. The climb stops before testing the root itself;
  // if nothing is found, source stays empty and the path below is relative to the working
  // directory.
  for (QDir dir(QCoreApplication::applicationDirPath()); source.isEmpty() && !dir.isRoot(); dir.cdUp())
    if (QFile::exists(dir.filePath(QStringLiteral("schema/00-core.sql"))))
      source = dir.path();
  return oracle::SchemaFiles(QDir(source).filePath(QStringLiteral("schema")));
}

void RunSql(oracle::TConnection &connection, const QString &sql)
{
  // Must live as long as the loop, since tail points into its bytes.
  const QByteArray utf8 = sql.toUtf8();
  const char *tail = utf8.constData();
  while (tail && *tail) {
    sqlite3_stmt *raw = nullptr;
    // Compiles one statement and moves tail past it, so "DELETE ...; UPDATE ..." takes two rounds,
    // and the first has already run if the second fails.
    int rc = sqlite3_prepare_v2(connection.Handle(), tail, -1, &raw, &tail);
    oracle::TStatementPtr statement(raw);
    if (rc != SQLITE_OK)
      throw connection.ErrorFromSqlite(rc);
    // Blank text or a comment compiles to no statement; tail has still advanced, so the loop ends
    // normally.
    if (!raw)
      continue;
    connection.StartStatement();
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
      throw connection.ErrorFromSqlite(rc);
  }
}

QString Scalar(oracle::TConnection &connection, const QString &sql)
{
  oracle::TStatementPtr statement = oracle::PrepareRaw(connection.Handle(), sql);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW)
    return oracle::ColumnText(statement.get(), 0);
  if (rc != SQLITE_DONE)
    throw connection.ErrorFromSqlite(rc);
  return QString();
}

int ErrorOf(oracle::TConnection &connection, const QString &sql, QString *message)
{
  try {
    RunSql(connection, sql);
    // Inside the try, so an error raised by this check is reported like one from the SQL itself.
    connection.CheckAfterStatement();
  } catch (const EOracleError &error) {
    if (message)
      *message = error.Message();
    return error.ErrorCode();
  }
  return 0;
}

std::unique_ptr<TOracleSession> LogOnSession(const QString &database)
{
  auto session = std::make_unique<TOracleSession>();
  session->SetLogonUsername(QStringLiteral("dbadmin"));
  session->SetLogonPassword(TestPassword());
  session->SetLogonDatabase(database);
  session->SetBusyTimeout(200);
  session->LogOn();
  return session;
}

void ExecSql(TOracleSession &session, const QString &sql, const std::map<QString, QVariant> &values)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(sql);
  for (const auto &[name, value] : values) {
    // Only a QString is declared as text, so a number too wide for an integer variable is passed
    // as its digits.
    query.DeclareVariable(name, value.typeId() == QMetaType::QString ? otString : otInteger);
    query.SetVariable(name, value);
  }
  query.Execute();
}

QString Answer(TOracleSession &session, const QString &sql, const std::map<QString, QString> &binds)
{
  QStringList result;
  // Fetching happens inside the action too: an error on a later row discards the rows gathered so
  // far and only the code is returned.
  const int code = OracleCode([&] {
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add(sql);
    for (const auto &[name, value] : binds) {
      query.DeclareVariable(name, otString);
      query.SetVariable(name, value);
    }
    query.Execute();
    for (; !query.Eof(); query.Next()) {
      QStringList cells;
      for (int i = 0; i < query.FieldCount(); ++i)
        cells << (query.FieldIsNull(i) ? QStringLiteral("null") : query.FieldAsString(i));
      result << cells.join(u'|');
    }
  });
  // The code is not zero-padded, so ORA-01438 reads "ORA-1438". Rows (1, NULL) and (2, x) give
  // "1|null,2|x"; no rows give an empty string, which tests also expect from a successful insert
  // or update.
  return code ? QStringLiteral("ORA-%1").arg(code) : result.join(u',');
}

} // namespace oracletest
