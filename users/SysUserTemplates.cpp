/*
 * Lists the stored user templates and lets the user add one from the settings of the staff user
 * dialog, rename it in place, delete it or apply it to that dialog. SyncWithDb comes first: it
 * reads the rows and builds FTemplates, which holds the settings, while the list items hold just
 * an id and a caption. Changes are written through RunSave and FRowsRead. Two members guard the
 * list: FFilling keeps changes made by code from being taken for renames, and FFills shows whether
 * a save has rebuilt the list and so destroyed the items held before it.
 */
#include "users/SysUserTemplates.h"

#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "core/QueryHelpers.h"
#include "users/SysUserGeneral.h"
#include "users/UserTemplates.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The template's id is kept on its item, because the caption can be edited and so cannot identify
// the row.
constexpr int IdRole = Qt::UserRole;
// The caption the database holds, which an edit refused goes back to.
constexpr int SavedCaptionRole = Qt::UserRole + 1;

const QString NewTemplateCaption = QStringLiteral("New Template");
const QString UniqueNameText = QStringLiteral("Each template must have a unique name");
const TDialogErrorTexts NotUpdatedTexts{.Other = QStringLiteral("Database was not updated")};

// NULL for the -1 that stands for "not set".
TBind intOrNull(const char *name, qint64 value)
{
  // A limit of -1 is bound as a null of integer type, while 0 is bound as the number 0 and stays a
  // real limit.
  return value == -1 ? TBind(name, Null(otInteger)) : TBind(name, value);
}

} // namespace

TSysUserTemplates::TSysUserTemplates(QWidget *owner)
    : TQuarnellForm(owner), TemplateListView(ui::Named(new QTreeWidget(this), "TemplateListView", 1736)),
      UseButton(ui::Named(new TButton(QStringLiteral("Use"), this), "UseButton", 1732)),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton", 1735)),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton", 1737))
{
  SetName(QStringLiteral("SysUserTemplates"));
  SetCaption(QStringLiteral("Manage User Templates"));

  TemplateListView->setColumnCount(1);
  TemplateListView->setHeaderLabels({QStringLiteral("Template")});
  TemplateListView->setColumnWidth(0, 200);
  TemplateListView->setHeaderHidden(true);
  TemplateListView->setRootIsDecorated(false);
  TemplateListView->setSelectionMode(QAbstractItemView::SingleSelection);
  TemplateListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A click on the row already selected or the platform's edit key opens the caption for editing;
  // a first click just selects it.
  TemplateListView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

  UseButton->SetOnClick([this] { UseButtonClick(); });
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  // Qt sends itemChanged for every change of an item's text, data or flags, whether the user or
  // the code made it. Without the FFilling test, filling the list would run the rename code for
  // each item.
  ui::OnEvent(TemplateListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
    if (!FFilling && column == 0)
      TemplateListViewEdited(item, item->text(0));
  });

  auto *buttons = new QVBoxLayout;
  buttons->addWidget(UseButton);
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  buttons->addStretch();
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(TemplateListView, 1);
  layout->addLayout(buttons);
  // These are the three tables a template is spread over. They are read whole, as the list shows
  // all templates and any of them may be renamed or deleted.
  FRowsRead->SetSelects(
      {{QStringLiteral("USER_TEMPLATE"), QStringLiteral("select * from USER_TEMPLATE")},
       {QStringLiteral("USER_DENY_LOGIN_TEMPLATE"), QStringLiteral("select * from USER_DENY_LOGIN_TEMPLATE")},
       {QStringLiteral("USER_GROUP_TEMPLATE"), QStringLiteral("select * from USER_GROUP_TEMPLATE")}});
  resize(330, 240);
}

TSysUserTemplates::~TSysUserTemplates() = default;

void TSysUserTemplates::FormClose(TCloseAction &action)
{
  // Closing destroys the form, so whoever keeps a pointer to it needs one that turns null, such as
  // the QPointer in the user dialog.
  action = caFree;
}

void TSysUserTemplates::SyncWithDb()
{
  // The rows are read before the list, so they are never newer than what the user sees. The other
  // way round, a change made in between would be in the rows but not on the screen.
  FRowsRead->Read(GetSession());
  FTemplates = std::make_unique<TUserTemplateList>(GetSession());
  fillList();
}

void TSysUserTemplates::fillList()
{
  // Counted because clear() below deletes every item. A method that holds an item across a save
  // compares this count before and after to know whether its pointer is still good.
  ++FFills;
  FFilling = true;
  TemplateListView->clear();
  for (int i = 0; i < FTemplates->Count(); ++i) {
    const TUserTemplate *item = FTemplates->GetItem(i);
    appendItem(item->TemplateId, item->TemplateName);
  }
  FFilling = false;
}

QTreeWidgetItem *TSysUserTemplates::appendItem(int templateId, const QString &caption)
{
  // The earlier value is put back, not simply false, because fillList calls this in the middle of
  // its own fill and must stay muted until it ends.
  const bool filling = FFilling;
  FFilling = true;
  auto *item = new QTreeWidgetItem(TemplateListView, {caption});
  // Items are not editable by default; without this flag neither the user nor editItem could open
  // the caption.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(0, IdRole, templateId);
  item->setData(0, SavedCaptionRole, caption);
  FFilling = filling;
  return item;
}

int TSysUserTemplates::idOf(const QTreeWidgetItem *item)
{
  return item->data(0, IdRole).toInt();
}

// Compares captions exactly, so case counts. With before set, only the rows above the excepted
// item are tested; otherwise all rows but that one. In a list A, B, C, testing the text "C" for
// item B gives false with before and true without.
bool TSysUserTemplates::captionTaken(const QString &caption, const QTreeWidgetItem *except, bool before) const
{
  for (int i = 0; i < TemplateListView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *other = TemplateListView->topLevelItem(i);
    if (other == except) {
      if (before)
        break;
      continue;
    }
    if (other->text(0) == caption)
      return true;
  }
  return false;
}

void TSysUserTemplates::tellNotUpdated(const std::exception &error)
{
  // Uses the same texts as the saves, so a failed read of the sequence is told in the same way.
  SaveFailed(error, NotUpdatedTexts);
}

void TSysUserTemplates::AddButtonClick()
{
  // The settings come from the user dialog, so without one there is nothing to save.
  if (!FUserDialog)
    return;
  int templateId = 0;
  try {
    Query->SetConnectOnExecute(true);
    // The id is drawn before the save because the item and all three tables need it. A number
    // drawn from a sequence is not given back, so a refused name or a failed save leaves a gap in
    // the ids.
    SetStatement(*Query,
                 QStringLiteral("select User_Template_Id_Seq.NEXTVAL as Next_Template_ID  from dual "));
    Query->Execute();
    templateId = Query->FieldAsInteger(0);
  } catch (const std::exception &error) {
    tellNotUpdated(error);
    return;
  }
  QTreeWidgetItem *item = appendItem(templateId, NewTemplateCaption);
  TemplateListView->setCurrentItem(item);
  // The item is already in the list, as its last row, so testing the rows above it tests all the
  // others. Adding a second template while one is still called "New Template" ends here, before
  // anything is written.
  if (captionTaken(item->text(0), item, true)) {
    delete item;
    MessageDlg(UniqueNameText, mtError, mbOK, 0);
    return;
  }
  // Taken once, so that the rows written and the copy put into FTemplates below hold the same
  // settings.
  const TUserTemplate values = FUserDialog->GetTemplateValues();
  const int fills = FFills;
  // The template, its locations and its groups are one unit: a template missing either list would
  // apply other settings than were saved.
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] {
          SetStatement(
              *Query,
              QStringLiteral(
                  "begin insert into USER_TEMPLATE  (TEMPLATE_ID, TEMPLATE_NAME, ISO_COUNTRY_ID, "
                  "LOGIN_LOCATION,  "
                  "PRIMARY_GROUP, PRIMARY_GROUP_ACCESS, INTERACTION_LIMIT,  PORTAL_DOWNLOAD_LIMIT, "
                  "Z3950_DOWNLOAD_LIMIT, USER_TYPE,  AUTHORIZED_MODULES, MAX_SESSIONS) values  (:TemplateId, "
                  ":TemplateName, :ISOCountryId, :LoginLocation,  :PrimaryGroup, :PrimaryGroupAccess, "
                  ":InteractionLimit,  :PortalDownloadLimit, :Z3950DownloadLimit, :UserType,  "
                  ":AuthorizedModules, "
                  ":MaxSessions); end; "),
              {{"TemplateId", templateId},
               {"TemplateName", item->text(0)},
               intOrNull("ISOCountryId", values.IsoCountryId),
               intOrNull("LoginLocation", values.LoginLocation),
               {"PrimaryGroup", values.PrimaryGroup},
               {"PrimaryGroupAccess", values.PrimaryGroupAccess},
               intOrNull("InteractionLimit", values.InteractionLimit),
               {"PortalDownloadLimit", Null(otInteger)},
               intOrNull("Z3950DownloadLimit", values.Z3950DownloadLimit),
               {"UserType", values.UserType},
               {"AuthorizedModules", values.AuthorizedModules},
               intOrNull("MaxSessions", values.MaxSessions)});
          Query->Execute();
          // The lists are written as delete, then insert, so that the rows under this id are
          // exactly those of the values. An empty list leaves no rows.
          SetStatement(
              *Query,
              QStringLiteral("delete from USER_DENY_LOGIN_TEMPLATE where TEMPLATE_ID  = :TemplateID "),
              {{"TemplateID", templateId}});
          Query->Execute();
          for (const int locationId : values.Locations) {
            SetStatement(
                *Query,
                QStringLiteral("begin insert into USER_DENY_LOGIN_TEMPLATE  (TEMPLATE_ID, LOCATION_ID) "
                               "values (:TemplateId, :LocationId); end; "),
                {{"TemplateId", templateId}, {"LocationId", locationId}});
            Query->Execute();
          }
          SetStatement(*Query,
                       QStringLiteral("delete from USER_GROUP_TEMPLATE where TEMPLATE_ID  = :TemplateID "),
                       {{"TemplateID", templateId}});
          Query->Execute();
          for (const int groupId : values.Groups) {
            SetStatement(
                *Query,
                QStringLiteral("begin insert into USER_GROUP_TEMPLATE  (TEMPLATE_ID, GROUP_ID) values "
                               "(:TemplateId, :GroupId); end; "),
                {{"TemplateId", templateId}, {"GroupId", groupId}});
            Query->Execute();
          }
        });
      },
      NotUpdatedTexts);
  if (!saved) {
    // A refusal for another workstation's change filled the list anew, without the item.
    if (FFills == fills)
      delete item;
    return;
  }
  // The new template can be applied at once.
  auto added = std::make_unique<TUserTemplate>(values);
  // The values taken from the dialog carry neither id nor name. The id must be set before the
  // template is added, as UseButtonClick finds it by that.
  added->TemplateId = templateId;
  added->TemplateName = item->text(0);
  FTemplates->Add(std::move(added));
  // Opens the new caption for renaming. This comes after the save because the rename is an update
  // of the stored row, run by TemplateListViewEdited when the edit is finished.
  TemplateListView->editItem(item, 0);
}

// Runs after the item has already taken the new text. Each way out must therefore either store
// that text or put the saved caption back, unless the list was filled anew.
void TSysUserTemplates::TemplateListViewEdited(QTreeWidgetItem *item, const QString &text)
{
  const QString saved = item->data(0, SavedCaptionRole).toString();
  // Also covers an edit that ends with the caption as it was, which needs no write.
  if (text == saved)
    return;
  const auto restore = [&] {
    FFilling = true;
    item->setText(0, saved);
    FFilling = false;
  };
  if (captionTaken(text, item, false)) {
    // Put back before the message, so the list shows the stored name while the message is open.
    restore();
    MessageDlg(UniqueNameText, mtError, mbOK, 0);
    return;
  }
  // Remembered before the save, because restore writes to the item and must not run once a refill
  // has deleted it.
  const int fills = FFills;
  // An empty name is not saved, so the item keeps the name the database holds.
  if (text.isEmpty() ||
      !RunSave(
          [&](TSaveScope &scope) {
            FRowsRead->Write(scope, [&] {
              SetStatement(
                  *Query,
                  QStringLiteral("begin update USER_TEMPLATE set  TEMPLATE_NAME = :TemplateName where "
                                 "TEMPLATE_ID = :TemplateId; end; "),
                  {{"TemplateName", text}, {"TemplateId", idOf(item)}});
              Query->Execute();
            });
          },
          NotUpdatedTexts)) {
    // A refusal for another workstation's change filled the list anew, as stored.
    if (FFills == fills)
      restore();
    return;
  }
  FFilling = true;
  // From now on this is the caption a refused edit goes back to. Storing it is itself an item
  // change, hence the muting around it.
  item->setData(0, SavedCaptionRole, text);
  FFilling = false;
}

void TSysUserTemplates::DeleteButtonClick()
{
  QTreeWidgetItem *item = TemplateListView->currentItem();
  // An item can stay current after its selection is removed, so both are asked for; the user must
  // see which template is meant.
  if (!item || !item->isSelected())
    return;
  if (MessageDlg(QStringLiteral("Do you really want to delete the selected template?"), mtConfirmation,
                 mbYesNo, 0) != mrYes)
    return;
  // Read before the save, since a refusal may fill the list anew and destroy the item.
  const int templateId = idOf(item);
  // The template goes with its locations and groups, so that no rows of it are left behind.
  if (!RunSave(
          [&](TSaveScope &scope) {
            FRowsRead->Write(scope, [&] {
              // The locations and groups go first and the template row last, so at no step do they
              // refer to a template already gone.
              for (const char *sql :
                   {"delete from USER_DENY_LOGIN_TEMPLATE where TEMPLATE_ID  = :TemplateID ",
                    "delete from USER_GROUP_TEMPLATE where TEMPLATE_ID  = :TemplateID ",
                    "delete from USER_TEMPLATE where TEMPLATE_ID  = :TemplateID "}) {
                SetStatement(*Query, QString::fromLatin1(sql), {{"TemplateID", templateId}});
                Query->Execute();
              }
            });
          },
          NotUpdatedTexts))
    return;
  // Reached only after a successful save. Deleting the item also takes it out of the list; after a
  // failure it is not touched, as it may no longer exist.
  delete item;
}

void TSysUserTemplates::UseButtonClick()
{
  QTreeWidgetItem *item = TemplateListView->currentItem();
  if (!item || !item->isSelected())
    return;
  if (MessageDlg(
          QStringLiteral("Do you really want to apply the selected template to the current user profile?"),
          mtConfirmation, mbYesNo, 0) != mrYes)
    return;
  // The settings come from the list loaded or added to in this dialog, not from a new read. If the
  // id is not found or the user dialog is gone, nothing is applied.
  const TUserTemplate *found = FTemplates->FindById(idOf(item));
  if (found && FUserDialog)
    FUserDialog->ApplyTemplate(*found);
}
