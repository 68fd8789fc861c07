#include "platform/oracle/internal/Statement.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/dialect/DialectError.h"
#include "platform/oracle/dialect/Tokenizer.h"
#include "platform/oracle/dialect/Translator.h"

#include <atomic>
#include <cstring>

namespace oracle {

namespace {

// What a statement writes, as SQLite's authorizer reports it while preparing it (the statements of
// triggers included).
struct TWrites {
  TConnection *connection = nullptr;
  bool checkedAfterStatement = false;
  QString updatedTable; // the table the statement itself updates
  QStringList keysAtEnd;
  QSet<QString> inserted, deleted; // tables with unique indexes of keys
};

bool isValueTrigger(const char *trigger)
{
  // The layer's triggers that round numbers and pad CHAR values change no key and refer to no row.
  if (!trigger)
    return false;
  const size_t length = std::strlen(trigger);
  return length > 3 &&
         (std::strcmp(trigger + length - 3, "$NI") == 0 || std::strcmp(trigger + length - 3, "$NU") == 0);
}

int authorizer(void *data, int action, const char *first, const char *second, const char *,
               const char *trigger)
{
  auto *writes = static_cast<TWrites *>(data);
  if (!first || isValueTrigger(trigger))
    return SQLITE_OK;
  if (action == SQLITE_UPDATE) {
    const QString table = QString::fromUtf8(first);
    if (!trigger && writes->updatedTable.isEmpty())
      writes->updatedTable = table.toUpper();
    if (second) {
      const QString column = QString::fromUtf8(second);
      if (writes->connection->ChecksUpdateAfterStatement(table, column))
        writes->checkedAfterStatement = true;
      writes->keysAtEnd << writes->connection->NativeKeys(table, column);
    }
  } else if (action == SQLITE_INSERT || action == SQLITE_DELETE) {
    const QString table = QString::fromUtf8(first);
    if (writes->connection->ChecksWriteAfterStatement(table))
      writes->checkedAfterStatement = true;
    // A row inserted stays to the end of the statement, unless the statement deletes too.
    if (!writes->connection->NativeKeys(table).isEmpty()) {
      (action == SQLITE_INSERT ? writes->inserted : writes->deleted).insert(table.toUpper());
      if (writes->inserted.contains(table.toUpper()) && writes->deleted.contains(table.toUpper()))
        writes->keysAtEnd << writes->connection->NativeKeys(table);
    }
  }
  return SQLITE_OK;
}

std::optional<TOracleType> typeOfHint(dialect::TOracleType type)
{
  switch (type) {
  case dialect::TOracleType::Date:
    return TOracleType::Date;
  case dialect::TOracleType::Number:
    return TOracleType::Float;
  case dialect::TOracleType::Varchar2:
    return TOracleType::String;
  case dialect::TOracleType::Unknown:
    break;
  }
  return std::nullopt;
}

// Cuts "RETURNING column INTO :bind" off the end of an INSERT and notes what it names; the rest
// is translated as any statement.
QString cutReturning(const QString &sql, TPreparedStatement &prepared)
{
  if (!sql.contains(QLatin1String("returning"), Qt::CaseInsensitive))
    return sql;
  std::vector<dialect::TToken> tokens;
  try {
    tokens = dialect::Tokenize(sql);
  } catch (const dialect::EDialectError &) {
    return sql; // the translator reports it
  }
  size_t n = tokens.size() - 1; // without the end token
  if (n > 0 && tokens[n - 1].Is(";"))
    --n;
  if (n < 8 || !tokens[0].Is("INSERT") || !tokens[1].Is("INTO") || !tokens[n - 4].Is("RETURNING") ||
      tokens[n - 3].Kind != dialect::TTokenKind::Word || !tokens[n - 2].Is("INTO") ||
      tokens[n - 1].Kind != dialect::TTokenKind::Bind)
    return sql;
  size_t table = 2;
  if (tokens[3].Is("."))
    table = 4;
  prepared.returningTable = tokens[table].Text.toUpper();
  prepared.returningColumn = tokens[n - 3].Text.toUpper();
  prepared.returningBind = tokens[n - 1].Text.toUpper();
  return sql.left(tokens[n - 4].Position);
}

// The translation of `text`; with `exactOrder`, every column of whole numbers that may hold a value
// beyond 64 bits is ordered by the layer (see dialect::TWideNumber).
dialect::TTranslation translateAnew(TConnection &connection, const QString &text, const TBindTypes &bindTypes,
                                    bool exactOrder)
{
  try {
    return dialect::TranslateOracleSql(
        text,
        [&connection](const QString &table, const QString &column) {
          const std::optional<TColumnInfo> info = connection.Column(table, column);
          if (!info)
            return dialect::TOracleType::Unknown;
          switch (info->fieldType()) {
          case TOracleType::Date:
            return dialect::TOracleType::Date;
          case TOracleType::Integer:
          case TOracleType::Float:
            return dialect::TOracleType::Number;
          default:
            return dialect::TOracleType::Varchar2;
          }
        },
        [&bindTypes](const QString &bind) {
          const std::optional<TOracleType> type = bindTypes ? bindTypes(bind) : std::nullopt;
          if (!type)
            return dialect::TOracleType::Unknown;
          switch (*type) {
          case TOracleType::Date:
            return dialect::TOracleType::Date;
          case TOracleType::Integer:
          case TOracleType::Float:
            return dialect::TOracleType::Number;
          default:
            return dialect::TOracleType::Varchar2;
          }
        },
        [&connection, exactOrder](const QString &table, const QString &column) {
          const std::optional<TColumnInfo> info = connection.Column(table, column);
          if (!info || info->dataType != QLatin1String("NUMBER") ||
              (info->precision >= 0 && info->precision <= (info->scale == 0 ? 18 : 15)))
            return dialect::TWideNumber::None;
          return info->scale == 0 && !exactOrder ? dialect::TWideNumber::Whole : dialect::TWideNumber::Any;
        },
        [&connection](const QString &table) { return connection.StoredColumns(table); });
  } catch (const dialect::EDialectError &error) {
    if (error.ErrorCode() != 900)
      throw EOracleError(error.ErrorCode(), ErrorText(error.ErrorCode(), error.Detail()), error.Position());
    throw EOracleError(
        900, ErrorText(900, QStringLiteral("%1 at offset %2").arg(error.Detail()).arg(error.Position())),
        error.Position());
  }
}

// The same, made once per connection for the kinds of the binds the translation depends on.
dialect::TTranslation translate(TConnection &connection, const QString &text, const TBindTypes &bindTypes,
                                bool exactOrder)
{
  const auto kindsOf = [&bindTypes](const QStringList &binds) { return BindKinds(binds, bindTypes); };
  if (const dialect::TTranslation *kept = connection.Translated(text, exactOrder, kindsOf))
    return *kept;
  dialect::TTranslation translation = translateAnew(connection, text, bindTypes, exactOrder);
  connection.KeepTranslation(text, exactOrder, {kindsOf(translation.TypedBinds), translation});
  return translation;
}

// The translator writes every bind as ":NAME" upper-cased, so SQLite gives each name one
// parameter, however often and in whatever case the text uses it.
QStringList parameterNames(sqlite3_stmt *statement)
{
  QStringList names;
  const int parameters = sqlite3_bind_parameter_count(statement);
  for (int i = 1; i <= parameters; ++i)
    names << QString::fromUtf8(sqlite3_bind_parameter_name(statement, i)).mid(1);
  return names;
}

std::atomic<quint64> lastStatementId{0};

// The database's version as this connection last read it, with the rows it has changed itself: the
// same pair means the same data.
std::pair<unsigned, sqlite3_int64> dataVersion(sqlite3 *db)
{
  unsigned version = 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
  return {version, sqlite3_total_changes64(db)};
}

// Whether one of the statement's columns of whole numbers holds a value beyond 64 bits (stored as a
// text) now, asked again only once the database has changed.
bool holdsBigWhole(TConnection &connection, TPreparedStatement &prepared)
{
  sqlite3 *db = connection.Handle();
  if (dataVersion(db) == prepared.probedVersion)
    return prepared.probedBig;
  if (prepared.orderProbes.empty())
    for (const auto &[table, column] : prepared.orderedWhole) {
      const QString sql = QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" >= '' LIMIT 1").arg(table, column);
      const QByteArray utf8 = sql.toUtf8();
      sqlite3_stmt *probe = nullptr;
      const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                        &probe, nullptr);
      if (rc != SQLITE_OK) {
        sqlite3_finalize(probe);
        throw connection.ErrorFromSqlite(rc);
      }
      prepared.orderProbes.emplace_back(probe);
    }
  bool big = false;
  for (const TStatementPtr &probe : prepared.orderProbes) {
    const int rc = sqlite3_step(probe.get());
    sqlite3_reset(probe.get());
    if (rc == SQLITE_ROW)
      big = true;
    else if (rc != SQLITE_DONE)
      throw connection.ErrorFromSqlite(rc);
  }
  // The probes read the database as it is now.
  prepared.probedVersion = dataVersion(db);
  prepared.probedBig = big;
  return big;
}

} // namespace

void ChooseOrder(TConnection &connection, TPreparedStatement &prepared, const TBindTypes &bindTypes)
{
  if (prepared.orderedWhole.empty() || holdsBigWhole(connection, prepared) == prepared.exactOrder)
    return;
  if (!prepared.otherOrder) {
    auto other = std::make_unique<TPreparedStatement::TOrderVariant>();
    other->sqliteSql = translate(connection, prepared.translatedText, bindTypes, true).Sql;
    const QByteArray utf8 = other->sqliteSql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v3(connection.Handle(), utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    other->statement.reset(statement);
    if (rc != SQLITE_OK)
      throw connection.ErrorFromSqlite(rc);
    other->bindNames = parameterNames(statement);
    other->id = ++lastStatementId;
    prepared.otherOrder = std::move(other);
  }
  TPreparedStatement::TOrderVariant &other = *prepared.otherOrder;
  std::swap(prepared.sqliteSql, other.sqliteSql);
  std::swap(prepared.bindNames, other.bindNames);
  std::swap(prepared.statement, other.statement);
  std::swap(prepared.id, other.id);
  prepared.exactOrder = !prepared.exactOrder;
}

bool OrderStillOracles(TConnection &connection, TPreparedStatement &prepared)
{
  if (prepared.orderedWhole.empty() || dataVersion(connection.Handle()) == prepared.probedVersion)
    return true;
  return holdsBigWhole(connection, prepared) == prepared.exactOrder;
}

QString BindKinds(const QStringList &binds, const TBindTypes &types)
{
  QString kinds;
  for (const QString &bind : binds) {
    const std::optional<TOracleType> type = types ? types(bind) : std::nullopt;
    if (!type)
      kinds += QLatin1Char('U');
    else if (*type == TOracleType::Integer || *type == TOracleType::Float)
      kinds += QLatin1Char('N');
    else if (*type == TOracleType::Date)
      kinds += QLatin1Char('D');
    else
      kinds += QLatin1Char('T');
  }
  return kinds;
}

std::unique_ptr<TPreparedStatement> PrepareStatement(TConnection &connection, const QString &sql,
                                                     const TBindTypes &bindTypes)
{
  auto prepared = std::make_unique<TPreparedStatement>();
  prepared->id = ++lastStatementId;
  const QString text = cutReturning(sql, *prepared);
  const dialect::TTranslation translation = translate(connection, text, bindTypes, false);
  if (!translation.OrderedWhole.empty()) {
    prepared->translatedText = text;
    prepared->orderedWhole = translation.OrderedWhole;
  }
  prepared->sqliteSql = translation.Sql;
  prepared->typedBinds = translation.TypedBinds;
  prepared->bindKinds = BindKinds(translation.TypedBinds, bindTypes);

  sqlite3 *db = connection.Handle();
  TWrites writes;
  writes.connection = &connection;
  sqlite3_set_authorizer(db, authorizer, &writes);
  const QByteArray utf8 = translation.Sql.toUtf8();
  sqlite3_stmt *statement = nullptr;
  const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                    &statement, nullptr);
  sqlite3_set_authorizer(db, nullptr, nullptr);
  prepared->statement.reset(statement);
  if (rc != SQLITE_OK)
    throw connection.ErrorFromSqlite(rc);
  if (!statement)
    throw MakeError(900, QStringLiteral("empty statement"));
  prepared->readOnly = sqlite3_stmt_readonly(statement) != 0;
  prepared->needsStatementSavepoint = writes.checkedAfterStatement;
  prepared->updatedTable = writes.updatedTable;
  writes.keysAtEnd.removeDuplicates();
  prepared->keysAtEnd = writes.keysAtEnd;

  prepared->bindNames = parameterNames(statement);

  const int columns = sqlite3_column_count(statement);
  for (int i = 0; i < columns; ++i) {
    const dialect::TColumnHint hint = translation.HintForColumn(i, columns);
    std::optional<TOracleType> type = typeOfHint(hint.Type);
    QString table = hint.SourceTable;
    QString column = hint.SourceColumn;
    if (!type && table.isEmpty()) {
      // A plain column of a join, or one that a `*` produced: SQLite knows where it comes from.
      const char *origin = sqlite3_column_origin_name(statement, i);
      const char *originTable = sqlite3_column_table_name(statement, i);
      if (origin && originTable) {
        table = QString::fromUtf8(originTable);
        column = QString::fromUtf8(origin);
      }
    }
    if (!type && !table.isEmpty() && !column.isEmpty())
      if (const std::optional<TColumnInfo> info = connection.Column(table, column))
        type = info->fieldType();
    if (!type) {
      // The layer's own tables declare SQLite types.
      const QString declared = QString::fromUtf8(sqlite3_column_decltype(statement, i)).toUpper();
      if (declared == QLatin1String("INTEGER"))
        type = TOracleType::Integer;
      else if (declared == QLatin1String("TEXT"))
        type = TOracleType::String;
    }
    prepared->columnTypes.push_back(type);
    prepared->columnBinds.push_back(hint.Bind);
  }
  for (int i = 0; i < sqlite3_column_count(statement); ++i)
    prepared->fieldNames << QString::fromUtf8(sqlite3_column_name(statement, i)).toUpper();
  return prepared;
}

} // namespace oracle
