// Making a database of the layer: the two files, the schema, the dbadmin account.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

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

} // namespace oracle
