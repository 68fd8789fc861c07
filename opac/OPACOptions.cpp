/*
 * Ties each option of the web catalogue to its parameter row through a list of bindings, and keeps
 * the item sort order as rows of a table of its own. The constructors first register the bindings
 * and then load through them, so a later Save goes over the same registrations and writes what the
 * fields hold by then. The static copy functions use no object: they carry rows from a source
 * query to a target query and reuse both queries from step to step. Item sort keys are only
 * exchanged in memory; their numbers are renewed when the list is saved.
 */
#include "opac/OPACOptions.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SystemParameterCopiers.h"
#include "opac/ParameterIds.h"

namespace {

using TKind = TParameterKind;

// Moves the uniqueness check from each statement to the end of the transaction. When the keys
// numbered 1 and 2 have changed places, the first update writes 1 while the other row still holds
// 1, which an immediate check would refuse.
const char *const deferSortOrder = "set constraint dbadmin.XAK1_ITEM_SORT_ORDER  deferred ";

// A text option: its row's value, `missing` without a row and empty for NULL. A text that is
// blank deletes the row when `deleteWhenBlank`, else it is written whatever it holds.
void addText(TParameterBindings &bindings, QString &field, int parameterId, const QString &missing,
             bool deleteWhenBlank)
{
  // The field is captured by reference, so the options object has to stay at its address as long
  // as its bindings live; its copying is deleted in the header. The default is captured by value,
  // because the argument is a temporary that is gone after the call.
  bindings.Add(
      {TKind::String, parameterId, SystemParameter::GlobalRow,
       [&field, missing](const QVariant &value) { field = value.isValid() ? value.toString() : missing; },
       [&field, deleteWhenBlank]() -> std::optional<QVariant> {
         // Trimming serves the test alone: two spaces delete the row, while a text with spaces
         // around it is stored with them.
         if (deleteWhenBlank && field.trimmed().isEmpty())
           return std::nullopt;
         return field;
       }});
}

// Runs one statement without variables on the caller's session, so that it belongs to the same
// transaction as the writes that follow it.
void execute(TOracleSession *session, const char *sql)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QString::fromLatin1(sql));
  query.Execute();
}

} // namespace

TDefaultResultSetSort::TDefaultResultSetSort(TOracleSession *session)
{
  // The last arguments stand in for missing rows and repeat the initial values of the members in
  // the header; change both together.
  FBindings.AddField(SortType, TKind::Numeric, SystemParameter::ResultSetSortType, 1);
  FBindings.AddField(Ascending, SystemParameter::ResultSetSortAscending, true);
  FBindings.AddField(MaxResultSetSortSize, TKind::Numeric, SystemParameter::MaxResultSetSortSize, 500);
  FBindings.Load(session);
}

void TDefaultResultSetSort::Save(TOracleSession *session, int currentUser) const
{
  FBindings.Save(session, currentUser);
}

void TDefaultResultSetSort::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  // The copier has to fit the kind under which the constructor registers the parameter, since an
  // id identifies a row only within its kind.
  TSystemNumericCopier::Copy(SystemParameter::ResultSetSortType, sourceQuery, targetQuery);
  TSystemToggleCopier::Copy(SystemParameter::ResultSetSortAscending, sourceQuery, targetQuery);
  TSystemNumericCopier::Copy(SystemParameter::MaxResultSetSortSize, sourceQuery, targetQuery);
}

// ResultSetSort loads itself in the initialiser list with its own bindings. The Load at the end of
// this constructor therefore does not cover the three sort parameters, and Save has to call that
// object separately.
TOPACOptions::TOPACOptions(TOracleSession *session) : ResultSetSort(session)
{
  TParameterBindings &b = FBindings;
  // A new option needs a line here and its id in CopyParameters, in the list of its kind; with the
  // second left out it would be saved but not copied.
  b.AddField(OPACStatistics, SystemParameter::OpacStatistics);
  b.AddField(HiddenLocationFilters, SystemParameter::HiddenLocationFilters);
  b.AddField(CallNumberBrowse, SystemParameter::CallNumberBrowse);
  b.AddField(KeywordIndex, SystemParameter::KeywordIndex);
  // A stored 0 is a choice of its own, no upper limit, and differs from a missing row, which gives
  // 20000.
  b.AddField(MaxResultSet, TKind::Numeric, SystemParameter::MaxResultSet, 20000);
  b.AddField(DisplayAllPatronName, SystemParameter::DisplayAllPatronName);
  b.AddField(DisableRequestBtn, SystemParameter::DisableRequestBtn);
  b.AddField(HoldingsKeywordSearchMaxHits, TKind::Numeric, SystemParameter::HoldingsKeywordSearchMaxHits,
             10000);
  b.AddField(PatronKeywordSearchMaxHits, TKind::Numeric, SystemParameter::PatronKeywordSearchMaxHits, 10000);
  // The language codes pass false: deleting the row of a cleared code would bring EN back at the
  // next load.
  addText(b, FirstDefaultLanguage, SystemParameter::FirstDefaultLanguage, QStringLiteral("EN"), false);
  addText(b, SecondDefaultLanguage, SystemParameter::SecondDefaultLanguage, QStringLiteral("EN"), false);
  b.AddField(PatronAddressDisplay, SystemParameter::PatronAddressDisplay);
  b.AddField(SortHoldings, SystemParameter::SortHoldings);
  b.AddField(SortPatrons, SystemParameter::SortPatrons);
  // For these texts a missing row reads as empty, so deleting the row of a blank one loses
  // nothing: the next load shows it empty again.
  addText(b, SolrURL, SystemParameter::SolrURL, QString(), true);
  addText(b, LirraBaseURL, SystemParameter::LirraBaseURL, QString(), true);
  addText(b, TorvilBaseURL, SystemParameter::TorvilBaseURL, QString(), true);
  addText(b, FedoraAdminUsername, SystemParameter::FedoraAdminUsername, QString(), true);
  addText(b, FedoraAdminPwd, SystemParameter::FedoraAdminPwd, QString(), true);
  b.AddField(RemoveApostropheForPatronNameBrowse, SystemParameter::RemoveApostropheForPatronNameBrowse);
  addText(b, QuenfallURL, SystemParameter::QuenfallURL, QString(), true);
  b.AddField(LOTElementCount, TKind::Numeric, SystemParameter::LOTElementCount, 4);
  b.AddField(LocationIsShelfLocation, SystemParameter::LocationIsShelfLocation);
  b.AddField(UseLocationName, SystemParameter::UseLocationName);
  b.AddField(AllowCollectionGroupFilter, SystemParameter::AllowCollectionGroupFilter);
  b.AddField(AllowItemClassFilterForBrowse, SystemParameter::AllowItemClassFilterForBrowse);
  addText(b, RESTURL, SystemParameter::RESTURL, QString(), true);
  addText(b, SystemProcessUser, SystemParameter::SystemProcessUser, QString(), true);
  addText(b, SystemProcessPwd, SystemParameter::SystemProcessPwd, QString(), true);
  // Comes last, because only fields registered before it can be filled.
  b.Load(session);
}

void TOPACOptions::Save(TOracleSession *session, int currentUser) const
{
  // The two calls write two separate sets of bindings. If the second fails, the first has already
  // run, so the caller's transaction must cover both.
  FBindings.Save(session, currentUser);
  ResultSetSort.Save(session, currentUser);
}

void TOPACOptions::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  namespace P = SystemParameter;
  // The ids are plain integers, so one placed in the list of another kind still compiles and then
  // addresses a different parameter.
  const auto toggles = [&](std::initializer_list<int> ids) {
    for (const int id : ids)
      TSystemToggleCopier::Copy(id, sourceQuery, targetQuery);
  };
  const auto numerics = [&](std::initializer_list<int> ids) {
    for (const int id : ids)
      TSystemNumericCopier::Copy(id, sourceQuery, targetQuery);
  };
  const auto strings = [&](std::initializer_list<int> ids) {
    for (const int id : ids)
      TSystemStringCopier::Copy(id, sourceQuery, targetQuery);
  };
  toggles({P::OpacStatistics, P::HiddenLocationFilters, P::CallNumberBrowse, P::KeywordIndex});
  numerics({P::MaxResultSet});
  TDefaultResultSetSort::CopyParameters(sourceQuery, targetQuery);
  // Leaves both queries with the statements of the item sort order, so later steps cannot rely on
  // a statement or variable set before this call.
  TDefaultItemSortKeyList::CopyParameters(sourceQuery, targetQuery);
  toggles({P::DisplayAllPatronName, P::DisableRequestBtn});
  numerics({P::HoldingsKeywordSearchMaxHits, P::PatronKeywordSearchMaxHits});
  strings({P::FirstDefaultLanguage, P::SecondDefaultLanguage});
  toggles({P::PatronAddressDisplay, P::SortHoldings, P::SortPatrons});
  strings({P::SolrURL, P::LirraBaseURL, P::TorvilBaseURL, P::FedoraAdminUsername, P::FedoraAdminPwd});
  toggles({P::RemoveApostropheForPatronNameBrowse});
  strings({P::QuenfallURL});
  numerics({P::LOTElementCount});
  toggles({P::LocationIsShelfLocation, P::UseLocationName, P::AllowCollectionGroupFilter,
           P::AllowItemClassFilterForBrowse});
  strings({P::RESTURL, P::SystemProcessUser, P::SystemProcessPwd});
}

void TDefaultItemSortKey::Save(TOracleSession *session) const
{
  // The deferral lasts until the transaction ends, so repeating it for each key changes nothing
  // further; it lets a key be saved without its list.
  execute(session, deferSortOrder);
  TSafeOracleQuery query;
  UseSession(query, session);
  // A direction read as NULL and left off goes back as NULL, one read as 0 goes back as 0, and an
  // ascending one as 1. A key whose row is gone updates nothing, and no row is inserted.
  SetStatement(query,
               QStringLiteral(" update Item_Sort_Order set Sort_Order = :SortOrder, Ascending =  :Ascending, "
                              "Modified_By = :UserID, timestamp = sysdate where Sort_ID =  :SortID "),
               {{"SortOrder", SortOrder},
                NumberOrNull("Ascending", Ascending ? 1 : 0, AscendingEmpty),
                {"UserID", ModifiedBy},
                {"SortID", SortId}});
  query.Execute();
}

TDefaultItemSortKeyList::TDefaultItemSortKeyList(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  // The place in this result becomes the rank; rows stored as 1, 3 and 7 land at positions 0, 1
  // and 2 and are saved as 1, 2 and 3.
  SetStatement(query, QStringLiteral("select * from ITEM_SORT_ORDER order by Sort_Order"));
  // The values follow the declaration order of TDefaultItemSortKey, so the two have to change
  // together. The null test is read separately because the bool cannot tell NULL from 0.
  for (query.Execute(); !query.Eof(); query.Next())
    FKeys.push_back(
        {query.FieldAsInteger(QStringLiteral("Sort_ID")), query.FieldAsInteger(QStringLiteral("Sort_Order")),
         query.FieldAsString(QStringLiteral("Name")), query.FieldAsInteger(QStringLiteral("Ascending")) != 0,
         query.FieldAsInteger(QStringLiteral("Modified_By")), query.FieldAsDate(QStringLiteral("timestamp")),
         query.FieldIsNull(QStringLiteral("Ascending"))});
}

QStringList TDefaultItemSortKeyList::GetNames() const
{
  QStringList names;
  for (const TDefaultItemSortKey &key : FKeys)
    names << key.Name;
  return names;
}

void TDefaultItemSortKeyList::exchange(int first, int second)
{
  // Both callers pass a first position of at least 0 and the one after it, so only the upper end
  // needs a test. With two keys, MoveDown(1) asks for positions 1 and 2 and ends here.
  if (second >= Count())
    return;
  TDefaultItemSortKey &a = FKeys[size_t(first)];
  TDefaultItemSortKey &b = FKeys[size_t(second)];
  std::swap(a.SortId, b.SortId);
  std::swap(a.Name, b.Name);
  // The number travels with its key: A(1), B(2) becomes B(2), A(1), and stays so until the list's
  // Save numbers by position.
  std::swap(a.SortOrder, b.SortOrder);
  std::swap(a.Ascending, b.Ascending);
}

void TDefaultItemSortKeyList::MoveDown(int index)
{
  if (index == 0 || index == 1)
    exchange(index, index + 1);
}

void TDefaultItemSortKeyList::MoveUp(int index)
{
  if (index == 1 || index == 2)
    exchange(index - 1, index);
}

void TDefaultItemSortKeyList::Save(TOracleSession *session)
{
  for (int i = 0; i < Count(); ++i) {
    // Position decides, whatever number the key carried. The user written is the key's own
    // ModifiedBy, which is not set here; a caller who wants another user recorded assigns it
    // through Key() first.
    FKeys[size_t(i)].SortOrder = i + 1;
    FKeys[size_t(i)].Save(session);
  }
}

void TDefaultItemSortKeyList::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  // Has to run on the target before the first update, since the rows take over their new numbers
  // one at a time.
  SetStatement(targetQuery, QString::fromLatin1(deferSortOrder));
  targetQuery.Execute();
  // No sorting is needed: each target row is found by its id, and the numbers are checked only
  // when the transaction ends.
  SetStatement(sourceQuery, QStringLiteral("select Sort_ID, Sort_Order, Ascending from Item_Sort_Order "));
  sourceQuery.Execute();
  // The statement is set once and its zeros only declare the variables; the loop replaces all
  // three before each execution. Modified_By is not among the columns, so the target keeps its
  // own.
  SetStatement(targetQuery,
               QStringLiteral("update Item_Sort_Order set Sort_Order = :SortOrder, Ascending =  :Ascending, "
                              "timestamp = sysdate where Sort_ID = :SortID"),
               {{"SortID", 0}, {"SortOrder", 0}, {"Ascending", 0}});
  for (; !sourceQuery.Eof(); sourceQuery.Next()) {
    targetQuery.SetVariable(QStringLiteral("SortID"), sourceQuery.FieldAsInteger(QStringLiteral("Sort_ID")));
    targetQuery.SetVariable(QStringLiteral("SortOrder"),
                            sourceQuery.FieldAsInteger(QStringLiteral("Sort_Order")));
    targetQuery.SetVariable(QStringLiteral("Ascending"),
                            sourceQuery.FieldAsInteger(QStringLiteral("Ascending")));
    targetQuery.Execute();
  }
}
