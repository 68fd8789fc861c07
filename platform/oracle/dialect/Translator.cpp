#include "platform/oracle/dialect/Translator.h"

#include "platform/oracle/dialect/Decimal.h"
#include "platform/oracle/dialect/DialectError.h"
#include "platform/oracle/dialect/Tokenizer.h"

#include <QByteArray>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace oracle::dialect {

namespace {

// ---------------------------------------------------------------------------------------------
// Syntax tree

struct Query;
struct Expr;
using QueryP = std::shared_ptr<Query>;
using ExprP = std::shared_ptr<Expr>;

enum class EK {
  Number,
  String,
  Null,
  Bind,
  Column,
  Star,
  Func,
  Unary,
  Binary,
  Concat,
  IsNull,
  In,
  Between,
  Exists,
  Subquery,
  Paren,
  Sysdate,
  Rownum,
  NextVal,
  Like, // Args: value, pattern and the escape character when given
};

struct Expr {
  EK Kind;
  int Pos = 0;
  QString Text;              // number, string value, bind name, operator, function name, sequence
  std::vector<TToken> Parts; // the names of a column, `*` qualifier or function
  bool Outer = false;        // column marked (+)
  bool Negated = false;      // NOT IN, NOT BETWEEN, IS NOT NULL, NOT EXISTS
  bool DistinctArg = false;  // count(distinct x)
  bool StarArg = false;      // count(*), count(rowid)
  bool BareIn = false;       // `x in alias.col` without parentheses
  std::vector<ExprP> Args;
  QueryP Sub;
};

struct TableRef {
  bool Derived = false;
  std::vector<TToken> Name; // schema and table as written
  QueryP Sub;
  std::optional<TToken> Alias;
  int Pos = 0;
};

struct JoinStep {
  QString Kind; // "INNER JOIN", "LEFT JOIN", ...
  TableRef Table;
  ExprP On;
};

struct FromGroup {
  TableRef First;
  std::vector<JoinStep> Joins;
};

struct SelectItem {
  ExprP Value;
  std::optional<TToken> Alias;
  int SourceStart = 0;
  int SourceEnd = 0;
};

struct OrderItem {
  ExprP Value;
  bool Descending = false;
  int Nulls = 0; // 0 Oracle's default, 1 first, 2 last
};

struct Select {
  int Pos = 0;
  bool Distinct = false;
  std::vector<SelectItem> Items;
  std::vector<FromGroup> From;
  ExprP Where;
  std::vector<ExprP> GroupBy;
  ExprP Having;
};

struct Query {
  std::vector<Select> Members;
  std::vector<QString> Operators; // between members: UNION, UNION ALL, INTERSECT, EXCEPT
  std::vector<OrderItem> OrderBy;
};

[[noreturn]] void fail(int pos, const QString &detail)
{
  throw EDialectError(pos, detail);
}

QString upper(const TToken &t)
{
  return t.Kind == TTokenKind::QuotedName ? t.Text : t.Text.toUpper();
}

bool isSqliteKeyword(const QString &word)
{
  const QByteArray utf8 = word.toUtf8();
  return sqlite3_keyword_check(utf8.constData(), utf8.size()) != 0;
}

// A name as SQLite gets it: names with `$` or `#` and SQLite keywords quoted upper-case.
QString emitName(const TToken &t)
{
  if (t.Kind == TTokenKind::QuotedName)
    return QLatin1Char('"') + t.Text + QLatin1Char('"');
  if (t.Text.contains(u'$') || t.Text.contains(u'#') || isSqliteKeyword(t.Text))
    return QLatin1Char('"') + t.Text.toUpper() + QLatin1Char('"');
  return t.Text;
}

const QSet<QString> &aliasStopWords()
{
  static const QSet<QString> words = {
      "FROM",   "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS",   "INTO",
      "ON",     "INNER", "LEFT",  "RIGHT", "FULL",   "JOIN",  "CROSS",     "NATURAL", "OUTER",
      "SET",    "USING", "WHEN",  "THEN",  "ELSE",   "END",   "CONNECT",   "START",   "VALUES",
      "SELECT", "AND",   "OR",    "NOT",   "IS",     "IN",    "LIKE",      "BETWEEN", "RETURNING",
      "FOR",    "AS",    "ASC",   "DESC",  "NULLS",  "WITH"};
  return words;
}

const QSet<QString> &reservedInExpressions()
{
  static const QSet<QString> words = {
      "SELECT", "FROM", "WHERE", "GROUP",   "ORDER", "HAVING", "UNION",    "INTERSECT", "MINUS", "AND",
      "OR",     "IS",   "IN",    "BETWEEN", "LIKE",  "SET",    "VALUES",   "INTO",      "ON",    "THEN",
      "ELSE",   "END",  "WHEN",  "AS",      "ASC",   "DESC",   "DISTINCT", "UNIQUE",    "ALL",   "BY"};
  return words;
}

void checkCondition(const Expr &e);

// ---------------------------------------------------------------------------------------------
// Parser

class Parser {
public:
  explicit Parser(std::vector<TToken> tokens) : T(std::move(tokens)) {}

  const TToken &peek(int ahead = 0) const
  {
    const size_t i = std::min(P + size_t(ahead), T.size() - 1);
    return T[i];
  }
  const TToken &next()
  {
    const TToken &t = T[P];
    if (P + 1 < T.size())
      ++P;
    return t;
  }
  bool accept(const char *word)
  {
    if (peek().Is(word)) {
      next();
      return true;
    }
    return false;
  }
  const TToken &expect(const char *word)
  {
    if (!peek().Is(word))
      fail(peek().Position, QStringLiteral("'%1' expected").arg(QLatin1String(word)));
    return next();
  }
  bool atEnd() const { return peek().Kind == TTokenKind::End; }
  bool isName(const TToken &t) const
  {
    return t.Kind == TTokenKind::Word || t.Kind == TTokenKind::QuotedName;
  }
  const TToken &expectName()
  {
    if (!isName(peek()))
      fail(peek().Position, QStringLiteral("name expected"));
    return next();
  }
  int sourceEndOfPrevious() const { return P > 0 ? T[P - 1].EndPosition : 0; }

  // A query: members joined by set operators, then ORDER BY.
  QueryP parseQuery()
  {
    auto q = std::make_shared<Query>();
    q->Members.push_back(parseMember());
    for (;;) {
      QString op;
      if (accept("UNION"))
        op = accept("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
      else if (accept("INTERSECT"))
        op = QStringLiteral("INTERSECT");
      else if (accept("MINUS"))
        op = QStringLiteral("EXCEPT");
      else
        break;
      q->Operators.push_back(op);
      q->Members.push_back(parseMember());
    }
    if (peek().Is("ORDER")) {
      next();
      expect("BY");
      do {
        OrderItem item;
        item.Value = parseExpr();
        if (accept("DESC"))
          item.Descending = true;
        else
          accept("ASC");
        if (accept("NULLS")) {
          if (accept("FIRST"))
            item.Nulls = 1;
          else {
            expect("LAST");
            item.Nulls = 2;
          }
        }
        q->OrderBy.push_back(item);
      } while (accept(","));
    }
    return q;
  }

  // One member of a compound query; a parenthesized member is taken apart.
  Select parseMember()
  {
    if (peek().Is("(")) {
      const int pos = next().Position;
      QueryP inner = parseQuery();
      expect(")");
      if (inner->Members.size() != 1 || !inner->OrderBy.empty())
        fail(pos, QStringLiteral("a parenthesized compound or ordered member of a set operation"));
      return inner->Members.front();
    }
    return parseSelect();
  }

  Select parseSelect()
  {
    Select s;
    s.Pos = expect("SELECT").Position;
    if (accept("DISTINCT") || accept("UNIQUE"))
      s.Distinct = true;
    else
      accept("ALL");
    do {
      SelectItem item;
      item.SourceStart = peek().Position;
      if (peek().Is("*")) {
        auto e = std::make_shared<Expr>();
        e->Kind = EK::Star;
        e->Pos = next().Position;
        item.Value = e;
      } else {
        item.Value = parseExpr();
      }
      item.SourceEnd = sourceEndOfPrevious();
      if (accept("AS")) {
        item.Alias = expectName();
      } else if (isName(peek()) && (peek().Kind == TTokenKind::QuotedName ||
                                    !aliasStopWords().contains(peek().Text.toUpper()))) {
        item.Alias = next();
      }
      s.Items.push_back(item);
    } while (accept(","));
    expect("FROM");
    do {
      FromGroup group;
      group.First = parseTableRef();
      for (;;) {
        QString kind;
        if (accept("INNER")) {
          expect("JOIN");
          kind = QStringLiteral("INNER JOIN");
        } else if (accept("JOIN")) {
          kind = QStringLiteral("INNER JOIN");
        } else if (peek().Is("LEFT") || peek().Is("RIGHT") || peek().Is("FULL")) {
          kind = next().Text.toUpper() + QStringLiteral(" JOIN");
          accept("OUTER");
          expect("JOIN");
        } else if (accept("CROSS")) {
          expect("JOIN");
          kind = QStringLiteral("CROSS JOIN");
        } else {
          break;
        }
        JoinStep step;
        step.Kind = kind;
        step.Table = parseTableRef();
        if (kind != QLatin1String("CROSS JOIN")) {
          expect("ON");
          step.On = parseCondition();
        }
        group.Joins.push_back(step);
      }
      s.From.push_back(group);
    } while (accept(","));
    if (accept("WHERE"))
      s.Where = parseCondition();
    if (peek().Is("CONNECT") || peek().Is("START"))
      fail(peek().Position, QStringLiteral("hierarchical queries"));
    if (peek().Is("GROUP")) {
      next();
      expect("BY");
      do
        s.GroupBy.push_back(parseExpr());
      while (accept(","));
    }
    if (accept("HAVING"))
      s.Having = parseCondition();
    return s;
  }

  TableRef parseTableRef()
  {
    TableRef ref;
    ref.Pos = peek().Position;
    if (peek().Is("(")) {
      next();
      if (!peek().Is("SELECT") && !peek().Is("("))
        fail(peek().Position, QStringLiteral("a parenthesized join"));
      ref.Derived = true;
      ref.Sub = parseQuery();
      expect(")");
    } else {
      ref.Name = parseDottedName();
      if (ref.Name.size() > 2)
        fail(ref.Pos, QStringLiteral("a table name of more than two parts"));
      if (peek().Is("@"))
        fail(peek().Position, QStringLiteral("database links"));
    }
    accept("AS");
    if (isName(peek()) &&
        (peek().Kind == TTokenKind::QuotedName || !aliasStopWords().contains(peek().Text.toUpper())))
      ref.Alias = next();
    return ref;
  }

  std::vector<TToken> parseDottedName()
  {
    std::vector<TToken> parts;
    parts.push_back(expectName());
    while (peek().Is(".") && isName(peek(1))) {
      next();
      parts.push_back(next());
    }
    return parts;
  }

  // Expressions, loosest first.
  ExprP parseExpr() { return parseOr(); }

  ExprP parseCondition()
  {
    ExprP e = parseOr();
    checkCondition(*e);
    return e;
  }

  ExprP binary(const QString &op, ExprP l, ExprP r, int pos)
  {
    auto e = std::make_shared<Expr>();
    e->Kind = EK::Binary;
    e->Text = op;
    e->Pos = pos;
    e->Args = {std::move(l), std::move(r)};
    return e;
  }

  ExprP parseOr()
  {
    ExprP l = parseAnd();
    while (peek().Is("OR")) {
      const int pos = next().Position;
      l = binary(QStringLiteral("OR"), l, parseAnd(), pos);
    }
    return l;
  }

  ExprP parseAnd()
  {
    ExprP l = parseNot();
    while (peek().Is("AND")) {
      const int pos = next().Position;
      l = binary(QStringLiteral("AND"), l, parseNot(), pos);
    }
    return l;
  }

  ExprP parseNot()
  {
    if (peek().Is("NOT")) {
      auto e = std::make_shared<Expr>();
      e->Kind = EK::Unary;
      e->Text = QStringLiteral("NOT");
      e->Pos = next().Position;
      e->Args = {parseNot()};
      return e;
    }
    return parsePredicate();
  }

  ExprP parsePredicate()
  {
    ExprP l = parseAdditive();
    const TToken &t = peek();
    static const char *const comparisons[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
    for (const char *op : comparisons) {
      if (t.Kind == TTokenKind::Symbol && t.Text == QLatin1String(op)) {
        const int pos = next().Position;
        QString sqliteOp = QString::fromLatin1(op);
        if (sqliteOp == QLatin1String("^="))
          sqliteOp = QStringLiteral("<>");
        if (peek().Is("ANY") || peek().Is("SOME") || peek().Is("ALL"))
          fail(peek().Position, QStringLiteral("ANY/ALL comparisons"));
        return binary(sqliteOp, l, parseAdditive(), pos);
      }
    }
    if (t.Is("IS")) {
      auto e = std::make_shared<Expr>();
      e->Kind = EK::IsNull;
      e->Pos = next().Position;
      e->Negated = accept("NOT");
      expect("NULL");
      e->Args = {l};
      return e;
    }
    bool negated = false;
    if (t.Is("NOT") && (peek(1).Is("IN") || peek(1).Is("BETWEEN") || peek(1).Is("LIKE"))) {
      next();
      negated = true;
    }
    if (peek().Is("IN")) {
      auto e = std::make_shared<Expr>();
      e->Kind = EK::In;
      e->Pos = next().Position;
      e->Negated = negated;
      e->Args = {l};
      if (peek().Is("(")) {
        next();
        if (peek().Is("SELECT")) {
          e->Sub = parseQuery();
        } else {
          do
            e->Args.push_back(parseExpr());
          while (accept(","));
        }
        expect(")");
      } else {
        // Oracle takes `x in alias.col` as a list of one value.
        e->BareIn = true;
        e->Args.push_back(parseAdditive());
      }
      return e;
    }
    if (peek().Is("BETWEEN")) {
      auto e = std::make_shared<Expr>();
      e->Kind = EK::Between;
      e->Pos = next().Position;
      e->Negated = negated;
      ExprP low = parseAdditive();
      expect("AND");
      e->Args = {l, low, parseAdditive()};
      return e;
    }
    if (peek().Is("LIKE")) {
      auto e = std::make_shared<Expr>();
      e->Kind = EK::Like;
      e->Pos = next().Position;
      e->Negated = negated;
      e->Args = {l, parseAdditive()};
      if (accept("ESCAPE"))
        e->Args.push_back(parseAdditive());
      return e;
    }
    if (negated)
      fail(t.Position, QStringLiteral("NOT here"));
    return l;
  }

  ExprP parseAdditive()
  {
    ExprP l = parseMultiplicative();
    for (;;) {
      const TToken &t = peek();
      if (t.Kind != TTokenKind::Symbol || (t.Text != "+" && t.Text != "-" && t.Text != "||"))
        break;
      const int pos = next().Position;
      ExprP r = parseMultiplicative();
      if (t.Text == "||") {
        // Oracle's || binds like + and -; a chain becomes one NULL-safe call.
        if (l->Kind == EK::Concat) {
          l->Args.push_back(r);
        } else {
          auto e = std::make_shared<Expr>();
          e->Kind = EK::Concat;
          e->Pos = pos;
          e->Args = {l, r};
          l = e;
        }
      } else {
        l = binary(t.Text, l, r, pos);
      }
    }
    return l;
  }

  ExprP parseMultiplicative()
  {
    ExprP l = parseUnary();
    while (peek().Kind == TTokenKind::Symbol && (peek().Text == "*" || peek().Text == "/")) {
      const QString op = peek().Text;
      const int pos = next().Position;
      l = binary(op, l, parseUnary(), pos);
    }
    return l;
  }

  ExprP parseUnary()
  {
    if (peek().Kind == TTokenKind::Symbol && (peek().Text == "-" || peek().Text == "+")) {
      auto e = std::make_shared<Expr>();
      e->Kind = EK::Unary;
      e->Text = peek().Text;
      e->Pos = next().Position;
      e->Args = {parseUnary()};
      return e;
    }
    return parsePrimary();
  }

  ExprP parsePrimary()
  {
    const TToken &t = peek();
    auto e = std::make_shared<Expr>();
    e->Pos = t.Position;
    switch (t.Kind) {
    case TTokenKind::Number:
      e->Kind = EK::Number;
      e->Text = next().Text;
      return e;
    case TTokenKind::String:
      // Oracle's empty string is NULL.
      e->Kind = t.Text.isEmpty() ? EK::Null : EK::String;
      e->Text = next().Text;
      return e;
    case TTokenKind::Bind:
      e->Kind = EK::Bind;
      e->Text = next().Text.toUpper();
      return e;
    case TTokenKind::Symbol:
      if (t.Text == "(") {
        next();
        if (peek().Is("SELECT")) {
          e->Kind = EK::Subquery;
          e->Sub = parseQuery();
        } else {
          e->Kind = EK::Paren;
          e->Args.push_back(parseExpr());
          if (peek().Is(","))
            fail(peek().Position, QStringLiteral("a list of values here"));
        }
        expect(")");
        return e;
      }
      fail(t.Position, QStringLiteral("unexpected '%1'").arg(t.Text));
    case TTokenKind::End:
      fail(t.Position, QStringLiteral("unexpected end of the statement"));
    case TTokenKind::Word:
    case TTokenKind::QuotedName:
      break;
    }
    if (t.Kind == TTokenKind::Word) {
      const QString word = t.Text.toUpper();
      if (word == QLatin1String("NULL")) {
        next();
        e->Kind = EK::Null;
        return e;
      }
      if (word == QLatin1String("EXISTS")) {
        next();
        expect("(");
        e->Kind = EK::Exists;
        e->Sub = parseQuery();
        expect(")");
        return e;
      }
      if (word == QLatin1String("SYSDATE") && !peek(1).Is(".") && !peek(1).Is("(")) {
        next();
        e->Kind = EK::Sysdate;
        return e;
      }
      if (word == QLatin1String("ROWNUM") && !peek(1).Is(".") && !peek(1).Is("(")) {
        next();
        e->Kind = EK::Rownum;
        return e;
      }
      // ROWID stays a name: SQLite's rowid is the row's address as Oracle's is.
      if (word == QLatin1String("CASE") || word == QLatin1String("PRIOR") ||
          word == QLatin1String("LEVEL") || word == QLatin1String("SYSTIMESTAMP") ||
          word == QLatin1String("USER") || word == QLatin1String("DATE"))
        fail(t.Position, QStringLiteral("%1 is not translated").arg(word));
      if (reservedInExpressions().contains(word))
        fail(t.Position, QStringLiteral("unexpected %1").arg(word));
    }
    // A column, a sequence draw or a function call.
    std::vector<TToken> parts;
    parts.push_back(next());
    while (peek().Is(".")) {
      next();
      if (peek().Is("*")) {
        next();
        e->Kind = EK::Star;
        e->Parts = parts;
        return e;
      }
      parts.push_back(expectName());
    }
    const QString last = parts.back().Kind == TTokenKind::Word ? parts.back().Text.toUpper() : QString();
    if (parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
      if (last == QLatin1String("CURRVAL"))
        fail(parts.back().Position, QStringLiteral("CURRVAL is not translated"));
      if (parts.size() > 3)
        fail(t.Position, QStringLiteral("a sequence name of more than two parts"));
      e->Kind = EK::NextVal;
      e->Text = upper(parts[parts.size() - 2]);
      return e;
    }
    if (peek().Is("(") && !(peek(1).Is("+") && peek(2).Is(")"))) {
      next();
      e->Kind = EK::Func;
      e->Parts = parts;
      QStringList names;
      for (const TToken &p : parts)
        names << upper(p);
      if (names.size() == 3)
        names.removeFirst(); // the schema of a packaged routine
      e->Text = names.join(u'.');
      if (peek().Is("*")) {
        next();
        e->StarArg = true;
      } else if (e->Text == QLatin1String("COUNT") && peek().Is("ROWID") && peek(1).Is(")")) {
        // count(rowid) counts the rows.
        next();
        e->StarArg = true;
      } else if (!peek().Is(")")) {
        if (accept("DISTINCT") || accept("UNIQUE"))
          e->DistinctArg = true;
        do
          e->Args.push_back(parseExpr());
        while (accept(","));
      }
      expect(")");
      return e;
    }
    if (parts.size() > 3)
      fail(t.Position, QStringLiteral("a column name of more than three parts"));
    e->Kind = EK::Column;
    e->Parts = parts;
    if (peek().Is("(") && peek(1).Is("+") && peek(2).Is(")")) {
      next();
      next();
      next();
      e->Outer = true;
    }
    return e;
  }

  std::vector<TToken> T;
  size_t P = 0;
};

// ---------------------------------------------------------------------------------------------
// Helpers over the tree

bool containsKind(const Expr &e, EK kind)
{
  if (e.Kind == kind)
    return true;
  for (const ExprP &a : e.Args)
    if (a && containsKind(*a, kind))
      return true;
  return false;
}

bool containsOuter(const Expr &e)
{
  if (e.Kind == EK::Column && e.Outer)
    return true;
  for (const ExprP &a : e.Args)
    if (a && containsOuter(*a))
      return true;
  return false;
}

bool containsSubquery(const Expr &e)
{
  if (e.Sub)
    return true;
  for (const ExprP &a : e.Args)
    if (a && containsSubquery(*a))
      return true;
  return false;
}

bool isAggregateName(const QString &name)
{
  return name == QLatin1String("COUNT") || name == QLatin1String("MAX") || name == QLatin1String("MIN") ||
         name == QLatin1String("SUM") || name == QLatin1String("AVG");
}

bool containsAggregate(const Expr &e)
{
  if (e.Kind == EK::Func && isAggregateName(e.Text))
    return true;
  for (const ExprP &a : e.Args)
    if (a && containsAggregate(*a))
      return true;
  return false;
}

void splitConjuncts(const ExprP &e, std::vector<ExprP> &out)
{
  if (e->Kind == EK::Binary && e->Text == QLatin1String("AND")) {
    splitConjuncts(e->Args[0], out);
    splitConjuncts(e->Args[1], out);
  } else if (e->Kind == EK::Paren && e->Args[0]->Kind == EK::Binary &&
             e->Args[0]->Text == QLatin1String("AND")) {
    splitConjuncts(e->Args[0], out);
  } else {
    out.push_back(e);
  }
}

void collectColumns(const Expr &e, std::vector<const Expr *> &out)
{
  if (e.Kind == EK::Column)
    out.push_back(&e);
  for (const ExprP &a : e.Args)
    if (a)
      collectColumns(*a, out);
}

bool isNumberLiteral(const Expr &e)
{
  if (e.Kind == EK::Number)
    return true;
  if (e.Kind == EK::Unary && (e.Text == "-" || e.Text == "+"))
    return isNumberLiteral(*e.Args[0]);
  if (e.Kind == EK::Paren)
    return isNumberLiteral(*e.Args[0]);
  return false;
}

// A value the text makes a number.
bool isBareNumber(const Expr &e)
{
  switch (e.Kind) {
  case EK::Number:
  case EK::Rownum:
  case EK::NextVal:
    return true;
  case EK::Unary:
    return e.Text != QLatin1String("NOT") && isBareNumber(*e.Args[0]);
  case EK::Paren:
    return isBareNumber(*e.Args[0]);
  case EK::Binary:
    return e.Text == "+" || e.Text == "-" || e.Text == "*" || e.Text == "/";
  case EK::Func:
    if (e.Text == QLatin1String("TRUNC") || e.Text == QLatin1String("ROUND") ||
        e.Text == QLatin1String("MOD") || e.Text == QLatin1String("SIGN") ||
        e.Text == QLatin1String("TO_NUMBER") || e.Text == QLatin1String("COUNT") ||
        e.Text == QLatin1String("SUM") || e.Text == QLatin1String("AVG"))
      return true;
    if (e.Text == QLatin1String("DECODE") && e.Args.size() >= 3)
      return isNumberLiteral(*e.Args[2]);
    return false;
  default:
    return false;
  }
}

// Oracle has no truth values: a condition is a comparison, a predicate or a combination of them.
void checkCondition(const Expr &e)
{
  switch (e.Kind) {
  case EK::IsNull:
  case EK::In:
  case EK::Between:
  case EK::Like:
  case EK::Exists:
    return;
  case EK::Paren:
    checkCondition(*e.Args[0]);
    return;
  case EK::Unary:
    if (e.Text == QLatin1String("NOT")) {
      checkCondition(*e.Args[0]);
      return;
    }
    break;
  case EK::Binary:
    if (e.Text == QLatin1String("AND") || e.Text == QLatin1String("OR")) {
      checkCondition(*e.Args[0]);
      checkCondition(*e.Args[1]);
      return;
    }
    if (e.Text != "+" && e.Text != "-" && e.Text != "*" && e.Text != "/")
      return;
    break;
  default:
    break;
  }
  fail(e.Pos, QStringLiteral("a value where a condition is expected"));
}

// Whether a value may be a date for all the text says: it involves a column, a bind or a query.
bool mayBeDate(const Expr &e)
{
  if (e.Kind == EK::Column || e.Kind == EK::Bind || e.Sub)
    return true;
  for (const ExprP &a : e.Args)
    if (a && mayBeDate(*a))
      return true;
  return false;
}

bool isColumnRef(const Expr &e)
{
  if (e.Kind == EK::Paren)
    return isColumnRef(*e.Args[0]);
  return e.Kind == EK::Column;
}

// The FROM-item name a column's qualifier stands for ("" when unqualified).
QString qualifierOf(const Expr &column)
{
  if (column.Parts.size() < 2)
    return QString();
  return upper(column.Parts[column.Parts.size() - 2]);
}

QString keyOf(const TableRef &ref)
{
  if (ref.Alias)
    return upper(*ref.Alias);
  if (ref.Derived)
    return QString();
  return upper(ref.Name.back());
}

// The heading Oracle gives an unnamed expression: its text upper-cased without blanks.
QString oracleHeading(const QString &source)
{
  QString out;
  bool inString = false;
  bool inQuotes = false;
  for (const QChar c : source) {
    if (c == u'\'' && !inQuotes)
      inString = !inString;
    else if (c == u'"' && !inString)
      inQuotes = !inQuotes;
    if (inString || inQuotes)
      out += c;
    else if (!c.isSpace())
      out += c.toUpper();
  }
  return out.replace(u'"', QStringLiteral("\"\""));
}

// ---------------------------------------------------------------------------------------------
// Types of select-list items

std::vector<const TableRef *> fromItems(const Select &s)
{
  std::vector<const TableRef *> items;
  for (const FromGroup &g : s.From) {
    items.push_back(&g.First);
    for (const JoinStep &j : g.Joins)
      items.push_back(&j.Table);
  }
  return items;
}

TColumnHint typeOf(const TColumnTypes &types, const Expr &e, const Select &scope, int depth = 0);

QString outputName(const SelectItem &item)
{
  if (item.Alias)
    return upper(*item.Alias);
  const Expr *e = item.Value.get();
  while (e->Kind == EK::Paren)
    e = e->Args[0].get();
  if (e->Kind == EK::Column)
    return upper(e->Parts.back());
  return QString();
}

// The FROM item a column belongs to: the one its qualifier names, or the only one.
const TableRef *ownerOf(const Expr &column, const Select &scope)
{
  const QString qualifier = qualifierOf(column);
  const std::vector<const TableRef *> items = fromItems(scope);
  const TableRef *owner = nullptr;
  if (!qualifier.isEmpty()) {
    for (const TableRef *ref : items)
      if (keyOf(*ref) == qualifier)
        owner = ref;
  } else if (items.size() == 1) {
    owner = items.front();
  }
  return owner;
}

TColumnHint columnHint(const TColumnTypes &types, const Expr &column, const Select &scope, int depth)
{
  TColumnHint hint;
  const QString name = upper(column.Parts.back());
  const TableRef *owner = ownerOf(column, scope);
  if (owner && owner->Derived) {
    if (depth > 8 || owner->Sub->Members.empty())
      return hint;
    const Select &inner = owner->Sub->Members.front();
    for (const SelectItem &item : inner.Items)
      if (outputName(item) == name)
        return typeOf(types, *item.Value, inner, depth + 1);
    // `select *` of one table passes that table's columns through.
    const std::vector<const TableRef *> innerItems = fromItems(inner);
    const bool star = std::any_of(inner.Items.begin(), inner.Items.end(),
                                  [](const SelectItem &i) { return i.Value->Kind == EK::Star; });
    if (star && innerItems.size() == 1 && !innerItems.front()->Derived) {
      hint.SourceColumn = name;
      hint.SourceTable = upper(innerItems.front()->Name.back());
    }
    return hint;
  }
  hint.SourceColumn = name;
  if (owner)
    hint.SourceTable = upper(owner->Name.back());
  return hint;
}

bool known(const TColumnHint &h)
{
  return h.Type != TOracleType::Unknown || !h.SourceColumn.isEmpty();
}

TColumnHint ofType(TOracleType type)
{
  TColumnHint h;
  h.Type = type;
  return h;
}

TColumnHint typeOf(const TColumnTypes &types, const Expr &e, const Select &scope, int depth)
{
  switch (e.Kind) {
  case EK::Number:
  case EK::Rownum:
  case EK::NextVal:
    return ofType(TOracleType::Number);
  case EK::String:
  case EK::Concat:
    return ofType(TOracleType::Varchar2);
  case EK::Sysdate:
    return ofType(TOracleType::Date);
  case EK::Bind: {
    TColumnHint h;
    h.Bind = e.Text;
    return h;
  }
  case EK::Column:
    return columnHint(types, e, scope, depth);
  case EK::Paren:
    return typeOf(types, *e.Args[0], scope, depth);
  case EK::Subquery:
    if (!e.Sub->Members.empty() && !e.Sub->Members.front().Items.empty())
      return typeOf(types, *e.Sub->Members.front().Items.front().Value, e.Sub->Members.front(), depth + 1);
    return {};
  case EK::Unary:
    if (e.Text == QLatin1String("NOT"))
      return {};
    return typeOf(types, *e.Args[0], scope, depth);
  case EK::Binary: {
    if (e.Text != "+" && e.Text != "-") {
      if (e.Text == "*" || e.Text == "/")
        return ofType(TOracleType::Number);
      return {};
    }
    const TColumnHint l = typeOf(types, *e.Args[0], scope, depth);
    const TColumnHint r = typeOf(types, *e.Args[1], scope, depth);
    // A column's own type, where the dictionary knows it, decides what the arithmetic yields.
    const auto typeOfHint = [&types](const TColumnHint &h) {
      if (h.Type == TOracleType::Unknown && types && !h.SourceTable.isEmpty())
        return types(h.SourceTable, h.SourceColumn);
      return h.Type;
    };
    const TOracleType lType = typeOfHint(l);
    const TOracleType rType = typeOfHint(r);
    const bool lNumber = l.Type == TOracleType::Number;
    const bool rNumber = r.Type == TOracleType::Number;
    if (e.Text == "-" && lType == TOracleType::Date && rType == TOracleType::Date)
      return ofType(TOracleType::Number);
    if ((lType == TOracleType::Date && rType == TOracleType::Number) ||
        (e.Text == "+" && lType == TOracleType::Number && rType == TOracleType::Date))
      return ofType(TOracleType::Date);
    if (lNumber && rNumber)
      return ofType(TOracleType::Number);
    // A column plus or minus a number keeps the column's type (date or number).
    if (!l.SourceColumn.isEmpty() && rNumber)
      return l;
    if (e.Text == "+" && lNumber && !r.SourceColumn.isEmpty())
      return r;
    return {};
  }
  case EK::Func: {
    const QString &f = e.Text;
    if (f == QLatin1String("TO_DATE"))
      return ofType(TOracleType::Date);
    if (f == QLatin1String("COUNT") || f == QLatin1String("SUM") || f == QLatin1String("AVG") ||
        f == QLatin1String("SIGN") || f == QLatin1String("MOD") || f == QLatin1String("TO_NUMBER"))
      return ofType(TOracleType::Number);
    if (f == QLatin1String("UPPER") || f == QLatin1String("TRIM") || f == QLatin1String("LPAD") ||
        f == QLatin1String("SELVAR_CRYPTO.MD5") || f == QLatin1String("TO_CHAR"))
      return ofType(TOracleType::Varchar2);
    if ((f == QLatin1String("TRUNC") || f == QLatin1String("ROUND")) && !e.Args.empty()) {
      // Of a date with a format model, a date; else of the argument's type (a bind's variable's).
      if (e.Args.size() == 2 && e.Args[1]->Kind == EK::String)
        return ofType(TOracleType::Date);
      const TColumnHint arg = typeOf(types, *e.Args[0], scope, depth);
      if (e.Args.size() == 1 && !arg.Bind.isEmpty())
        return arg;
      TOracleType type = arg.Type;
      if (type == TOracleType::Unknown && types && !arg.SourceTable.isEmpty())
        type = types(arg.SourceTable, arg.SourceColumn);
      return ofType(type == TOracleType::Date && e.Args.size() == 1 ? TOracleType::Date
                                                                    : TOracleType::Number);
    }
    if ((f == QLatin1String("MAX") || f == QLatin1String("MIN")) && e.Args.size() == 1)
      return typeOf(types, *e.Args[0], scope, depth);
    if (f == QLatin1String("NVL") && e.Args.size() == 2) {
      const TColumnHint first = typeOf(types, *e.Args[0], scope, depth);
      return known(first) ? first : typeOf(types, *e.Args[1], scope, depth);
    }
    if (f == QLatin1String("DECODE") && e.Args.size() >= 3) {
      // The type of the first result; a NULL first result makes it VARCHAR2.
      if (e.Args[2]->Kind == EK::Null)
        return ofType(TOracleType::Varchar2);
      return typeOf(types, *e.Args[2], scope, depth);
    }
    return {};
  }
  default:
    return {};
  }
}

// ---------------------------------------------------------------------------------------------
// Emitter

struct FunctionRule {
  const char *Sqlite;
  int MinArgs;
  int MaxArgs; // -1: any number
};

const std::map<QString, FunctionRule> &functionRules()
{
  static const std::map<QString, FunctionRule> rules = {
      {"NVL", {"oracle_nvl", 2, 2}},
      {"DECODE", {"oracle_decode", 3, -1}},
      {"SIGN", {"oracle_sign", 1, 1}},
      {"MOD", {"oracle_mod", 2, 2}},
      {"TRUNC", {"oracle_trunc", 1, 2}},
      {"ROUND", {"oracle_round", 1, 2}},
      {"TO_CHAR", {"oracle_to_char", 1, 1}},
      {"UPPER", {"oracle_upper", 1, 1}},
      {"TRIM", {"oracle_trim", 1, 1}},
      {"LPAD", {"oracle_lpad", 2, 3}},
      {"TO_NUMBER", {"oracle_to_number", 1, 1}},
      {"TO_DATE", {"oracle_to_date", 2, 2}},
      {"SELVAR_CRYPTO.MD5", {"oracle_md5", 1, 1}},
      {"EMPTY_CLOB", {"oracle_empty_clob", 0, 0}},
      {"COUNT", {"count", 1, 1}},
      {"MAX", {"max", 1, 1}},
      {"MIN", {"min", 1, 1}},
      {"SUM", {"oracle_sum", 1, 1}},
      {"AVG", {"oracle_avg", 1, 1}},
  };
  return rules;
}

int precedenceOf(const Expr &e)
{
  switch (e.Kind) {
  case EK::Binary:
    if (e.Text == QLatin1String("OR"))
      return 1;
    if (e.Text == QLatin1String("AND"))
      return 2;
    if (e.Text == "+" || e.Text == "-")
      return 6;
    if (e.Text == "*" || e.Text == "/")
      return 7;
    return 4;
  case EK::Unary:
    return e.Text == QLatin1String("NOT") ? 3 : 8;
  case EK::IsNull:
  case EK::In:
  case EK::Between:
  case EK::Like:
    return 4;
  default:
    return 9;
  }
}

class Emitter {
public:
  TTranslation translate(const QString &text, const TColumnTypes &types, const TBindTypes &bindTypes,
                         const TWideColumns &wide, const TStoredColumns &stored)
  {
    Stored = stored;
    Types = types;
    BindTypes = bindTypes;
    Wide = wide;
    Parser p(Tokenize(text));
    TTranslation result;
    const TToken &first = p.peek();
    if (first.Is("SELECT") || first.Is("(")) {
      QueryP q = p.parseQuery();
      finish(p);
      result.Sql = emitQuery(*q);
      result.IsQuery = true;
      const Select &head = q->Members.front();
      for (const SelectItem &item : head.Items) {
        if (item.Value->Kind == EK::Star) {
          TColumnHint h;
          h.Star = true;
          result.Columns.push_back(h);
        } else {
          result.Columns.push_back(typeOf(types, *item.Value, head));
        }
      }
    } else if (first.Is("INSERT")) {
      result.Sql = emitInsert(p);
      finish(p);
    } else if (first.Is("UPDATE")) {
      result.Sql = emitUpdate(p);
      finish(p);
    } else if (first.Is("DELETE")) {
      result.Sql = emitDelete(p);
      finish(p);
    } else {
      fail(first.Position, QStringLiteral("only SELECT, INSERT, UPDATE and DELETE are translated"));
    }
    result.TypedBinds = TypedBinds;
    result.OrderedWhole = OrderedWhole;
    return result;
  }

private:
  void finish(Parser &p)
  {
    p.accept(";");
    if (!p.atEnd())
      fail(p.peek().Position, QStringLiteral("unexpected '%1'").arg(p.peek().Text));
  }

  // ---- statements

  QString emitTableName(const TableRef &ref)
  {
    // A table position: a leading schema is dropped.
    return emitName(ref.Name.back());
  }

  QString emitInsert(Parser &p)
  {
    p.expect("INSERT");
    p.expect("INTO");
    TableRef target;
    target.Pos = p.peek().Position;
    target.Name = p.parseDottedName();
    if (target.Name.size() > 2)
      fail(target.Pos, QStringLiteral("a table name of more than two parts"));
    if (p.isName(p.peek()) && !p.peek().Is("VALUES") && !p.peek().Is("SELECT"))
      fail(p.peek().Position, QStringLiteral("an alias of the insert target"));
    QString out = QStringLiteral("INSERT INTO ") + emitTableName(target);
    const TScope scope(*this, target);
    std::vector<TToken> targetColumns;
    if (p.peek().Is("(") && !p.peek(1).Is("SELECT") && !p.peek(1).Is("(")) {
      p.next();
      QStringList columns;
      do {
        std::vector<TToken> name = p.parseDottedName();
        columns << emitName(name.back());
        targetColumns.push_back(name.back());
      } while (p.accept(","));
      p.expect(")");
      out += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // The spec of each value written, by its place: of the column listed there, else of the
    // table's column there.
    const std::vector<TStoredColumn> stored =
        Stored ? Stored(upper(target.Name.back())) : std::vector<TStoredColumn>();
    std::vector<int> specs;
    if (!stored.empty()) {
      if (targetColumns.empty())
        for (const TStoredColumn &column : stored)
          specs.push_back(column.Spec);
      for (const TToken &column : targetColumns) {
        const QString name = upper(column);
        const auto found = std::find_if(stored.begin(), stored.end(),
                                        [&](const TStoredColumn &c) { return c.Name == name; });
        specs.push_back(found == stored.end() ? 0 : found->Spec);
      }
    }
    const auto specAt = [&](size_t i) { return i < specs.size() ? specs[i] : 0; };
    if (p.accept("VALUES")) {
      p.expect("(");
      QStringList values;
      const TRowSequences row(*this);
      do {
        const ExprP value = p.parseExpr();
        const size_t at = size_t(values.size());
        QString text;
        if (at < targetColumns.size()) {
          const TToken &column = targetColumns[at];
          checkWrittenType(upper(target.Name.back()), column, *value);
          text = writtenValue(upper(target.Name.back()), column, *value);
        } else {
          text = emitExpr(*value, 0);
        }
        values << storedValue(text, specAt(at));
      } while (p.accept(","));
      p.expect(")");
      out += QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else if (p.peek().Is("SELECT") || p.peek().Is("(")) {
      // SQLite takes no parentheses around the source query.
      QueryP q = p.parseQuery();
      convertInserted(*q, upper(target.Name.back()), targetColumns);
      const QString query = emitQuery(*q);
      if (std::all_of(specs.begin(), specs.end(), [](int spec) { return spec == 0; })) {
        out += QLatin1Char(' ') + query;
      } else {
        // The query's rows, whatever its form (a compound, a `*`), named by place, so that each
        // value is stored through its column's spec.
        QStringList names, values;
        for (size_t i = 0; i < specs.size(); ++i) {
          const QString name = QStringLiteral("\"quarnell$%1\"").arg(i + 1);
          names << name;
          values << storedValue(name, specs[i]);
        }
        out += QStringLiteral(" WITH \"quarnell$row\"(%1) AS (%2) SELECT %3 FROM \"quarnell$row\"")
                   .arg(names.join(QStringLiteral(", ")), query, values.join(QStringLiteral(", ")));
      }
    } else {
      fail(p.peek().Position, QStringLiteral("VALUES or a query expected"));
    }
    if (p.peek().Is("RETURNING"))
      fail(p.peek().Position, QStringLiteral("RETURNING is not translated here"));
    return out;
  }

  // A value as its column stores it (TStoredColumns).
  static QString storedValue(const QString &value, int spec)
  {
    return spec == 0 ? value : QStringLiteral("oracle_value(%1, %2)").arg(value).arg(spec);
  }

  // The rows of INSERT ... SELECT converted to the types of the columns they are written to, as
  // Oracle converts them: a number or a date written to a character column is TO_CHAR's text (.5,
  // not SQLite's 0.5 or 1.0), a text written to a NUMBER column TO_NUMBER's number (every digit,
  // ORA-01722 for a text that is no number).
  void convertInserted(Query &q, const QString &table, const std::vector<TToken> &columns)
  {
    if (!Types)
      return;
    for (Select &member : q.Members) {
      const TScope scope(*this, member);
      for (size_t i = 0; i < member.Items.size() && i < columns.size(); ++i) {
        ExprP &value = member.Items[i].Value;
        if (value->Kind == EK::Star)
          break;
        const TOracleType target = Types(table, upper(columns[i]));
        const TOracleType source = resolvedType(*value);
        QString conversion;
        if (target == TOracleType::Varchar2 && (source == TOracleType::Number || source == TOracleType::Date))
          conversion = QStringLiteral("TO_CHAR");
        else if (target == TOracleType::Number && source == TOracleType::Varchar2)
          conversion = QStringLiteral("TO_NUMBER");
        if (conversion.isEmpty())
          continue;
        auto call = std::make_shared<Expr>();
        call->Kind = EK::Func;
        call->Pos = value->Pos;
        call->Text = conversion;
        call->Args.push_back(value);
        value = call;
      }
    }
  }

  QString emitSetList(Parser &p, const QString &targetKey, const QString &targetName, const Select *view)
  {
    QStringList sets;
    const TRowSequences row(*this);
    do {
      if (p.peek().Is("("))
        fail(p.peek().Position, QStringLiteral("a parenthesized column list in SET"));
      const int pos = p.peek().Position;
      std::vector<TToken> name = p.parseDottedName();
      if (name.size() > 2)
        fail(pos, QStringLiteral("a column name of more than two parts in SET"));
      if (name.size() == 2 && upper(name[0]) != targetKey && upper(name[0]) != targetName)
        fail(pos, QStringLiteral("SET names another table"));
      p.expect("=");
      ExprP value = p.parseExpr();
      if (view) {
        std::vector<const Expr *> columns;
        collectColumns(*value, columns);
        if (!columns.empty())
          fail(value->Pos, QStringLiteral("a column in a SET of a join view"));
      }
      checkWrittenType(targetName, name.back(), *value);
      sets << emitName(name.back()) + QStringLiteral(" = ") + writtenValue(targetName, name.back(), *value);
    } while (p.accept(","));
    return sets.join(QStringLiteral(", "));
  }

  // Oracle refuses a number written to a DATE column when it parses the statement; known from the
  // text, the dictionary and the binds' variables, it costs nothing per row.
  void checkWrittenType(const QString &table, const TToken &column, const Expr &value)
  {
    if (!Types || Types(table, upper(column)) != TOracleType::Date)
      return;
    const Expr *inner = &value;
    while (inner->Kind == EK::Paren)
      inner = inner->Args[0].get();
    const bool number = isNumberLiteral(*inner) || ((inner->Kind == EK::Bind || isColumnRef(*inner)) &&
                                                    resolvedType(*inner) == TOracleType::Number);
    if (number)
      throw EDialectError(value.Pos, QStringLiteral("expected DATE got NUMBER"), 932);
  }

  // A value written to a column. A number or a date the text makes is written to a character
  // column as Oracle converts it (.5, not 0.5; a date as DD-MON-RR); SQLite's own conversion would
  // differ. Binds are left alone: their variables' types are not asked for each write.
  QString writtenValue(const QString &table, const TToken &column, const Expr &value)
  {
    const QString text = emitExpr(value, 0);
    const Expr *inner = &value;
    while (inner->Kind == EK::Paren)
      inner = inner->Args[0].get();
    // A text bind written to a wide NUMBER column: SQLite's affinity would keep 15 of its digits.
    if (inner->Kind == EK::Bind && Wide && Wide(table, upper(column)) != TWideNumber::None &&
        bindType(inner->Text) == TOracleType::Varchar2)
      return QStringLiteral("oracle_to_number(") + text + QLatin1Char(')');
    // A number bind written to a character column: SQLite would write a float as 0.5 or 1.0.
    if (inner->Kind == EK::Bind && Types && Types(table, upper(column)) == TOracleType::Varchar2 &&
        bindType(inner->Text) == TOracleType::Number)
      return QStringLiteral("oracle_to_char(") + text + QLatin1Char(')');
    if (inner->Kind == EK::String || inner->Kind == EK::Null || inner->Kind == EK::Bind ||
        inner->Kind == EK::Concat ||
        (inner->Kind == EK::Number && !inner->Text.contains(u'.') &&
         !inner->Text.contains(u'e', Qt::CaseInsensitive)))
      return text;
    if (!Types || Types(table, upper(column)) != TOracleType::Varchar2 || !Scope)
      return text;
    const TOracleType type = resolvedType(*inner);
    if (type == TOracleType::Number)
      return QStringLiteral("oracle_to_char(") + text + QLatin1Char(')');
    if (type == TOracleType::Date)
      return QStringLiteral("oracle_date_text(") + text + QLatin1Char(')');
    return text;
  }

  QString emitWhereOf(const ExprP &where)
  {
    if (!where)
      return QString();
    if (containsOuter(*where))
      fail(where->Pos, QStringLiteral("(+) outside a query"));
    if (containsKind(*where, EK::Rownum))
      fail(where->Pos, QStringLiteral("ROWNUM outside a query"));
    return QStringLiteral(" WHERE ") + emitCondition(*where, 0);
  }

  QString emitUpdate(Parser &p)
  {
    p.expect("UPDATE");
    if (p.peek().Is("("))
      return emitJoinViewUpdate(p);
    TableRef target;
    target.Pos = p.peek().Position;
    target.Name = p.parseDottedName();
    if (target.Name.size() > 2)
      fail(target.Pos, QStringLiteral("a table name of more than two parts"));
    QString out = QStringLiteral("UPDATE ") + emitTableName(target);
    if (!p.peek().Is("SET")) {
      target.Alias = p.expectName();
      out += QStringLiteral(" AS ") + emitName(*target.Alias);
    }
    const TScope scope(*this, target);
    p.expect("SET");
    out += QStringLiteral(" SET ") + emitSetList(p, keyOf(target), upper(target.Name.back()), nullptr);
    if (p.accept("WHERE"))
      out += emitWhereOf(p.parseCondition());
    if (p.peek().Is("RETURNING"))
      fail(p.peek().Position, QStringLiteral("RETURNING is not translated here"));
    return out;
  }

  // `update (select ... from a join b ...) v set v.col = :x`: the view's rows are rows of one
  // table (the one whose column is set), so the update goes to that table for the rows the view
  // selects.
  QString emitJoinViewUpdate(Parser &p)
  {
    const int pos = p.expect("(").Position;
    QueryP view = p.parseQuery();
    p.expect(")");
    if (view->Members.size() != 1 || !view->OrderBy.empty())
      fail(pos, QStringLiteral("an updated view with a set operation or ORDER BY"));
    const Select &s = view->Members.front();
    if (s.Distinct || !s.GroupBy.empty() || s.Having)
      fail(pos, QStringLiteral("an updated view that is not key-preserving"));
    const TToken alias = p.expectName();
    p.expect("SET");
    // The columns set must be plain columns of one base table of the view.
    const int setPos = p.peek().Position;
    Parser probe = p;
    QSet<QString> setColumns;
    do {
      std::vector<TToken> name = probe.parseDottedName();
      setColumns.insert(upper(name.back()));
      probe.expect("=");
      probe.parseExpr();
    } while (probe.accept(","));
    const std::vector<const TableRef *> items = fromItems(s);
    const TableRef *owner = nullptr;
    for (const QString &column : setColumns) {
      const SelectItem *found = nullptr;
      for (const SelectItem &item : s.Items)
        if (outputName(item) == column)
          found = &item;
      if (!found || !isColumnRef(*found->Value))
        fail(setPos, QStringLiteral("SET of a column the view does not select as a table column"));
      const Expr *col = found->Value.get();
      while (col->Kind == EK::Paren)
        col = col->Args[0].get();
      if (upper(col->Parts.back()) != column)
        fail(setPos, QStringLiteral("SET of a renamed view column"));
      const QString qualifier = qualifierOf(*col);
      const TableRef *ref = nullptr;
      if (qualifier.isEmpty()) {
        // Oracle refuses an ambiguous name, so an unqualified one belongs to the first table
        // that has it; the first table of the view is the one that stays key-preserving when
        // its rows are joined to their parents. SQLite reports a missing column loudly.
        ref = items.front();
      } else {
        for (const TableRef *r : items)
          if (keyOf(*r) == qualifier)
            ref = r;
      }
      if (!ref || ref->Derived)
        fail(setPos, QStringLiteral("SET of a column of a derived table"));
      if (owner && owner != ref)
        fail(setPos, QStringLiteral("SET of columns of two tables"));
      owner = ref;
    }
    QString out = QStringLiteral("UPDATE ") + emitTableName(*owner) + QStringLiteral(" SET ") +
                  emitSetList(p, upper(alias), upper(alias), &s);
    if (p.peek().Is("WHERE"))
      fail(p.peek().Position, QStringLiteral("WHERE on an updated join view"));
    const QString rowid =
        (owner->Alias ? emitName(*owner->Alias) : emitTableName(*owner)) + QStringLiteral(".rowid");
    Select keys = s;
    keys.Items.clear();
    out += QStringLiteral(" WHERE rowid IN (SELECT ") + rowid + emitSelectBody(keys) + QLatin1Char(')');
    return out;
  }

  QString emitDelete(Parser &p)
  {
    p.expect("DELETE");
    p.accept("FROM");
    TableRef target;
    target.Pos = p.peek().Position;
    target.Name = p.parseDottedName();
    if (target.Name.size() > 2)
      fail(target.Pos, QStringLiteral("a table name of more than two parts"));
    QString out = QStringLiteral("DELETE FROM ") + emitTableName(target);
    if (p.isName(p.peek()) && !p.peek().Is("WHERE")) {
      target.Alias = p.next();
      out += QStringLiteral(" AS ") + emitName(*target.Alias);
    }
    const TScope scope(*this, target);
    if (p.accept("WHERE"))
      out += emitWhereOf(p.parseCondition());
    return out;
  }

  // ---- queries

  QString emitQuery(const Query &q)
  {
    const bool compound = q.Members.size() > 1;
    QString out;
    QString queryLimit;
    for (size_t i = 0; i < q.Members.size(); ++i) {
      if (i > 0)
        out += QLatin1Char(' ') + q.Operators[i - 1] + QLatin1Char(' ');
      QString limit;
      const QString member = emitSelect(q.Members[i], &limit);
      if (compound && !limit.isEmpty()) {
        out += QStringLiteral("SELECT * FROM (") + member + limit + QLatin1Char(')');
      } else {
        out += member;
        // With ORDER BY the limit applies to the sorted rows: one of the row sets Oracle may
        // return, since ROWNUM picks rows before sorting.
        queryLimit = limit;
      }
    }
    return out + orderBy(q) + queryLimit;
  }

  // Oracle reads a bare name in ORDER BY as the select-list column of that name first; SQLite
  // does so only for an alias, and finds `order by id` ambiguous after `select a.id ... from a, b`.
  // Such a name is replaced by the select-list column it names.
  static const Expr *orderTerm(const Query &q, const Expr &term)
  {
    if (q.Members.size() != 1 || term.Kind != EK::Column || term.Parts.size() != 1)
      return &term;
    const QString name = upper(term.Parts.front());
    const Expr *found = nullptr;
    for (const SelectItem &item : q.Members.front().Items) {
      if (item.Alias || outputName(item) != name)
        continue;
      const Expr *column = item.Value.get();
      while (column->Kind == EK::Paren)
        column = column->Args[0].get();
      if (found)
        return &term; // two columns of that name: Oracle refuses, SQLite will too
      found = column;
    }
    return found ? found : &term;
  }

  QString orderBy(const Query &q)
  {
    if (q.OrderBy.empty())
      return QString();
    const TScope scope(*this, q.Members.front());
    QStringList terms;
    for (const OrderItem &item : q.OrderBy) {
      if (containsKind(*item.Value, EK::Rownum))
        fail(item.Value->Pos, QStringLiteral("ROWNUM in ORDER BY"));
      const Expr *value = orderTerm(q, *item.Value);
      const QString direction = item.Descending ? QStringLiteral(" DESC") : QString();
      // A wide NUMBER column sorts its values beyond a double (texts) among the others: by their
      // nearest double, then, among the values of that double, by the exact value.
      const bool wide = q.Members.size() == 1 && isOrderedWideColumn(*value);
      const QString column = emitExpr(*value, 0);
      QString term =
          wide ? QStringLiteral("CASE WHEN %1 >= '' THEN oracle_number_near(%1) ELSE %1 END").arg(column)
               : column;
      term += direction;
      // Oracle sorts NULL above every value.
      const bool nullsFirst = item.Nulls == 0 ? item.Descending : item.Nulls == 1;
      term += nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
      if (wide)
        term += QStringLiteral(", CASE WHEN %1 >= '' THEN oracle_number_tie(%1) ELSE 'M' END").arg(column) +
                direction;
      terms << term;
    }
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
  }

  // A ROWNUM row limit (`rownum < 2`, `rownum <= n`, `rownum = 1`, ...): the LIMIT it stands for,
  // NoRowLimit for a condition every row meets (`rownum > 0`). ROWNUM is given to a row when the
  // row is kept, so a condition that row 1 fails (`rownum > 1`, `rownum = 2`) keeps no row.
  static constexpr qint64 NoRowLimit = -1;
  std::optional<qint64> rowLimit(const Expr &e)
  {
    if (e.Kind != EK::Binary || e.Args.size() != 2)
      return std::nullopt;
    QString op = e.Text;
    const Expr *rownum = e.Args[0].get();
    const Expr *bound = e.Args[1].get();
    if (bound->Kind == EK::Rownum) {
      std::swap(rownum, bound);
      if (op == "<")
        op = ">";
      else if (op == ">")
        op = "<";
      else if (op == "<=")
        op = ">=";
      else if (op == ">=")
        op = "<=";
    }
    if (rownum->Kind != EK::Rownum || bound->Kind != EK::Number)
      return std::nullopt;
    bool ok = false;
    const qint64 n = bound->Text.toLongLong(&ok);
    if (!ok)
      return std::nullopt;
    if (op == "<")
      return std::max<qint64>(n - 1, 0);
    if (op == "<=")
      return std::max<qint64>(n, 0);
    if (op == "=")
      return n == 1 ? 1 : 0; // ROWNUM never reaches 2 when row 1 is refused
    if (op == ">")
      return n < 1 ? NoRowLimit : 0;
    if (op == ">=")
      return n <= 1 ? NoRowLimit : 0;
    if (op == "<>" || op == "!=")
      return n < 1 ? NoRowLimit : n - 1;
    return std::nullopt;
  }

  QString emitSelect(const Select &s, QString *limitOut)
  {
    const TScope scope(*this, s);
    QString out = QStringLiteral("SELECT ");
    if (s.Distinct)
      out += QStringLiteral("DISTINCT ");
    bool aggregate = !s.GroupBy.empty() || s.Having;
    for (const SelectItem &item : s.Items)
      aggregate = aggregate || containsAggregate(*item.Value);
    QStringList items;
    const TRowSequences row(*this);
    for (const SelectItem &item : s.Items) {
      if (containsKind(*item.Value, EK::Rownum) && (aggregate || s.Distinct))
        fail(item.Value->Pos, QStringLiteral("ROWNUM in the select list of a grouped or distinct query"));
      items << emitSelectItem(item);
    }
    out += items.join(QStringLiteral(", "));

    // Row limits come out of the WHERE conditions.
    Select rest = s;
    std::optional<qint64> limit;
    if (s.Where) {
      std::vector<ExprP> conjuncts;
      splitConjuncts(s.Where, conjuncts);
      std::vector<ExprP> kept;
      for (const ExprP &c : conjuncts) {
        if (auto n = rowLimit(*c)) {
          if (*n != NoRowLimit)
            limit = limit ? std::min(*limit, *n) : *n;
          continue;
        }
        if (containsKind(*c, EK::Rownum))
          fail(c->Pos, QStringLiteral("this use of ROWNUM"));
        kept.push_back(c);
      }
      rest.Where = nullptr;
      for (const ExprP &c : kept) {
        if (!rest.Where) {
          rest.Where = c;
          continue;
        }
        auto both = std::make_shared<Expr>();
        both->Kind = EK::Binary;
        both->Text = QStringLiteral("AND");
        both->Pos = c->Pos;
        both->Args = {rest.Where, c};
        rest.Where = both;
      }
    }
    if (limit) {
      if (aggregate || s.Distinct)
        return emitSelect(limitedBeforeGrouping(s), limitOut);
      *limitOut = QStringLiteral(" LIMIT %1").arg(*limit);
    }
    return out + emitSelectBody(rest);
  }

  // ROWNUM numbers the rows of the FROM list before they are grouped or made distinct: the
  // select over its rows limited first (`select count(*) from t where rownum <= 5` counts five
  // rows). The table's name or alias stays the name of those rows.
  Select limitedBeforeGrouping(const Select &s)
  {
    if (s.From.size() != 1 || !s.From.front().Joins.empty() || s.From.front().First.Derived)
      fail(s.Pos, QStringLiteral("ROWNUM row limit in a grouped or distinct query over a join"));
    const TableRef &table = s.From.front().First;
    auto rows = std::make_shared<Query>();
    Select picked;
    picked.Pos = s.Pos;
    auto star = std::make_shared<Expr>();
    star->Kind = EK::Star;
    star->Pos = s.Pos;
    picked.Items.push_back(SelectItem{star, std::nullopt, 0, 0});
    picked.From = s.From;
    picked.Where = s.Where;
    rows->Members.push_back(picked);
    Select grouped = s;
    grouped.Where = nullptr;
    grouped.From.front().First =
        TableRef{true, {}, rows, table.Alias ? table.Alias : table.Name.back(), table.Pos};
    return grouped;
  }

  QString emitSelectItem(const SelectItem &item)
  {
    const Expr &e = *item.Value;
    if (e.Kind == EK::Star) {
      if (e.Parts.empty())
        return QStringLiteral("*");
      return emitName(e.Parts.back()) + QStringLiteral(".*");
    }
    const Expr *inner = &e;
    while (inner->Kind == EK::Paren)
      inner = inner->Args[0].get();
    const QString value = emitExpr(*inner, 0);
    if (item.Alias)
      return value + QStringLiteral(" AS ") + emitName(*item.Alias);
    if (inner->Kind == EK::Column)
      return value;
    QString heading;
    if (inner->Kind == EK::NextVal)
      heading = QStringLiteral("NEXTVAL");
    else
      heading = oracleHeading(Source.mid(item.SourceStart, item.SourceEnd - item.SourceStart));
    return value + QStringLiteral(" AS \"") + heading + QLatin1Char('"');
  }

  // FROM, WHERE, GROUP BY and HAVING of a select, with (+) joins rewritten. `condition`, when
  // given, is SQLite text that comes first among the WHERE conditions.
  QString emitSelectBody(const Select &s, const QString &condition = QString())
  {
    std::vector<ExprP> conjuncts;
    if (s.Where)
      splitConjuncts(s.Where, conjuncts);
    bool outer = false;
    for (const ExprP &c : conjuncts)
      if (containsOuter(*c))
        outer = true;
    QString out = QStringLiteral(" FROM ");
    std::vector<ExprP> where;
    if (outer) {
      out += emitOuterJoins(s, conjuncts, where);
    } else {
      QStringList groups;
      for (const FromGroup &g : s.From) {
        QString text = emitTableRef(g.First);
        for (const JoinStep &j : g.Joins) {
          text += QLatin1Char(' ') + j.Kind + QLatin1Char(' ') + emitTableRef(j.Table);
          if (j.On) {
            if (containsOuter(*j.On))
              fail(j.On->Pos, QStringLiteral("(+) in an ON condition"));
            text += QStringLiteral(" ON ") + emitCondition(*j.On, 0);
          }
        }
        groups << text;
      }
      out += groups.join(QStringLiteral(", "));
      where = conjuncts;
    }
    if (!where.empty() || !condition.isEmpty()) {
      for (const ExprP &c : where)
        if (containsKind(*c, EK::Rownum))
          fail(c->Pos, QStringLiteral("this use of ROWNUM"));
      QStringList terms;
      if (!condition.isEmpty())
        terms << condition;
      const bool several = terms.size() + where.size() > 1;
      for (const ExprP &c : where)
        terms << emitCondition(*c, several ? 3 : 0);
      out += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    }
    if (!s.GroupBy.empty()) {
      QStringList terms;
      for (const ExprP &g : s.GroupBy)
        terms << emitExpr(*g, 0);
      out += QStringLiteral(" GROUP BY ") + terms.join(QStringLiteral(", "));
    }
    if (s.Having) {
      if (containsOuter(*s.Having) || containsKind(*s.Having, EK::Rownum))
        fail(s.Having->Pos, QStringLiteral("(+) or ROWNUM in HAVING"));
      out += QStringLiteral(" HAVING ") + emitCondition(*s.Having, 0);
    }
    return out;
  }

  QString emitTableRef(const TableRef &ref)
  {
    QString text =
        ref.Derived ? QLatin1Char('(') + emitQuery(*ref.Sub) + QLatin1Char(')') : emitTableName(ref);
    if (ref.Alias)
      text += QStringLiteral(" AS ") + emitName(*ref.Alias);
    return text;
  }

  // Oracle's (+) joins of a comma-separated FROM list as LEFT and RIGHT JOINs, in FROM order.
  QString emitOuterJoins(const Select &s, const std::vector<ExprP> &conjuncts, std::vector<ExprP> &where)
  {
    std::vector<const TableRef *> items;
    for (const FromGroup &g : s.From) {
      if (!g.Joins.empty())
        fail(g.Joins.front().Table.Pos, QStringLiteral("(+) together with ANSI joins"));
      items.push_back(&g.First);
    }
    const int count = int(items.size());
    auto indexOf = [&](const QString &key, int pos) {
      if (key.isEmpty())
        fail(pos, QStringLiteral("an unqualified column in a (+) condition"));
      int found = -1;
      for (int i = 0; i < count; ++i)
        if (keyOf(*items[i]) == key) {
          if (found >= 0)
            fail(pos, QStringLiteral("'%1' names two tables").arg(key));
          found = i;
        }
      if (found < 0)
        fail(pos, QStringLiteral("'%1' names no table of the FROM list").arg(key));
      return found;
    };
    std::vector<std::vector<ExprP>> on(count);
    std::vector<QSet<int>> preserved(count);
    for (const ExprP &c : conjuncts) {
      if (!containsOuter(*c)) {
        where.push_back(c);
        continue;
      }
      if (containsSubquery(*c))
        fail(c->Pos, QStringLiteral("a subquery in a (+) condition"));
      if (containsOr(*c))
        fail(c->Pos, QStringLiteral("(+) inside OR"));
      std::vector<const Expr *> columns;
      collectColumns(*c, columns);
      int optional = -1;
      QSet<int> others;
      for (const Expr *col : columns) {
        const int i = indexOf(qualifierOf(*col), col->Pos);
        if (col->Outer) {
          if (optional >= 0 && optional != i)
            fail(col->Pos, QStringLiteral("(+) on two tables in one condition"));
          optional = i;
        } else {
          others.insert(i);
        }
      }
      others.remove(optional);
      on[optional].push_back(c);
      preserved[optional].unite(others);
    }
    auto condition = [&](int i) {
      QStringList terms;
      AllowOuter = true;
      for (const ExprP &c : on[i])
        terms << emitExpr(*c, on[i].size() > 1 ? 3 : 0);
      AllowOuter = false;
      return terms.join(QStringLiteral(" AND "));
    };
    QSet<int> joined;
    QString out;
    int pending = -1;     // an optional table standing before the table it joins
    bool allOuter = true; // every table joined so far hangs on the pending one
    for (int i = 0; i < count; ++i) {
      const bool optional = !on[i].empty();
      bool ready = true;
      for (int p : preserved[i])
        ready = ready && joined.contains(p);
      if (i == 0) {
        out = emitTableRef(*items[i]);
        if (optional)
          pending = i;
        if (optional && preserved[i].isEmpty())
          fail(items[i]->Pos, QStringLiteral("(+) conditions on the first table with no join"));
      } else if (optional && ready) {
        out +=
            QStringLiteral(" LEFT JOIN ") + emitTableRef(*items[i]) + QStringLiteral(" ON ") + condition(i);
      } else if (optional) {
        fail(items[i]->Pos, QStringLiteral("this order of (+) joined tables"));
      } else if (pending >= 0) {
        if (!preserved[pending].contains(i) || preserved[pending].size() != 1 || !allOuter)
          fail(items[i]->Pos, QStringLiteral("this order of (+) joined tables"));
        if (i == 1 && !items[0]->Derived && !items[1]->Derived && !hasBareStar(s)) {
          // The optional table stands first, joined to the one after it: the pair as a LEFT JOIN
          // from that table. SQLite runs a RIGHT JOIN as a scan of the optional table with the
          // other scanned again for each of its rows; a LEFT JOIN looks the optional rows up by
          // their key. Only a bare * shows the FROM order.
          out = emitTableRef(*items[1]) + QStringLiteral(" LEFT JOIN ") + emitTableRef(*items[0]) +
                QStringLiteral(" ON ") + condition(pending);
        } else {
          // Keep the FROM order with a RIGHT JOIN.
          out += QStringLiteral(" RIGHT JOIN ") + emitTableRef(*items[i]) + QStringLiteral(" ON ") +
                 condition(pending);
        }
        pending = -1;
      } else {
        out += QStringLiteral(", ") + emitTableRef(*items[i]);
      }
      if (i > 0 && !optional)
        allOuter = false;
      joined.insert(i);
    }
    if (pending >= 0)
      fail(items[pending]->Pos, QStringLiteral("a (+) joined table whose partner is missing"));
    return out;
  }

  static bool hasBareStar(const Select &s)
  {
    return std::any_of(s.Items.begin(), s.Items.end(), [](const SelectItem &item) {
      return item.Value->Kind == EK::Star && item.Value->Parts.empty();
    });
  }

  static bool containsOr(const Expr &e)
  {
    if (e.Kind == EK::Binary && e.Text == QLatin1String("OR"))
      return true;
    for (const ExprP &a : e.Args)
      if (a && containsOr(*a))
        return true;
    return false;
  }

  // ---- expressions

  QString wrap(const Expr &e, int minPrecedence)
  {
    const QString text = emitExpr(e, 0);
    return precedenceOf(e) < minPrecedence ? QLatin1Char('(') + text + QLatin1Char(')') : text;
  }

  // A WHERE, ON or HAVING condition. Its truth alone counts: a row is kept or not, and NULL is as
  // good as FALSE down through AND, OR and parentheses, where a correlated IN may be answered as an
  // EXISTS (keyedExists).
  QString emitCondition(const Expr &e, int minPrecedence)
  {
    if (e.Kind == EK::In)
      if (const std::optional<QString> exists = keyedExists(e))
        return *exists;
    if (e.Kind == EK::Paren)
      return QLatin1Char('(') + emitCondition(*e.Args[0], 0) + QLatin1Char(')');
    if (e.Kind == EK::Binary && (e.Text == QLatin1String("AND") || e.Text == QLatin1String("OR"))) {
      const int prec = precedenceOf(e);
      const QString text = emitCondition(*e.Args[0], prec) + QLatin1Char(' ') + e.Text + QLatin1Char(' ') +
                           emitCondition(*e.Args[1], prec + 1);
      return prec < minPrecedence ? QLatin1Char('(') + text + QLatin1Char(')') : text;
    }
    return emitExpr(e, minPrecedence);
  }

  // `t1.x in (select c from t2 where w)` whose subquery names a table of an enclosing query: SQLite
  // would build the subquery's list again for every row. `exists (select 1 from t2 where c = t1.x
  // and (w))` looks the rows up by c, where t2 has a key or an index on it. Both are true for the
  // same rows; IN is NULL where EXISTS is false, which a condition takes alike, and SQLite compares
  // x with c under the same affinities in both. Only a plain select of one column qualifies, with
  // x a column named by its table or alias. A table of the subquery named as x's qualifier gets a
  // fresh alias, so that x still names the outer one; when another query inside the subquery might
  // name that table too, the IN stays.
  std::optional<QString> keyedExists(const Expr &in)
  {
    if (in.Negated || !in.Sub || in.Args.size() != 1 || in.Sub->Members.size() != 1 ||
        !in.Sub->OrderBy.empty())
      return std::nullopt;
    const Expr *value = in.Args[0].get();
    while (value->Kind == EK::Paren)
      value = value->Args[0].get();
    if (value->Kind != EK::Column || value->Parts.size() < 2 || value->Outer)
      return std::nullopt;
    const Select &s = in.Sub->Members.front();
    if (s.Items.size() != 1 || !s.GroupBy.empty() || s.Having)
      return std::nullopt;
    const Expr *column = s.Items.front().Value.get();
    while (column->Kind == EK::Paren)
      column = column->Args[0].get();
    if (column->Kind != EK::Column || column->Outer)
      return std::nullopt;
    if (s.Where && (containsKind(*s.Where, EK::Rownum) || containsOuter(*s.Where)))
      return std::nullopt;
    if (!namesOuterTable(s, {}))
      return std::nullopt;

    const QString qualifier = qualifierOf(*value).toUpper();
    Select inner = s;
    std::vector<TableRef *> shadowing;
    for (FromGroup &g : inner.From) {
      if (keyOf(g.First).toUpper() == qualifier)
        shadowing.push_back(&g.First);
      for (JoinStep &j : g.Joins)
        if (keyOf(j.Table).toUpper() == qualifier)
          shadowing.push_back(&j.Table);
    }
    ExprP innerColumn = s.Items.front().Value;
    if (!shadowing.empty()) {
      std::vector<const Expr *> conditions{s.Items.front().Value.get()};
      if (s.Where)
        conditions.push_back(s.Where.get());
      for (const FromGroup &g : s.From)
        for (const JoinStep &j : g.Joins)
          if (j.On)
            conditions.push_back(j.On.get());
      const bool nested = std::any_of(conditions.begin(), conditions.end(),
                                      [](const Expr *e) { return containsSubquery(*e); });
      if (shadowing.size() > 1 || nested)
        return std::nullopt;
      TToken alias;
      alias.Kind = TTokenKind::QuotedName;
      alias.Text = QStringLiteral("quarnell$in%1").arg(++FreshAliases);
      alias.Position = shadowing.front()->Pos;
      shadowing.front()->Alias = alias;
      innerColumn = requalified(innerColumn, qualifier, alias);
      if (inner.Where)
        inner.Where = requalified(inner.Where, qualifier, alias);
      for (FromGroup &g : inner.From)
        for (JoinStep &j : g.Joins)
          if (j.On)
            j.On = requalified(j.On, qualifier, alias);
    }
    const TScope scope(*this, inner);
    const QString key = emitExpr(*innerColumn, 5) + QStringLiteral(" = ") + emitExpr(*value, 5);
    return QStringLiteral("EXISTS (SELECT 1") + emitSelectBody(inner, key) + QLatin1Char(')');
  }

  // Whether a select, or a query inside it, names a table or alias that no FROM list of its own
  // holds: one of an enclosing query.
  static bool namesOuterTable(const Select &s, QSet<QString> known)
  {
    for (const TableRef *ref : fromItems(s))
      known.insert(keyOf(*ref).toUpper());
    std::vector<const Expr *> parts;
    for (const SelectItem &item : s.Items)
      parts.push_back(item.Value.get());
    for (const FromGroup &g : s.From)
      for (const JoinStep &j : g.Joins)
        parts.push_back(j.On.get());
    parts.push_back(s.Where.get());
    for (const ExprP &g : s.GroupBy)
      parts.push_back(g.get());
    parts.push_back(s.Having.get());
    return std::any_of(parts.begin(), parts.end(),
                       [&known](const Expr *e) { return e && namesOuterTable(*e, known); });
  }

  static bool namesOuterTable(const Expr &e, const QSet<QString> &known)
  {
    if (e.Kind == EK::Column && e.Parts.size() >= 2 && !known.contains(qualifierOf(e).toUpper()))
      return true;
    if (e.Sub)
      for (const Select &member : e.Sub->Members)
        if (namesOuterTable(member, known))
          return true;
    return std::any_of(e.Args.begin(), e.Args.end(),
                       [&known](const ExprP &a) { return a && namesOuterTable(*a, known); });
  }

  // A copy of an expression (without subqueries) whose columns qualified by `qualifier` are
  // qualified by `alias`; the parts that name none are shared.
  static ExprP requalified(const ExprP &e, const QString &qualifier, const TToken &alias)
  {
    if (e->Kind == EK::Column && e->Parts.size() >= 2 && qualifierOf(*e).toUpper() == qualifier) {
      auto copy = std::make_shared<Expr>(*e);
      copy->Parts = {alias, e->Parts.back()};
      return copy;
    }
    std::shared_ptr<Expr> copy;
    for (size_t i = 0; i < e->Args.size(); ++i) {
      if (!e->Args[i])
        continue;
      ExprP arg = requalified(e->Args[i], qualifier, alias);
      if (arg == e->Args[i])
        continue;
      if (!copy)
        copy = std::make_shared<Expr>(*e);
      copy->Args[i] = arg;
    }
    return copy ? copy : e;
  }

  // A computed number compared with a column: a number of 15 significant digits, as NUMBER holds
  // it (a column of 0.3 equals 0.1 + 0.2); a computed date is on its second already. Oracle
  // converts a character column to a number ('010' = to_number('10')); NUMERIC affinity on the
  // number makes SQLite do the same.
  QString comparand(const Expr &e, const Expr &other)
  {
    if (isColumnRef(other) && isBareNumber(e) && !isNumberLiteral(e) &&
        resolvedType(e) != TOracleType::Date) {
      // The column's NUMERIC affinity converts as the cast would, and keeps a value beyond a double.
      if (isWideColumn(other))
        return QStringLiteral("oracle_number15(") + emitExpr(e, 0) + QLatin1Char(')');
      return QStringLiteral("CAST(oracle_number15(") + emitExpr(e, 0) + QStringLiteral(") AS NUMERIC)");
    }
    return wrap(e, 5);
  }

  // ---- NUMBER columns that may hold values beyond a double (see Decimal.h): SQLite stores such a
  // value as a text, which its own comparisons put above every number and its arithmetic reads as 0

  TWideNumber wideness(const Expr &e)
  {
    if (!Wide || !Scope || !isColumnRef(e))
      return TWideNumber::None;
    const TColumnHint h = typeOf(Types, e, *Scope);
    if (h.Type != TOracleType::Unknown || h.SourceTable.isEmpty())
      return TWideNumber::None;
    return Wide(h.SourceTable, h.SourceColumn);
  }

  bool isWideColumn(const Expr &e) { return wideness(e) != TWideNumber::None; }
  // A wide column whose order, sorts, MAX and MIN are the layer's. A column of whole numbers whose
  // order SQLite's gives is noted for the caller.
  bool isOrderedWideColumn(const Expr &e)
  {
    const TWideNumber w = wideness(e);
    if (w == TWideNumber::Whole) {
      const TColumnHint h = typeOf(Types, e, *Scope);
      const std::pair<QString, QString> column{h.SourceTable, h.SourceColumn};
      if (std::find(OrderedWhole.begin(), OrderedWhole.end(), column) == OrderedWhole.end())
        OrderedWhole.push_back(column);
    }
    return w == TWideNumber::Any;
  }

  static bool isBigLiteral(const Expr &e)
  {
    if (e.Kind != EK::Number)
      return false;
    const std::optional<TDecimalNumber> n = TDecimalNumber::Parse(e.Text);
    return n && !n->IsNative();
  }

  // A bound on the magnitude of what `e` gives where that is a number SQLite holds natively (never
  // a value beyond a double, which SQLite holds as a text); none where the text does not fix one: a
  // number variable, a text, a subquery, a sequence, a column of NUMBER with more than 18 digits or
  // one the dictionary does not name.
  // A whole number of the text and the remainder of a column's native number by one (MOD(ID,
  // 10000) = 0): the remainder is exact, whole exactly when Oracle's is, and SQLite compares them
  // as Oracle does.
  bool wholeAndRemainder(const Expr &literal, const Expr &computed)
  {
    const auto whole = [](const Expr &e) {
      const Expr *inner = &e;
      while (inner->Kind == EK::Paren)
        inner = inner->Args[0].get();
      if (inner->Kind != EK::Number)
        return false;
      const std::optional<TDecimalNumber> n = TDecimalNumber::Parse(inner->Text);
      return n && n->IsNative() && n->ToReal() == std::trunc(n->ToReal());
    };
    if (computed.Kind != EK::Func || computed.Text != QLatin1String("MOD") || computed.Args.size() != 2 ||
        !whole(literal) || !whole(*computed.Args[1]) || !isColumnRef(*computed.Args[0]) ||
        !nativeBound(*computed.Args[0]) || !Scope || !Types)
      return false;
    const TColumnHint h = typeOf(Types, *computed.Args[0], *Scope);
    return h.Type != TOracleType::Date &&
           (h.Type != TOracleType::Unknown || h.SourceTable.isEmpty() ||
            Types(h.SourceTable, h.SourceColumn) != TOracleType::Date);
  }

  std::optional<double> nativeBound(const Expr &e)
  {
    constexpr double dateBound = 1e7; // a Julian day, or the days between two
    const auto largest = [this](const Expr &f, size_t first, size_t step) -> std::optional<double> {
      double bound = 0;
      for (size_t i = first; i < f.Args.size(); i += step) {
        const std::optional<double> b = nativeBound(*f.Args[i]);
        if (!b)
          return std::nullopt;
        bound = std::max(bound, *b);
      }
      return bound;
    };
    switch (e.Kind) {
    case EK::Null:
      return 0.0;
    case EK::Number: {
      const std::optional<TDecimalNumber> n = TDecimalNumber::Parse(e.Text);
      if (!n || !n->IsNative())
        return std::nullopt;
      return std::fabs(n->ToReal());
    }
    case EK::Rownum:
      return 1e15;
    case EK::Sysdate:
      return dateBound;
    case EK::Bind:
      return bindType(e.Text) == TOracleType::Date ? std::optional<double>(dateBound) : std::nullopt;
    case EK::Column: {
      if (!Scope || !Types || !Wide)
        return std::nullopt;
      // A column of an inline view is bound as its item is.
      if (const std::optional<std::pair<const Expr *, const Select *>> item = derivedItem(e)) {
        if (!item->first)
          return std::nullopt;
        TScope inner(*this, *item->second);
        return nativeBound(*item->first);
      }
      const TColumnHint h = typeOf(Types, e, *Scope);
      if (h.Type == TOracleType::Date)
        return dateBound;
      if (h.Type != TOracleType::Unknown || h.SourceTable.isEmpty())
        return std::nullopt;
      const TOracleType type = Types(h.SourceTable, h.SourceColumn);
      if (type == TOracleType::Date)
        return dateBound;
      if (type == TOracleType::Number && Wide(h.SourceTable, h.SourceColumn) == TWideNumber::None)
        return 1e18;
      return std::nullopt;
    }
    case EK::Paren:
      return nativeBound(*e.Args[0]);
    case EK::Unary:
      return e.Text == QLatin1String("NOT") ? std::nullopt : nativeBound(*e.Args[0]);
    case EK::Binary: {
      if (e.Text != "+" && e.Text != "-" && e.Text != "*")
        return std::nullopt;
      const std::optional<double> left = nativeBound(*e.Args[0]);
      const std::optional<double> right = nativeBound(*e.Args[1]);
      if (!left || !right)
        return std::nullopt;
      return e.Text == "*" ? *left * *right : *left + *right;
    }
    case EK::Func:
      if (e.Text == QLatin1String("COUNT"))
        return 1e15;
      if (e.Text == QLatin1String("SIGN"))
        return 1.0;
      if (e.Text == QLatin1String("TO_DATE"))
        return dateBound;
      if (e.Text == QLatin1String("NVL") || e.Text == QLatin1String("MAX") || e.Text == QLatin1String("MIN"))
        return largest(e, 0, 1);
      if (e.Text == QLatin1String("MOD"))
        return largest(e, 0, 2);
      if (e.Text == QLatin1String("DECODE")) {
        // The results, and the default when there is one.
        const std::optional<double> results = largest(e, 2, 2);
        const std::optional<double> fallback = e.Args.size() % 2 == 0 ? nativeBound(*e.Args.back()) : 0.0;
        if (!results || !fallback)
          return std::nullopt;
        return std::max(*results, *fallback);
      }
      if (e.Text == QLatin1String("TRUNC") || e.Text == QLatin1String("ROUND")) {
        // Rounding to tens or more at most doubles a value it does not make 0.
        const std::optional<double> value = nativeBound(*e.Args[0]);
        return value ? std::optional<double>(*value * 2 + 1) : std::nullopt;
      }
      return std::nullopt;
    default:
      return std::nullopt;
    }
  }

  // For a column of an inline view of the current FROM list: the view's item of that name and the
  // select it belongs to (no item where the view is a union or passes a table's columns through
  // `*`, which the column's hint follows).
  std::optional<std::pair<const Expr *, const Select *>> derivedItem(const Expr &column)
  {
    const TableRef *owner = ownerOf(column, *Scope);
    if (!owner || !owner->Derived)
      return std::nullopt;
    if (owner->Sub->Members.size() != 1)
      return std::pair<const Expr *, const Select *>{nullptr, nullptr};
    const Select &inner = owner->Sub->Members.front();
    const QString name = upper(column.Parts.back());
    for (const SelectItem &item : inner.Items)
      if (outputName(item) == name)
        return std::pair<const Expr *, const Select *>{item.Value.get(), &inner};
    return std::nullopt;
  }

  // Whether SQLite's own + and - give Oracle's m + n and m - n: on two native numbers whose whole
  // sum stays within 64 bits (beyond, SQLite's answer is a double; a value beyond a double it reads
  // as 0).
  bool nativeSum(const Expr &m, const Expr *n)
  {
    constexpr double wholeLimit = 9e18;
    const std::optional<double> a = nativeBound(m);
    const std::optional<double> b = n ? nativeBound(*n) : 0.0;
    return a && b && *a + *b < wholeLimit;
  }

  // A wide column compared with a value. Equal values have one stored form, so = and <> are SQLite's
  // (a text bind converted as Oracle converts it). An order compares the column's native values
  // with the nearest native bound and its big values (texts) by their stored form, each part a
  // range an index on the column serves.
  std::optional<QString> wideComparison(const Expr &left, const QString &op, const Expr &right)
  {
    const bool leftWide = isWideColumn(left);
    if (!leftWide && !isWideColumn(right))
      return std::nullopt;
    const Expr &column = leftWide ? left : right;
    const Expr &value = leftWide ? right : left;
    const bool order = (op == QLatin1String("<") || op == QLatin1String("<=") || op == QLatin1String(">") ||
                        op == QLatin1String(">=")) &&
                       (isOrderedWideColumn(left) || isOrderedWideColumn(right));
    if (isColumnRef(value)) {
      if (!order)
        return std::nullopt;
      return QStringLiteral("oracle_compare(") + emitExpr(left, 0) + QStringLiteral(", ") +
             emitExpr(right, 0) + QStringLiteral(") ") + op + QStringLiteral(" 0");
    }
    if (!order) {
      const Expr *inner = &value;
      while (inner->Kind == EK::Paren)
        inner = inner->Args[0].get();
      if (inner->Kind != EK::Bind || bindType(inner->Text) != TOracleType::Varchar2)
        return std::nullopt;
      const QString number = QStringLiteral("oracle_to_number(") + emitExpr(value, 0) + QLatin1Char(')');
      return leftWide ? wrap(left, 5) + QLatin1Char(' ') + op + QLatin1Char(' ') + number
                      : number + QLatin1Char(' ') + op + QLatin1Char(' ') + wrap(right, 5);
    }
    // The column on the left: x < c is c > x.
    QString columnOp = op;
    if (!leftWide)
      columnOp = op == QLatin1String("<")    ? QStringLiteral(">")
                 : op == QLatin1String("<=") ? QStringLiteral(">=")
                 : op == QLatin1String(">")  ? QStringLiteral("<")
                                             : QStringLiteral("<=");
    const QString c = wrap(column, 5);
    const QString x = emitExpr(value, 0);
    const QString key = QStringLiteral("oracle_number_key(") + x + QLatin1Char(')');
    const bool strict = columnOp.size() == 1;
    // c < x: the natives below the least native at least x; c <= x: those up to the greatest at most x.
    const QString bound = (columnOp.startsWith(u'<') == strict ? QStringLiteral("oracle_number_at_least(")
                                                               : QStringLiteral("oracle_number_at_most(")) +
                          x + QLatin1Char(')');
    if (columnOp.startsWith(u'<'))
      return QStringLiteral("(%1 %2 %3 OR (%1 >= '' AND %1 %2 %4))").arg(c, columnOp, bound, key);
    return QStringLiteral("((%1 %2 %3 AND %1 < '') OR %1 %2 %4)").arg(c, columnOp, bound, key);
  }

  // ---- types, where the dictionary and the binds tell them

  // The type of a value: from the text, the dictionary or the bind's variable (a bind consulted
  // is noted: the translation depends on its type).
  TOracleType resolvedType(const Expr &e)
  {
    if (e.Kind == EK::Bind)
      return bindType(e.Text);
    if (e.Kind == EK::Paren)
      return resolvedType(*e.Args[0]);
    if (!Scope)
      return TOracleType::Unknown;
    const TColumnHint h = typeOf(Types, e, *Scope);
    if (h.Type != TOracleType::Unknown)
      return h.Type;
    if (!h.Bind.isEmpty())
      return bindType(h.Bind);
    if (Types && !h.SourceTable.isEmpty() && !h.SourceColumn.isEmpty())
      return Types(h.SourceTable, h.SourceColumn);
    return TOracleType::Unknown;
  }

  TOracleType bindType(const QString &name)
  {
    if (!TypedBinds.contains(name))
      TypedBinds << name;
    return BindTypes ? BindTypes(name) : TOracleType::Unknown;
  }

  // The type of a column of the text (Unknown for anything else).
  TOracleType columnType(const Expr &e) { return isColumnRef(e) ? resolvedType(e) : TOracleType::Unknown; }

  // A value Oracle compares as a number: a number the text makes, or a bind of a number variable.
  bool isNumberValue(const Expr &e)
  {
    const Expr *inner = &e;
    while (inner->Kind == EK::Paren)
      inner = inner->Args[0].get();
    if (inner->Kind == EK::Bind)
      return bindType(inner->Text) == TOracleType::Number;
    return isBareNumber(*inner);
  }

  // A text Oracle converts to a date when it is compared with one: a string or a text bind.
  bool isTextValue(const Expr &e)
  {
    const Expr *inner = &e;
    while (inner->Kind == EK::Paren)
      inner = inner->Args[0].get();
    if (inner->Kind == EK::Bind)
      return bindType(inner->Text) == TOracleType::Varchar2;
    return inner->Kind == EK::String;
  }

  // A character column compared with a number compares as numbers (each row's text converted,
  // ORA-01722 for one that is no number); a DATE column compared with a text reads the text as a
  // date. Empty when Oracle's comparison is SQLite's.
  std::optional<QString> typedComparison(const Expr &left, const QString &op, const Expr &right)
  {
    const Expr *column = isColumnRef(left) ? &left : (isColumnRef(right) ? &right : nullptr);
    if (!column || (isColumnRef(left) && isColumnRef(right)))
      return std::nullopt;
    const Expr &other = column == &left ? right : left;
    const TOracleType type = columnType(*column);
    if (type == TOracleType::Varchar2 && isNumberValue(other))
      return QStringLiteral("oracle_compare(") + emitExpr(left, 0) + QStringLiteral(", ") +
             emitExpr(right, 0) + QStringLiteral(") ") + op + QStringLiteral(" 0");
    if (type == TOracleType::Date && isTextValue(other)) {
      const QString date = QStringLiteral("oracle_text_date(") + emitExpr(other, 0) + QLatin1Char(')');
      return column == &left ? wrap(left, 5) + QLatin1Char(' ') + op + QLatin1Char(' ') + date
                             : date + QLatin1Char(' ') + op + QLatin1Char(' ') + wrap(right, 5);
    }
    return std::nullopt;
  }

  // A value of a list compared with a column (IN, BETWEEN), as the comparison would take it.
  QString listValue(const Expr &column, const Expr &value)
  {
    if (columnType(column) == TOracleType::Date && isTextValue(value))
      return QStringLiteral("oracle_text_date(") + emitExpr(value, 0) + QLatin1Char(')');
    return emitExpr(value, 0);
  }

  // Whether a column compared with these values must compare as numbers.
  bool comparesAsNumbers(const Expr &column, const std::vector<ExprP> &values, size_t from)
  {
    if (!isColumnRef(column) || columnType(column) != TOracleType::Varchar2)
      return false;
    for (size_t i = from; i < values.size(); ++i)
      if (isNumberValue(*values[i]))
        return true;
    return false;
  }

  QString emitExpr(const Expr &e, int minPrecedence)
  {
    if (minPrecedence > 0 && precedenceOf(e) < minPrecedence)
      return QLatin1Char('(') + emitExpr(e, 0) + QLatin1Char(')');
    switch (e.Kind) {
    case EK::Number:
      // SQLite would read a literal beyond a double as the nearest double.
      if (isBigLiteral(e))
        return QStringLiteral("oracle_to_number('") + e.Text + QStringLiteral("')");
      return e.Text;
    case EK::String: {
      QString s = e.Text;
      return QLatin1Char('\'') + s.replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
    }
    case EK::Null:
      return QStringLiteral("NULL");
    case EK::Bind:
      return QLatin1Char(':') + e.Text;
    case EK::Sysdate:
      return QStringLiteral("oracle_sysdate()");
    case EK::NextVal:
      // NEXTVAL draws once per row, however often the row names it.
      if (RowSequences) {
        if (RowSequences->contains(e.Text))
          return QStringLiteral("oracle_currval('") + e.Text + QStringLiteral("')");
        RowSequences->insert(e.Text);
      }
      return QStringLiteral("oracle_nextval('") + e.Text + QStringLiteral("')");
    case EK::Rownum:
      // A running row number (`nvl(max(id), 1) + rownum` in INSERT ... SELECT).
      return QStringLiteral("row_number() OVER ()");
    case EK::Column: {
      if (e.Outer && !AllowOuter)
        fail(e.Pos, QStringLiteral("(+) here"));
      QStringList parts;
      // A three-part name is schema.table.column: the schema goes.
      const size_t first = e.Parts.size() == 3 ? 1 : 0;
      for (size_t i = first; i < e.Parts.size(); ++i)
        parts << emitName(e.Parts[i]);
      return parts.join(u'.');
    }
    case EK::Star:
      fail(e.Pos, QStringLiteral("'*' here"));
    case EK::Paren:
      return QLatin1Char('(') + emitExpr(*e.Args[0], 0) + QLatin1Char(')');
    case EK::Subquery:
      return QLatin1Char('(') + emitQuery(*e.Sub) + QLatin1Char(')');
    case EK::Exists:
      return QStringLiteral("EXISTS (") + emitQuery(*e.Sub) + QLatin1Char(')');
    case EK::Unary:
      if (e.Text == QLatin1String("NOT"))
        return QStringLiteral("NOT ") + wrap(*e.Args[0], 3);
      if (e.Text == QLatin1String("-") && !nativeSum(*e.Args[0], nullptr))
        return QStringLiteral("oracle_subtract(0, ") + emitExpr(*e.Args[0], 0) + QLatin1Char(')');
      return e.Text + wrap(*e.Args[0], 8);
    case EK::Concat: {
      // A date joined to a text is written in the default date format.
      QStringList args;
      for (const ExprP &a : e.Args)
        args << (a->Kind != EK::String && a->Kind != EK::Null && resolvedType(*a) == TOracleType::Date
                     ? QStringLiteral("oracle_date_text(") + emitExpr(*a, 0) + QLatin1Char(')')
                     : emitExpr(*a, 0));
      return QStringLiteral("oracle_concat(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case EK::IsNull:
      return wrap(*e.Args[0], 5) + (e.Negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    case EK::Between:
      if (isOrderedWideColumn(*e.Args[0]))
        return (e.Negated ? QStringLiteral("NOT (") : QStringLiteral("(")) +
               *wideComparison(*e.Args[0], QStringLiteral(">="), *e.Args[1]) + QStringLiteral(" AND ") +
               *wideComparison(*e.Args[0], QStringLiteral("<="), *e.Args[2]) + QLatin1Char(')');
      if (!isColumnRef(*e.Args[0]) || comparesAsNumbers(*e.Args[0], e.Args, 1)) {
        // A computed value: Oracle's conversions, as for the comparisons.
        const QString value = emitExpr(*e.Args[0], 0);
        return (e.Negated ? QStringLiteral("NOT (oracle_compare(") : QStringLiteral("(oracle_compare(")) +
               value + QStringLiteral(", ") + emitExpr(*e.Args[1], 0) +
               QStringLiteral(") >= 0 AND oracle_compare(") + value + QStringLiteral(", ") +
               emitExpr(*e.Args[2], 0) + QStringLiteral(") <= 0)");
      }
      return wrap(*e.Args[0], 5) +
             (e.Negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
             listValue(*e.Args[0], *e.Args[1]) + QStringLiteral(" AND ") + listValue(*e.Args[0], *e.Args[2]);
    case EK::In: {
      if (!e.Sub && (!isColumnRef(*e.Args[0]) || comparesAsNumbers(*e.Args[0], e.Args, 1))) {
        // A computed value against a list: Oracle's conversions, as for the comparisons.
        const QString value = emitExpr(*e.Args[0], 0);
        QStringList terms;
        for (size_t i = 1; i < e.Args.size(); ++i)
          terms << QStringLiteral("oracle_compare(") + value + QStringLiteral(", ") +
                       emitExpr(*e.Args[i], 0) + QStringLiteral(") = 0");
        return (e.Negated ? QStringLiteral("NOT (") : QStringLiteral("(")) +
               terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
      }
      QString out = wrap(*e.Args[0], 5) + (e.Negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
      if (e.Sub) {
        out += emitQuery(*e.Sub);
      } else {
        QStringList values;
        for (size_t i = 1; i < e.Args.size(); ++i)
          values << listValue(*e.Args[0], *e.Args[i]);
        out += values.join(QStringLiteral(", "));
      }
      return out + QLatin1Char(')');
    }
    case EK::Binary: {
      const int prec = precedenceOf(e);
      if (prec == 4) {
        if (const std::optional<QString> typed = typedComparison(*e.Args[0], e.Text, *e.Args[1]))
          return *typed;
        if (const std::optional<QString> wide = wideComparison(*e.Args[0], e.Text, *e.Args[1]))
          return *wide;
        // Between two columns, or a column and a value, SQLite's column affinity converts as
        // Oracle does (a text bind against a NUMBER column). Between two computed values it
        // would compare a number with a text as unequal: Oracle's conversion is done by a
        // function then.
        if (!isColumnRef(*e.Args[0]) && !isColumnRef(*e.Args[1]) &&
            !wholeAndRemainder(*e.Args[0], *e.Args[1]) && !wholeAndRemainder(*e.Args[1], *e.Args[0]))
          return QStringLiteral("oracle_compare(") + emitExpr(*e.Args[0], 0) + QStringLiteral(", ") +
                 emitExpr(*e.Args[1], 0) + QStringLiteral(") ") + e.Text + QStringLiteral(" 0");
        return comparand(*e.Args[0], *e.Args[1]) + QLatin1Char(' ') + e.Text + QLatin1Char(' ') +
               comparand(*e.Args[1], *e.Args[0]);
      }
      if (e.Text == "+" || e.Text == "-") {
        // DATE +/- a number is a date on a whole second; DATE - DATE is days, exact to the second.
        // A text operand (a concatenation: || binds as + and -) is converted to a number, as
        // Oracle does, ORA-01722 when it is none.
        const auto operand = [this](const Expr &a, int minPrecedence) {
          if (Scope && typeOf(Types, a, *Scope).Type == TOracleType::Varchar2)
            return QStringLiteral("oracle_to_number(") + emitExpr(a, 0) + QLatin1Char(')');
          return wrap(a, minPrecedence);
        };
        // Each operand is emitted once: a second NEXTVAL of the row would read the first.
        const TOracleType left = dateOperandType(*e.Args[0]);
        const TOracleType right = dateOperandType(*e.Args[1]);
        const bool dated = left == TOracleType::Date || right == TOracleType::Date;
        if (!dated && !nativeSum(*e.Args[0], e.Args[1].get())) {
          const QString first = operand(*e.Args[0], 0);
          return (e.Text == "+" ? QStringLiteral("oracle_add(") : QStringLiteral("oracle_subtract(")) +
                 first + QStringLiteral(", ") + operand(*e.Args[1], 0) + QLatin1Char(')');
        }
        const QString first = operand(*e.Args[0], prec);
        const QString plain =
            first + QLatin1Char(' ') + e.Text + QLatin1Char(' ') + operand(*e.Args[1], prec + 1);
        if (e.Text == "-" && left == TOracleType::Date && right == TOracleType::Date)
          return QStringLiteral("oracle_days(") + plain + QLatin1Char(')');
        if ((left == TOracleType::Date && right != TOracleType::Date) ||
            (e.Text == "+" && right == TOracleType::Date && left != TOracleType::Date))
          return QStringLiteral("oracle_date_round(") + plain + QLatin1Char(')');
        return plain;
      }
      if (e.Text == "/")
        // SQLite divides two integers as integers; Oracle's NUMBER does not.
        return QStringLiteral("oracle_divide(") + emitExpr(*e.Args[0], 0) + QStringLiteral(", ") +
               emitExpr(*e.Args[1], 0) + QLatin1Char(')');
      if (e.Text == "*")
        // A decimal product is NUMBER's: (d2 - d1) * 24 is exactly 1 for dates an hour apart.
        return QStringLiteral("oracle_multiply(") + emitExpr(*e.Args[0], 0) + QStringLiteral(", ") +
               emitExpr(*e.Args[1], 0) + QLatin1Char(')');
      return wrap(*e.Args[0], prec) + QLatin1Char(' ') + e.Text + QLatin1Char(' ') +
             wrap(*e.Args[1], prec + 1);
    }
    case EK::Func:
      return emitFunction(e);
    case EK::Like: {
      // SQLite's LIKE ignores the case of ASCII letters; Oracle's does not.
      QStringList args;
      for (const ExprP &a : e.Args)
        args << emitExpr(*a, 0);
      return (e.Negated ? QStringLiteral("NOT oracle_like(") : QStringLiteral("oracle_like(")) +
             args.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    }
    fail(e.Pos, QStringLiteral("expression"));
  }

  QString emitFunction(const Expr &e)
  {
    const auto rule = functionRules().find(e.Text);
    if (rule == functionRules().end())
      fail(e.Pos, QStringLiteral("function %1 is not translated").arg(e.Text));
    const FunctionRule &r = rule->second;
    const int argc = e.StarArg ? 1 : int(e.Args.size());
    if (argc < r.MinArgs || (r.MaxArgs >= 0 && argc > r.MaxArgs))
      fail(e.Pos, QStringLiteral("wrong number of arguments to %1").arg(e.Text));
    if (e.StarArg && e.Text != QLatin1String("COUNT"))
      fail(e.Pos, QStringLiteral("'*' as an argument of %1").arg(e.Text));
    if (e.DistinctArg && !isAggregateName(e.Text))
      fail(e.Pos, QStringLiteral("DISTINCT in %1").arg(e.Text));
    QString name = QString::fromLatin1(r.Sqlite);
    if (e.Text == QLatin1String("DECODE")) {
      // DECODE answers in the type of its first result on every row.
      const TOracleType first =
          e.Args[2]->Kind == EK::Null ? TOracleType::Varchar2 : resolvedType(*e.Args[2]);
      if (first == TOracleType::Number || first == TOracleType::Date)
        name = QStringLiteral("oracle_decode_number");
      else if (first == TOracleType::Varchar2)
        name = QStringLiteral("oracle_decode_text");
    }
    if (e.Text == QLatin1String("TRUNC") || e.Text == QLatin1String("ROUND")) {
      // Of a date, to the unit of the format model (a day without one); of a number, to digits.
      if (isDateArgument(e))
        name = e.Text == QLatin1String("TRUNC") ? QStringLiteral("oracle_trunc_date")
                                                : QStringLiteral("oracle_round_date");
    }
    if (e.Text == QLatin1String("TO_CHAR") && resolvedType(*e.Args[0]) == TOracleType::Date)
      name = QStringLiteral("oracle_date_text");
    // SQLite's own would take a value beyond a double as above every number.
    if ((e.Text == QLatin1String("MAX") || e.Text == QLatin1String("MIN")) && e.Args.size() == 1 &&
        isOrderedWideColumn(*e.Args[0]))
      name = e.Text == QLatin1String("MAX") ? QStringLiteral("oracle_number_max")
                                            : QStringLiteral("oracle_number_min");
    if (e.StarArg)
      return name + QStringLiteral("(*)");
    QStringList args;
    for (const ExprP &a : e.Args)
      args << emitExpr(*a, 0);
    return name + QLatin1Char('(') + (e.DistinctArg ? QStringLiteral("DISTINCT ") : QString()) +
           args.join(QStringLiteral(", ")) + QLatin1Char(')');
  }

public:
  QString Source;

private:
  bool AllowOuter = false; // while emitting the ON condition of a (+) join
  int FreshAliases = 0;    // the aliases made for tables of a subquery (keyedExists)

  // Whether TRUNC or ROUND works on a date: with a date format model, or for a date the text, the
  // dictionary or the bind's variable makes. The text must say which.
  bool isDateArgument(const Expr &e)
  {
    if (e.Args.size() == 2 && e.Args[1]->Kind == EK::String)
      return true;
    const Expr &value = *e.Args[0];
    const TOracleType type = resolvedType(value);
    if (type == TOracleType::Date)
      return true;
    if (type == TOracleType::Number || e.Args.size() == 2)
      return false;
    if (containsKind(value, EK::Sysdate) || (value.Kind == EK::Func && value.Text == "TO_DATE"))
      return true;
    if (!isBareNumber(value) || mayBeDate(value))
      fail(e.Pos, QStringLiteral("%1 of a value that may be a date").arg(e.Text));
    return false;
  }

  // The type of an operand of + or -: a bind's is its variable's, and a sum or difference has the
  // type its operands give it, so that :A - :B and (:A + 1) - :B of DATE variables are days, as
  // they are of DATE columns.
  TOracleType dateOperandType(const Expr &e)
  {
    const Expr *inner = &e;
    while (inner->Kind == EK::Paren)
      inner = inner->Args[0].get();
    if (inner->Kind == EK::Binary && (inner->Text == "+" || inner->Text == "-")) {
      const TOracleType left = dateOperandType(*inner->Args[0]);
      const TOracleType right = dateOperandType(*inner->Args[1]);
      if (left == TOracleType::Date && right == TOracleType::Date)
        return inner->Text == "-" ? TOracleType::Number : TOracleType::Unknown;
      if (left == TOracleType::Date || (right == TOracleType::Date && inner->Text == "+"))
        return TOracleType::Date;
    }
    return resolvedType(e);
  }

  // The select whose FROM list names the columns being emitted.
  struct TScope {
    TScope(Emitter &emitter, const Select &select) : Owner(emitter), Saved(emitter.Scope)
    {
      emitter.Scope = &select;
    }
    TScope(Emitter &emitter, const TableRef &target) : Owner(emitter), Saved(emitter.Scope)
    {
      Target.From.push_back(FromGroup{target, {}});
      emitter.Scope = &Target;
    }
    ~TScope() { Owner.Scope = Saved; }
    TScope(const TScope &) = delete;
    TScope &operator=(const TScope &) = delete;
    Emitter &Owner;
    const Select *Saved;
    Select Target;
  };
  // The sequences a row (a select list, VALUES, SET) has drawn from.
  struct TRowSequences {
    explicit TRowSequences(Emitter &emitter) : Owner(emitter), Saved(emitter.RowSequences)
    {
      emitter.RowSequences = &Drawn;
    }
    ~TRowSequences() { Owner.RowSequences = Saved; }
    TRowSequences(const TRowSequences &) = delete;
    TRowSequences &operator=(const TRowSequences &) = delete;
    Emitter &Owner;
    QSet<QString> *Saved;
    QSet<QString> Drawn;
  };

  TColumnTypes Types;
  TBindTypes BindTypes;
  TWideColumns Wide;
  TStoredColumns Stored;
  const Select *Scope = nullptr;
  QSet<QString> *RowSequences = nullptr;
  QStringList TypedBinds;
  std::vector<std::pair<QString, QString>> OrderedWhole;
};

} // namespace

TColumnHint TTranslation::HintForColumn(int index, int columnCount) const
{
  int stars = 0;
  for (const TColumnHint &h : Columns)
    stars += h.Star ? 1 : 0;
  if (stars == 0)
    return index >= 0 && index < int(Columns.size()) ? Columns[index] : TColumnHint();
  if (stars > 1)
    return TColumnHint();
  // One `*`: the items before it map one to one, those after it from the end.
  const int starAt =
      int(std::find_if(Columns.begin(), Columns.end(), [](const TColumnHint &h) { return h.Star; }) -
          Columns.begin());
  const int after = int(Columns.size()) - starAt - 1;
  if (index < starAt)
    return Columns[index];
  if (index >= columnCount - after && index < columnCount)
    return Columns[starAt + 1 + (index - (columnCount - after))];
  return TColumnHint();
}

TTranslation TranslateOracleSql(const QString &oracleSql, const TColumnTypes &types,
                                const TBindTypes &bindTypes, const TWideColumns &wide,
                                const TStoredColumns &stored)
{
  Emitter emitter;
  emitter.Source = oracleSql;
  return emitter.translate(oracleSql, types, bindTypes, wide, stored);
}

} // namespace oracle::dialect
