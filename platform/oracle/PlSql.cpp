/*
 * Runs blocks and semicolon-separated scripts of a small PL/SQL subset on a host that executes
 * plain SQL. TParser turns the tokens of a text into a tree of statements whose SQL stays text,
 * and run() walks that tree, handing each piece of SQL to the host. Two things are shared during a
 * run: the row count of the last SQL statement, which IF conditions test, and the values of the
 * loop records, which SQL reads as named binds. RecordBindName ties parsing to running, since both
 * sides must form the same bind name. A text that cannot be parsed raises 6550 before anything has
 * run.
 */
#include "platform/oracle/internal/PlSql.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/dialect/DialectError.h"
#include "platform/oracle/dialect/Tokenizer.h"

#include <QSet>

namespace oracle {

using dialect::TToken;
using dialect::TTokenKind;

namespace {

// Oracle's place of an error: line and column, from 1.
QString placeOf(const QString &text, int position)
{
  // For "BEGIN\nX" and position 6, one newline lies before the position, so the line is 2. The
  // line starts at 6, so the column is 6 - 6 + 1 = 1.
  const int line = int(text.left(position).count(u'\n')) + 1;
  const int lineStart = int(text.lastIndexOf(u'\n', position - 1)) + 1;
  return QStringLiteral("line %1, column %2").arg(line).arg(position - lineStart + 1);
}

// The position goes out twice: as line and column in the message, and as a plain offset for
// ErrorPosition().
[[noreturn]] void failAt(const QString &text, int position, const QString &what)
{
  throw EOracleError(6550, ErrorText(6550, placeOf(text, position), what), position);
}

// Turns a tokenizer error into the same 6550 as a parse error, so that callers handle one kind.
// Nothing follows the catch because failAt never returns.
std::vector<TToken> tokenize(const QString &text)
{
  try {
    return dialect::Tokenize(text);
  } catch (const dialect::EDialectError &error) {
    failAt(text, error.Position(), QStringLiteral("PLS-00103: %1").arg(error.Detail()));
  }
}

bool isName(const TToken &token)
{
  return token.Kind == TTokenKind::Word || token.Kind == TTokenKind::QuotedName;
}

// An unquoted name means its upper-case form, a quoted one is taken as written. RecordBindName
// folds the result again, so in a bind name both end in upper case.
QString upperName(const TToken &token)
{
  return token.Kind == TTokenKind::QuotedName ? token.Text : token.Text.toUpper();
}

// Recursive descent over the tokens, with FPos at the next unread one. The text is held by
// reference and must outlive the parser, because SQL parts are cut from it by token position.
class TParser {
public:
  TParser(const QString &text) : FText(text), FTokens(tokenize(text)) {}

  // Only BEGIN ... END is read: a text that starts with DECLARE fails at the first expect. The
  // last ";" may be missing, but any token after it is an error.
  TPlProgram block()
  {
    TPlProgram program;
    program.Block = true;
    expect("BEGIN");
    program.Statements = statements();
    expect("END");
    accept(";");
    if (peek().Kind != TTokenKind::End)
      fail(peek());
    return program;
  }

  // Statements are not classified here: each becomes Dml and the host decides what to do with its
  // text. Empty ones are skipped, so "a;; b" gives two statements.
  TPlProgram script()
  {
    TPlProgram program;
    while (peek().Kind != TTokenKind::End) {
      if (accept(";"))
        continue;
      TPlStatement statement;
      statement.Kind = TPlStatement::Dml;
      statement.Position = peek().Position;
      statement.Sql = sqlUntilSemicolon(false);
      program.Statements.push_back(std::move(statement));
    }
    return program;
  }

private:
  // Both readers clamp to the last token, so looking past the end repeats it instead of leaving
  // the vector.
  const TToken &peek(size_t ahead = 0) const { return FTokens[std::min(FPos + ahead, FTokens.size() - 1)]; }
  const TToken &next() { return FTokens[std::min(FPos++, FTokens.size() - 1)]; }
  // Moves on only when the word matches, so it also serves as a test for optional parts.
  bool accept(const char *word)
  {
    if (!peek().Is(word))
      return false;
    ++FPos;
    return true;
  }
  void expect(const char *word)
  {
    if (!accept(word))
      fail(peek(), QStringLiteral("\"%1\" expected").arg(QLatin1String(word)));
  }
  [[noreturn]] void fail(const TToken &token, const QString &expected = {}) const
  {
    const QString symbol = token.Kind == TTokenKind::End ? QStringLiteral("end-of-file") : token.Text;
    QString what = QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(symbol);
    if (!expected.isEmpty())
      what += QStringLiteral(" (") + expected + QLatin1Char(')');
    failAt(FText, token.Position, what);
  }

  // Statements up to END, ELSIF or ELSE (not consumed).
  TPlStatements statements()
  {
    // The end of the text stops the loop too. An unclosed body is then reported by the caller's
    // expect("END").
    TPlStatements list;
    while (!(peek().Is("END") || peek().Is("ELSIF") || peek().Is("ELSE") || peek().Kind == TTokenKind::End))
      list.push_back(statement());
    // As in PL/SQL, an empty body is an error: "BEGIN END" is refused, "BEGIN NULL; END" is
    // accepted.
    if (list.empty())
      fail(peek(), QStringLiteral("a statement expected"));
    return list;
  }

  // Chooses by the first word without consuming it, because the IF, FOR, DML and call readers each
  // start from that word.
  TPlStatement statement()
  {
    TPlStatement s;
    const TToken &first = peek();
    s.Position = first.Position;
    if (first.Is("NULL")) {
      ++FPos;
      expect(";");
      return s;
    }
    if (first.Is("IF"))
      return ifStatement();
    if (first.Is("FOR"))
      return forLoop();
    if (first.Is("INSERT") || first.Is("UPDATE") || first.Is("DELETE")) {
      s.Kind = TPlStatement::Dml;
      s.Sql = sqlUntilSemicolon(true);
      return s;
    }
    // Without this list these words would be read as routine names and reported as undeclared
    // identifiers.
    static const QSet<QString> reserved = {"SELECT", "BEGIN",  "DECLARE", "LOOP",    "WHILE",     "EXIT",
                                           "GOTO",   "RETURN", "RAISE",   "COMMIT",  "ROLLBACK",  "CASE",
                                           "OPEN",   "FETCH",  "CLOSE",   "EXECUTE", "SAVEPOINT", "SET"};
    if (first.Kind == TTokenKind::Word && !reserved.contains(first.Text.toUpper()))
      return call();
    fail(first, QStringLiteral("not in the PL/SQL this layer runs"));
  }

  // Reads a single test, without AND, OR or NOT. "SQL%ROWCOUNT > 5" gives Kind RowCount, Operator
  // ">" and Value 5.
  TPlCondition condition()
  {
    TPlCondition c;
    if (!accept("SQL"))
      fail(peek(), QStringLiteral("SQL%FOUND, SQL%NOTFOUND or SQL%ROWCOUNT expected"));
    expect("%");
    const TToken &attribute = next();
    if (attribute.Is("FOUND")) {
      c.Kind = TPlCondition::Found;
    } else if (attribute.Is("NOTFOUND")) {
      c.Kind = TPlCondition::NotFound;
    } else if (attribute.Is("ROWCOUNT")) {
      c.Kind = TPlCondition::RowCount;
      const TToken &op = next();
      static const QSet<QString> operators = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
      if (op.Kind != TTokenKind::Symbol || !operators.contains(op.Text))
        fail(op, QStringLiteral("a comparison expected"));
      // The spellings of "not equal" become one, the only one holds() compares with.
      c.Operator =
          op.Text == QLatin1String("!=") || op.Text == QLatin1String("^=") ? QStringLiteral("<>") : op.Text;
      const TToken &value = next();
      // A fraction or a number beyond 64 bits is a Number token too; toLongLong refuses it.
      bool ok = false;
      c.Value = value.Text.toLongLong(&ok);
      if (value.Kind != TTokenKind::Number || !ok)
        fail(value, QStringLiteral("a whole number expected"));
    } else {
      fail(attribute, QStringLiteral("FOUND, NOTFOUND or ROWCOUNT expected"));
    }
    return c;
  }

  TPlStatement ifStatement()
  {
    TPlStatement s;
    s.Kind = TPlStatement::If;
    s.Position = peek().Position;
    expect("IF");
    // The first pass reads the condition after IF, each further pass one after ELSIF.
    do {
      TPlBranch branch;
      branch.Condition = condition();
      expect("THEN");
      branch.Body = statements();
      s.Branches.push_back(std::move(branch));
    } while (accept("ELSIF"));
    if (accept("ELSE"))
      s.Else = statements();
    expect("END");
    expect("IF");
    expect(";");
    return s;
  }

  TPlStatement forLoop()
  {
    TPlStatement s;
    s.Kind = TPlStatement::ForLoop;
    s.Position = peek().Position;
    expect("FOR");
    if (peek().Kind != TTokenKind::Word)
      fail(peek(), QStringLiteral("a record name expected"));
    s.Name = next().Text.toUpper();
    expect("IN");
    expect("(");
    if (!peek().Is("SELECT"))
      fail(peek(), QStringLiteral("a query expected"));
    const size_t from = FPos;
    // The depth finds the parenthesis that closes the query: in "(SELECT f(a) FROM t)" the one
    // after "a" only brings the depth from 1 back to 0, and the next one ends the query.
    int depth = 0;
    while (peek().Kind != TTokenKind::End && !(depth == 0 && peek().Is(")"))) {
      depth += peek().Is("(") ? 1 : peek().Is(")") ? -1 : 0;
      ++FPos;
    }
    s.Sql = sqlText(from, FPos);
    expect(")");
    expect("LOOP");
    // Added after the query was cut out and removed after the body, so the query can use the
    // records of outer loops but not its own.
    FRecords.push_back(s.Name);
    s.Body = statements();
    FRecords.pop_back();
    expect("END");
    expect("LOOP");
    expect(";");
    return s;
  }

  TPlStatement call()
  {
    TPlStatement s;
    s.Kind = TPlStatement::Call;
    s.Position = peek().Position;
    QString name = next().Text;
    while (peek().Is(".") && isName(peek(1))) {
      name += QLatin1Char('.') + peek(1).Text;
      FPos += 2;
    }
    // Looked up while parsing, so an unknown routine stops the block before any statement has run.
    // run() dereferences its own lookup without a test and relies on this.
    if (!FindRoutine(name))
      failAt(FText, s.Position,
             QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
    s.Name = name;
    // "P;" and "P();" both leave the argument list empty. In "P(a, f(b, c))" only the comma at
    // depth 0 splits, giving "a" and "f(b, c)".
    if (accept("(") && !accept(")")) {
      size_t from = FPos;
      int depth = 0;
      for (;;) {
        const TToken &token = peek();
        if (token.Kind == TTokenKind::End)
          fail(token, QStringLiteral("\")\" expected"));
        if (depth == 0 && (token.Is(",") || token.Is(")"))) {
          if (from == FPos)
            fail(token, QStringLiteral("an argument expected"));
          s.Arguments << sqlText(from, FPos);
          ++FPos;
          if (token.Is(")"))
            break;
          from = FPos;
          continue;
        }
        depth += token.Is("(") ? 1 : token.Is(")") ? -1 : 0;
        ++FPos;
      }
    }
    expect(";");
    return s;
  }

  // The SQL statement from here to the next ";" outside parentheses (consumed; in a block it
  // must be there, the last statement of a script may go without).
  QString sqlUntilSemicolon(bool required)
  {
    const size_t from = FPos;
    int depth = 0;
    while (peek().Kind != TTokenKind::End && !(depth == 0 && peek().Is(";"))) {
      depth += peek().Is("(") ? 1 : peek().Is(")") ? -1 : 0;
      ++FPos;
    }
    if (FPos == from)
      fail(peek(), QStringLiteral("a statement expected"));
    const QString sql = sqlText(from, FPos);
    if (!accept(";") && required)
      fail(peek(), QStringLiteral("\";\" expected"));
    return sql;
  }

  // The text of tokens [from, to), with `record.field` of the enclosing loops as binds.
  QString sqlText(size_t from, size_t to) const
  {
    // Copies the text as written and replaces only fields of loop records: inside a loop over R,
    // "ID = r.id" becomes "ID = :PLSQL_R__ID". The range must hold at least one token, which the
    // callers check.
    QString sql;
    int copied = FTokens[from].Position;
    for (size_t i = from; i < to; ++i) {
      const TToken &token = FTokens[i];
      // Name, dot and field must all lie in the range. A dot before the word means it is the
      // middle of a longer name, as in "a.r.id", and not a record.
      if (token.Kind != TTokenKind::Word || i + 2 >= to || !FTokens[i + 1].Is(".") ||
          !isName(FTokens[i + 2]) || (i > from && FTokens[i - 1].Is(".")))
        continue;
      const QString record = token.Text.toUpper();
      // Other pairs, such as a table alias with its column, stay as they are.
      if (std::find(FRecords.begin(), FRecords.end(), record) == FRecords.end())
        continue;
      sql += FText.mid(copied, token.Position - copied);
      sql += QLatin1Char(':') + RecordBindName(record, upperName(FTokens[i + 2]));
      copied = FTokens[i + 2].EndPosition;
      i += 2;
    }
    sql += FText.mid(copied, FTokens[to - 1].EndPosition - copied);
    return sql;
  }

  const QString &FText;
  std::vector<TToken> FTokens;
  size_t FPos = 0;
  std::vector<QString> FRecords; // the records of the enclosing loops
};

// The first word of the text (letters, digits, '_').
QStringView firstWord(const QString &text)
{
  // A text that starts with a comment gives an empty word. The result is a view into the text and
  // must not outlive it.
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace())
    ++i;
  qsizetype e = i;
  while (e < text.size() && (text[e].isLetterOrNumber() || text[e] == u'_'))
    ++e;
  return QStringView(text).mid(i, e - i);
}

// One state goes by reference through all nested run() calls, so a count set in a branch or loop
// body is still seen after it.
struct TRunState {
  qint64 RowCount = -1; // of the last SQL statement; -1 before the first
  TPlSqlHost::TRecordValues Records;
};

bool holds(const TPlCondition &condition, const TRunState &state)
{
  // Before any SQL statement the attributes are NULL: no branch is taken.
  if (state.RowCount < 0)
    return false;
  switch (condition.Kind) {
  case TPlCondition::Found:
    return state.RowCount > 0;
  case TPlCondition::NotFound:
    return state.RowCount == 0;
  case TPlCondition::RowCount:
    break;
  }
  const qint64 a = state.RowCount;
  const qint64 b = condition.Value;
  const QString &op = condition.Operator;
  if (op == QLatin1String("="))
    return a == b;
  if (op == QLatin1String("<>"))
    return a != b;
  if (op == QLatin1String("<"))
    return a < b;
  if (op == QLatin1String("<="))
    return a <= b;
  if (op == QLatin1String(">"))
    return a > b;
  // The parser lets six operators through, so only ">=" is left here.
  return a >= b;
}

void run(const TPlStatements &statements, TPlSqlHost &host, TRunState &state)
{
  for (const TPlStatement &s : statements) {
    switch (s.Kind) {
    case TPlStatement::Null:
      break;
    case TPlStatement::Dml:
      state.RowCount = host.RunSql(s.Sql, state.Records, nullptr, nullptr);
      break;
    case TPlStatement::If: {
      // The first branch that holds wins. Without an ELSE the Else list is empty and running it
      // does nothing.
      const TPlBranch *taken = nullptr;
      for (const TPlBranch &branch : s.Branches)
        if (holds(branch.Condition, state)) {
          taken = &branch;
          break;
        }
      run(taken ? taken->Body : s.Else, host, state);
      break;
    }
    case TPlStatement::ForLoop: {
      // The loop's query is read whole before its body runs.
      std::vector<TPlSqlHost::TRow> rows;
      QStringList names;
      // The returned count is dropped: the loop's query does not change what SQL%ROWCOUNT shows to
      // the body.
      host.RunSql(s.Sql, state.Records, &rows, &names);
      for (const TPlSqlHost::TRow &row : rows) {
        for (int i = 0; i < names.size(); ++i)
          state.Records[RecordBindName(s.Name, names[i])] = row[size_t(i)];
        run(s.Body, host, state);
      }
      // The record ends with its loop, so its values are taken out again.
      for (const QString &name : names)
        state.Records.erase(RecordBindName(s.Name, name));
      break;
    }
    case TPlStatement::Call: {
      // The host evaluates the arguments at the moment of the call, with the current loop records.
      // The call itself leaves the row count alone.
      const TRoutine *routine = FindRoutine(s.Name);
      (*routine)(host.Session(), host.Evaluate(s.Arguments, state.Records));
      break;
    }
    }
  }
}

} // namespace

// The word must match whole: "BEGIN_X" is not a block, because '_' belongs to a word.
bool IsPlSqlBlock(const QString &text)
{
  const QStringView word = firstWord(text);
  return word.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0 ||
         word.compare(QLatin1String("DECLARE"), Qt::CaseInsensitive) == 0;
}

// Tells whether something follows a ";" outside parentheses: "a; b" is a script, "a;" and "a;;"
// are not. A block with inner semicolons also answers true, so IsPlSqlBlock has to be asked
// separately.
bool IsScript(const QString &text)
{
  if (!text.contains(u';'))
    return false;
  std::vector<TToken> tokens;
  try {
    tokens = dialect::Tokenize(text);
  } catch (const dialect::EDialectError &) {
    return false; // the translator reports it
  }
  int depth = 0;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    depth += tokens[i].Is("(") ? 1 : tokens[i].Is(")") ? -1 : 0;
    if (depth == 0 && tokens[i].Is(";") && tokens[i + 1].Kind != TTokenKind::End && !tokens[i + 1].Is(";"))
      return true;
  }
  return false;
}

TPlProgram ParsePlSql(const QString &text)
{
  TParser parser(text);
  if (IsPlSqlBlock(text))
    return parser.block();
  return parser.script();
}

// sqlText writes this name into the SQL and run() stores the value under it. Record "r" and field
// "id" give "PLSQL_R__ID" on both sides.
QString RecordBindName(const QString &record, const QString &field)
{
  return QStringLiteral("PLSQL_") + record.toUpper() + QStringLiteral("__") + field.toUpper();
}

// Each run starts with no row count and no records, so a parsed program can be run repeatedly. No
// transaction is begun or ended here; that is left to the caller.
void RunPlSql(const TPlProgram &program, TPlSqlHost &host)
{
  TRunState state;
  run(program.Statements, host, state);
}

} // namespace oracle
