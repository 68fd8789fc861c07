#include "shell/TreeCommands.h"

#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/QueryHelpers.h"
#include "foundation/Translator.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"
#include "shell/MainForm.h"

#include <map>
#include <optional>

namespace {

// A kind of record node a tree delete reads: its table, the id column, the caption its tree's
// loader gives it (an expression over the row) and what else the row holds to be stored.
struct TRecordKind {
  QString Table;
  QString IdColumn;
  QString Caption;
  QString Stored;
};

const std::map<QString, TRecordKind> &recordKinds()
{
  const TRecordKind location{
      QStringLiteral("LOCATION"), QStringLiteral("LOCATION_ID"), QStringLiteral("NAME"), {}};
  const auto named = [](const char *table, const char *id) {
    return TRecordKind{QLatin1String(table), QLatin1String(id), QStringLiteral("NAME"), {}};
  };
  static const std::map<QString, TRecordKind> kinds = {
      {NodeKey::GlobalLocationNames, location},
      {NodeKey::SubLocationRecord, location},
      {NodeKey::GlobalStatusDisplays, named("ITEM_STATUS", "ITEM_STATUS_ID")},
      {NodeKey::GlobalISSNCenters,
       {QStringLiteral("ISSN_CENTER_CODES"),
        QStringLiteral("ISSN_CENTER_ID"),
        QStringLiteral("ISSN_CENTER_NAME"),
        {}}},
      {NodeKey::GroupRecord,
       {QStringLiteral("GROUPS"), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_NAME"), {}}},
      // A deleted user is kept inactive.
      {NodeKey::UserRecord,
       {QStringLiteral("USERS"), QStringLiteral("USER_ID"),
        QStringLiteral("trim(PREFIX || ' ' || FIRST_NAME || ' ' || LAST_NAME)"),
        QStringLiteral("ACTIVE = 1")}},
      {NodeKey::OPACClientViews, named("SELVAR_VIEW", "VIEW_ID")},
      {NodeKey::CatCollectionCodeGroupRecord, named("COLLECTION_CODE_GROUP", "GROUP_ID")},
      {NodeKey::CircPatronTypeRecord,
       {QStringLiteral("PATRON_TYPE"),
        QStringLiteral("PATRON_TYPE_ID"),
        QStringLiteral("NAME || ' (' || PATRON_TYPE_ID || ')'"),
        {}}},
      {NodeKey::CircRequestGroupRecord, named("REQUEST_GROUP", "GROUP_ID")},
      {NodeKey::CircItemClassGroupRecord, named("ITEM_CLASS_GROUP", "GROUP_ID")},
      {NodeKey::LibraryHoursCategoryRecord, named("LIBRARY_HOURS_CATEGORY", "CATEGORY_ID")},
      {NodeKey::ClosedDateCategoryRecord, named("CLOSED_DATE_CATEGORY", "CATEGORY_ID")},
      {NodeKey::CircLibraryDateCategory, named("LIBRARY_DATE_CATEGORY", "CATEGORY_ID")},
      {NodeKey::CircCalendarRecord, named("CALENDAR", "CALENDAR_ID")},
      {NodeKey::AcqEnrichedTypeRecord,
       {QStringLiteral("PO_ENRICHED_TYPE"),
        QStringLiteral("PO_ENRICHED_TYPE_ID"),
        QStringLiteral("DESCRIPTION"),
        {}}},
  };
  return kinds;
}

const TRecordKind *recordKindOf(const QString &typeKey)
{
  const auto found = recordKinds().find(typeKey);
  return found == recordKinds().end() ? nullptr : &found->second;
}

QString whereOf(const TRecordKind &kind)
{
  return QStringLiteral(" from ") + kind.Table + QStringLiteral(" where ") + kind.IdColumn +
         QStringLiteral(" = :Id") +
         (kind.Stored.isEmpty() ? QString() : QStringLiteral(" and ") + kind.Stored);
}

// The select of a record node's caption as its tree shows it, by the node's kind (:Id its id); empty
// for a kind no delete reads.
QString storedCaptionSelect(const QString &typeKey)
{
  const TRecordKind *kind = recordKindOf(typeKey);
  return kind ? QStringLiteral("select ") + kind->Caption + whereOf(*kind) : QString();
}

// The record as stored now on the main session: its caption first, then every column of its row;
// nothing when it is not stored.
std::optional<QStringList> readRecord(const TRecordKind &kind, const QString &id)
{
  TOracleQuery query;
  query.SetSession(MainDM->MainSession);
  SetStatement(query,
               QStringLiteral("select ") + kind.Caption + QStringLiteral(" as NODE_CAPTION, ") + kind.Table +
                   QStringLiteral(".*") + whereOf(kind),
               {{"Id", id}});
  query.Execute();
  if (query.Eof())
    return std::nullopt;
  QStringList row;
  for (int i = 0; i < query.FieldCount(); ++i)
    row << (query.FieldIsNull(i) ? QStringLiteral("<null>") : query.Field(i).toString());
  return row;
}

// The select of the record a node stands for, by the node's kind (:Id its id), whose row tells that
// it is stored; empty for a kind no record is read for.
QString storedRecordSelect(const QString &typeKey, const QString &id)
{
  if (QString caption = storedCaptionSelect(typeKey); !caption.isEmpty())
    return caption;
  const QString location = QStringLiteral("select 1 from LOCATION where LOCATION_ID = :Id");
  const QString patronType = QStringLiteral("select 1 from PATRON_TYPE where PATRON_TYPE_ID = :Id");
  const QString itemClass = QStringLiteral("select 1 from ITEM_CLASS where ITEM_CLASS_ID = :Id");
  // The call number increments list "ALL LOCATIONS" as location 0 beside the libraries.
  if (typeKey == NodeKey::CatItemCallNumberIncrement || typeKey == NodeKey::CatHoldingsCallNumberIncrement)
    return id == QLatin1String("0") ? QString() : location;
  static const std::map<QString, QString> selects = {
      {NodeKey::CircLocationItemLibrary, location},
      {NodeKey::CircLibraryDateLibrary, location},
      {NodeKey::CircLocationPatronLibrary, location},
      {NodeKey::CircLocationPatronItemLibrary, location},
      {NodeKey::AsrLocationPatronItemReadingRoom, location},
      {NodeKey::AsrLocationPatronReadingRoom, location},
      {NodeKey::AsrReadingRoomSeatsRecord, location},
      {NodeKey::AsrRouteClosedStackRecord, location},
      {NodeKey::AsrRouteReadingRoomRecord, location},
      {NodeKey::CircLocationPatronRecord, patronType},
      {NodeKey::CircLocationPatronItemPatronType, patronType},
      {NodeKey::CircAlertsBlocksRecord, patronType},
      {NodeKey::CircPatronTypeValuesRecord, patronType},
      {NodeKey::AsrLocationPatronItemPatronType, patronType},
      {NodeKey::AsrPatronTypeRecord, patronType},
      {NodeKey::CircLocationItemRecord, itemClass},
      {NodeKey::CircLocationPatronItemRecord, itemClass},
      {NodeKey::AsrItemClassRecord, itemClass},
  };
  const auto found = selects.find(typeKey);
  return found == selects.end() ? QString() : found->second;
}

void rollback()
{
  try {
    MainDM->MainSession->Rollback();
  } catch (const std::exception &) {
    // A lost connection took the work with it.
  }
}

} // namespace

QStringList DeletedRecordKinds()
{
  QStringList keys;
  for (const auto &[key, kind] : recordKinds())
    keys << key;
  return keys;
}

std::pair<QString, QString> DeletedRecordTable(const QString &typeKey)
{
  const TRecordKind *kind = recordKindOf(typeKey);
  return kind ? std::pair{kind->Table, kind->IdColumn} : std::pair<QString, QString>();
}

std::optional<QString> StoredNodeCaption(const QString &typeKey, const QString &id)
{
  const TRecordKind *kind = recordKindOf(typeKey);
  if (!kind)
    return std::nullopt;
  const std::optional<QStringList> row = readRecord(*kind, id);
  return row ? std::optional<QString>(row->value(0)) : std::nullopt;
}

namespace {

// The record is gone or changed: the delete is refused and the tree shows the record as stored (the
// node goes, or takes the stored caption); the menus follow the node selected now.
void refuse(TMainForm &form, TTreeView *tree, TTreeNode *node, const std::optional<QStringList> &stored)
{
  rollback();
  Beep();
  MessageDlg(stored ? DialogText::TreeRecordChanged : DialogText::TreeRecordDeleted, mtError, mbOK, 0);
  if (stored) {
    node->SetText(stored->value(0));
  } else {
    tree->SetSelected(node->Parent());
    tree->Delete(node);
  }
  form.TreeViewClick(tree);
}

void tellNotUpdated(TMainForm &form)
{
  rollback();
  Beep();
  TStringTranslator::ShowFormMessage(&form, form.DatabaseNotUpdatedMessage, mtError, mbOK, 0);
}

} // namespace

std::optional<TNodeRecord> NodeRecordAsAsked(TMainForm &form, TTreeView *tree, TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  const TRecordKind *kind =
      data && data->GetId() != data->GetTypeKey() ? recordKindOf(data->GetTypeKey()) : nullptr;
  if (!kind)
    return TNodeRecord{};
  std::optional<QStringList> stored;
  try {
    stored = readRecord(*kind, data->GetId());
  } catch (const std::exception &) {
    tellNotUpdated(form);
    return std::nullopt;
  }
  if (!stored) {
    refuse(form, tree, node, stored);
    return std::nullopt;
  }
  // The person is asked about the record as stored.
  node->SetText(stored->value(0));
  return TNodeRecord{true, *stored};
}

bool NodeAsStored(TMainForm &form, TTreeView *tree, TTreeNode *node, const TNodeRecord *asked)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  const TRecordKind *kind =
      data && data->GetId() != data->GetTypeKey() ? recordKindOf(data->GetTypeKey()) : nullptr;
  if (!kind || (asked && !asked->Read))
    return true;
  std::optional<QStringList> stored;
  try {
    MainDM->MainSession->Savepoint(QStringLiteral("TREE_COMMAND"));
    stored = readRecord(*kind, data->GetId());
  } catch (const std::exception &) {
    tellNotUpdated(form);
    return false;
  }
  if (stored && !asked) {
    node->SetText(stored->value(0));
    return true;
  }
  if (stored && *stored == asked->Row)
    return true;
  refuse(form, tree, node, stored);
  return false;
}

namespace {

// The topmost of the node and the nodes above it whose record is gone, null when every record is
// stored; the node itself, when its record is stored under a caption its tree shows, takes that
// caption (another workstation may have renamed it since the branch was read). A failed read
// answers null.
TTreeNode *goneNodeOf(TTreeNode *node)
{
  TTreeNode *gone = nullptr;
  try {
    for (TTreeNode *above = node; above; above = above->Parent()) {
      const IDataNode *data = QuarnellTreeUtil::DataNodeOf(above);
      if (!data || data->GetId() == data->GetTypeKey())
        continue;
      const QString sql = storedRecordSelect(data->GetTypeKey(), data->GetId());
      if (sql.isEmpty())
        continue;
      TOracleQuery query;
      query.SetSession(MainDM->MainSession);
      SetStatement(query, sql, {{"Id", data->GetId()}});
      query.Execute();
      if (query.Eof())
        gone = above;
      else if (above == node && recordKindOf(data->GetTypeKey()))
        node->SetText(query.FieldAsString(0));
    }
  } catch (const std::exception &) {
    return nullptr;
  }
  return gone;
}

void takeNode(TMainForm &form, TTreeView *tree, TTreeNode *gone)
{
  tree->SetSelected(gone->Parent());
  tree->Delete(gone);
  form.TreeViewClick(tree);
}

} // namespace

bool NodeStillStored(TMainForm &form, TTreeView *tree, TTreeNode *node)
{
  // The topmost node whose record is gone: its branch goes with it. A failed read is met by the
  // dialog as it reads the record, and told there.
  TTreeNode *gone = goneNodeOf(node);
  if (!gone)
    return true;
  Beep();
  MessageDlg(DialogText::TreeRecordDeleted, mtError, mbOK, 0);
  takeNode(form, tree, gone);
  return false;
}

bool RecordStored(const QString &typeKey, const QString &id)
{
  if (typeKey.isEmpty() || id == typeKey)
    return true;
  const QString sql = storedRecordSelect(typeKey, id);
  if (sql.isEmpty())
    return true;
  TOracleQuery query;
  query.SetSession(MainDM->MainSession);
  SetStatement(query, sql, {{"Id", id}});
  query.Execute();
  return !query.Eof();
}

bool TakeNodeIfGone(TMainForm &form, TTreeView *tree, TTreeNode *node)
{
  TTreeNode *gone = goneNodeOf(node);
  if (!gone)
    return false;
  takeNode(form, tree, gone);
  return true;
}
