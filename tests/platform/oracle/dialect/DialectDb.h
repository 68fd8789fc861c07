// A raw in-memory SQLite connection with the Oracle functions registered and stand-ins for the
// two functions the session provides (oracle_sysdate, oracle_nextval), running Oracle texts
// through the translator.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

struct sqlite3;

class TDialectDb {
public:
  using TBinds = std::map<QString, QVariant>;

  TDialectDb();
  ~TDialectDb();
  TDialectDb(const TDialectDb &) = delete;
  TDialectDb &operator=(const TDialectDb &) = delete;

  // Runs SQLite text as it stands (fixture tables and rows).
  void exec(const QString &sqliteSql);

  // Translates and runs an Oracle text; the rows come back as "cell|cell;cell|cell" with NULL
  // written as NULL. Binds are given by their Oracle name, any case. A SQLite error is thrown as
  // std::runtime_error with its message.
  QString query(const QString &oracleSql, const TBinds &binds = {});
  // Runs SQLite text as it stands and returns its rows as query() does.
  QString sqliteQuery(const QString &sqliteSql);
  // The result column names of a translated query.
  QStringList columns(const QString &oracleSql);
  // Runs a translated statement and returns the number of rows it changed.
  int execute(const QString &oracleSql, const TBinds &binds = {});
  // How SQLite runs the translation of a query: the details of its plan, "detail;detail".
  QString plan(const QString &oracleSql);

  double Sysdate = 2460000.5;          // what oracle_sysdate() returns
  std::map<QString, qint64> Sequences; // oracle_nextval/oracle_currval stand-ins: last value per name
  QString LastSql;                     // the last translation run

private:
  QString run(const QString &oracleSql, const TBinds &binds, int *changes, QStringList *names);
  QString runSqlite(const QString &sqliteSql, const TBinds &binds, int *changes, QStringList *names);
  sqlite3 *FDb = nullptr;
};
