// Files that only their owner may read and write: the database files, and what the tool writes
// from them that others must not read (the parameter copy's report, records saved to a file).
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
