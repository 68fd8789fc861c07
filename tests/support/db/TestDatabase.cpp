#include "tests/support/db/TestDatabase.h"

#include "bench/LargeLibrary.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/EdgeDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace testsupport {

namespace {

constexpr int testPasswordIterations = 1000;

// The test databases that exist, by path.
QHash<QString, const TTestDatabase *> &openDatabases()
{
  static QHash<QString, const TTestDatabase *> databases;
  return databases;
}

QString kindFileName(TTestDatabase::TKind kind)
{
  switch (kind) {
  case TTestDatabase::Schema:
    break;
  case TTestDatabase::Demo:
    return QStringLiteral("demo.db");
  case TTestDatabase::Edge:
    return QStringLiteral("edge.db");
  case TTestDatabase::Large:
    return QStringLiteral("large.db");
  case TTestDatabase::EdgeNulls:
    return QStringLiteral("edge-nulls.db");
  }
  return QStringLiteral("schema.db");
}

// As the demo database is finished: its sequences move above the demo rows, so a new row never
// draws the id of one. The edge database is then pushed to the edges: its sequences stay where the
// demo's are (its copied rows take keys far above them), and the one with empty columns is then
// emptied. The large one is enlarged first, so its sequences move above the copies.
void finishDemo(const QString &path, TTestDatabase::TKind kind)
{
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(TTestDatabase::Password());
  session.SetLogonDatabase(path);
  session.LogOn();
  if (kind == TTestDatabase::Large) {
    TEnlargement enlargement;
    enlargement.Copies = TTestDatabase::LargeDatabaseCopies;
    // The administrator's institution stays the only one, so what hangs below it grows.
    enlargement.Kept << QStringLiteral("DBADMIN.INSTITUTION");
    EnlargeDatabase(session, enlargement);
  }
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral("begin dba_util.Refresh_Sequences; end;"));
  query.Execute();
  session.Commit();
  if (kind == TTestDatabase::Edge || kind == TTestDatabase::EdgeNulls) {
    PushToEdges(session);
    PutIntegersPast32Bits(session);
    StoreCodesNoListOffers(session);
  }
  if (kind == TTestDatabase::EdgeNulls)
    EmptyNullableColumns(session);
  session.LogOff();
}

// The template of the kind: the one the test run made (QUARNELL_TEST_TEMPLATES), else one made by
// this program at first use.
QString templateDatabase(TTestDatabase::TKind kind, const QStringList &testSchemaFiles)
{
  const QString made = qEnvironmentVariable("QUARNELL_TEST_TEMPLATES");
  if (testSchemaFiles.isEmpty() && !made.isEmpty() && QFile::exists(QDir(made).filePath(kindFileName(kind))))
    return QDir(made).filePath(kindFileName(kind));
  static QTemporaryDir folder;
  static QHash<QString, QString> paths;
  const QString key = QString::number(kind) + testSchemaFiles.join(QLatin1Char(';'));
  QString &path = paths[key];
  if (path.isEmpty()) {
    const QString file = folder.filePath(QStringLiteral("template%1.db").arg(paths.size()));
    MakeTemplateDatabase(kind, file, testSchemaFiles);
    path = file;
  }
  return path;
}

// The snapshot of the template, written from the first fresh copy of it this program made: every
// copy of a template starts with the same rows.
QString snapshotOf(const QString &templatePath, const QString &freshCopy)
{
  static QTemporaryDir folder;
  static QHash<QString, QString> written;
  if (const auto known = written.constFind(templatePath); known != written.cend())
    return *known;
  const QString path = folder.filePath(QStringLiteral("snapshot%1.db").arg(written.size()));
  oracle::WriteSnapshot(freshCopy, path);
  written.insert(templatePath, path);
  return path;
}

} // namespace

void MakeTemplateDatabase(TTestDatabase::TKind kind, const QString &path, const QStringList &testSchemaFiles)
{
  const QDir source(sourceFolder());
  const QDir schema(source.filePath(QStringLiteral("schema")));
  QStringList files = oracle::SchemaFiles(schema.path());
  if (kind != TTestDatabase::Schema)
    files += oracle::SchemaFiles(schema.filePath(QStringLiteral("demo")));
  for (const QString &file : testSchemaFiles)
    files << source.filePath(file);
  oracle::CreateDatabase(path, files, QStringLiteral("dbadmin"), TTestDatabase::Password(),
                         testPasswordIterations);
  if (kind != TTestDatabase::Schema)
    finishDemo(path, kind);
}

QString TTestDatabase::Password()
{
  return QStringLiteral("test-database-7");
}

TTestDatabase::TTestDatabase(TKind kind, const QString &name, const QStringList &testSchemaFiles)
    : FTemplate(templateDatabase(kind, testSchemaFiles))
{
  makeFresh(name);
}

TTestDatabase::TTestDatabase(const QString &templatePath, const QString &name) : FTemplate(templatePath)
{
  makeFresh(name);
}

TTestDatabase::TTestDatabase(const QString &templatePath, const QString &name, TReuse reuse)
    : FTemplate(templatePath), FShared(reuse == TReuse::Shared)
{
  if (FShared) {
    std::vector<std::pair<QString, TState>> &shared = sharedStates();
    for (auto held = shared.begin(); held != shared.end(); ++held) {
      if (held->first != FTemplate || held->second.Name != name)
        continue;
      F = std::move(held->second);
      shared.erase(held);
      openDatabases().insert(FPath, this);
      try {
        Reset();
        return;
      } catch (const std::exception &) {
        // Left unusable by the test before: let go of it, and copy anew.
        openDatabases().remove(FPath);
        F = TState();
      }
      break;
    }
  }
  makeFresh(name);
  if (FShared)
    takeSnapshot();
}

void TTestDatabase::makeFresh(const QString &name)
{
  F.Name = name;
  F.Path = F.Dir->filePath(name);
  oracle::CopyDatabase(FTemplate, FPath);
  openDatabases().insert(FPath, this);
}

std::vector<std::pair<QString, TTestDatabase::TState>> &TTestDatabase::sharedStates()
{
  static std::vector<std::pair<QString, TState>> states;
  return states;
}

QString TTestDatabase::PreparedTemplate(TKind kind, const QStringList &testSchemaFiles,
                                        const QString &preparation,
                                        const std::function<void(TOracleSession &)> &prepare)
{
  static QTemporaryDir folder;
  static QHash<QString, QString> paths;
  const QString key =
      preparation + QLatin1Char('|') + QString::number(kind) + testSchemaFiles.join(QLatin1Char(';'));
  if (const auto made = paths.constFind(key); made != paths.cend())
    return *made;
  const QString path = folder.filePath(QStringLiteral("prepared%1.db").arg(paths.size()));
  oracle::CopyDatabase(templateDatabase(kind, testSchemaFiles), path);
  {
    TOracleSession session;
    session.SetLogonUsername(QStringLiteral("dbadmin"));
    session.SetLogonPassword(Password());
    session.SetLogonDatabase(path);
    session.LogOn();
    prepare(session);
    session.Commit();
  }
  paths.insert(key, path);
  return path;
}

TTestDatabase::~TTestDatabase()
{
  openDatabases().remove(FPath);
  if (!FShared || !F.SnapshotTaken || !F.Written)
    return;
  // Handed on only as a Reset can use it: its mark held (nothing changed the schema or emptied the
  // log behind it) and its files where they were.
  if (F.Session && F.Session->Connected() && F.Session->InTransaction())
    return;
  if (!F.Written->Since())
    return;
  for (const QString &file : {FPath, FPath + QStringLiteral(".seq")})
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isWritable())
      return;
  // A few held are enough: tests of one template follow each other.
  constexpr std::size_t mostShared = 4;
  std::vector<std::pair<QString, TState>> &shared = sharedStates();
  if (shared.size() >= mostShared)
    shared.erase(shared.begin());
  shared.emplace_back(FTemplate, std::move(F));
}

void TTestDatabase::Reset()
{
  if (F.SnapshotTaken) {
    TOracleSession &session = Session();
    oracle::AttachSnapshot(session, F.Snapshot);
    if (const std::optional<QStringList> written = F.Written->Since()) {
      oracle::RestoreSnapshot(session, *written);
      F.Written->Mark(*written);
    } else {
      oracle::RestoreSnapshot(session);
      F.Written->Mark();
    }
    return;
  }
  // Their connections would go on reading the file removed here.
  F.Session.reset();
  F.Written.reset();
  for (const QString &suffix :
       {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral(".seq"),
        QStringLiteral(".seq-wal"), QStringLiteral(".seq-shm")})
    QFile::remove(FPath + suffix);
  oracle::CopyDatabase(FTemplate, FPath);
  takeSnapshot();
}

void TTestDatabase::takeSnapshot()
{
  F.Snapshot = snapshotOf(FTemplate, FPath);
  F.SnapshotTaken = true;
  F.Written = std::make_unique<TWrittenTables>(FPath);
  F.Written->Mark();
  // Files of the same bytes hold the same rows: every fresh copy of a template has the digests
  // of the first.
  static QHash<QByteArray, QStringList> digestsByContent;
  const QByteArray content = F.Written->Content();
  if (const auto known = digestsByContent.constFind(content);
      !content.isEmpty() && known != digestsByContent.cend()) {
    F.SnapshotDigests = *known;
  } else {
    F.SnapshotDigests = oracle::TableDigests(Session()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!content.isEmpty())
      digestsByContent.insert(content, F.SnapshotDigests);
  }
  F.SnapshotLines.clear();
  for (qsizetype i = 0; i < F.SnapshotDigests.size(); ++i)
    F.SnapshotLines.insert(F.SnapshotDigests[i].section(QLatin1Char(' '), 0, 0), i);
}

QString TTestDatabase::Digests() const
{
  TOracleSession &session = Session();
  const std::optional<QStringList> written = (F.Written ? F.Written->Since() : std::nullopt);
  if (!written)
    return oracle::TableDigests(session);
  QStringList lines = F.SnapshotDigests;
  for (const QString &line :
       oracle::TableDigests(session, *written).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const auto at = F.SnapshotLines.constFind(line.section(QLatin1Char(' '), 0, 0));
    if (at == F.SnapshotLines.cend())
      return oracle::TableDigests(session);
    lines[*at] = line;
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TTestDatabase::LogOn(TOracleSession &session) const
{
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(Password());
  session.SetLogonDatabase(FPath);
  session.LogOn();
}

TOracleSession &TTestDatabase::Session() const
{
  if (!F.Session) {
    F.Session = std::make_unique<TOracleSession>();
    LogOn(*F.Session);
  }
  return *F.Session;
}

void TTestDatabase::Execute(const QStringList &statements) const
{
  TOracleQuery query;
  query.SetSession(&Session());
  try {
    for (const QString &sql : statements) {
      query.Clear();
      query.SQL().Add(sql);
      query.Execute();
    }
  } catch (...) {
    Session().Rollback();
    throw;
  }
  Session().Commit();
}

QStringList TTestDatabase::Rows(const QString &sql) const
{
  return testsupport::Rows(Session(), sql);
}

QStringList Rows(TOracleSession &session, const QString &sql)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(sql);
  QStringList result;
  for (query.Execute(); !query.Eof(); query.Next()) {
    QStringList fields;
    for (int i = 0; i < query.FieldCount(); ++i)
      fields << (query.FieldIsNull(i) ? QStringLiteral("NULL") : query.FieldAsString(i));
    result << fields.join(u'|');
  }
  return result;
}

namespace {

// The tests' session of the test database at the path, else a session of its own in `own`.
TOracleSession &readingSession(const QString &path, std::unique_ptr<TOracleSession> &own)
{
  if (const TTestDatabase *database = openDatabases().value(path))
    return database->Session();
  own = std::make_unique<TOracleSession>();
  own->SetLogonUsername(QStringLiteral("dbadmin"));
  own->SetLogonPassword(TTestDatabase::Password());
  own->SetLogonDatabase(path);
  own->LogOn();
  return *own;
}

} // namespace

QString DatabaseDigests(const QString &path)
{
  if (const TTestDatabase *database = openDatabases().value(path))
    return database->Digests();
  std::unique_ptr<TOracleSession> own;
  return oracle::TableDigests(readingSession(path, own));
}

namespace {

// The rows of the tables, read on the session.
void readRows(TOracleSession &session, const QStringList &tables, QMap<QString, TTableRows> &result)
{
  TOracleQuery rows;
  rows.SetSession(&session);
  for (const QString &table : tables) {
    rows.Clear();
    rows.SQL().Add(QStringLiteral("select * from ") + table);
    rows.Execute();
    TTableRows &read = result[table];
    read = TTableRows();
    for (int i = 0; i < rows.FieldCount(); ++i)
      read.Columns << rows.FieldName(i).toUpper();
    for (; !rows.Eof(); rows.Next()) {
      QStringList cells;
      for (int i = 0; i < rows.FieldCount(); ++i)
        cells << (rows.FieldIsNull(i) ? QStringLiteral("NULL") : rows.Field(i).toString());
      read.Rows << cells.join(QLatin1Char('|'));
    }
    read.Rows.sort();
  }
}

// The tables whose digest lines in `after` differ from those in `before`.
QStringList changedTables(const QString &before, const QString &after)
{
  const QStringList old = before.split(u'\n');
  QStringList tables;
  for (const QString &line : after.split(u'\n'))
    if (!old.contains(line))
      tables << line.section(u' ', 0, 0);
  return tables;
}

} // namespace

QMap<QString, TTableRows> DatabaseRows(const QString &path)
{
  std::unique_ptr<TOracleSession> own;
  TOracleSession *session = &readingSession(path, own);
  // The tables of a copy of a template, by its digest line, as read before: a table whose rows
  // digest alike holds the same rows, so the sweeps that read every table before each save read
  // again only the tables written since a copy of the template was last read.
  static QHash<QString, QStringList> namesOf;
  static QHash<QString, TTableRows> readBefore;
  const TTestDatabase *database = openDatabases().value(path);
  const QString copyOf = database ? database->Template() : QString();
  QStringList names = namesOf.value(copyOf);
  if (names.isEmpty()) {
    TOracleQuery tables;
    tables.SetSession(session);
    tables.SQL().Add(QStringLiteral("select unique TABLE_NAME from ALL_TAB_COLUMNS order by TABLE_NAME"));
    for (tables.Execute(); !tables.Eof(); tables.Next())
      names << tables.FieldAsString(0);
    names << QStringLiteral("QUARNELL_TRIGGER") << QStringLiteral("QUARNELL_ACCOUNT")
          << QStringLiteral("QUARNELL_SEQUENCE_COLUMN");
    if (database)
      namesOf.insert(copyOf, names);
  }
  QMap<QString, TTableRows> result;
  if (!database) {
    readRows(*session, names, result);
    return result;
  }
  QHash<QString, QString> lines;
  for (const QString &line : database->Digests().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    lines.insert(line.section(QLatin1Char(' '), 0, 0), copyOf + QLatin1Char('|') + line);
  QStringList unread;
  for (const QString &table : names)
    if (const auto known = readBefore.constFind(lines.value(table)); known != readBefore.cend())
      result.insert(table, *known);
    else
      unread << table;
  readRows(*session, unread, result);
  for (const QString &table : unread)
    if (const QString line = lines.value(table); !line.isEmpty())
      readBefore.insert(line, result.value(table));
  return result;
}

QMap<QString, TTableRows> DatabaseRowsSince(const QString &path, const QMap<QString, TTableRows> &rows,
                                            const QString &digests)
{
  QStringList changed;
  for (const QString &table : changedTables(digests, DatabaseDigests(path)))
    if (rows.contains(table))
      changed << table;
  QMap<QString, TTableRows> result = rows;
  if (changed.isEmpty())
    return result;
  std::unique_ptr<TOracleSession> own;
  readRows(readingSession(path, own), changed, result);
  return result;
}

namespace {

// The rows with the ignored columns left out, each as COLUMN=value pairs.
QStringList shownRows(const QString &table, const TTableRows &rows, const QSet<QString> &ignored)
{
  QStringList shown;
  for (const QString &row : rows.Rows) {
    const QStringList cells = row.split(QLatin1Char('|'));
    QStringList kept;
    for (qsizetype i = 0; i < rows.Columns.size() && i < cells.size(); ++i)
      if (!ignored.contains(table + QLatin1Char('.') + rows.Columns[i]))
        kept << rows.Columns[i] + QLatin1Char('=') + cells[i];
    shown << kept.join(QLatin1Char('|'));
  }
  shown.sort();
  return shown;
}

} // namespace

QStringList RowDifferences(const QMap<QString, TTableRows> &before, const QMap<QString, TTableRows> &after,
                           const QSet<QString> &ignored)
{
  QStringList lines;
  QStringList tables = before.keys() + after.keys();
  tables.removeDuplicates();
  tables.sort();
  for (const QString &table : tables) {
    const TTableRows was = before.value(table);
    const TTableRows is = after.value(table);
    if (was.Rows == is.Rows && was.Columns == is.Columns)
      continue;
    QStringList gone = shownRows(table, was, ignored);
    QStringList come = shownRows(table, is, ignored);
    // Both sorted: walk them side by side.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < gone.size() || j < come.size()) {
      if (j == come.size() || (i < gone.size() && gone[i] < come[j]))
        lines << table + QStringLiteral(" - ") + gone[i++];
      else if (i == gone.size() || come[j] < gone[i])
        lines << table + QStringLiteral(" + ") + come[j++];
      else
        ++i, ++j;
    }
  }
  return lines;
}

QString DatabaseContents(const QString &path)
{
  std::unique_ptr<TOracleSession> own;
  TOracleSession *session = &readingSession(path, own);
  TOracleQuery tables;
  tables.SetSession(session);
  tables.SQL().Add(
      QStringLiteral("select unique OWNER, TABLE_NAME from ALL_TAB_COLUMNS order by OWNER, TABLE_NAME"));
  QStringList names;
  for (tables.Execute(); !tables.Eof(); tables.Next())
    names << tables.FieldAsString(0) + QLatin1Char('.') + tables.FieldAsString(1);
  // The layer's own tables as well: a trigger left switched off changes the database as a row does.
  names << QStringLiteral("QUARNELL_TRIGGER") << QStringLiteral("QUARNELL_ACCOUNT")
        << QStringLiteral("QUARNELL_SEQUENCE_COLUMN");
  QString contents;
  TOracleQuery rows;
  rows.SetSession(session);
  for (const QString &table : names) {
    rows.Clear();
    rows.SQL().Add(QStringLiteral("select * from ") + table);
    rows.Execute();
    QStringList lines;
    for (; !rows.Eof(); rows.Next()) {
      QStringList cells;
      for (int i = 0; i < rows.FieldCount(); ++i)
        cells << (rows.FieldIsNull(i) ? QStringLiteral("NULL") : rows.Field(i).toString());
      lines << cells.join(QLatin1Char('|'));
    }
    lines.sort();
    contents += table + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  }
  return contents;
}

TParameterCopyEnds::TParameterCopyEnds(const TTestDatabase &source)
{
  source.LogOn(SourceSession);
  Target.LogOn(TargetSession);
  SourceQuery.SetSession(&SourceSession);
  TargetQuery.SetSession(&TargetSession);
}

std::string TablesWritten(const QString &before, const QString &after)
{
  return changedTables(before, after).join(u' ').toStdString();
}

} // namespace testsupport

namespace testsupport {

bool TChangedCell::Meets(const TChangedCell &other) const
{
  if (Table != other.Table)
    return false;
  if (Key.isEmpty() || other.Key.isEmpty() || Key == other.Key)
    return Column.isEmpty() || other.Column.isEmpty() || Column == other.Column;
  if (!Column.isEmpty() || !other.Column.isEmpty() || Cells.size() != other.Cells.size())
    return false;
  qsizetype same = 0;
  for (qsizetype i = 0; i < Cells.size(); ++i)
    same += Cells[i] == other.Cells[i];
  return same * 2 > Cells.size();
}

QString TChangedCell::Text() const
{
  const QString row = Key.isEmpty() ? QString() : QStringLiteral(" (") + Key + QLatin1Char(')');
  return Column.isEmpty() ? Table + QStringLiteral(" row") + (Key.isEmpty() ? QStringLiteral("s") : row)
                          : Table + QLatin1Char('.') + Column + row;
}

namespace {

// A row with the ignored columns left out: its cells, and its line as RowDifferences shows it.
struct TKeptRow {
  QStringList Cells;
  QString Line;
  QString Key;
  QStringList Others; // the cells outside the key, as "COLUMN=value"
};

} // namespace

std::vector<TChangedCell> CellDifferences(const QMap<QString, TTableRows> &before,
                                          const QMap<QString, TTableRows> &after, const QSet<QString> &ignored,
                                          const std::function<QStringList(const QString &table)> &keys,
                                          const std::function<bool(const QString &line)> &passedOver)
{
  std::vector<TChangedCell> cells;
  QStringList tables = before.keys() + after.keys();
  tables.removeDuplicates();
  tables.sort();
  for (const QString &table : tables) {
    const TTableRows was = before.value(table);
    const TTableRows is = after.value(table);
    if (was.Rows == is.Rows && was.Columns == is.Columns)
      continue;
    const QStringList &all = was.Columns.isEmpty() ? is.Columns : was.Columns;
    QStringList columns;
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < all.size(); ++i)
      if (!ignored.contains(table + QLatin1Char('.') + all[i])) {
        kept << i;
        columns << all[i];
      }
    // The key's columns among those kept; none when one of them is left out.
    QList<qsizetype> keyColumns;
    for (const QString &column : keys(table)) {
      const qsizetype at = columns.indexOf(column);
      if (at < 0) {
        keyColumns.clear();
        break;
      }
      keyColumns << at;
    }
    const auto keptRow = [&](const QString &row) {
      const QStringList fields = row.split(QLatin1Char('|'));
      TKeptRow shown;
      QStringList pairs;
      for (qsizetype i = 0; i < kept.size(); ++i) {
        shown.Cells << fields.value(kept[i]);
        pairs << columns[i] + QLatin1Char('=') + shown.Cells.back();
      }
      shown.Line = pairs.join(QLatin1Char('|'));
      QStringList key;
      for (const qsizetype at : keyColumns)
        key << pairs[at];
      shown.Key = key.join(QLatin1Char('|'));
      for (qsizetype i = 0; i < pairs.size(); ++i)
        if (!keyColumns.contains(i))
          shown.Others << pairs[i];
      return shown;
    };
    // The rows of each read that the other does not hold, as many times as they are missing.
    QHash<QString, int> held;
    for (const QString &row : was.Rows)
      ++held[keptRow(row).Line];
    std::vector<TKeptRow> come;
    for (const QString &row : is.Rows) {
      TKeptRow shown = keptRow(row);
      if (int &count = held[shown.Line]; count > 0)
        --count;
      else
        come.push_back(std::move(shown));
    }
    std::vector<TKeptRow> gone;
    QHash<QString, int> left = held;
    for (const QString &row : was.Rows)
      if (TKeptRow shown = keptRow(row); left.value(shown.Line) > 0) {
        --left[shown.Line];
        gone.push_back(std::move(shown));
      }
    // Each row gone paired with the row come that is it changed: of the same key, else (a table
    // without one) the one sharing the most cells with it, at least half.
    std::vector<bool> paired(come.size(), false);
    const auto passed = [&](const QString &sign, const TKeptRow &row) {
      return passedOver && passedOver(table + sign + row.Line);
    };
    for (const TKeptRow &old : gone) {
      qsizetype match = -1;
      int best = int(columns.size()) / 2;
      for (size_t c = 0; c < come.size(); ++c) {
        if (paired[c])
          continue;
        if (!keyColumns.isEmpty()) {
          if (come[c].Key == old.Key) {
            match = qsizetype(c);
            break;
          }
          continue;
        }
        int same = 0;
        for (qsizetype i = 0; i < columns.size(); ++i)
          same += old.Cells[i] == come[c].Cells[i];
        if (same > best) {
          best = same;
          match = qsizetype(c);
        }
      }
      if (match < 0) {
        if (!passed(QStringLiteral(" - "), old))
          cells.push_back({table, QString(), old.Key, old.Others});
        continue;
      }
      const TKeptRow &now = come[size_t(match)];
      paired[size_t(match)] = true;
      if (passed(QStringLiteral(" - "), old) && passed(QStringLiteral(" + "), now))
        continue;
      for (qsizetype i = 0; i < columns.size(); ++i)
        if (old.Cells[i] != now.Cells[i])
          cells.push_back({table, columns[i], old.Key});
    }
    for (size_t c = 0; c < come.size(); ++c)
      if (!paired[c] && !passed(QStringLiteral(" + "), come[c]))
        cells.push_back({table, QString(), come[c].Key, come[c].Others});
  }
  return cells;
}

} // namespace testsupport
