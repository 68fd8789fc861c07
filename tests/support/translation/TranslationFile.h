// Writes a translation file as the tool reads it: an SQLite file with the PLANG and VLANG tables.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

struct TTranslationRow {
  QString formName, componentName, propertyName, english, german, native;
  int indexNo;
};

// Replaces the file at `path` with one holding the two tables and their rows.
void WriteTranslationFile(const QString &path, const std::vector<TTranslationRow> &plang,
                          const std::vector<TTranslationRow> &vlang);

// Runs the statements on the file, for files that break the tables' rules.
void AlterTranslationFile(const QString &path, const QStringList &statements);

} // namespace testsupport
