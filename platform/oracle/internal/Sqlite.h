// Small helpers over the SQLite C API used inside the database layer.
#pragma once

#include <QString>
#include <memory>
#include <sqlite3.h>

namespace oracle {

struct TStatementDeleter {
  void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using TStatementPtr = std::unique_ptr<sqlite3_stmt, TStatementDeleter>;

struct TDatabaseDeleter {
  void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using TDatabasePtr = std::unique_ptr<sqlite3, TDatabaseDeleter>;

// The flags every connection of the layer is opened with, read-write: a connection is used only
// by the thread that opened it (the program runs on one), so SQLite does not lock it for each call.
constexpr int ReadWriteFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;

// Prepares one statement; a failure is an EOracleError with SQLite's message.
TStatementPtr PrepareRaw(sqlite3 *db, const QString &sql);
// Runs statements that return no rows the layer needs; a failure is an EOracleError.
void ExecRaw(sqlite3 *db, const QString &sql);

void BindText(sqlite3_stmt *statement, int index, const QString &text);
QString ColumnText(sqlite3_stmt *statement, int index);

} // namespace oracle
