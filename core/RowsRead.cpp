/*
 * Keeps a copy of the rows that a set of selects yielded and compares it with what they yield
 * later, before those rows are written or deleted. Comparisons go through storedAsRead, which
 * fetches afresh and takes a predicate saying which rows count. FRead runs parallel to FSelects by
 * position, so the two are matched by index. The selects are set first, then read, then Write
 * compares, writes and, at the commit, makes the rows as written the new copy.
 */
#include "core/RowsRead.h"

#include "core/PendingChecks.h"
#include "core/ReadSet.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/oracle/Session.h"

#include <QPointer>
#include <algorithm>

TRowsRead::TRowsRead(QObject *owner) : QObject(owner) {}

void TRowsRead::SetSelects(std::vector<TSelect> selects)
{
  FSelects = std::move(selects);
  // The copy is matched to the selects by position, so rows of the former selects must go. Until
  // they are read again, storedAsRead answers false for selects without rows.
  FRead.clear();
}

TRowsRead::TRows TRowsRead::storedBy(TOracleSession *session, const TSelect &select)
{
  // These rows are compared here, as narrowly as the save needs them (the rows it writes, less
  // those it deleted itself); the dialog's reads compared at the save leave them out.
  const TReadSet::TNotNoted comparedHere;
  auto query = SessionQuery(session);
  SetStatement(*query, select.Sql);
  for (const TBind &bind : select.Binds)
    bind.Apply(*query);
  query->Execute();
  TRows rows;
  // Upper case because holds and isWithin look their upper-cased column up by exact text. Names
  // are taken even when no row comes back.
  for (int field = 0; field < query->FieldCount(); ++field)
    rows.Columns << query->FieldName(field).toUpper();
  for (; !query->Eof(); query->Next()) {
    QVariantList row;
    for (int field = 0; field < query->FieldCount(); ++field)
      row << query->Field(field);
    rows.Rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TRowsRead::TRows> TRowsRead::stored(TOracleSession *session) const
{
  std::vector<TRows> all;
  for (const TSelect &select : FSelects)
    all.push_back(storedBy(session, select));
  return all;
}

void TRowsRead::Read(TOracleSession *session)
{
  FRead = stored(session);
  FForgotten.clear();
  FPendingDeletes.clear();
}

void TRowsRead::ReadSelects(TOracleSession *session, std::vector<TSelect> selects)
{
  // Read means one entry per select. With no selects yet, 0 equals 0 and the new ones are read at
  // once; after SetSelects with two, 0 differs from 2 and they wait for Read.
  const bool read = FRead.size() == FSelects.size();
  std::vector<size_t> places;
  for (TSelect &select : selects) {
    const auto same = std::find_if(FSelects.begin(), FSelects.end(),
                                   [&](const TSelect &other) { return other.Table == select.Table; });
    places.push_back(size_t(same - FSelects.begin()));
    if (same == FSelects.end())
      FSelects.push_back(std::move(select));
    else
      *same = std::move(select);
  }
  if (!read)
    return;
  // With two selects read, one replaced at 0 and one new at 2, the copy grows to three entries and
  // entry 1 stays as it was.
  FRead.resize(FSelects.size());
  for (size_t place : places)
    FRead[place] = storedBy(session, FSelects[place]);
}

bool TRowsRead::StoredAsRead(TOracleSession *session, const QString &column, const QVariant &value) const
{
  if (!session->InTransaction())
    session->Savepoint(QStringLiteral("ROWS_READ"));
  const std::vector<TKey> key{{column.toUpper(), value}};
  return storedAsRead(
      session, [&](const TRows &rows, const QVariantList &row) { return holds(key, rows, row); }, true);
}

void TRowsRead::ReadAgain(TOracleSession *session, const QString &column, const QVariant &value)
{
  const std::vector<TKey> key{{column.toUpper(), value}};
  for (size_t select = 0; select < FSelects.size() && select < FRead.size(); ++select) {
    TRows now = storedBy(session, FSelects[select]);
    TRows &read = FRead[select];
    // The old rows of the key go first, or they would linger as unmatched. For key 7, read rows 7a
    // and 8a with 7b and 8b stored become 8a and 7b; 8b still counts as a change.
    std::erase_if(read.Rows, [&](const QVariantList &row) { return holds(key, read, row); });
    for (QVariantList &row : now.Rows)
      if (holds(key, now, row))
        read.Rows.push_back(std::move(row));
  }
}

void TRowsRead::Forget(const QString &column, const QVariant &value)
{
  FForgotten.emplace_back(column.toUpper(), value);
}

void TRowsRead::ForgetPending(TOracleSession *session, const QString &column, const QVariant &value)
{
  FPendingDeletes.emplace_back(column.toUpper(), value);
  // The check may run after this object is gone, hence the guarded pointer; it then passes. The
  // keys are taken from the member when it runs, so those added later are compared too.
  SetPendingCheck(session, this, [read = QPointer<TRowsRead>(this), session] {
    if (read && !read->storedAsRead(
                    session,
                    [&](const TRows &rows, const QVariantList &row) { return holds(read->FPendingDeletes, rows, row); },
                    true))
      throw EChangedElsewhere();
  });
}

// One matching key is enough. A select without the column holds no row of the key, so its rows
// drop out of a delete's comparison but stay in a save's.
bool TRowsRead::holds(const std::vector<TKey> &keys, const TRows &rows, const QVariantList &row)
{
  return std::any_of(keys.begin(), keys.end(), [&](const TKey &key) {
    const qsizetype column = rows.Columns.indexOf(key.first);
    return column >= 0 && row.value(column) == key.second;
  });
}

bool TRowsRead::isWithin(const TRows &rows, const QVariantList &row, const TWithin &within)
{
  // A column the select does not name picks no row out.
  return std::all_of(within.begin(), within.end(), [&](const auto &values) {
    const qsizetype column = rows.Columns.indexOf(values.first.toUpper());
    return column < 0 || values.second.contains(row.value(column));
  });
}

bool TRowsRead::sameRows(const TRows &read, const TRows &stored, const TCompared &compared, bool deleting)
{
  if (read.Columns != stored.Columns)
    return false;
  // Order aside: a row may sort elsewhere by a value the dialog wrote.
  std::vector<const QVariantList *> unmatched;
  for (const QVariantList &row : read.Rows)
    if (compared(read, row))
      unmatched.push_back(&row);
  for (const QVariantList &row : stored.Rows) {
    if (!compared(stored, row))
      continue;
    // Each stored row uses up one equal read row, so duplicates count. Read A, A, B against stored
    // A, B leaves one A: a change for a save, none for a delete. Stored A, A, A, B fails at the
    // third A either way.
    const auto found = std::find_if(unmatched.begin(), unmatched.end(),
                                    [&](const QVariantList *other) { return *other == row; });
    if (found == unmatched.end())
      return false; // changed or added elsewhere
    unmatched.erase(found);
  }
  // Else deleted elsewhere: no difference to a delete, which would take them all the same.
  return unmatched.empty() || deleting;
}

bool TRowsRead::storedAsRead(TOracleSession *session, const TCompared &compared, bool deleting) const
{
  const std::vector<TRows> now = stored(session);
  for (size_t select = 0; select < FSelects.size(); ++select)
    if (select >= FRead.size() || !sameRows(FRead[select], now[select], compared, deleting))
      return false;
  return true;
}

bool TRowsRead::ChangedSinceRead(TOracleSession *session, const TWithin &within) const
{
  return !storedAsRead(
      session,
      [&](const TRows &rows, const QVariantList &row) {
        return !holds(FForgotten, rows, row) && isWithin(rows, row, within);
      },
      false);
}

void TRowsRead::Write(TSaveScope &scope, const std::function<void()> &write)
{
  Write(scope, write, {});
}

void TRowsRead::Write(TSaveScope &scope, const std::function<void()> &write, const TWithin &within)
{
  // The write lock first: no other workstation stores between the comparison and the write.
  if (!scope.Session()->InTransaction())
    scope.Session()->Savepoint(QStringLiteral("ROWS_READ"));
  // The rows of the pending deletes were compared before the deletes were replayed.
  if (!storedAsRead(
          scope.Session(),
          [&](const TRows &rows, const QVariantList &row) {
            return !holds(FForgotten, rows, row) && !holds(FPendingDeletes, rows, row) &&
                   isWithin(rows, row, within);
          },
          false))
    throw EChangedElsewhere();
  write();
  // The rows are fetched now, after the write and before the commit, so they include what it
  // stored; the copy takes them over only once the scope commits.
  scope.AfterCommit([this, within, written = stored(scope.Session())]() mutable {
    if (within.empty()) {
      FRead = std::move(written);
      FForgotten.clear();
      FPendingDeletes.clear();
      return;
    }
    // The rows within count as written; the others stay as read.
    for (size_t select = 0; select < FRead.size() && select < written.size(); ++select) {
      TRows &read = FRead[select];
      std::erase_if(read.Rows, [&](const QVariantList &row) { return isWithin(read, row, within); });
      for (QVariantList &row : written[select].Rows)
        if (isWithin(written[select], row, within))
          read.Rows.push_back(std::move(row));
    }
  });
}
