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
