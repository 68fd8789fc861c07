// A write made to a database file as another program makes it, past the database's checks.
#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Runs the statement (SQLite's own dialect) on the database file as another program that ignores
// the database's checks writes: a row may name a parent row that is not there. Raises when the
// statement fails.
void WriteUnchecked(const QString &path, const QString &sql);

// Stores every row of the tables again in the reverse order, on the file past the layer (its
// triggers, which check each row as the layer writes it, go for the while), so that a reader that
// takes rows in the order stored meets them the other way round. Raises when the write fails.
void StoreRowsReversed(const QString &path, const QStringList &tables);

} // namespace testsupport
