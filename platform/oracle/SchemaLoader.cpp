/*
 * Turns Oracle DDL scripts into a SQLite database that behaves like the Oracle one: tables,
 * indexes and triggers, plus the dictionary rows that describe them. LoadText tokenizes a script
 * and cuts it into statements, runStatement picks a handler by the leading keywords, and the
 * handler reads the tokens through the cursor in TStatement and passes generated SQL to exec.
 * Foreign keys and sequences are only collected in FForeignKeys and FSequences on the way; Finish
 * creates them, so it has to run after the last script. Errors surface as ESchemaError with file
 * and line, and LoadSchema wraps the whole load in one transaction that it rolls back on failure.
 */
#include "platform/oracle/internal/SchemaLoader.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/internal/SqlTokens.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace oracle {

namespace {

// The owner recorded for a name that the script writes without a schema prefix.
const QString defaultOwner = QStringLiteral("DBADMIN");

// Decides which prefixes TStatement::text drops. SQLite would read the part before the dot as the
// name of an attached database, so DBADMIN.ITEM has to become ITEM. The comparison ignores case.
bool isSchemaName(const QString &word)
{
  static const QStringList schemas = {QStringLiteral("DBADMIN"), QStringLiteral("WYN"), QStringLiteral("KIV"),
                                      QStringLiteral("CTXSYS")};
  return schemas.contains(word.toUpper());
}

// Quoting lets a name that is a keyword in SQLite stand as an identifier. The name goes in
// unchanged, so it must not contain a double quote itself.
QString quoted(const QString &name)
{
  return QLatin1Char('"') + name + QLatin1Char('"');
}

// Makes a SQL string literal: the text O'X becomes 'O''X'. The inner QString copy is needed
// because replace works in place and the argument is const.
QString sqlString(const QString &text)
{
  return QLatin1Char('\'') + QString(text).replace(QLatin1String("'"), QLatin1String("''")) +
         QLatin1Char('\'');
}

// The prefix stays outside the quotes: the names A and B with the prefix NEW. give NEW."A",
// NEW."B". An empty list gives an empty string.
QString joinQuoted(const QStringList &names, const QString &prefix = {})
{
  QStringList parts;
  for (const QString &name : names)
    parts << prefix + quoted(name);
  return parts.join(QLatin1String(", "));
}

// A column's Oracle type as read from the DDL.
struct TColumnDef {
  // The key checks in createTable compare this name exactly with the names in constraints, so both
  // have to come out of identifier().
  QString name;
  QString dataType; // as the dictionary names it
  int length = 0;   // bytes for character types
  // The number as declared, in characters or bytes depending on charSemantics. It stays 0 for
  // types that are not character types, and createTable then writes NULL for CHAR_USED.
  int charLength = 0;
  bool charSemantics = false;
  // For precision and scale, -1 means that the DDL did not state them; the dictionary gets NULL
  // then, which differs from a stated 0.
  int precision = -1;
  int scale = -1;
  bool nullable = true;
  // The expression SQLite evaluates. It differs from defaultText, the script's own wording, when
  // the default is SYSDATE.
  QString defaultSql;
  QString defaultText;
};

struct TKeyDef {
  QString name;
  // P for a primary key or U for a unique one, the same letters that CONSTRAINT_TYPE holds in the
  // dictionary. The parsers change it only on meeting UNIQUE.
  char type = 'P';
  QStringList columns;
  bool deferrable = false;
  bool initiallyDeferred = false;
};

struct TCheckDef {
  QString name;
  // Source text without the outer parentheses. It is used twice: in the table's CHECK constraint
  // and as SEARCH_CONDITION in the dictionary.
  QString condition;
};

} // namespace

// One statement as a cursor over its tokens, without the closing semicolon. The reading methods
// move pos forward past what they recognise and throw ESchemaError, with the current place, on
// what they do not.
struct TSchemaLoader::TStatement {
  // Points into the text given to LoadText, so a statement must not outlive that call.
  const QString *source = nullptr;
  QString file;
  std::vector<TToken> tokens;
  std::vector<TComment> comments;
  size_t pos = 0;

  bool atEnd() const { return pos >= tokens.size(); }
  const TToken &peek(size_t ahead = 0) const
  {
    // Looking past the end gives an empty symbol instead of an invalid index, so callers can test
    // peek(2) or peek(3) without counting the tokens first.
    static const TToken none{TTokenKind::Symbol, QString(), 0, 0, 0};
    return pos + ahead < tokens.size() ? tokens[pos + ahead] : none;
  }
  int line() const
  {
    if (tokens.empty())
      return 0;
    // At the end the last token's line stands in, so an "end of statement" error points to where
    // the statement stops.
    return (atEnd() ? tokens.back() : tokens[pos]).line;
  }
  // The handlers store this before they move the cursor, so an error that SQLite reports later
  // names the line on which the statement starts.
  QString place() const { return QStringLiteral("%1:%2").arg(file).arg(line()); }
  [[noreturn]] void fail(const QString &message) const
  {
    throw ESchemaError(place() + QStringLiteral(": ") + message);
  }
  // Consumes the token only when it matches. A failed accept changes nothing, which is what lets
  // the parsers try alternatives one after another.
  bool accept(const char *word)
  {
    if (!atEnd() && peek().is(word)) {
      ++pos;
      return true;
    }
    return false;
  }
  void expect(const char *word)
  {
    if (!accept(word))
      fail(QStringLiteral("%1 expected, found %2")
               .arg(QLatin1String(word), atEnd() ? QStringLiteral("end of statement") : peek().text));
  }
  // Takes a plain word or a quoted name. Keywords are plain words too and are not refused here, so
  // a caller that allows both has to test for its keywords first.
  QString identifier()
  {
    if (atEnd() || (peek().kind != TTokenKind::Word && peek().kind != TTokenKind::QuotedName))
      fail(QStringLiteral("name expected, found %1")
               .arg(atEnd() ? QStringLiteral("end of statement") : peek().text));
    return tokens[pos++].name();
  }
  // [schema.]name: the owner and the name.
  std::pair<QString, QString> qualifiedName()
  {
    QString first = identifier();
    // Any name followed by a dot counts as an owner here; the list in isSchemaName plays no part.
    if (accept("."))
      return {first, identifier()};
    return {defaultOwner, first};
  }
  QStringList nameList()
  {
    // At least one name is required: for an empty pair of parentheses identifier() fails on the
    // closing one.
    expect("(");
    QStringList names;
    do
      names << identifier();
    while (accept(","));
    expect(")");
    return names;
  }
  qint64 number()
  {
    // The sign is a token of its own, so INCREMENT BY -1 arrives as a minus and the number 1.
    bool negative = accept("-");
    if (atEnd() || peek().kind != TTokenKind::Number)
      fail(QStringLiteral("number expected"));
    const qint64 value = tokens[pos++].text.toLongLong();
    return negative ? -value : value;
  }
  // Index of the token after the parenthesised group starting at `pos` ("(" ... ")").
  size_t groupEnd() const
  {
    // The cursor has to stand on the opening parenthesis. For ( A ( B ) ) the depth runs 1, 2, 1,
    // 0 and the result is pos + 6, one past the last token of the group. The cursor itself does
    // not move.
    int depth = 0;
    for (size_t i = pos; i < tokens.size(); ++i) {
      if (tokens[i].is("("))
        ++depth;
      else if (tokens[i].is(")") && --depth == 0)
        return i + 1;
    }
    fail(QStringLiteral("unbalanced parentheses"));
  }
  // The source text of tokens [from, to), schema prefixes dropped, spacing kept.
  QString text(size_t from, size_t to) const
  {
    QString result;
    // End of the last copied token in the source, or -1 when there is no gap to copy. What lies
    // between two tokens is taken from the source, so line breaks and comments inside a statement
    // survive.
    int previousEnd = -1;
    for (size_t i = from; i < to && i < tokens.size(); ++i) {
      const TToken &token = tokens[i];
      // A schema name is dropped only when a dot and a name follow inside the range; a column that
      // happens to be called KIV stays. FROM DBADMIN.ITEM gives FROM ITEM: the space before the
      // prefix is copied, then the prefix and its dot are skipped.
      if (token.kind == TTokenKind::Word && isSchemaName(token.text) && i + 2 < to && tokens[i + 1].is(".") &&
          (tokens[i + 2].kind == TTokenKind::Word || tokens[i + 2].kind == TTokenKind::QuotedName)) {
        if (previousEnd >= 0)
          result += source->mid(previousEnd, token.start - previousEnd);
        previousEnd = -1;
        // Skips the dot; the loop's own increment then lands on the name, which is copied as an
        // ordinary token.
        ++i;
        continue;
      }
      if (previousEnd >= 0)
        result += source->mid(previousEnd, token.start - previousEnd);
      else if (!result.isEmpty() && !result.back().isSpace())
        result += QLatin1Char(' ');
      result += token.text;
      previousEnd = token.end;
    }
    return result;
  }
};

// Generated names continue from the number of constraints already recorded. Each generated name is
// recorded there as well, so while no rows are removed the count is at least the highest number
// used: with 12 rows the next name is SYS_C0000013.
TSchemaLoader::TSchemaLoader(TConnection &connection) : FConnection(connection)
{
  TStatementPtr count =
      PrepareRaw(connection.Handle(), QStringLiteral("SELECT count(*) FROM ALL_CONSTRAINTS"));
  if (sqlite3_step(count.get()) == SQLITE_ROW)
    FGeneratedNames = sqlite3_column_int(count.get(), 0);
}

void TSchemaLoader::LoadFile(const QString &path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ESchemaError(QStringLiteral("%1: cannot be read").arg(path));
  // Messages carry the bare file name, not the path. Scripts are read as UTF-8.
  LoadText(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName());
}

// Cuts the script at its semicolons and runs each statement before the next is cut, so a statement
// can rely on the tables and dictionary rows of those before it.
void TSchemaLoader::LoadText(const QString &text, const QString &fileName)
{
  TTokenizeResult tokenized = Tokenize(text);
  if (tokenized.unterminated)
    throw ESchemaError(QStringLiteral("%1:%2: unterminated string, name or comment")
                           .arg(fileName)
                           .arg(tokenized.unterminatedLine));
  const std::vector<TToken> &tokens = tokenized.tokens;
  size_t i = 0;
  int previousLine = 0;
  while (i < tokens.size()) {
    // SQL*Plus's "/" run marker and empty statements.
    if (tokens[i].is("/") || tokens[i].is(";")) {
      ++i;
      continue;
    }
    const size_t start = i;
    // A trigger has semicolons inside its body, so its end has to be found by nesting instead of
    // by the first semicolon. The keyword is the second token, or the fourth after OR REPLACE.
    const bool trigger = tokens[i].is("CREATE") &&
                         ((i + 1 < tokens.size() && tokens[i + 1].is("TRIGGER")) ||
                          (i + 3 < tokens.size() && tokens[i + 1].is("OR") && tokens[i + 3].is("TRIGGER")));
    // Open BEGIN and CASE blocks. For BEGIN ... CASE ... END; ... END; it runs 1, 2, 1, 0, and the
    // semicolon that follows at 0 ends the statement.
    int depth = 0;
    bool inBody = false;
    for (; i < tokens.size(); ++i) {
      if (trigger) {
        // CASE counts only once the body has begun. A CASE in the WHEN condition before it is
        // closed by an END that is not counted either, so the two stay in balance.
        if (tokens[i].is("BEGIN") || (inBody && tokens[i].is("CASE"))) {
          inBody = true;
          ++depth;
        } else if (inBody && tokens[i].is("END")) {
          --depth;
        }
        if (inBody && depth == 0 && tokens[i].is(";"))
          break;
      } else if (tokens[i].is(";")) {
        break;
      }
    }
    TStatement statement;
    statement.source = &text;
    statement.file = fileName;
    // The semicolon is left out. When the script ends without one, i equals the number of tokens
    // and the statement runs to the end.
    statement.tokens.assign(tokens.begin() + long(start), tokens.begin() + long(std::min(i, tokens.size())));
    // The comments that lead up to the statement or stand in it.
    const int lastLine = i < tokens.size() ? tokens[i].line : tokens.back().line;
    for (const TComment &comment : tokenized.comments)
      if (comment.line > previousLine && comment.line <= lastLine)
        statement.comments.push_back(comment);
    previousLine = lastLine;
    runStatement(statement);
    // Steps over the semicolon that ended the statement.
    ++i;
  }
}

// The text may hold several statements. sqlite3_exec stops at the first that fails, and those
// before it have taken effect by then, so undoing them is left to the surrounding transaction.
void TSchemaLoader::exec(const QString &sql, const QString &place)
{
  sqlite3 *db = FConnection.Handle();
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw ESchemaError(place + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

// Chooses the handler by looking ahead only. The cursor stays on the first token, and the handler
// reads the statement again from its start.
void TSchemaLoader::runStatement(TStatement &statement)
{
  TStatement &s = statement;
  if (s.peek().is("CREATE")) {
    // Index of the token that names the kind of object: 1 in CREATE TABLE, 3 after OR REPLACE, and
    // one more after FORCE, so 4 in CREATE OR REPLACE FORCE VIEW.
    size_t kind = 1;
    if (s.peek(1).is("OR") && s.peek(2).is("REPLACE"))
      kind = 3;
    if (s.peek(kind).is("FORCE"))
      ++kind;
    if (s.peek(kind).is("TABLE"))
      return createTable(s);
    if (s.peek(kind).is("INDEX") || (s.peek(kind).is("UNIQUE") && s.peek(kind + 1).is("INDEX")))
      return createIndex(s);
    if (s.peek(kind).is("SEQUENCE"))
      return createSequence(s);
    if (s.peek(kind).is("VIEW"))
      return createView(s);
    if (s.peek(kind).is("TRIGGER"))
      return createTrigger(s);
  } else if (s.peek().is("ALTER") && s.peek(1).is("TABLE")) {
    return alterTable(s);
  } else if (s.peek().is("COMMENT") && s.peek(1).is("ON")) {
    // Descriptions of tables and columns are skipped without leaving anything in the database.
    return;
  } else if (s.peek().is("INSERT") || s.peek().is("UPDATE") || s.peek().is("DELETE")) {
    return passThrough(s);
  }
  // A CREATE of some other kind falls through to here as well. Stopping the load is deliberate
  // behaviour for both: a skipped statement would leave a schema that lacks something unnoticed.
  s.fail(QStringLiteral("unsupported statement"));
}

QString TSchemaLoader::newConstraintName()
{
  // Pads the counter to seven digits: 42 gives SYS_C0000042.
  return QStringLiteral("SYS_C%1").arg(++FGeneratedNames, 7, 10, QLatin1Char('0'));
}

namespace {

// [NOT] DEFERRABLE [INITIALLY DEFERRED|IMMEDIATE], INITIALLY ... [DEFERRABLE], ENABLE.
template <typename Statement>
void readConstraintState(Statement &s, bool &deferrable, bool &initiallyDeferred)
{
  // The clauses may come in any order, and the last one on a subject wins. The loop ends at the
  // first word that is none of them and leaves it for the caller; ENABLE is accepted without
  // effect.
  for (;;) {
    if (s.accept("NOT")) {
      s.expect("DEFERRABLE");
      deferrable = false;
    } else if (s.accept("DEFERRABLE")) {
      deferrable = true;
    } else if (s.accept("INITIALLY")) {
      if (s.accept("DEFERRED"))
        initiallyDeferred = true;
      else {
        s.expect("IMMEDIATE");
        initiallyDeferred = false;
      }
    } else if (!s.accept("ENABLE")) {
      break;
    }
  }
  // Can be tested only after the loop, because DEFERRABLE may follow INITIALLY DEFERRED.
  if (initiallyDeferred && !deferrable)
    s.fail(QStringLiteral("INITIALLY DEFERRED needs DEFERRABLE"));
}

// Reads the type and its length or precision and leaves the cursor on the first token after them.
// Fields that a type does not set keep the defaults of TColumnDef, which the dictionary insert
// partly turns into NULL.
void readType(TColumnDef &column, auto &s)
{
  const QString type = s.identifier();
  // A default of 0 means that the length must be written: VARCHAR2 without one fails, while a bare
  // CHAR is CHAR(1).
  auto lengthClause = [&](int defaultLength) {
    int length = defaultLength;
    if (s.accept("(")) {
      length = int(s.number());
      if (s.accept("CHAR"))
        column.charSemantics = true;
      else
        s.accept("BYTE");
      s.expect(")");
    } else if (defaultLength == 0) {
      s.fail(QStringLiteral("%1 needs a length").arg(type));
    }
    column.charLength = length;
    // A character takes up to four bytes in UTF-8: VARCHAR2(50 CHAR) gives charLength 50 and
    // length 200, while VARCHAR2(50) gives 50 for both.
    column.length = column.charSemantics ? length * 4 : length;
  };
  if (type == QLatin1String("VARCHAR2") || type == QLatin1String("VARCHAR")) {
    column.dataType = QStringLiteral("VARCHAR2");
    lengthClause(0);
  } else if (type == QLatin1String("CHAR")) {
    column.dataType = QStringLiteral("CHAR");
    lengthClause(1);
  } else if (type == QLatin1String("NUMBER")) {
    column.dataType = QStringLiteral("NUMBER");
    column.length = 22;
    // NUMBER(8,2) gives precision 8 and scale 2, NUMBER(5) gives 5 and 0, NUMBER(*,2) gives 38 and
    // 2. A bare NUMBER leaves both at -1, which keeps it distinct from a whole number.
    if (s.accept("(")) {
      if (s.accept("*"))
        column.precision = 38;
      else
        column.precision = int(s.number());
      if (s.accept(","))
        column.scale = int(s.number());
      else
        column.scale = 0;
      s.expect(")");
    }
  } else if (type == QLatin1String("INTEGER") || type == QLatin1String("INT") ||
             type == QLatin1String("SMALLINT")) {
    column.dataType = QStringLiteral("NUMBER");
    column.length = 22;
    // A whole number with no declared precision: the dictionary shows NULL for the precision and 0
    // for the scale.
    column.scale = 0;
  } else if (type == QLatin1String("DATE")) {
    column.dataType = QStringLiteral("DATE");
    column.length = 7;
  } else if (type == QLatin1String("TIMESTAMP")) {
    int fraction = 6;
    if (s.accept("(")) {
      fraction = int(s.number());
      s.expect(")");
    }
    // The digits are part of the type's name, TIMESTAMP(6) when none are written. Code that tests
    // for the type has to compare the beginning, as sqliteType does.
    column.dataType = QStringLiteral("TIMESTAMP(%1)").arg(fraction);
    column.length = 11;
  } else if (type == QLatin1String("LONG")) {
    column.dataType = QStringLiteral("LONG");
  } else if (type == QLatin1String("CLOB")) {
    column.dataType = QStringLiteral("CLOB");
    column.length = 4000;
  } else {
    s.fail(QStringLiteral("unsupported type %1").arg(type));
  }
}

// Tells where the expression of a DEFAULT stops. The comma and the closing parenthesis are in the
// list because the next column or the end of the table ends it too.
bool isColumnConstraintStart(const TToken &token)
{
  for (const char *word : {"NOT", "NULL", "CONSTRAINT", "PRIMARY", "UNIQUE", "REFERENCES", "CHECK", ",", ")"})
    if (token.is(word))
      return true;
  return false;
}

// Dates and timestamps are kept as numbers. They are the only types that give REAL, and
// createTable uses that to decide which columns get the date check.
QString sqliteType(const QString &dataType)
{
  if (dataType == QLatin1String("NUMBER"))
    return QStringLiteral("NUMERIC");
  if (dataType == QLatin1String("DATE") || dataType.startsWith(QLatin1String("TIMESTAMP")))
    return QStringLiteral("REAL");
  return QStringLiteral("TEXT");
}

// The spec under which oracle_value stores a column's values; 0 for a column it leaves alone.
int valueSpec(const TColumnDef &column)
{
  TColumnInfo info;
  info.dataType = column.dataType;
  info.scale = column.scale;
  info.precision = column.precision;
  info.charLength = column.charLength;
  info.charSemantics = column.charSemantics;
  return ValueSpec(info);
}

// The dictionary rows of a constraint (and of its index, for keys).
QString constraintSql(const QString &owner, const QString &table, const QString &name, char type,
                      const QString &condition, bool deferrable, bool initiallyDeferred,
                      const QStringList &columns)
{
  // A key shares its name with the index that supports it, so the name also goes into INDEX_NAME
  // and the columns are recorded a second time in ALL_IND_COLUMNS.
  const bool isKey = type == 'P' || type == 'U';
  // All the values go in through a single arg call, which replaces the placeholders in one pass.
  // With chained calls a condition such as LIKE '%1' would have its own text taken for a
  // placeholder. A null condition becomes SQL NULL.
  QString sql =
      QStringLiteral(
          "INSERT INTO ALL_CONSTRAINTS (OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, "
          "SEARCH_CONDITION, STATUS, \"DEFERRABLE\", \"DEFERRED\", INDEX_NAME) VALUES (%1, %2, %3, %4, %5, "
          "'ENABLED', %6, %7, %8);")
          .arg(sqlString(owner), sqlString(name), sqlString(QString(QLatin1Char(type))), sqlString(table),
               condition.isNull() ? QStringLiteral("NULL") : sqlString(condition),
               sqlString(deferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE")),
               sqlString(initiallyDeferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE")),
               isKey ? sqlString(name) : QStringLiteral("NULL"));
  // Positions count from 1. A check passes no columns and gets just its row in ALL_CONSTRAINTS.
  for (int i = 0; i < columns.size(); ++i) {
    sql += QStringLiteral("INSERT INTO ALL_CONS_COLUMNS VALUES (%1, %2, %3, %4, %5);")
               .arg(sqlString(owner), sqlString(name), sqlString(table), sqlString(columns[i]))
               .arg(i + 1);
    if (isKey)
      sql += QStringLiteral("INSERT INTO ALL_IND_COLUMNS VALUES (%1, %2, %1, %3, %4, %5, 0, 'ASC');")
                 .arg(sqlString(owner), sqlString(name), sqlString(table), sqlString(columns[i]))
                 .arg(i + 1);
  }
  return sql;
}

// A primary or unique key: its dictionary rows and what enforces it. Oracle checks a key at the
// end of the statement, and rows whose key columns are all NULL never conflict, where others
// conflict when each column is equal or NULL in both.
// A key that is not deferrable and whose NULLs SQLite treats alike (one column, or columns that
// are all NOT NULL) is a unique index of SQLite's, which checks each row as it is written: that
// differs from Oracle's rule only for a statement that conflicts on the way to an end without
// conflicts (an update that shifts keys), which the layer runs again with the key checked at its
// end when it fails on it.
// Any other key has a plain index and triggers: a row inserted stays to the end of its statement,
// so an insert is checked row by row (by the layer's row check, which also leaves a deferred key
// for later); an update that changes the key leaves its check to the layer, after the statement
// (or at commit while the key is deferred).
QString keySql(const QString &owner, const QString &table, const TKeyDef &key, bool columnsNotNull)
{
  QString sql = constraintSql(owner, table, key.name, key.type, QString(), key.deferrable,
                              key.initiallyDeferred, key.columns);
  // Take a key on nullable A and B with two rows (1, NULL): SQLite's unique index counts NULLs as
  // different and would let both in, while Oracle reports a conflict. Such a key therefore goes on
  // to the triggers below.
  if (!key.deferrable && (key.columns.size() == 1 || columnsNotNull))
    return sql + QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3);")
                     .arg(quoted(key.name), quoted(table), joinQuoted(key.columns));
  QStringList values, allNull, changed;
  for (const QString &column : key.columns) {
    values << QStringLiteral("NEW.%1").arg(quoted(column));
    allNull << QStringLiteral("NEW.%1 IS NULL").arg(quoted(column));
    // IS NOT also compares NULLs, so a change from NULL to 5 counts as a change. With <> the
    // result would be NULL and the trigger would not fire.
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(quoted(column));
  }
  const QString name = sqlString(key.name);
  return sql +
         QStringLiteral(
             "CREATE INDEX %1 ON %2 (%3);"
             "CREATE TRIGGER \"%4$I\" AFTER INSERT ON %2 FOR EACH ROW BEGIN SELECT oracle_key_row(%5, "
             "NEW.rowid, %6); END;")
             .arg(quoted(key.name), quoted(table), joinQuoted(key.columns), key.name, name,
                  values.join(QLatin1String(", "))) +
         QStringLiteral(
             "CREATE TRIGGER \"%1$U\" AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4) AND NOT (%5) "
             "BEGIN SELECT oracle_touch(%6); END;")
             .arg(key.name, joinQuoted(key.columns), quoted(table), changed.join(QLatin1String(" OR ")),
                  allNull.join(QLatin1String(" AND ")), name);
}

} // namespace

// Reads the whole statement into lists before anything is written, then creates the table, its
// dictionary rows, its keys and its value trigger in that order, since each needs what the one
// before made. Foreign keys are handed on to Finish.
void TSchemaLoader::createTable(TStatement &s)
{
  const QString place = s.place();
  s.expect("CREATE");
  if (s.accept("OR"))
    s.expect("REPLACE");
  s.expect("TABLE");
  QString owner;
  QString table;
  std::tie(owner, table) = s.qualifiedName();
  std::vector<TColumnDef> columns;
  std::vector<TKeyDef> keys;
  std::vector<TCheckDef> checks;
  std::vector<TForeignKey> foreignKeys;

  // Shared by the column form and the table form of a foreign key; the caller fills in the name
  // and the child's columns. Parent columns left empty mean that createForeignKey picks the
  // parent's key.
  auto readReferences = [&](TForeignKey &key) {
    std::tie(key.parentOwner, key.parentTable) = s.qualifiedName();
    if (s.peek().is("("))
      key.parentColumns = s.nameList();
    if (s.accept("ON")) {
      s.expect("DELETE");
      s.expect("CASCADE");
      key.cascade = true;
    }
    readConstraintState(s, key.deferrable, key.initiallyDeferred);
    key.owner = owner;
    key.table = table;
    key.place = place;
  };
  auto readCheck = [&](const QString &name) {
    if (!s.peek().is("("))
      s.fail(QStringLiteral("( expected after CHECK"));
    const size_t from = s.pos;
    const size_t to = s.groupEnd();
    // Leaves out the outer parentheses: CHECK (QTY > 0) is kept as QTY > 0.
    checks.push_back({name.isEmpty() ? newConstraintName() : name, s.text(from + 1, to - 1).trimmed()});
    s.pos = to;
  };
  // A constraint that stands among the columns: [CONSTRAINT name] PRIMARY KEY | UNIQUE | FOREIGN KEY | CHECK.
  auto readTableConstraint = [&]() {
    QString name;
    if (s.accept("CONSTRAINT"))
      name = s.identifier();
    // PRIMARY is consumed, but UNIQUE is only looked at, so that the accept below can still find
    // it and set the type. The column form further down works in the same way.
    if (s.accept("PRIMARY") || s.peek().is("UNIQUE")) {
      TKeyDef key;
      if (s.accept("UNIQUE"))
        key.type = 'U';
      else
        s.expect("KEY");
      key.name = name.isEmpty() ? newConstraintName() : name;
      key.columns = s.nameList();
      readConstraintState(s, key.deferrable, key.initiallyDeferred);
      keys.push_back(key);
    } else if (s.accept("FOREIGN")) {
      s.expect("KEY");
      TForeignKey key;
      key.name = name.isEmpty() ? newConstraintName() : name;
      key.columns = s.nameList();
      s.expect("REFERENCES");
      readReferences(key);
      foreignKeys.push_back(key);
    } else if (s.accept("CHECK")) {
      readCheck(name);
    } else {
      s.fail(QStringLiteral("constraint expected"));
    }
  };

  s.expect("(");
  do {
    // Has to be tested before a column is read, because identifier() would take CONSTRAINT or
    // CHECK for a column's name.
    if (s.peek().is("CONSTRAINT") || s.peek().is("PRIMARY") || s.peek().is("UNIQUE") ||
        s.peek().is("FOREIGN") || s.peek().is("CHECK")) {
      readTableConstraint();
      // In a do-while loop, continue jumps to the condition, so the comma after the constraint is
      // still consumed.
      continue;
    }
    TColumnDef column;
    column.name = s.identifier();
    readType(column, s);
    // Takes DEFAULT and the column's constraints in any order until a token fits neither; that
    // should be the comma or the closing parenthesis, which the outer loop handles.
    for (;;) {
      if (s.accept("DEFAULT")) {
        const size_t from = s.pos;
        int depth = 0;
        // A comma or keyword inside parentheses belongs to the value: in DEFAULT nvl(1, 2) NOT
        // NULL the comma is met at depth 1 and passed over, and NOT at depth 0 ends the value.
        while (!s.atEnd() && (depth > 0 || !isColumnConstraintStart(s.peek()))) {
          if (s.peek().is("("))
            ++depth;
          else if (s.peek().is(")"))
            --depth;
          ++s.pos;
        }
        if (s.pos == from)
          s.fail(QStringLiteral("DEFAULT needs a value"));
        column.defaultText = s.text(from, s.pos).trimmed();
        // Replaced only when SYSDATE is the entire default. Other expressions are handed to SQLite
        // as written, so they must be valid there.
        column.defaultSql = column.defaultText.compare(QLatin1String("SYSDATE"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("oracle_sysdate()")
                                : column.defaultText;
        continue;
      }
      QString name;
      if (s.accept("CONSTRAINT"))
        name = s.identifier();
      if (s.accept("NOT")) {
        s.expect("NULL");
        column.nullable = false;
      } else if (s.accept("NULL")) {
        column.nullable = true;
      } else if (s.accept("PRIMARY") || s.peek().is("UNIQUE")) {
        TKeyDef key;
        if (s.accept("UNIQUE"))
          key.type = 'U';
        else
          s.expect("KEY");
        key.name = name.isEmpty() ? newConstraintName() : name;
        key.columns = {column.name};
        readConstraintState(s, key.deferrable, key.initiallyDeferred);
        keys.push_back(key);
      } else if (s.accept("REFERENCES")) {
        TForeignKey key;
        key.name = name.isEmpty() ? newConstraintName() : name;
        key.columns = {column.name};
        readReferences(key);
        foreignKeys.push_back(key);
      } else if (s.accept("CHECK")) {
        readCheck(name);
      } else if (!name.isEmpty()) {
        // A name was read but no constraint came after it; without this test the name would be
        // dropped silently.
        s.fail(QStringLiteral("constraint expected after CONSTRAINT %1").arg(name));
      } else {
        break;
      }
    }
    columns.push_back(column);
  } while (s.accept(","));
  s.expect(")");
  if (!s.atEnd())
    s.fail(QStringLiteral("unexpected %1").arg(s.peek().text));
  // The list may have held nothing but constraints.
  if (columns.empty())
    s.fail(QStringLiteral("a table needs columns"));

  for (const TKeyDef &key : keys) {
    for (const QString &keyColumn : key.columns) {
      auto it = std::find_if(columns.begin(), columns.end(),
                             [&](const TColumnDef &c) { return c.name == keyColumn; });
      if (it == columns.end())
        throw ESchemaError(place + QStringLiteral(": no column %1 in %2").arg(keyColumn, table));
      // A primary key makes its columns NOT NULL even when the DDL does not say so. This has to
      // happen before the definitions are built and before keySql is told whether the columns can
      // be NULL, since both read this flag.
      if (key.type == 'P')
        it->nullable = false;
    }
  }

  QStringList definitions;
  for (const TColumnDef &column : columns) {
    const QString qualified = QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(owner, table, column.name);
    QString definition = quoted(column.name) + QLatin1Char(' ') + sqliteType(column.dataType);
    // A default is stored as a value the statement writes.
    if (!column.defaultSql.isEmpty())
      definition += valueSpec(column) ? QStringLiteral(" DEFAULT (oracle_value(%1, %2))")
                                            .arg(column.defaultSql)
                                            .arg(valueSpec(column))
                                      : QStringLiteral(" DEFAULT (%1)").arg(column.defaultSql);
    if (!column.nullable)
      definition += QStringLiteral(" NOT NULL");
    // The limit is counted in the declared unit, and the third argument says which: VARCHAR2(50
    // CHAR) passes 50 and 1, VARCHAR2(50) passes 50 and 0.
    if (column.dataType == QLatin1String("VARCHAR2") || column.dataType == QLatin1String("CHAR"))
      definition += QStringLiteral(" CHECK (oracle_check_length(%1, %2, %3, %4))")
                        .arg(quoted(column.name))
                        .arg(column.charSemantics ? column.charLength : column.length)
                        .arg(column.charSemantics ? 1 : 0)
                        .arg(sqlString(qualified));
    if (sqliteType(column.dataType) == QLatin1String("REAL"))
      definition += QStringLiteral(" CHECK (oracle_check_date(%1))").arg(quoted(column.name));
    definitions << definition;
  }
  // The check keeps its name in SQLite too, which reports that name when the condition fails.
  for (const TCheckDef &check : checks)
    definitions << QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(quoted(check.name), check.condition);
  // A foreign key declared with the table is checked from the child's side by a CHECK constraint
  // (after the table's other checks) instead of insert and update triggers: a table without
  // triggers is written without a statement journal.
  // It is given the row's values of the columns of the table's keys too, which Oracle checks first.
  QStringList keyColumns;
  // A column that belongs to two keys is passed once.
  for (const TKeyDef &key : keys)
    for (const QString &column : key.columns)
      if (!keyColumns.contains(column))
        keyColumns << column;
  // After the rowid come pairs of name and value: a table whose one key is on ID gets rowid, 'ID',
  // "ID".
  QString keyValues = QStringLiteral("rowid");
  for (const QString &column : keyColumns)
    keyValues += QStringLiteral(", %1, %2").arg(sqlString(column), quoted(column));
  // The foreign key's values as the row stores them: an update's values are rounded and padded
  // only after the constraint is checked.
  const auto storedValue = [&columns](const QString &name) {
    const auto column =
        std::find_if(columns.begin(), columns.end(), [&](const TColumnDef &c) { return c.name == name; });
    const int spec = column == columns.end() ? 0 : valueSpec(*column);
    return spec ? QStringLiteral("oracle_value(%1, %2)").arg(quoted(name)).arg(spec) : quoted(name);
  };
  for (TForeignKey &key : foreignKeys) {
    // Tells createForeignKey that the CHECK below covers the child's side, so that it leaves out
    // the child's insert and update triggers.
    key.checked = true;
    QStringList values;
    for (const QString &column : key.columns)
      values << storedValue(column);
    // The number of columns marks where the foreign key's values end and the row's own key values
    // begin. A key FK1 on PARENT_ID in the table above gives oracle_parent_key('FK1', 1,
    // "PARENT_ID", rowid, 'ID', "ID"), with the value wrapped in oracle_value where the column has
    // a spec.
    definitions << QStringLiteral("CHECK (oracle_parent_key(%1, %2, %3, %4))")
                       .arg(sqlString(key.name))
                       .arg(key.columns.size())
                       .arg(values.join(QLatin1String(", ")), keyValues);
  }
  // The table has to exist before keySql's indexes and triggers can name it.
  exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), definitions.join(QLatin1String(", "))),
       place);

  TStatementPtr insertColumn =
      PrepareRaw(FConnection.Handle(),
                 QStringLiteral("INSERT INTO ALL_TAB_COLUMNS (OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, "
                                "DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, COLUMN_ID, CHAR_LENGTH, "
                                "CHAR_USED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  int columnId = 0;
  for (const TColumnDef &column : columns) {
    sqlite3_stmt *insert = insertColumn.get();
    // Resetting keeps the earlier bindings. That is why the branches below bind NULL explicitly:
    // otherwise a DATE after a NUMBER(8,2) would inherit its precision and scale.
    sqlite3_reset(insert);
    BindText(insert, 1, owner);
    BindText(insert, 2, table);
    BindText(insert, 3, column.name);
    BindText(insert, 4, column.dataType);
    sqlite3_bind_int(insert, 5, column.length);
    if (column.precision >= 0)
      sqlite3_bind_int(insert, 6, column.precision);
    else
      sqlite3_bind_null(insert, 6);
    if (column.scale >= 0)
      sqlite3_bind_int(insert, 7, column.scale);
    else
      sqlite3_bind_null(insert, 7);
    BindText(insert, 8, column.nullable ? QStringLiteral("Y") : QStringLiteral("N"));
    // Column numbers start at 1 and follow the order of the DDL; storeInsertedValues reads the
    // columns back in this order.
    sqlite3_bind_int(insert, 9, ++columnId);
    sqlite3_bind_int(insert, 10, column.charLength);
    if (column.charLength > 0)
      BindText(insert, 11, column.charSemantics ? QStringLiteral("C") : QStringLiteral("B"));
    else
      sqlite3_bind_null(insert, 11);
    if (sqlite3_step(insert) != SQLITE_DONE)
      throw ESchemaError(place + QStringLiteral(": ") +
                         QString::fromUtf8(sqlite3_errmsg(FConnection.Handle())));
  }

  QString sql;
  for (const TCheckDef &check : checks)
    sql += constraintSql(owner, table, check.name, 'C', check.condition, false, false, {});
  // Looks at the columns as they are after the primary keys have cleared their nullable flags, so
  // a primary key that is not deferrable gets a unique index however many columns it has.
  const auto notNull = [&](const QString &name) {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const TColumnDef &column) { return column.name == name && !column.nullable; });
  };
  for (const TKeyDef &key : keys)
    sql += keySql(owner, table, key, std::all_of(key.columns.begin(), key.columns.end(), notNull));
  exec(sql, place);
  // The parent table may come later in the script or in a later file, so these wait for Finish.
  for (TForeignKey &key : foreignKeys)
    FForeignKeys.push_back(key);

  QStringList valueColumns;
  for (const TColumnDef &column : columns)
    if (valueSpec(column))
      valueColumns << column.name;
  createValueTrigger(table, valueColumns, place);
}

// Oracle stores a NUMBER(p,s) value rounded to its scale and a CHAR(n) value blank-padded to n.
// An insert of the layer's statements writes its values through oracle_value (dialect::
// TStoredColumns); SQLite cannot change a value an update writes before it is stored, so a trigger
// has the layer change the row just updated when one of its values needs it (and raise ORA-01722
// or ORA-01438 for a value that does not fit).
void TSchemaLoader::createValueTrigger(const QString &table, const QStringList &valueColumns,
                                       const QString &place)
{
  // With no column to convert there is nothing for the trigger to do.
  if (valueColumns.isEmpty())
    return;
  // SQLite takes at most 127 arguments per function call: a wide table passes its columns in
  // several calls.
  constexpr int columnsPerCall = 60;
  // With 130 columns there are three calls, starting at 0, 60 and 120, the last with 10 columns.
  // Each passes its start so that the function can tell which columns it was given; a full call
  // has 64 arguments, within the limit.
  QStringList updated;
  for (int first = 0; first < valueColumns.size(); first += columnsPerCall)
    updated << QStringLiteral("SELECT oracle_row_values(%1, 0, NEW.rowid, %2, %3);")
                   .arg(sqlString(table))
                   .arg(first)
                   .arg(joinQuoted(valueColumns.mid(first, columnsPerCall), QStringLiteral("NEW.")));
  // Only these columns are listed after UPDATE OF, so an update that touches none of them does not
  // fire the trigger.
  exec(QStringLiteral("CREATE TRIGGER \"%1$NU\" AFTER UPDATE OF %2 ON %3 FOR EACH ROW BEGIN %4 END;")
           .arg(table, joinQuoted(valueColumns), quoted(table), updated.join(QLatin1Char(' '))),
       place);
}

// The rows an insert of the schema's own writes to a table whose inserts store their values through
// oracle_value are stored as the layer's statements store them.
void TSchemaLoader::storeInsertedValues(const QString &table, const std::function<void()> &insert,
                                        const QString &place)
{
  sqlite3 *db = FConnection.Handle();
  // If the table has a trigger named after it with $NI added, the query returns no rows and the
  // insert below runs on its own.
  TStatementPtr columns = PrepareRaw(
      db, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_SCALE, DATA_PRECISION, CHAR_LENGTH, CHAR_USED "
                         "FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = ?1 AND NOT EXISTS (SELECT 1 FROM "
                         "sqlite_schema WHERE type = 'trigger' AND name = ?1 || '$NI') ORDER BY COLUMN_ID"));
  BindText(columns.get(), 1, table);
  QStringList sets;
  while (sqlite3_step(columns.get()) == SQLITE_ROW) {
    // A spec of 0 means that the column's values are stored as they come, so it needs no
    // assignment.
    if (const int spec = ValueSpec(ColumnTypeAt(columns.get(), 1)))
      sets << QStringLiteral("%1 = oracle_value(%1, %2)").arg(quoted(ColumnText(columns.get(), 0))).arg(spec);
  }
  // Ends the read on the dictionary before the insert starts to write.
  columns.reset();
  if (sets.isEmpty())
    return insert();
  // The rows to convert are found by rowid: if the highest is 40 and the insert adds three rows,
  // they get 41 to 43, and the update takes those above 40. An empty table starts from 0. This
  // works because createTable declares no INTEGER PRIMARY KEY, so no column of the script sets the
  // rowid.
  TStatementPtr last =
      PrepareRaw(db, QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(quoted(table)));
  if (sqlite3_step(last.get()) != SQLITE_ROW)
    throw ESchemaError(place + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
  const qint64 before = sqlite3_column_int64(last.get(), 0);
  last.reset();
  insert();
  exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid > %3")
           .arg(quoted(table), sets.join(QLatin1String(", ")))
           .arg(before),
       place);
}

// Handles ADD with a single constraint, with or without parentheses around it. A primary or unique
// key is built at once, while a foreign key waits for Finish.
void TSchemaLoader::alterTable(TStatement &s)
{
  const QString place = s.place();
  s.expect("ALTER");
  s.expect("TABLE");
  const auto [owner, table] = s.qualifiedName();
  s.expect("ADD");
  const bool parenthesised = s.accept("(");
  QString name;
  if (s.accept("CONSTRAINT"))
    name = s.identifier();
  if (name.isEmpty())
    name = newConstraintName();
  if (s.accept("FOREIGN")) {
    s.expect("KEY");
    TForeignKey key;
    key.owner = owner;
    key.table = table;
    key.name = name;
    key.place = place;
    key.columns = s.nameList();
    s.expect("REFERENCES");
    std::tie(key.parentOwner, key.parentTable) = s.qualifiedName();
    if (s.peek().is("("))
      key.parentColumns = s.nameList();
    if (s.accept("ON")) {
      s.expect("DELETE");
      s.expect("CASCADE");
      key.cascade = true;
    }
    readConstraintState(s, key.deferrable, key.initiallyDeferred);
    if (parenthesised)
      s.expect(")");
    if (!s.atEnd())
      s.fail(QStringLiteral("unexpected %1").arg(s.peek().text));
    // The checked flag is set in createTable alone, since that is where the CHECK for the child's
    // side is written. A key added here gets its child's side from triggers.
    FForeignKeys.push_back(key);
    return;
  }
  TKeyDef key;
  key.name = name;
  if (s.accept("UNIQUE"))
    key.type = 'U';
  else if (s.accept("PRIMARY"))
    s.expect("KEY");
  else
    s.fail(QStringLiteral("ALTER TABLE ... ADD takes a PRIMARY KEY, UNIQUE or FOREIGN KEY constraint"));
  key.columns = s.nameList();
  readConstraintState(s, key.deferrable, key.initiallyDeferred);
  if (parenthesised)
    s.expect(")");
  if (!s.atEnd())
    s.fail(QStringLiteral("unexpected %1").arg(s.peek().text));
  // The columns' state comes from the dictionary, because the table was created by an earlier
  // statement and possibly by an earlier load.
  bool columnsNotNull = true;
  for (const QString &column : key.columns) {
    TStatementPtr nullable =
        PrepareRaw(FConnection.Handle(), QStringLiteral("SELECT NULLABLE FROM ALL_TAB_COLUMNS "
                                                        "WHERE TABLE_NAME = ? AND COLUMN_NAME = ?"));
    BindText(nullable.get(), 1, table);
    BindText(nullable.get(), 2, column);
    if (sqlite3_step(nullable.get()) != SQLITE_ROW)
      s.fail(QStringLiteral("no column %1 in %2").arg(column, table));
    const bool notNull = ColumnText(nullable.get(), 0) == QLatin1String("N");
    // Differs from createTable, which makes such columns NOT NULL by itself: here the table exists
    // already, so its definition must say so beforehand.
    if (key.type == 'P' && !notNull)
      s.fail(QStringLiteral("primary key column %1 must be declared NOT NULL").arg(column));
    columnsNotNull = columnsNotNull && notNull;
  }
  exec(keySql(owner, table, key, columnsNotNull), place);
  // The layer's row checks of the table read its keys again.
  FConnection.ForgetRowChecks();
}

// Runs from Finish, when the tables and keys of all the scripts exist. It finds the parent's key,
// then makes the triggers on both tables and the dictionary rows.
void TSchemaLoader::createForeignKey(const TForeignKey &key)
{
  sqlite3 *db = FConnection.Handle();
  // The parent key: the named columns' primary or unique key, else the primary key.
  TStatementPtr find = PrepareRaw(
      db, QStringLiteral(
              "SELECT c.CONSTRAINT_NAME, (SELECT group_concat(COLUMN_NAME, ',') FROM (SELECT COLUMN_NAME "
              "FROM ALL_CONS_COLUMNS WHERE CONSTRAINT_NAME = c.CONSTRAINT_NAME ORDER BY POSITION)) "
              "FROM ALL_CONSTRAINTS c WHERE c.TABLE_NAME = ? AND c.CONSTRAINT_TYPE IN ('P', 'U') "
              "ORDER BY c.CONSTRAINT_TYPE"));
  BindText(find.get(), 1, key.parentTable);
  QString parentKey;
  QStringList parentColumns;
  while (sqlite3_step(find.get()) == SQLITE_ROW) {
    const QStringList candidate = ColumnText(find.get(), 1).split(QLatin1Char(','));
    // Without named columns the first row is taken, and P sorts before U, so that is the primary
    // key when the table has one. Named columns must match a key in the same order: (B, A) does
    // not find a key on (A, B).
    if (key.parentColumns.isEmpty() ? parentKey.isEmpty() : candidate == key.parentColumns) {
      parentKey = ColumnText(find.get(), 0);
      parentColumns = candidate;
      if (!key.parentColumns.isEmpty())
        break;
    }
  }
  if (parentKey.isEmpty())
    throw ESchemaError(key.place + QStringLiteral(": %1 has no key for %2").arg(key.parentTable, key.name));
  // Columns are paired by position below, so both lists need the same length.
  if (parentColumns.size() != key.columns.size())
    throw ESchemaError(key.place +
                       QStringLiteral(": %1 does not match the key of %2").arg(key.name, key.parentTable));

  // For a child column ITEM_ID and a parent column ID the lists get NEW."ITEM_ID", OLD."ID",
  // "ITEM_ID" = OLD."ID" and OLD."ID" IS NOT NEW."ID".
  QStringList childValues, parentValues, childMatchOld, parentChanged;
  for (int i = 0; i < key.columns.size(); ++i) {
    const QString child = quoted(key.columns[i]);
    const QString parent = quoted(parentColumns[i]);
    childValues << QStringLiteral("NEW.%1").arg(child);
    parentValues << QStringLiteral("OLD.%1").arg(parent);
    // A plain = is right here: a child row whose key holds a NULL refers to no parent and must not
    // be deleted with one.
    childMatchOld << QStringLiteral("%1 = OLD.%2").arg(child, parent);
    parentChanged << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(parent);
  }
  const QString name = sqlString(key.name);
  // The checks themselves are the layer's (oracle_parent_row from the child's side,
  // oracle_child_rows from the parent's), which keeps the schema every connection reads at its
  // open short: they leave a deferred key for the commit, and a key of a table to itself for the
  // end of the statement (its rows are written as a group by one statement: a chain of rows
  // deleted together, a row inserted before the row it names).
  const QString childCheck =
      QStringLiteral("SELECT oracle_parent_row(%1, %2);").arg(name, childValues.join(QLatin1String(", ")));
  const QString parentCheck =
      QStringLiteral("SELECT oracle_child_rows(%1, %2);").arg(name, parentValues.join(QLatin1String(", ")));
  // A key declared with its table has the child's side checked by the table's CHECK constraint.
  QString sql =
      key.checked
          ? QString()
          : QStringLiteral("CREATE TRIGGER \"%1$I\" AFTER INSERT ON %2 FOR EACH ROW BEGIN %3 END;"
                           "CREATE TRIGGER \"%1$U\" AFTER UPDATE OF %4 ON %2 FOR EACH ROW BEGIN %3 END;")
                .arg(key.name, quoted(key.table), childCheck, joinQuoted(key.columns));
  // UPDATE OF fires when a column is assigned, even with the value it already had. The WHEN
  // condition limits the search for child rows to updates that really change the key.
  sql += QStringLiteral("CREATE TRIGGER \"%1$K\" AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END;")
             .arg(key.name, joinQuoted(parentColumns), quoted(key.parentTable),
                  parentChanged.join(QLatin1String(" OR ")), parentCheck);
  // With CASCADE the child rows are deleted instead of checked. Triggers on the child table fire
  // for those rows in turn, so the deletion carries on to tables that refer to it.
  if (key.cascade)
    sql += QStringLiteral(
               "CREATE TRIGGER \"%1$D\" AFTER DELETE ON %2 FOR EACH ROW BEGIN DELETE FROM %3 WHERE %4; END;")
               .arg(key.name, quoted(key.parentTable), quoted(key.table),
                    childMatchOld.join(QLatin1String(" AND ")));
  else
    sql += QStringLiteral("CREATE TRIGGER \"%1$D\" AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END;")
               .arg(key.name, quoted(key.parentTable), parentCheck);
  // The parent's owner is looked up through the key that was found, not taken from the script's
  // REFERENCES clause.
  sql +=
      QStringLiteral(
          "INSERT INTO ALL_CONSTRAINTS (OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, R_OWNER, "
          "R_CONSTRAINT_NAME, DELETE_RULE, STATUS, \"DEFERRABLE\", \"DEFERRED\") VALUES (%1, %2, 'R', %3, "
          "(SELECT OWNER FROM ALL_CONSTRAINTS WHERE CONSTRAINT_NAME = %4), %4, %5, 'ENABLED', %6, %7);")
          .arg(sqlString(key.owner), name, sqlString(key.table), sqlString(parentKey),
               sqlString(key.cascade ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION")),
               sqlString(key.deferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE")),
               sqlString(key.initiallyDeferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE")));
  // The child's columns are recorded by position from 1, in the order in which they pair with the
  // parent's.
  for (int i = 0; i < key.columns.size(); ++i)
    sql += QStringLiteral("INSERT INTO ALL_CONS_COLUMNS VALUES (%1, %2, %3, %4, %5);")
               .arg(sqlString(key.owner), name, sqlString(key.table), sqlString(key.columns[i]))
               .arg(i + 1);
  exec(sql, key.place);
}

// Builds two things side by side from the column list: the definitions for SQLite's index and the
// dictionary rows, which are run together at the end.
void TSchemaLoader::createIndex(TStatement &s)
{
  const QString place = s.place();
  s.expect("CREATE");
  const bool unique = s.accept("UNIQUE");
  s.expect("INDEX");
  const auto [owner, name] = s.qualifiedName();
  s.expect("ON");
  const auto [tableOwner, table] = s.qualifiedName();
  s.expect("(");
  QStringList definitions;
  QString sql;
  do {
    // A column, or UPPER of one: an index in the order the system's lists ask for by UPPER(column).
    // As in Oracle, the dictionary names the value of the expression by a hidden column, SYS_NCnnnnn$,
    // numbered after the table's columns.
    const bool upper = s.peek(1).is("(");
    // A column's name is followed by a comma, a closing parenthesis, ASC or DESC, so an opening
    // parenthesis means that the word is a function. UPPER is the one accepted.
    if (upper) {
      s.expect("UPPER");
      s.expect("(");
    }
    const QString column = s.identifier();
    if (upper)
      s.expect(")");
    const bool descending = s.accept("DESC");
    if (!descending)
      s.accept("ASC");
    // SQLite allows only deterministic functions in an index, so oracle_upper has to be registered
    // as one on every connection that uses the table.
    definitions << (upper ? QStringLiteral("oracle_upper(%1)").arg(quoted(column)) : quoted(column)) +
                       (descending ? QStringLiteral(" DESC") : QString());
    const QString tableName = sqlString(table);
    // In a table of 7 columns the first expression gets 1 + 7 + 0 = 8, and the last five
    // characters of '0000' || 8 make SYS_NC00008$. The inserts run one after another, so a second
    // expression in the same index already counts the first and gets 9. The underscore is escaped
    // because LIKE treats it as a wildcard.
    const QString columnName =
        upper ? QStringLiteral("(SELECT 'SYS_NC' || substr('0000' || (1 + (SELECT count(*) FROM ALL_TAB_COLUMNS "
                               "WHERE TABLE_NAME = %1) + (SELECT count(*) FROM ALL_IND_COLUMNS WHERE TABLE_NAME = "
                               "%1 AND COLUMN_NAME LIKE 'SYS\\_NC%' ESCAPE '\\')), -5) || '$')")
                    .arg(tableName)
              : sqlString(column);
    // The definition was appended just above, so the size of the list is this column's position,
    // starting at 1.
    sql += QStringLiteral("INSERT INTO ALL_IND_COLUMNS VALUES (%1, %2, %3, %4, %5, %6, 0, %7);")
               .arg(sqlString(owner), sqlString(name), sqlString(tableOwner), tableName, columnName)
               .arg(definitions.size())
               .arg(descending ? QStringLiteral("'DESC'") : QStringLiteral("'ASC'"));
  } while (s.accept(","));
  s.expect(")");
  if (!s.atEnd())
    s.fail(QStringLiteral("unexpected %1").arg(s.peek().text));
  exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);")
               .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(name), quoted(table),
                    definitions.join(QLatin1String(", "))) +
           sql,
       place);
}

// Writes only the feeds rows to the main database. The sequence itself is queued in FSequences,
// and Finish creates it in the sequence file.
void TSchemaLoader::createSequence(TStatement &s)
{
  const QString place = s.place();
  s.expect("CREATE");
  s.expect("SEQUENCE");
  const QString name = s.qualifiedName().second;
  qint64 start = 1;
  qint64 increment = 1;
  qint64 cache = 20;
  while (!s.atEnd()) {
    if (s.accept("START")) {
      s.expect("WITH");
      start = s.number();
    } else if (s.accept("INCREMENT")) {
      s.expect("BY");
      increment = s.number();
    } else if (s.accept("CACHE")) {
      cache = s.number();
      // A cache of 1 is written as NOCACHE, which is why 1 is refused here and set below.
      if (cache < 2)
        s.fail(QStringLiteral("CACHE takes 2 or more"));
    } else if (s.accept("NOCACHE")) {
      cache = 1;
    } else if (s.accept("MINVALUE") || s.accept("MAXVALUE")) {
      // The bound is read so that parsing can go on; its value is not kept.
      s.number();
    } else if (!(s.accept("NOCYCLE") || s.accept("NOORDER") || s.accept("ORDER") || s.accept("NOMINVALUE") ||
                 s.accept("NOMAXVALUE"))) {
      s.fail(QStringLiteral("unexpected %1").arg(s.peek().text));
    }
  }
  if (increment == 0)
    s.fail(QStringLiteral("INCREMENT BY must not be 0"));
  // "-- feeds TABLE.COLUMN, TABLE.COLUMN": the columns whose values the sequence draws.
  QString sql;
  // The comment's text has to start with the word feeds, in any case. A comment "feeds
  // ITEM.ITEM_ID, LOAN.ITEM_ID" records two columns, and the refreshSequences routine later raises
  // the sequence above the largest value in them.
  static const QRegularExpression feeds(QStringLiteral("^feeds\\s+(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
  for (const TComment &comment : s.comments) {
    const QRegularExpressionMatch match = feeds.match(comment.text);
    if (!match.hasMatch())
      continue;
    for (const QString &target : match.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const QStringList parts = target.trimmed().toUpper().split(QLatin1Char('.'));
      // A malformed entry stops the load with the comment's own line, since a column missed here
      // would leave the sequence free to draw values that are already in use.
      if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        throw ESchemaError(
            QStringLiteral("%1:%2: TABLE.COLUMN expected after feeds").arg(s.file).arg(comment.line));
      sql += QStringLiteral("INSERT INTO QUARNELL_SEQUENCE_COLUMN VALUES (%1, %2, %3);")
                 .arg(sqlString(name), sqlString(parts[0]), sqlString(parts[1]));
    }
  }
  if (!sql.isEmpty())
    exec(sql, place);
  // Compares with the sequences queued in this load, not with those already in the sequence file.
  for (const TSequenceFile::TNewSequence &sequence : FSequences)
    if (sequence.name == name)
      s.fail(QStringLiteral("sequence %1 exists already").arg(name));
  FSequences.push_back({name, start, increment, cache});
}

// The query goes to SQLite as written, apart from the schema prefixes that text() drops, so the
// scripts have to use SQL that SQLite understands.
void TSchemaLoader::createView(TStatement &s)
{
  const QString place = s.place();
  s.expect("CREATE");
  if (s.accept("OR"))
    s.expect("REPLACE");
  s.accept("FORCE");
  s.expect("VIEW");
  const QString name = s.qualifiedName().second;
  QString columns;
  if (s.peek().is("("))
    columns = QStringLiteral(" (%1)").arg(joinQuoted(s.nameList()));
  s.expect("AS");
  if (s.atEnd())
    s.fail(QStringLiteral("a view needs a query"));
  exec(QStringLiteral("CREATE VIEW %1%2 AS %3").arg(quoted(name), columns, s.text(s.pos, s.tokens.size())),
       place);
}

// Wraps the script's trigger in a SQLite trigger that can be switched off. The body is passed on
// without translation, so it must be a list of statements that SQLite accepts between BEGIN and
// END.
void TSchemaLoader::createTrigger(TStatement &s)
{
  const QString place = s.place();
  s.expect("CREATE");
  if (s.accept("OR"))
    s.expect("REPLACE");
  s.expect("TRIGGER");
  const auto [owner, name] = s.qualifiedName();
  QString timing;
  if (s.accept("BEFORE"))
    timing = QStringLiteral("BEFORE");
  else if (s.accept("AFTER"))
    timing = QStringLiteral("AFTER");
  else {
    s.expect("INSTEAD");
    s.expect("OF");
    timing = QStringLiteral("INSTEAD OF");
  }
  QString event;
  QString eventSql;
  if (s.accept("INSERT") || s.accept("DELETE")) {
    // The accept has moved past the word, so it is the token before the cursor.
    event = s.tokens[s.pos - 1].name();
    eventSql = event;
  } else {
    s.expect("UPDATE");
    // The dictionary records the bare event, while eventSql also carries the column list of UPDATE
    // OF.
    event = QStringLiteral("UPDATE");
    eventSql = event;
    if (s.accept("OF")) {
      QStringList columns;
      do
        columns << s.identifier();
      while (s.accept(","));
      eventSql += QStringLiteral(" OF ") + joinQuoted(columns);
    }
  }
  s.expect("ON");
  const auto [tableOwner, table] = s.qualifiedName();
  // Affects only the type recorded in the dictionary. The trigger is created FOR EACH ROW either
  // way, the one kind that SQLite has.
  bool eachRow = false;
  if (s.accept("FOR")) {
    s.expect("EACH");
    s.expect("ROW");
    eachRow = true;
  }
  // Triggers are switched on and off through the state table, not by DDL at run time.
  QString when = QStringLiteral("(SELECT ENABLED FROM QUARNELL_TRIGGER WHERE TRIGGER_NAME = %1) = 1")
                     .arg(sqlString(name));
  if (s.accept("WHEN")) {
    const size_t from = s.pos;
    while (!s.atEnd() && !s.peek().is("BEGIN"))
      ++s.pos;
    // The parentheses matter: without them a condition A OR B would let B fire the trigger even
    // when it is switched off, because AND binds more tightly than OR.
    when += QStringLiteral(" AND (%1)").arg(s.text(from, s.pos).trimmed());
  }
  if (!s.peek().is("BEGIN"))
    s.fail(QStringLiteral("BEGIN expected"));
  // Runs from BEGIN through the last END. LoadText left out the closing semicolon, so one is added
  // again when the statement is put together.
  const QString body = s.text(s.pos, s.tokens.size());
  const QString create = QStringLiteral("CREATE TRIGGER %1 %2 %3 ON %4 FOR EACH ROW WHEN ")
                             .arg(quoted(name), timing, eventSql, quoted(table)) +
                         when + QLatin1Char(' ') + body + QLatin1Char(';');
  // The row is required for the trigger to work at all: without it the state query gives NULL, the
  // WHEN condition is not true and the trigger stays silent. It starts switched on.
  const QString record =
      QStringLiteral("INSERT INTO QUARNELL_TRIGGER (OWNER, TRIGGER_NAME, TRIGGER_TYPE, "
                     "TRIGGERING_EVENT, TABLE_OWNER, TABLE_NAME, ENABLED) VALUES (%1, %2, %3, "
                     "%4, %5, %6, 1);")
          .arg(sqlString(owner), sqlString(name),
               sqlString(timing + (eachRow ? QStringLiteral(" EACH ROW") : QStringLiteral(" STATEMENT"))),
               sqlString(event), sqlString(tableOwner), sqlString(table));
  exec(create + record, place);
}

// Runs the script's own data statements. Updates and deletes go straight to SQLite, while an
// INSERT INTO also has its new rows converted to their stored form.
void TSchemaLoader::passThrough(TStatement &s)
{
  // The text and the place are taken before the accepts below move the cursor.
  const QString sql = s.text(0, s.tokens.size());
  const QString place = s.place();
  if (!s.accept("INSERT") || !s.accept("INTO"))
    return exec(sql, place);
  storeInsertedValues(
      s.qualifiedName().second, [&] { exec(sql, place); }, place);
}

// Completes what the scripts could only announce: foreign keys first, then the format mark, then
// the sequences, and at last the reload that makes the connection see the new dictionary rows.
void TSchemaLoader::Finish()
{
  // Taking the list out leaves it empty, so a second call would not create the same triggers
  // again.
  const std::vector<TForeignKey> keys = std::exchange(FForeignKeys, {});
  for (const TForeignKey &key : keys)
    createForeignKey(key);
  // The triggers made call this format's row checks: a database of an earlier format that takes
  // them is of this format from now on, so that an earlier program refuses it.
  exec(QStringLiteral("UPDATE %1 SET FORMAT = %2 WHERE FORMAT < %2")
           .arg(QLatin1String(MarkerTable))
           .arg(DatabaseFormat),
       QStringLiteral("schema"));
  // The sequence file is written last, when the main file's part of the load has succeeded.
  try {
    // A failure here is turned into ESchemaError like the others, and since the main file is not
    // committed yet, LoadSchema can still roll it back.
    FConnection.Sequences().CreateSequences(std::exchange(FSequences, {}));
  } catch (const Exception &error) {
    throw ESchemaError(error.Message());
  }
  FConnection.ReloadDictionary();
}

// Loads all the files as one unit: the main database gets everything or nothing. Finish runs once
// after the last file, so a foreign key in the first file may refer to a table in the last.
void LoadSchema(TConnection &connection, const QStringList &files)
{
  sqlite3 *db = connection.Handle();
  // Takes the write lock at the start, so no other connection can add constraints between the
  // count in the loader's constructor and the names derived from it.
  ExecRaw(db, QStringLiteral("BEGIN IMMEDIATE"));
  try {
    TSchemaLoader loader(connection);
    for (const QString &file : files)
      loader.LoadFile(file);
    loader.Finish();
    ExecRaw(db, QStringLiteral("COMMIT"));
  } catch (...) {
    // The result is ignored on purpose, so that the error that stopped the load is the one passed
    // on.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Finish may already have reloaded the dictionary before the commit failed; reading it again
    // drops what the rollback has undone.
    connection.ReloadDictionary();
    throw;
  }
}

} // namespace oracle
