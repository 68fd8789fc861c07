#include "platform/oracle/Statement.h"

#include "platform/oracle/SqlTokens.h"

#include <QSet>

namespace oracle {

namespace {

TTranslator &translator()
{
  static TTranslator current = DefaultTranslation;
  return current;
}

int depthChange(const TToken &token)
{
  if (token.is("("))
    return 1;
  if (token.is(")"))
    return -1;
  return 0;
}

// The token ranges [first, last) of the items of the outermost select list; empty when the
// statement is not a query or the list holds a "*".
std::vector<std::pair<size_t, size_t>> selectItems(const std::vector<TToken> &tokens)
{
  std::vector<std::pair<size_t, size_t>> items;
  size_t i = 0;
  while (i < tokens.size() && tokens[i].is("("))
    ++i;
  if (i >= tokens.size() || !tokens[i].is("SELECT"))
    return items;
  ++i;
  if (i < tokens.size() && (tokens[i].is("DISTINCT") || tokens[i].is("UNIQUE") || tokens[i].is("ALL")))
    ++i;
  int depth = 0;
  size_t start = i;
  for (; i < tokens.size(); ++i) {
    depth += depthChange(tokens[i]);
    if (depth < 0)
      break;
    if (depth == 0 && (tokens[i].is(",") || tokens[i].is("FROM"))) {
      items.emplace_back(start, i);
      start = i + 1;
      if (tokens[i].is("FROM"))
        break;
    }
  }
  if (i >= tokens.size() && start < tokens.size())
    items.emplace_back(start, tokens.size());
  for (const auto &[first, last] : items)
    if (last - first == 0 || tokens[last - 1].is("*"))
      return {};
  return items;
}

// An item that is one expression token (or ":name") with an optional alias.
std::optional<size_t> soleExpressionLength(const std::vector<TToken> &tokens, size_t first, size_t last,
                                           size_t length)
{
  const size_t n = last - first;
  if (n == length)
    return length;
  if (n == length + 1 && tokens[last - 1].kind != TTokenKind::Symbol)
    return length;
  if (n == length + 2 && tokens[first + length].is("AS"))
    return length;
  return std::nullopt;
}

int authorizer(void *tables, int action, const char *first, const char *, const char *, const char *)
{
  if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) && first)
    static_cast<QSet<QString> *>(tables)->insert(QString::fromUtf8(first).toUpper());
  return SQLITE_OK;
}

} // namespace

void SetTranslator(TTranslator translatorFunction)
{
  translator() = translatorFunction ? std::move(translatorFunction) : DefaultTranslation;
}

TTranslatedSql Translate(const QString &oracleSql)
{
  return translator()(oracleSql);
}

TTranslatedSql DefaultTranslation(const QString &oracleSql)
{
  const TTokenizeResult tokenized = Tokenize(oracleSql);
  TTranslatedSql result;
  if (tokenized.unterminated) {
    result.sql = oracleSql; // SQLite reports the error
    return result;
  }
  const std::vector<TToken> &tokens = tokenized.tokens;
  // Replacements by token range: [first, last) -> text.
  struct TEdit {
    size_t first, last;
    QString text;
  };
  std::vector<TEdit> edits;
  int depth = 0;
  bool inOrderBy = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TToken &token = tokens[i];
    const bool afterDot = i > 0 && tokens[i - 1].is(".");
    if (token.is("SYSDATE") && !afterDot && !(i + 1 < tokens.size() && tokens[i + 1].is("("))) {
      edits.push_back({i, i + 1, QStringLiteral("oracle_sysdate()")});
    } else if (token.kind == TTokenKind::Word && !afterDot && i + 2 < tokens.size() &&
               tokens[i + 1].is(".")) {
      // [schema.]sequence.NEXTVAL
      size_t last = 0;
      QString name;
      if (tokens[i + 2].is("NEXTVAL")) {
        last = i + 3;
        name = token.name();
      } else if (i + 4 < tokens.size() && tokens[i + 3].is(".") && tokens[i + 4].is("NEXTVAL")) {
        last = i + 5;
        name = tokens[i + 2].name();
      }
      if (last != 0) {
        edits.push_back({i, last, QStringLiteral("oracle_nextval('%1')").arg(name)});
        i = last - 1;
        continue;
      }
    }
    depth += depthChange(token);
    if (depth == 0 && token.is("BY") && i > 0 && tokens[i - 1].is("ORDER"))
      inOrderBy = true;
    // Oracle sorts NULLs as the largest values: last ascending, first descending.
    if (inOrderBy && depth == 0) {
      const bool itemEnd = i + 1 == tokens.size() || tokens[i + 1].is(",");
      if (itemEnd && !token.is("FIRST") && !token.is("LAST"))
        edits.push_back({i + 1, i + 1,
                         token.is("DESC") ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST")});
    }
  }
  QString sql;
  int previousEnd = 0;
  for (const TEdit &edit : edits) {
    const int start = edit.first < tokens.size() ? tokens[edit.first].start : int(oracleSql.size());
    const int cut = edit.first == edit.last ? (edit.first > 0 ? tokens[edit.first - 1].end : 0) : start;
    sql += oracleSql.mid(previousEnd, cut - previousEnd);
    sql += edit.text;
    previousEnd = edit.first == edit.last ? cut : tokens[edit.last - 1].end;
  }
  sql += oracleSql.mid(previousEnd);
  result.sql = sql;

  for (const auto &[first, last] : selectItems(tokens)) {
    const bool isSysdate = tokens[first].is("SYSDATE") && soleExpressionLength(tokens, first, last, 1);
    result.columnTypes.push_back(isSysdate ? std::optional<TOracleType>(TOracleType::Date) : std::nullopt);
  }
  return result;
}

std::unique_ptr<TPreparedStatement> PrepareStatement(TConnection &connection, const QString &sql)
{
  auto prepared = std::make_unique<TPreparedStatement>();
  prepared->translated = Translate(sql);
  const QString &translated = prepared->translated.sql;
  const TTokenizeResult tokenized = Tokenize(translated);
  const std::vector<TToken> &tokens = tokenized.tokens;

  // ":name" and ": name" become numbered parameters; a name that repeats (in any case) shares one.
  QString sqliteSql;
  int previousEnd = 0;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!tokens[i].is(":") ||
        (tokens[i + 1].kind != TTokenKind::Word && tokens[i + 1].kind != TTokenKind::Number))
      continue;
    const QString name = tokens[i + 1].text.toUpper();
    qsizetype index = prepared->bindNames.indexOf(name);
    if (index < 0) {
      prepared->bindNames << name;
      index = prepared->bindNames.size() - 1;
    }
    sqliteSql += translated.mid(previousEnd, tokens[i].start - previousEnd);
    sqliteSql += QStringLiteral("?%1").arg(index + 1);
    previousEnd = tokens[i + 1].end;
    ++i;
  }
  sqliteSql += translated.mid(previousEnd);
  prepared->sqliteSql = sqliteSql;

  for (const auto &[first, last] : selectItems(tokens)) {
    const bool isBind =
        tokens[first].is(":") && first + 1 < last && soleExpressionLength(tokens, first, last, 2);
    prepared->columnBinds.push_back(isBind ? tokens[first + 1].text.toUpper() : QString());
  }

  sqlite3 *db = connection.Handle();
  QSet<QString> writtenTables;
  sqlite3_set_authorizer(db, authorizer, &writtenTables);
  const QByteArray utf8 = sqliteSql.toUtf8();
  sqlite3_stmt *statement = nullptr;
  const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), 0, &statement, nullptr);
  sqlite3_set_authorizer(db, nullptr, nullptr);
  prepared->statement.reset(statement);
  if (rc != SQLITE_OK)
    throw connection.ErrorFromSqlite(rc);
  if (!statement)
    throw MakeError(900, QStringLiteral("empty statement"));
  prepared->readOnly = sqlite3_stmt_readonly(statement) != 0;
  for (const QString &table : writtenTables)
    if (connection.HasCheckedKeys(table))
      prepared->needsStatementSavepoint = true;

  const int columns = sqlite3_column_count(statement);
  for (int i = 0; i < columns; ++i) {
    std::optional<TOracleType> type;
    if (size_t(i) < prepared->translated.columnTypes.size())
      type = prepared->translated.columnTypes[size_t(i)];
    const char *table = sqlite3_column_table_name(statement, i);
    const char *origin = sqlite3_column_origin_name(statement, i);
    if (!type && table && origin) {
      if (const std::optional<TColumnInfo> column =
              connection.Column(QString::fromUtf8(table), QString::fromUtf8(origin)))
        type = column->fieldType();
    }
    if (!type) {
      // The layer's own tables declare SQLite types.
      const QString declared = QString::fromUtf8(sqlite3_column_decltype(statement, i)).toUpper();
      if (declared == QLatin1String("INTEGER"))
        type = TOracleType::Integer;
      else if (declared == QLatin1String("TEXT"))
        type = TOracleType::String;
    }
    prepared->columnTypes.push_back(type);
  }
  return prepared;
}

} // namespace oracle
