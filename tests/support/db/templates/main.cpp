// Makes the template databases of a test run in the folder given, before the test programs copy
// them: schema.db from schema/, demo.db with the demo rows, edge.db, the demo pushed to the edges
// of its columns, and edge-nulls.db, the edge database with its nullable columns empty.
#include "tests/support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <stdexcept>

int main(int argc, char **argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: quarnell_test_templates FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  try {
    if (!folder.mkpath(QStringLiteral(".")))
      throw std::runtime_error("cannot make the folder");
    for (const auto &[kind, name] : {std::pair{testsupport::TTestDatabase::Schema, "schema.db"},
                                     std::pair{testsupport::TTestDatabase::Demo, "demo.db"},
                                     std::pair{testsupport::TTestDatabase::Edge, "edge.db"},
                                     std::pair{testsupport::TTestDatabase::EdgeNulls, "edge-nulls.db"}}) {
      const QString path = folder.filePath(QString::fromLatin1(name));
      for (const char *suffix : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
      testsupport::MakeTemplateDatabase(kind, path);
    }
  } catch (const std::exception &error) {
    std::fprintf(stderr, "quarnell_test_templates: %s\n", error.what());
    return 1;
  }
  return 0;
}
