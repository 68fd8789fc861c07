// Every value the code draws from a sequence is stored in columns that dba_util.Refresh_Sequences
// raises the sequence past: the draws and the columns their values go to are read from the SQL texts
// of the whole source tree, and each column must be one the schema says the sequence feeds (the
// "-- feeds" line before the sequence, which the refresh reads).
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <set>

using testsupport::TTestDatabase;

namespace {

// A text of string literals as the compiler joins them ("a" "b" is one text), with the place of
// its first literal.
struct TSqlText {
  QString Text;
  int Line = 0;
};

// The string literals of a C++ source, adjacent ones joined. Comments and character literals are
// skipped; a literal joined with anything but another literal starts a new text.
std::vector<TSqlText> literalsOf(const QString &source)
{
  std::vector<TSqlText> texts;
  bool joinable = false; // only blanks and comments since the last literal
  int line = 1;
  for (qsizetype i = 0; i < source.size();) {
    const QChar c = source[i];
    if (c == QLatin1Char('\n')) {
      ++line;
      ++i;
      continue;
    }
    if (c.isSpace()) {
      ++i;
      continue;
    }
    const QChar next = i + 1 < source.size() ? source[i + 1] : QChar();
    if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
      i = source.indexOf(QLatin1Char('\n'), i);
      if (i < 0)
        break;
      continue;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
      line += source.mid(i, end < 0 ? -1 : end - i).count(QLatin1Char('\n'));
      if (end < 0)
        break;
      i = end + 2;
      continue;
    }
    if (c == QLatin1Char('\'')) {
      // A character literal, or a digit separator inside a number.
      qsizetype j = i + 1;
      while (j < source.size() && source[j] != QLatin1Char('\'') && source[j] != QLatin1Char('\n'))
        j += source[j] == QLatin1Char('\\') ? 2 : 1;
      i = j + 1;
      joinable = false;
      continue;
    }
    if (c == QLatin1Char('"') && i > 0 && source[i - 1] == QLatin1Char('R')) {
      // A raw literal: R"delimiter( ... )delimiter".
      const qsizetype open = source.indexOf(QLatin1Char('('), i);
      const QString close = QLatin1Char(')') + source.mid(i + 1, open - i - 1) + QLatin1Char('"');
      const qsizetype end = open < 0 ? -1 : source.indexOf(close, open);
      if (end < 0)
        break;
      const QString value = source.mid(open + 1, end - open - 1);
      line += value.count(QLatin1Char('\n'));
      if (joinable && !texts.empty())
        texts.back().Text += value;
      else
        texts.push_back({value, line});
      i = end + close.size();
      joinable = true;
      continue;
    }
    if (c == QLatin1Char('"')) {
      QString value;
      qsizetype j = i + 1;
      while (j < source.size() && source[j] != QLatin1Char('"')) {
        if (source[j] == QLatin1Char('\\') && j + 1 < source.size()) {
          const QChar escaped = source[j + 1];
          value += escaped == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : escaped;
          j += 2;
        } else {
          value += source[j++];
        }
      }
      if (joinable && !texts.empty())
        texts.back().Text += value;
      else
        texts.push_back({value, line});
      i = j + 1;
      joinable = true;
      continue;
    }
    joinable = false;
    ++i;
  }
  return texts;
}

// The comma-separated items of a list, commas inside parentheses or quotes kept.
QStringList splitTopLevel(const QString &list)
{
  QStringList items;
  int depth = 0;
  bool quoted = false;
  QString current;
  for (const QChar c : list) {
    if (c == QLatin1Char('\''))
      quoted = !quoted;
    if (!quoted && c == QLatin1Char('('))
      ++depth;
    if (!quoted && c == QLatin1Char(')'))
      --depth;
    if (!quoted && depth == 0 && c == QLatin1Char(',')) {
      items << current.trimmed();
      current.clear();
    } else {
      current += c;
    }
  }
  items << current.trimmed();
  return items;
}

// The text from `open` (an opening parenthesis) to its closing one, both left out.
QString parenthesised(const QString &text, qsizetype open, qsizetype *end)
{
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('('))
      ++depth;
    else if (text[i] == QLatin1Char(')') && --depth == 0) {
      *end = i;
      return text.mid(open + 1, i - open - 1);
    }
  }
  *end = -1;
  return {};
}

QString bareName(QString name)
{
  name = name.trimmed().toUpper();
  return name.section(QLatin1Char('.'), -1);
}

bool isPlainName(const QString &name)
{
  static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_$#]+(\\.[A-Z0-9_$#]+)?$"));
  return plain.match(name.trimmed().toUpper()).hasMatch();
}

const QRegularExpression nextValue(QStringLiteral("([A-Za-z0-9_$#.%]*)\\s*\\.\\s*NEXTVAL\\b"),
                                   QRegularExpression::CaseInsensitiveOption);

// One insert of a SQL text: its table and its columns, each with the value written.
struct TInsert {
  QString Table;
  std::vector<std::pair<QString, QString>> Columns; // column, value expression
};

std::vector<TInsert> insertsOf(const QString &text)
{
  static const QRegularExpression insertInto(
      QStringLiteral("\\binsert\\s+into\\s+([A-Za-z0-9_$#.%]+)\\s*\\("),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression values(QStringLiteral("^\\s*values\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
  std::vector<TInsert> inserts;
  for (auto match = insertInto.globalMatch(text); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    if (!isPlainName(m.captured(1)))
      continue;
    qsizetype end = -1;
    const QStringList columns = splitTopLevel(parenthesised(text, m.capturedEnd() - 1, &end));
    if (end < 0)
      continue;
    const QRegularExpressionMatch v = values.match(text.mid(end + 1));
    if (!v.hasMatch())
      continue;
    qsizetype valuesEnd = -1;
    const QStringList items = splitTopLevel(parenthesised(text, end + 1 + v.capturedEnd() - 1, &valuesEnd));
    if (valuesEnd < 0 || items.size() != columns.size())
      continue;
    TInsert insert{bareName(m.captured(1)), {}};
    for (qsizetype k = 0; k < columns.size(); ++k)
      insert.Columns.emplace_back(columns[k].toUpper(), items[k]);
    inserts.push_back(insert);
  }
  return inserts;
}

using TColumn = std::pair<QString, QString>; // table, column

QString columnText(const TColumn &column)
{
  return column.first + QLatin1Char('.') + column.second;
}

class SequenceFeedsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    FDatabase.LogOn(FSession);
    for (const QString &row : testsupport::Rows(
             FSession,
             QStringLiteral("select SEQUENCE_NAME, TABLE_NAME, COLUMN_NAME from QUARNELL_SEQUENCE_COLUMN")))
      FFeeds.emplace(row.section(QLatin1Char('|'), 0, 0),
                     TColumn{row.section(QLatin1Char('|'), 1, 1), row.section(QLatin1Char('|'), 2, 2)});
    // The single-column primary keys: a drawn id is the key of the row it names.
    for (const QString &row : testsupport::Rows(
             FSession, QStringLiteral("select c.TABLE_NAME, min(c.COLUMN_NAME) from ALL_CONS_COLUMNS c, "
                                      "ALL_CONSTRAINTS k where k.CONSTRAINT_NAME = c.CONSTRAINT_NAME and "
                                      "k.CONSTRAINT_TYPE = 'P' group by c.TABLE_NAME having count(*) = 1")))
      FSingleKeys.insert({row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1, 1)});
    const QDir schema(testsupport::sourceFolder() + QStringLiteral("/schema"));
    static const QRegularExpression created(QStringLiteral("CREATE\\s+SEQUENCE\\s+([A-Za-z0-9_$#.]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &file : schema.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
      QFile sql(schema.filePath(file));
      ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
      for (auto match = created.globalMatch(QString::fromUtf8(sql.readAll())); match.hasNext();)
        FSequences.insert(bareName(match.next().captured(1)));
    }
  }

  bool feeds(const QString &sequence, const TColumn &column) const
  {
    const auto [first, last] = FFeeds.equal_range(sequence);
    for (auto feed = first; feed != last; ++feed)
      if (feed->second == column)
        return true;
    return false;
  }

  // The sequences a NEXTVAL names: a name written whole, else (a name put together by the code,
  // "%1.NEXTVAL" or "id + "_SEQ.nextval") every sequence that a literal of the same file completes.
  QStringList sequencesOf(const QString &written, bool startsText, const QStringList &fileLiterals) const
  {
    const QString name = bareName(written);
    if (!name.isEmpty() && !name.contains(QLatin1Char('%')) && !startsText)
      return {name};
    QStringList found;
    for (const QString &literal : fileLiterals) {
      const QString part = bareName(literal);
      if (!isPlainName(part))
        continue;
      const QString candidate = name.contains(QLatin1Char('%'))
                                    ? QString(name).replace(QRegularExpression(QStringLiteral("%\\d")), part)
                                    : part + name;
      if (FSequences.contains(candidate) && !found.contains(candidate))
        found << candidate;
    }
    return found;
  }

  TTestDatabase FDatabase{TTestDatabase::Schema};
  TOracleSession FSession;
  std::multimap<QString, TColumn> FFeeds;
  std::set<TColumn> FSingleKeys;
  QSet<QString> FSequences;
};

// Whether a text of the file selects a sequence with the column it feeds from the feed lines.
bool readsFeedLines(const std::vector<TSqlText> &texts)
{
  static const QRegularExpression feedLines(
      QStringLiteral("^\\s*select\\s+SEQUENCE_NAME\\s*,\\s*COLUMN_NAME\\s+from\\s+QUARNELL_SEQUENCE_COLUMN\\b"),
      QRegularExpression::CaseInsensitiveOption);
  for (const TSqlText &text : texts)
    if (feedLines.match(text.Text).hasMatch())
      return true;
  return false;
}

} // namespace

TEST_F(SequenceFeedsTest, EveryColumnADrawnValueIsStoredInIsOneItsSequenceFeeds)
{
  const QDir root(testsupport::sourceFolder());
  QStringList failures;
  int draws = 0;
  int stored = 0;
  QStringList paths;
  // The program's folders: not the tests, the benchmarks or a build.
  for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (folder == QLatin1String("tests") || folder == QLatin1String("bench") ||
        folder.startsWith(QLatin1String("build")))
      continue;
    QDirIterator files(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
      paths << files.next();
  }
  EXPECT_GT(paths.size(), 500);
  for (const QString &path : paths) {
    const QString relative = root.relativeFilePath(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const std::vector<TSqlText> texts = literalsOf(QString::fromUtf8(file.readAll()));
    QStringList literals;
    for (const TSqlText &text : texts)
      literals << text.Text;

    // The file's draws: a NEXTVAL written into an insert stores its value in that column; one
    // selected on its own hands the value to the code, which stores it as the key of a row the
    // same file inserts.
    std::map<QString, QString> drawnAlone; // sequence, where
    std::map<QString, std::set<TColumn>> storedIn;
    for (const TSqlText &text : texts) {
      int intoInserts = 0;
      for (const TInsert &insert : insertsOf(text.Text))
        for (const auto &[column, value] : insert.Columns) {
          const QRegularExpressionMatch m = nextValue.match(value);
          if (!m.hasMatch())
            continue;
          ++intoInserts;
          for (const QString &sequence : sequencesOf(m.captured(1), false, literals))
            storedIn[sequence].insert({insert.Table, column});
        }
      int elsewhere = 0;
      for (auto match = nextValue.globalMatch(text.Text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        ++draws;
        const QString where = QStringLiteral("%1:%2").arg(relative).arg(text.Line);
        // A name the code takes from the feed lines themselves (a row of QUARNELL_SEQUENCE_COLUMN,
        // which names the sequence with the column it feeds) draws for that column by its making.
        if (m.capturedStart(1) == 0 && readsFeedLines(texts))
          continue;
        const QStringList sequences = sequencesOf(m.captured(1), m.capturedStart(1) == 0, literals);
        if (sequences.isEmpty())
          failures
              << QStringLiteral("%1: no sequence of the schema is drawn by \"%2\"").arg(where, text.Text);
        static const QRegularExpression fromDual(QStringLiteral("^\\s*select\\b.*\\bfrom\\s+dual\\b"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
        if (fromDual.match(text.Text).hasMatch() || m.capturedStart(1) == 0) {
          for (const QString &sequence : sequences)
            drawnAlone.emplace(sequence, where);
        } else if (++elsewhere > intoInserts) {
          failures << QStringLiteral("%1: a value of %2 is stored where this test cannot tell: \"%3\"")
                          .arg(where, sequences.join(QLatin1Char('/')), text.Text);
        }
      }
    }
    // The keys of the rows this file inserts with a bound value.
    std::set<TColumn> boundKeys;
    for (const TSqlText &text : texts)
      for (const TInsert &insert : insertsOf(text.Text))
        for (const auto &[column, value] : insert.Columns)
          if (value.startsWith(QLatin1Char(':')) && FSingleKeys.count({insert.Table, column}))
            boundKeys.insert({insert.Table, column});
    for (const auto &[sequence, where] : drawnAlone) {
      std::set<TColumn> keys;
      for (const TColumn &key : boundKeys) {
        // A file that draws from several sequences stores each value where the schema says that
        // sequence feeds; a key another of them claims is not this one's.
        bool claimedByAnother = false;
        for (const auto &[other, unused] : drawnAlone)
          claimedByAnother = claimedByAnother || (other != sequence && feeds(other, key));
        if (!claimedByAnother)
          keys.insert(key);
      }
      if (keys.empty()) {
        // The value leaves the file (a manager's row that another unit writes, a generic copy):
        // the sequence must at least feed a column.
        if (!FFeeds.count(sequence))
          failures << QStringLiteral("%1: %2 is drawn but feeds no column").arg(where, sequence);
        continue;
      }
      storedIn[sequence].insert(keys.begin(), keys.end());
    }
    for (const auto &[sequence, columns] : storedIn)
      for (const TColumn &column : columns) {
        ++stored;
        if (!feeds(sequence, column))
          failures << QStringLiteral("%1: %2 is stored in %3, which its feed lines do not name")
                          .arg(relative, sequence, columnText(column));
      }
  }
  EXPECT_GT(draws, 50);
  EXPECT_GT(stored, 40);
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}
