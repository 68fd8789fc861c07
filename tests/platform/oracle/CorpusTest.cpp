// Every statement text of the system that is a SELECT, INSERT, UPDATE or DELETE translates, SQLite
// parses the translation, and a session prepares it against the repository's schema.
#include "platform/oracle/Database.h"
#include "platform/oracle/internal/PlSql.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/dialect/DialectError.h"
#include "platform/oracle/dialect/OracleFunctions.h"
#include "platform/oracle/dialect/Translator.h"
#include "tests/platform/oracle/OracleTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace oracle::dialect;
using namespace oracletest;

namespace {

struct TStatement {
  int Number = 0;
  bool Fragment = false;
  QString Text;
};

// The copy of the statement file beside this test. Without QUARNELL_SOURCE_DIR it is found from
// the test program's folder, since build folders live inside the checkout.
QString statementFile()
{
  const QString relative = QStringLiteral("/tests/platform/oracle/dialect/statements.sql");
  if (!testsupport::sourceFolder().isEmpty())
    return testsupport::sourceFolder() + relative;
  for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp())
    if (QFile::exists(dir.path() + relative))
      return dir.path() + relative;
  return QString();
}

std::vector<TStatement> readStatements()
{
  QFile file(statementFile());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  std::vector<TStatement> statements;
  static const QRegularExpression header(QStringLiteral("^-- #(\\d+)( fragment)?\\s*$"));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  for (const QString &line : lines) {
    const QRegularExpressionMatch m = header.match(line);
    if (m.hasMatch()) {
      statements.push_back({m.captured(1).toInt(), !m.captured(2).isEmpty(), QString()});
    } else if (!statements.empty()) {
      QString &text = statements.back().Text;
      text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
  }
  return statements;
}

enum class TKind { Translated, Skipped, Prefix };

// Texts the program completes at run time although the file does not mark them as fragments:
// they must be refused, never translated as they stand.
const QSet<int> &prefixes()
{
  static const QSet<int> numbers = {99, 138, 186, 188, 194, 206, 368, 510, 512, 513};
  return numbers;
}

TKind kindOf(const TStatement &s)
{
  const QString text = s.Text.trimmed().toLower();
  if (s.Fragment || text.startsWith("begin") || text.startsWith("set ") || text.startsWith("alter ") ||
      text.startsWith("create "))
    return TKind::Skipped;
  // The last lines of a PL/SQL block sent in pieces, and RETURNING ... INTO: PL/SQL's.
  static const QRegularExpression blockEnd(QStringLiteral("end\\s*;$"));
  if (blockEnd.match(text).hasMatch() || text.contains("returning"))
    return TKind::Skipped;
  return prefixes().contains(s.Number) ? TKind::Prefix : TKind::Translated;
}

} // namespace

TEST(Corpus, EveryStatementTranslatesAndSqliteParsesIt)
{
  const std::vector<TStatement> statements = readStatements();
  ASSERT_GT(statements.size(), 700u);
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(RegisterOracleFunctions(db), SQLITE_OK);
  int translated = 0;
  for (const TStatement &s : statements) {
    if (kindOf(s) != TKind::Translated)
      continue;
    SCOPED_TRACE(QStringLiteral("#%1: %2").arg(s.Number).arg(s.Text).toStdString());
    try {
      const TTranslation t = TranslateOracleSql(s.Text);
      // No table exists here: SQLite stops at the first unknown name, which proves the text
      // parsed (a syntax error is reported before any name is looked up).
      sqlite3_stmt *stmt = nullptr;
      const QByteArray sql = t.Sql.toUtf8();
      sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
      const QString error = QString::fromUtf8(sqlite3_errmsg(db));
      sqlite3_finalize(stmt);
      EXPECT_FALSE(error.contains("syntax error") || error.contains("unrecognized token"))
          << error.toStdString() << "\n"
          << t.Sql.toStdString();
      ++translated;
    } catch (const EDialectError &e) {
      ADD_FAILURE() << e.Detail().toStdString() << " at " << e.Position();
    }
  }
  sqlite3_close(db);
  std::printf("translated %d statements\n", translated);
}

// Cut short anywhere, a text is refused or gives SQL that SQLite parses: the translator never
// passes a broken text on.
TEST(Corpus, TextsCutShortAreRefusedOrStillParse)
{
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  int refused = 0;
  int translated = 0;
  for (const TStatement &s : readStatements()) {
    if (kindOf(s) != TKind::Translated)
      continue;
    for (int cut = s.Text.indexOf(u' '); cut > 0; cut = s.Text.indexOf(u' ', cut + 1)) {
      const QString text = s.Text.left(cut);
      try {
        const QByteArray sql = TranslateOracleSql(text).Sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        EXPECT_FALSE(error.contains("syntax error") || error.contains("incomplete input"))
            << text.toStdString() << "\n"
            << sql.toStdString() << "\n"
            << error.toStdString();
        ++translated;
      } catch (const EDialectError &) {
        ++refused;
      }
    }
  }
  sqlite3_close(db);
  EXPECT_GT(refused, 0);
  EXPECT_GT(translated, 0);
}

TEST(Corpus, TextsCompletedAtRunTimeAreRefusedAsTheyStand)
{
  int seen = 0;
  for (const TStatement &s : readStatements()) {
    if (kindOf(s) != TKind::Prefix)
      continue;
    ++seen;
    SCOPED_TRACE(QStringLiteral("#%1: %2").arg(s.Number).arg(s.Text).toStdString());
    try {
      TranslateOracleSql(s.Text);
      ADD_FAILURE() << "translated";
    } catch (const EDialectError &e) {
      EXPECT_EQ(e.ErrorCode(), 900);
    }
  }
  EXPECT_EQ(seen, prefixes().size());
}

// Through the session's own statement path, against a database made from the repository's
// schema: a text whose table does not exist yet waits for the issue that adds it; any other
// refusal is a fault of the layer or of the schema.
TEST(Corpus, EveryStatementPreparesThroughTheSession)
{
  TTempFolder folder;
  const QString path = folder.FilePath(QStringLiteral("corpus.db"));
  oracle::CreateDatabase(path, RepositorySchema(), QStringLiteral("dbadmin"), TestPassword(),
                         TestPasswordIterations);
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(TestPassword());
  session.SetLogonDatabase(path);
  session.LogOn();
  int prepared = 0;
  int waiting = 0;
  for (const TStatement &s : readStatements()) {
    // The session also takes INSERT ... RETURNING ... INTO, which the translator alone refuses.
    const bool returning = !s.Fragment && s.Text.contains(QLatin1String("returning"), Qt::CaseInsensitive);
    if (kindOf(s) != TKind::Translated && !returning)
      continue;
    SCOPED_TRACE(QStringLiteral("#%1: %2").arg(s.Number).arg(s.Text).toStdString());
    try {
      session.Release(session.Statement(s.Text));
      ++prepared;
    } catch (const EOracleError &e) {
      if (e.ErrorCode() == 942)
        ++waiting;
      else
        ADD_FAILURE() << e.Message().toStdString();
    }
  }
  std::printf("prepared %d, waiting %d\n", prepared, waiting);
  EXPECT_GT(prepared, 0);
}

namespace {

// The complete PL/SQL texts: every block, and those sent in pieces put together from the texts
// that follow them (a block whose rest the program makes at run time stays out).
std::vector<TStatement> completeBlocks(int *incomplete)
{
  std::vector<TStatement> blocks;
  static const QRegularExpression blockEnd(QStringLiteral("end\\s*;$"),
                                           QRegularExpression::CaseInsensitiveOption);
  const std::vector<TStatement> statements = readStatements();
  for (size_t i = 0; i < statements.size(); ++i) {
    TStatement block = statements[i];
    if (!oracle::IsPlSqlBlock(block.Text))
      continue;
    if (block.Fragment) {
      for (size_t j = i + 1; j < statements.size() && j <= i + 3; ++j) {
        const QString piece = statements[j].Text.trimmed();
        if (piece.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || oracle::IsPlSqlBlock(piece))
          break;
        block.Text += QLatin1Char('\n') + piece;
        if (blockEnd.match(piece).hasMatch()) {
          block.Fragment = false;
          break;
        }
      }
      if (block.Fragment) {
        ++*incomplete;
        continue;
      }
    }
    blocks.push_back(block);
  }
  return blocks;
}

struct TBlockCounts {
  int Statements = 0, Dml = 0, Ifs = 0, Loops = 0, Calls = 0;
  QStringList Sql;
};

void count(const oracle::TPlStatements &statements, TBlockCounts &counts)
{
  for (const oracle::TPlStatement &s : statements) {
    ++counts.Statements;
    switch (s.Kind) {
    case oracle::TPlStatement::Dml:
      ++counts.Dml;
      counts.Sql << s.Sql;
      break;
    case oracle::TPlStatement::If:
      ++counts.Ifs;
      for (const oracle::TPlBranch &branch : s.Branches)
        count(branch.Body, counts);
      count(s.Else, counts);
      break;
    case oracle::TPlStatement::ForLoop:
      ++counts.Loops;
      counts.Sql << s.Sql;
      count(s.Body, counts);
      break;
    case oracle::TPlStatement::Call:
      ++counts.Calls;
      break;
    case oracle::TPlStatement::Null:
      break;
    }
  }
}

} // namespace

// Every complete block parses, and the session prepares each SQL statement in it.
TEST(Corpus, EveryPlSqlBlockParsesAndItsStatementsPrepare)
{
  TTempFolder folder;
  const QString path = folder.FilePath(QStringLiteral("corpus.db"));
  oracle::CreateDatabase(path, RepositorySchema(), QStringLiteral("dbadmin"), TestPassword(),
                         TestPasswordIterations);
  TOracleSession session;
  session.SetLogonUsername(QStringLiteral("dbadmin"));
  session.SetLogonPassword(TestPassword());
  session.SetLogonDatabase(path);
  session.LogOn();
  TBlockCounts counts;
  int blocks = 0;
  int incomplete = 0;
  for (const TStatement &block : completeBlocks(&incomplete)) {
    SCOPED_TRACE(QStringLiteral("#%1: %2").arg(block.Number).arg(block.Text).toStdString());
    try {
      count(oracle::ParsePlSql(block.Text).Statements, counts);
      ++blocks;
    } catch (const EOracleError &e) {
      ADD_FAILURE() << e.Message().toStdString();
    }
  }
  int prepared = 0;
  int waiting = 0;
  for (const QString &sql : counts.Sql) {
    SCOPED_TRACE(sql.toStdString());
    try {
      session.Release(session.Statement(sql));
      ++prepared;
    } catch (const EOracleError &e) {
      if (e.ErrorCode() == 942)
        ++waiting;
      else
        ADD_FAILURE() << e.Message().toStdString();
    }
  }
  std::printf("PL/SQL: %d blocks parsed, %d completed at run time left out (%d statements: %d SQL, %d IF, "
              "%d FOR loops, %d calls); their SQL: prepared %d, waiting %d\n",
              blocks, incomplete, counts.Statements, counts.Dml, counts.Ifs, counts.Loops, counts.Calls,
              prepared, waiting);
  EXPECT_GT(blocks, 90);
}
