/*
 * Loads and replaces the override notices and fines of one cell, the combination of a library, a
 * patron type and an item class. A kind picks the table, and an unknown kind makes loading return
 * null and saving do nothing. Saving rewrites the whole cell: its rows are deleted and the list's
 * elements inserted. The Save methods run the matching Write method as a committed unit, while a
 * Write method called directly leaves the commit to its caller. Neither calls the duplicate check
 * for notices, so the caller has to run it first.
 */
#include "circulation/CircNoticeManager.h"

#include "circulation/CircNotice.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"

#include <functional>
#include <vector>

namespace {

// The cell's rows of the table: selected in the order given, deleted.
QString cellCondition()
{
  // Starts with a space because it is appended straight to a table name. The placeholders are
  // named as in both insert statements, so bindCell serves the select, the delete and the inserts.
  return QStringLiteral(" where LOCATION_ID = :LocationId and PATRON_TYPE_ID = :PatronTypeId and "
                        "ITEM_CLASS_ID = :ItemClassId");
}

void bindCell(TOracleQuery &query, int locationId, const QString &patronTypeId, int itemClassId)
{
  Bind(query, {{"LocationId", locationId}, {"PatronTypeId", patronTypeId}, {"ItemClassId", itemClassId}});
}

// Deletes the cell's rows of the table and inserts one row per element (each bound by
// `bindElement` on the insert), without committing; errors pass on.
void writeRows(const QString &table, const QString &insert, int count,
               const std::function<void(TOracleQuery &query, int index)> &bindElement, int locationId,
               const QString &patronTypeId, int itemClassId)
{
  auto query = SessionQuery(MainDM->MainSession);
  query->SQL().Add(QStringLiteral("delete from ") + table + cellCondition());
  bindCell(*query, locationId, patronTypeId, itemClassId);
  query->Execute();
  // The same query object runs both statements, so the delete text has to go before the insert
  // text is added.
  query->Clear();
  query->SQL().Add(insert);
  // A count of 0 inserts nothing, so saving an empty list clears the cell. A cell of three rows
  // saved with a list of two ends with two.
  for (int index = 0; index < count; ++index) {
    bindCell(*query, locationId, patronTypeId, itemClassId);
    bindElement(*query, index);
    query->Execute();
  }
}

// `write` as one committed unit; a failure leaves the rows as they were and is shown.
void saveRows(const std::function<void()> &write)
{
  SaveInScope(
      MainDM->MainSession, [&](TSaveScope &) { write(); }, {.Other = DialogText::SaveFailed}, true);
}

QString noticeInsert(const QString &table)
{
  return QStringLiteral("insert into ") + table +
         QStringLiteral(" (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, NOTICE_NUMBER, NOTICE_PERIOD, "
                        "NOTICE_PERIOD_TYPE, COMMUNICATION_PREFERENCE) values (:LocationId, :PatronTypeId, "
                        ":ItemClassId, :NoticeNumber, :NoticePeriod, :PeriodType, :DeliveryType)");
}

QString fineInsert(const QString &table)
{
  return QStringLiteral("insert into ") + table +
         QStringLiteral(
             " (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, Start_PERIOD, End_PERIOD, FINE) values "
             "(:LocationId, :PatronTypeId, :ItemClassId, :StartPeriod, :EndPeriod, :FineValue)");
}

// Copies the list's pointers into a vector so that rows can be reached by index; the elements
// themselves stay shared with the list. The end is taken once, so the list must not change during
// the walk. Positions are compared by Equals because comparing the pointers would only tell
// whether they are the same iterator object.
template <class I> std::vector<std::shared_ptr<I>> elements(const IListPtr &list)
{
  std::vector<std::shared_ptr<I>> items;
  const IIteratorPtr end = list->EndIterator();
  for (IIteratorPtr position = list->BeginIterator(); !position->Equals(end); position = position->Next())
    items.push_back(ItemAs<I>(position));
  return items;
}

} // namespace

// The empty name is the signal for an unknown kind that the callers test before building SQL. A
// table name cannot be a bind variable, so it is joined into the text from these literals.
QString TCircNoticeManager::GetTableName(int kind)
{
  switch (kind) {
  case OverrideKind::Recalled:
    return QStringLiteral("LPI_RECALLED_NOTICE");
  case OverrideKind::NonRecalled:
    return QStringLiteral("LPI_NONRECALLED_NOTICE");
  default:
    return QString();
  }
}

IListPtr TCircNoticeManager::GetNotices(int kind, int locationId, const QString &patronTypeId,
                                        int itemClassId)
{
  const QString table = GetTableName(kind);
  // Null means an unknown kind; a known kind whose cell has no rows gives an empty list.
  if (table.isEmpty())
    return nullptr;
  auto query = SessionQuery(MainDM->MainSession);
  query->SQL().Add(QStringLiteral("select NOTICE_NUMBER, NOTICE_PERIOD, NOTICE_PERIOD_TYPE, "
                                  "COMMUNICATION_PREFERENCE from ") +
                   table + cellCondition() + QStringLiteral(" order by NOTICE_NUMBER"));
  bindCell(*query, locationId, patronTypeId, itemClassId);
  query->Execute();
  IListPtr list = TStdTypedListFactory::CreateList<ICircNotice>();
  for (; !query->Eof(); query->Next()) {
    // Fields are read by position, so the order of the select list has to match these indexes.
    const ICircNoticePtr notice =
        TCircNoticeFactory::Create(query->FieldAsInteger(0), query->FieldAsLargeInt(1),
                                   query->FieldAsInteger(2), query->FieldAsInteger(3));
    // Taken while the query still stands on this row, since a NULL and a stored 0 can no longer be
    // told apart from the notice's numbers.
    notice->SetEmptyColumns(NullColumns(*query));
    list->Add(notice);
  }
  return list;
}

void TCircNoticeManager::SaveNotices(const IListPtr &list, int kind, int locationId,
                                     const QString &patronTypeId, int itemClassId)
{
  // Tested here as well as in WriteNotices, so that no save scope is opened for nothing. A null
  // list leaves the stored rows alone, unlike an empty one, which deletes them.
  if (GetTableName(kind).isEmpty() || !list)
    return;
  saveRows([&] { WriteNotices(list, kind, locationId, patronTypeId, itemClassId); });
}

void TCircNoticeManager::WriteNotices(const IListPtr &list, int kind, int locationId,
                                      const QString &patronTypeId, int itemClassId)
{
  const QString table = GetTableName(kind);
  if (table.isEmpty() || !list)
    return;
  const std::vector<ICircNoticePtr> notices = elements<ICircNotice>(list);
  writeRows(
      table, noticeInsert(table), int(notices.size()),
      [&](TOracleQuery &query, int index) {
        const ICircNotice &notice = *notices[size_t(index)];
        const QSet<QString> &empty = notice.GetEmptyColumns();
        // A period read as NULL shows 0 and goes back as NULL while it is still 0; once changed to
        // 7, it is written as 7.
        Bind(query, {{"NoticeNumber", notice.GetNoticeNumber()},
                     NumberOrNull("NoticePeriod", notice.GetNoticePeriod(), empty, "NOTICE_PERIOD"),
                     NumberOrNull("PeriodType", notice.GetPeriodType(), empty, "NOTICE_PERIOD_TYPE"),
                     {"DeliveryType", notice.GetDeliveryType()}});
      },
      locationId, patronTypeId, itemClassId);
}

// A number may occur once per delivery type: notice 1 by paper and notice 1 by e-mail pass
// together, but notice 1 by paper twice fails, even with different periods. A null list passes.
bool TCircNoticeManager::IsValid(const IListPtr &list)
{
  if (!list)
    return true;
  const std::vector<ICircNoticePtr> notices = elements<ICircNotice>(list);
  for (size_t i = 0; i < notices.size(); ++i)
    for (size_t j = i + 1; j < notices.size(); ++j)
      if (notices[i]->GetNoticeNumber() == notices[j]->GetNoticeNumber() &&
          notices[i]->GetDeliveryType() == notices[j]->GetDeliveryType())
        return false;
  return true;
}

QString TCircFineManager::GetTableName(int kind)
{
  switch (kind) {
  case OverrideKind::Recalled:
    return QStringLiteral("LPI_RECALLED_FINE");
  case OverrideKind::NonRecalled:
    return QStringLiteral("LPI_NONRECALLED_FINE");
  default:
    return QString();
  }
}

IListPtr TCircFineManager::GetFines(int kind, int locationId, const QString &patronTypeId, int itemClassId)
{
  const QString table = GetTableName(kind);
  if (table.isEmpty())
    return nullptr;
  auto query = SessionQuery(MainDM->MainSession);
  query->SQL().Add(QStringLiteral("select Start_PERIOD, End_PERIOD, FINE from ") + table + cellCondition() +
                   QStringLiteral(" order by Start_PERIOD"));
  bindCell(*query, locationId, patronTypeId, itemClassId);
  query->Execute();
  IListPtr list = TStdTypedListFactory::CreateList<ICircFine>();
  for (; !query->Eof(); query->Next()) {
    // Read as 64-bit because a NUMBER(12) fine can reach 999,999,999,999, far above the
    // 2,147,483,647 an int holds.
    const ICircFinePtr fine = TCircFineFactory::Create(query->FieldAsLargeInt(0), query->FieldAsLargeInt(1),
                                                       query->FieldAsLargeInt(QStringLiteral("FINE")));
    fine->SetEmptyColumns(NullColumns(*query));
    list->Add(fine);
  }
  return list;
}

void TCircFineManager::SaveFines(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                                 int itemClassId)
{
  if (GetTableName(kind).isEmpty() || !list)
    return;
  // The list is captured by reference, which is enough because the write runs before this call
  // returns.
  saveRows([&] { WriteFines(list, kind, locationId, patronTypeId, itemClassId); });
}

void TCircFineManager::WriteFines(const IListPtr &list, int kind, int locationId, const QString &patronTypeId,
                                  int itemClassId)
{
  const QString table = GetTableName(kind);
  if (table.isEmpty() || !list)
    return;
  const std::vector<ICircFinePtr> fines = elements<ICircFine>(list);
  writeRows(
      table, fineInsert(table), int(fines.size()),
      [&](TOracleQuery &query, int index) {
        const ICircFine &fine = *fines[size_t(index)];
        const QSet<QString> &empty = fine.GetEmptyColumns();
        // The column keys are in upper case because Oracle folds unquoted names, so End_PERIOD in
        // the SQL is the column END_PERIOD.
        Bind(query, {{"StartPeriod", fine.GetStartPeriod()},
                     NumberOrNull("EndPeriod", fine.GetEndPeriod(), empty, "END_PERIOD"),
                     NumberOrNull("FineValue", fine.GetFine(), empty, "FINE")});
      },
      locationId, patronTypeId, itemClassId);
}
