// Files that only their owner may read and write: every file the tool writes (the database files,
// the parameter copy's and the permission import's reports, records saved to a file, the registry
// and the database aliases).
#pragma once

class QFile;
class QString;

// Creates an empty file that only its owner may read and write; false when that fails (the file
// exists, for one). SQLite gives the journal files of a database the rights of its file.
bool CreatePrivateFile(const QString &path);

// Opens the file for writing from its start, owner-only: a new file is made so, and an existing
// one loses the rights of everyone else before a byte is written. False when that fails (the
// file's error string says why).
bool OpenPrivateFile(QFile &file);

// Makes the file owner-only before something else writes it whole (settings that are saved by
// writing a new file in its place, which keeps the rights of the file it replaces): a missing file
// is created empty so (its folder too when missing), an existing one loses the rights of everyone
// else. False when that fails.
bool MakePrivateFile(const QString &path);
