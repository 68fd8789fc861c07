// Every statement text of the system that is a SELECT, INSERT, UPDATE or DELETE translates, and
// SQLite parses the translation.
#include "platform/oracle/dialect/DialectError.h"
#include "platform/oracle/dialect/OracleFunctions.h"
#include "platform/oracle/dialect/Translator.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace oracle::dialect;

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
            << text.toStdString() << "\n" << sql.toStdString() << "\n" << error.toStdString();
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
