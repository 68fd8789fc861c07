// Making a database of the layer: the two files, the schema, the dbadmin account.
#pragma once

#include "platform/oracle/Accounts.h"

#include <QString>
#include <QStringList>

namespace oracle {

// The schema files of a folder in file order (*.sql, by name).
QStringList SchemaFiles(const QString &folder);

// Creates the database at `path` from the schema files, with the account `userName`. Nothing is
// left behind when it fails. Fails when a file of the database exists already.
void CreateDatabase(const QString &path, const QStringList &schemaFiles, const QString &userName,
                    const QString &password, int passwordIterations = DefaultPasswordIterations);

// Copies the closed database at `from` (its main file, its sequence file and whatever their logs
// still hold) to `to`, which must not exist yet.
void CopyDatabase(const QString &from, const QString &to);

} // namespace oracle
