// Making a database of the layer: the two files, the schema, the dbadmin account.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TOracleSession;

namespace oracle {

// The iteration count of the password hash of a new account.
constexpr int DefaultPasswordIterations = 60000;

// The schema files of a folder in file order (*.sql, by name).
QStringList SchemaFiles(const QString &folder);

// Creates the database at `path` from the schema files, with the account `userName`. The files are
// built under a temporary name beside it (PartialDatabasePath) and renamed at the end, so that
// a run that fails or is killed leaves nothing at `path` that opens; what a killed run left is
// removed by the next one. `finish`, when given, runs on the built database under its temporary
// name before the rename. Fails when the database exists already.
void CreateDatabase(const QString &path, const QStringList &schemaFiles, const QString &userName,
                    const QString &password, int passwordIterations = DefaultPasswordIterations,
                    const std::function<void(const QString &partialPath)> &finish = {});

// The temporary name under which the database at `path` is built.
QString PartialDatabasePath(const QString &path);

// Copies the closed database at `from` (its main file, its sequence file and whatever their logs
// still hold) to `to`, which must not exist yet.
void CopyDatabase(const QString &from, const QString &to);

// Keeps a copy of every row of the database the session is logged on to (its tables, the layer's
// own tables and the sequence file) beside it on the session's connection, in memory; a copy
// taken before is replaced. Raises when the session has work pending.
void TakeSnapshot(TOracleSession &session);
// Writes the snapshot of the closed database at `database` to the new file `snapshot` (with a
// sequence file beside it), as TakeSnapshot would keep it.
void WriteSnapshot(const QString &database, const QString &snapshot);
// Makes the snapshot written to `snapshot` the one on the session's connection, in place of one
// taken before (nothing changes when it is that one already): read from the file, which nothing
// may write while it serves. Raises when the session has work pending.
void AttachSnapshot(TOracleSession &session, const QString &snapshot);
// Puts the rows of the snapshot back in place on the session's connection, in one transaction
// per file, writing only the tables that differ. No other session may be logged on meanwhile:
// the sequence values another connection holds in hand would not be put back.
void RestoreSnapshot(TOracleSession &session);
// The same where only these tables of the database file (by name, as the file spells them) can
// differ from the snapshot; the sequence file is compared whole.
void RestoreSnapshot(TOracleSession &session, const QStringList &tables);
// A line for every table of the database: its name, its row count and a digest of its rows that
// does not depend on their order. Two databases with equal lines hold the same rows.
QString TableDigests(TOracleSession &session);
// The lines of these tables of the database file only (by name, as the file spells them), in the
// order given.
QString TableDigests(TOracleSession &session, const QStringList &tables);

} // namespace oracle
