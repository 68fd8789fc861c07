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

namespace {

// The select of a record node's caption as its tree shows it, by the node's kind (:Id its id); empty
// for a kind no delete reads.
QString storedCaptionSelect(const QString &typeKey)
{
  const QString location = QStringLiteral("select NAME from LOCATION where LOCATION_ID = :Id");
  static const std::map<QString, QString> selects = {
      {NodeKey::GlobalLocationNames, location},
      {NodeKey::SubLocationRecord, location},
      {NodeKey::GlobalStatusDisplays,
       QStringLiteral("select NAME from ITEM_STATUS where ITEM_STATUS_ID = :Id")},
      {NodeKey::GlobalISSNCenters,
       QStringLiteral("select ISSN_CENTER_NAME from ISSN_CENTER_CODES where ISSN_CENTER_ID = :Id")},
      {NodeKey::GroupRecord, QStringLiteral("select GROUP_NAME from GROUPS where GROUP_ID = :Id")},
      // A deleted user is kept inactive.
      {NodeKey::UserRecord,
       QStringLiteral("select trim(PREFIX || ' ' || FIRST_NAME || ' ' || LAST_NAME) from "
                      "USERS where USER_ID = :Id and ACTIVE = 1")},
      {NodeKey::OPACClientViews, QStringLiteral("select NAME from SELVAR_VIEW where VIEW_ID = :Id")},
      {NodeKey::CatCollectionCodeGroupRecord,
       QStringLiteral("select NAME from COLLECTION_CODE_GROUP where GROUP_ID = :Id")},
      {NodeKey::CircPatronTypeRecord,
       QStringLiteral(
           "select NAME || ' (' || PATRON_TYPE_ID || ')' from PATRON_TYPE where PATRON_TYPE_ID = :Id")},
      {NodeKey::CircRequestGroupRecord,
       QStringLiteral("select NAME from REQUEST_GROUP where GROUP_ID = :Id")},
      {NodeKey::CircItemClassGroupRecord,
       QStringLiteral("select NAME from ITEM_CLASS_GROUP where GROUP_ID = :Id")},
      {NodeKey::LibraryHoursCategoryRecord,
       QStringLiteral("select NAME from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = :Id")},
      {NodeKey::ClosedDateCategoryRecord,
       QStringLiteral("select NAME from CLOSED_DATE_CATEGORY where CATEGORY_ID = :Id")},
      {NodeKey::CircLibraryDateCategory,
       QStringLiteral("select NAME from LIBRARY_DATE_CATEGORY where CATEGORY_ID = :Id")},
      {NodeKey::CircCalendarRecord, QStringLiteral("select NAME from CALENDAR where CALENDAR_ID = :Id")},
      {NodeKey::AcqEnrichedTypeRecord,
       QStringLiteral("select DESCRIPTION from PO_ENRICHED_TYPE where PO_ENRICHED_TYPE_ID = :Id")},
  };
  const auto found = selects.find(typeKey);
  return found == selects.end() ? QString() : found->second;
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

bool NodeAsStored(TMainForm &form, TTreeView *tree, TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data || data->GetId() == data->GetTypeKey())
    return true;
  const QString sql = storedCaptionSelect(data->GetTypeKey());
  if (sql.isEmpty())
    return true;
  bool found = false;
  QString caption;
  try {
    MainDM->MainSession->Savepoint(QStringLiteral("TREE_COMMAND"));
    TOracleQuery query;
    query.SetSession(MainDM->MainSession);
    SetStatement(query, sql, {{"Id", data->GetId()}});
    query.Execute();
    found = !query.Eof();
    if (found)
      caption = query.FieldAsString(0);
  } catch (const std::exception &) {
    rollback();
    Beep();
    TStringTranslator::ShowFormMessage(&form, form.DatabaseNotUpdatedMessage, mtError, mbOK, 0);
    return false;
  }
  if (found && caption == node->Text())
    return true;
  rollback();
  Beep();
  MessageDlg(DialogText::ChangedElsewhere, mtError, mbOK, 0);
  // The tree shows the record as stored, and the menus follow the node selected now.
  if (found) {
    node->SetText(caption);
  } else {
    tree->SetSelected(node->Parent());
    tree->Delete(node);
  }
  form.TreeViewClick(tree);
  return false;
}

bool NodeStillStored(TMainForm &form, TTreeView *tree, TTreeNode *node)
{
  // The topmost node whose record is gone: its branch goes with it.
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
    }
  } catch (const std::exception &) {
    // The dialog meets the failure as it reads the record, and tells it.
    return true;
  }
  if (!gone)
    return true;
  Beep();
  MessageDlg(DialogText::ChangedElsewhere, mtError, mbOK, 0);
  tree->SetSelected(gone->Parent());
  tree->Delete(gone);
  form.TreeViewClick(tree);
  return false;
}
