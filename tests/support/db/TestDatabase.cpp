#include "tests/support/db/TestDatabase.h"

#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace testsupport {

namespace {

constexpr int testPasswordIterations = 1000;

QString templateDatabase(TTestDatabase::TKind kind, const QStringList &testSchemaFiles)
{
  static QTemporaryDir folder;
  static QHash<QString, QString> paths;
  const QString key = QString::number(kind) + testSchemaFiles.join(QLatin1Char(';'));
  QString &path = paths[key];
  if (path.isEmpty()) {
    const QDir source(sourceFolder());
    const QDir schema(source.filePath(QStringLiteral("schema")));
    QStringList files = oracle::SchemaFiles(schema.path());
    if (kind == TTestDatabase::Demo)
      files += oracle::SchemaFiles(schema.filePath(QStringLiteral("demo")));
    for (const QString &file : testSchemaFiles)
      files << source.filePath(file);
    const QString file = folder.filePath(QStringLiteral("template%1.db").arg(paths.size()));
    oracle::CreateDatabase(file, files, QStringLiteral("dbadmin"), TTestDatabase::Password(), testPasswordIterations);
    if (kind == TTestDatabase::Demo) {
      // As the demo tool leaves it: the sequences above the demo rows.
      TOracleSession session;
      session.SetLogonUsername(QStringLiteral("dbadmin"));
      session.SetLogonPassword(TTestDatabase::Password());
      session.SetLogonDatabase(file);
      session.LogOn();
      TOracleQuery query;
      query.SetSession(&session);
      query.SQL().Add(QStringLiteral("begin dba_util.Refresh_Sequences; end;"));
      query.Execute();
      session.Commit();
      session.LogOff();
    }
    path = file;
  }
  return path;
}

} // namespace

QString TTestDatabase::Password()
{
  return QStringLiteral("test-database-7");
}

TTestDatabase::TTestDatabase(TKind kind, const QString &name, const QStringList &testSchemaFiles)
    : FPath(FDir.filePath(name)), FTemplate(templateDatabase(kind, testSchemaFiles))
{
  oracle::CopyDatabase(FTemplate, FPath);
}

void TTestDatabase::Reset()
{
  for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral(".seq"),
                                QStringLiteral(".seq-wal"), QStringLiteral(".seq-shm")})
    QFile::remove(FPath + suffix);
  oracle::CopyDatabase(FTemplate, FPath);
}

void TTestDatabase::LogOn(TOracleSession &session) const
{
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(Password());
  session.SetLogonDatabase(FPath);
  session.LogOn();
}

void TTestDatabase::Execute(const QStringList &statements) const
{
  TOracleSession session;
  LogOn(session);
  TOracleQuery query;
  query.SetSession(&session);
  for (const QString &sql : statements) {
    query.Clear();
    query.SQL().Add(sql);
    query.Execute();
  }
  session.Commit();
}

QString DatabaseContents(const QString &path)
{
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(TTestDatabase::Password());
  session.SetLogonDatabase(path);
  session.LogOn();
  TOracleQuery tables;
  tables.SetSession(&session);
  tables.SQL().Add(QStringLiteral("select unique OWNER, TABLE_NAME from ALL_TAB_COLUMNS order by OWNER, TABLE_NAME"));
  QString contents;
  TOracleQuery rows;
  rows.SetSession(&session);
  for (tables.Execute(); !tables.Eof(); tables.Next()) {
    const QString table = tables.FieldAsString(0) + QLatin1Char('.') + tables.FieldAsString(1);
    rows.Clear();
    rows.SQL().Add(QStringLiteral("select * from ") + table);
    rows.Execute();
    QStringList lines;
    for (; !rows.Eof(); rows.Next()) {
      QStringList cells;
      for (int i = 0; i < rows.FieldCount(); ++i)
        cells << (rows.FieldIsNull(i) ? QStringLiteral("NULL") : rows.Field(i).toString());
      lines << cells.join(QLatin1Char('|'));
    }
    lines.sort();
    contents += table + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  }
  return contents;
}

} // namespace testsupport
