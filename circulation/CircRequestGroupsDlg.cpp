/*
 * Adds or modifies one request group: its name, its numeric code and an ordered list of member
 * locations. SyncWithDb loads the members and the locations still on offer into two vectors, and
 * the list boxes show those vectors row for row. The buttons change the vectors, after which
 * showLists redraws both boxes. Saving runs the checks and the writes in one unit and then updates
 * the main tree. FLoadedCode and FLoadedName keep the code and name as loaded or last saved, while
 * FCode follows the code field, so the save can tell what was changed.
 */
#include "circulation/CircRequestGroupsDlg.h"

#include "circulation/RequestGroup.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "core/QueryHelpers.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/BulkFill.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WholeNumberKeys.h"
#include "platform/ui/Binder.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

// Several rows can be selected at once, which the add and remove buttons use. The up and down
// buttons work on the current row alone.
QListWidget *newListBox(QWidget *parent, const char *name)
{
  auto *box = ui::Named(new QListWidget(parent), name);
  box->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return box;
}

TButton *newMoveButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon)
{
  auto *button = ui::Named(new TButton(QString(), parent), name);
  button->setIcon(QApplication::style()->standardIcon(icon));
  return button;
}

// Gives 0 for an empty text, for one that is not a whole number and for one too large for an int.
int numberOf(const QString &text)
{
  bool number = false;
  const int value = text.toInt(&number);
  return number ? value : 0;
}

// A statement of several lines, as the system gives it line by line.
void setLines(TOracleQuery &query, const QStringList &lines, std::initializer_list<TBind> binds)
{
  // The line break also separates words: in readMembers one line ends in "location.location_id"
  // with no blank, and the next begins with "order by".
  SetStatement(query, lines.join(u'\n'), binds);
}

} // namespace

TCircRequestGroupsDlg::TCircRequestGroupsDlg(QWidget *owner)
    : TQuarnellForm(owner),
      RequestGroupNameLabel(
          ui::Named(new QLabel(QStringLiteral("Request Group Name"), this), "RequestGroupNameLabel")),
      RequestGroupNameEdit(ui::Named(new QLineEdit(this), "RequestGroupNameEdit")),
      RequestGroupCodeLabel(
          ui::Named(new QLabel(QStringLiteral("Request Group Code"), this), "RequestGroupCodeLabel")),
      RequestGroupCodeEdit(ui::Named(new QLineEdit(this), "RequestGroupCodeEdit")),
      MemberLocationsLabel(
          ui::Named(new QLabel(QStringLiteral("Member Locations"), this), "MemberLocationsLabel")),
      MemberLocationsListBox(newListBox(this, "MemberLocationsListBox")),
      AvailableLocationsLabel(
          ui::Named(new QLabel(QStringLiteral("Available Locations"), this), "AvailableLocationsLabel")),
      AvailableLocationsListBox(newListBox(this, "AvailableLocationsListBox")),
      AddLocationsBtn(newMoveButton(this, "AddLocationsBtn", QStyle::SP_ArrowLeft)),
      RemoveLocationsBtn(newMoveButton(this, "RemoveLocationsBtn", QStyle::SP_ArrowRight)),
      LocationUpBtn(newMoveButton(this, "LocationUpBtn", QStyle::SP_ArrowUp)),
      LocationDownBtn(newMoveButton(this, "LocationDownBtn", QStyle::SP_ArrowDown)),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      AddRequestGroupCaption(new TMessageString(QStringLiteral("AddRequestGroupCaption"),
                                                QStringLiteral("Add Request Group"), this)),
      ModifyRequestGroupCaption(new TMessageString(QStringLiteral("ModifyRequestGroupCaption"),
                                                   QStringLiteral("Modify Request Group"), this))
{
  SetName(QStringLiteral("CircRequestGroupsDlg"));
  RequestGroupNameLabel->setBuddy(RequestGroupNameEdit);
  RequestGroupCodeLabel->setBuddy(RequestGroupCodeEdit);
  LimitText(RequestGroupNameEdit, {100, TLengthUnit::Characters});
  // A code of up to five digits.
  RequestGroupCodeEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), RequestGroupCodeEdit));
  // Five digits reach 99999 at most, which fits an int, so codeChanged meets a failed conversion
  // when the field has been emptied.
  LimitText(RequestGroupCodeEdit, {5, TLengthUnit::Characters});
  ui::RefuseFractions(RequestGroupCodeEdit);
  StoredIn(RequestGroupCodeEdit, QStringLiteral("REQUEST_GROUP.GROUP_ID"));
  LocationUpBtn->setToolTip(QStringLiteral("Move Selected Tag Up"));
  LocationDownBtn->setToolTip(QStringLiteral("Move Selected Tag Down"));
  AddLocationsBtn->SetOnClick([this] { AddLocationsBtnClick(); });
  RemoveLocationsBtn->SetOnClick([this] { RemoveLocationsBtnClick(); });
  LocationUpBtn->SetOnClick([this] { LocationUpBtnClick(); });
  LocationDownBtn->SetOnClick([this] { LocationDownBtnClick(); });
  // The name reacts to every change of its text, the code to the user's edits alone. Setting the
  // code from SyncWithDb therefore does not run codeChanged.
  ui::OnEvent(RequestGroupNameEdit, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
  ui::OnEvent(RequestGroupCodeEdit, &QLineEdit::textEdited, this, [this] { codeChanged(); });
  ui::OnEvent(AvailableLocationsListBox, &QListWidget::itemDoubleClicked, this,
              [this] { AddLocationsBtnClick(); });
  ui::OnEvent(MemberLocationsListBox, &QListWidget::itemDoubleClicked, this,
              [this] { RemoveLocationsBtnClick(); });
  // The key follows the screen: the members stand on the left, so Ctrl+Left brings available
  // locations over to them.
  ui::OnKeys(AvailableLocationsListBox, {Qt::CTRL | Qt::Key_Left}, [this](QKeyEvent *) {
    AddLocationsBtnClick();
    return true;
  });
  ui::OnKeys(MemberLocationsListBox,
             {Qt::CTRL | Qt::Key_Right, Qt::CTRL | Qt::Key_Up, Qt::CTRL | Qt::Key_Down},
             [this](QKeyEvent *key) {
               switch (key->key()) {
               case Qt::Key_Right:
                 RemoveLocationsBtnClick();
                 return true;
               case Qt::Key_Up:
                 LocationUpBtnClick();
                 return true;
               case Qt::Key_Down:
                 LocationDownBtnClick();
                 return true;
               default:
                 return false;
               }
             });

  auto *moves = new QVBoxLayout;
  moves->addStretch(1);
  for (TButton *button : {AddLocationsBtn, RemoveLocationsBtn, LocationUpBtn, LocationDownBtn})
    moves->addWidget(button);
  moves->addStretch(1);
  auto *lists = new QGridLayout;
  // Members on the left, buttons in the middle, available locations on the right. The arrow icons
  // and the Ctrl+Left and Ctrl+Right keys depend on this order.
  lists->addWidget(MemberLocationsLabel, 0, 0);
  lists->addWidget(AvailableLocationsLabel, 0, 2);
  lists->addWidget(MemberLocationsListBox, 1, 0);
  lists->addLayout(moves, 1, 1);
  lists->addWidget(AvailableLocationsListBox, 1, 2);
  auto *fields = new QGridLayout;
  fields->addWidget(RequestGroupNameLabel, 0, 0);
  fields->addWidget(RequestGroupNameEdit, 0, 1);
  fields->addWidget(RequestGroupCodeLabel, 1, 0);
  fields->addWidget(RequestGroupCodeEdit, 1, 1);
  auto *buttons = ui::ButtonRow({SaveBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(560, 400);
}

// Fills the dialog, on the first reading and on later ones. If the dialog was opened on a request
// group, the institution is the parent of that node; otherwise the node itself is taken as the
// institution. FCode has to be set before readAvailable and readMembers, which both bind it.
void TCircRequestGroupsDlg::SyncWithDb()
{
  const TDialogContext &context = Context();
  FAdding = context.EditMode == EditModeAdd;
  // The institution comes first: the available locations are read for it.
  FInstitutionId =
      numberOf(context.NodeKey == NodeKey::CircRequestGroupRecord ? context.ParentId : context.NodeId);
  // Both reads append, so a second reading would double the entries without this.
  FMembers.clear();
  FAvailable.clear();
  Query->SetConnectOnExecute(true);
  const IRequestGroupManagerPtr manager = TRequestGroupManagerFactory::CreateManager();
  if (FAdding) {
    SetCaption(TStringTranslator::TranslateFormMessage(this, AddRequestGroupCaption));
    FLoadedName.clear();
    // Proposes the next code: with 41 as the highest it offers 42, and in an empty table nvl turns
    // the null into 0 and the offer is 1. It reserves nothing, so another workstation can be
    // offered the same code; refusalOf checks it at the save.
    SetStatement(*Query, QStringLiteral("select nvl(max(group_id), 0) HighestGroupID from request_group"));
    Query->Execute();
    FCode = Query->FieldAsInteger(QStringLiteral("HIGHESTGROUPID")) + 1;
    StatusBar->SetSimpleText(DialogText::NotSet);
    // As long as no link rows exist under the new code, the subquery excludes nothing and all
    // locations open to the user are offered.
    readAvailable();
  } else {
    SetCaption(TStringTranslator::TranslateFormMessage(this, ModifyRequestGroupCaption));
    // The group is found by its code, the node's id, never by the node's caption: another
    // workstation may have renamed it since the tree showed it, and given its old name to another
    // group. Read again, the code is the one loaded.
    FCode = FRowsRead->Selects().empty() ? numberOf(context.NodeId) : FLoadedCode;
    // The rows the save compares are read before those shown: a change stored between the two
    // reads stops the save instead of being written over with what the dialog showed.
    const TBind groupId("Group", FCode);
    // The links are read along with the group's own row, so a change to the members alone also
    // counts as a change.
    FRowsRead->SetSelects({{QStringLiteral("REQUEST_GROUP"),
                            QStringLiteral("select * from REQUEST_GROUP where GROUP_ID = :Group"),
                            {groupId}},
                           {QStringLiteral("REQUEST_GROUP_LINK"),
                            QStringLiteral("select * from REQUEST_GROUP_LINK where GROUP_ID = :Group"),
                            {groupId}}});
    FRowsRead->Read(GetSession());
    // No group comes back when none is found under the code. The node's caption then serves as the
    // name, and the status bar shows that no change is recorded.
    const IRequestGroupPtr group = manager->GetRequestGroup(FCode, FInstitutionId);
    FLoadedName = group ? group->GetName() : context.NodeText;
    StatusBar->SetSimpleText(group ? LastModifiedAtText(group->GetTimestamp(), group->GetModifiedBy())
                                   : DialogText::NotSet);
    readAvailable();
    readMembers();
  }
  // From here on the loaded code marks the rows to replace, while FCode may move away from it as
  // the user types.
  FLoadedCode = FCode;
  {
    // Setting the name would otherwise run UpdateSaveButton at once; it is called below, when
    // everything is loaded. The code field needs no blocker, since setText does not emit
    // textEdited.
    const QSignalBlocker quietName(RequestGroupNameEdit);
    RequestGroupNameEdit->setText(FLoadedName);
  }
  RequestGroupCodeEdit->setText(QString::number(FCode));
  showLists();
  UpdateSaveButton();
}

// Reads the members in their stored order and numbers them afresh from 0, taking the size of the
// list before each one is added. Stored orders 0, 2 and 5 thus become 0, 1 and 2.
void TCircRequestGroupsDlg::readMembers()
{
  // The join leaves out a link whose location no longer exists.
  setLines(*Query,
           {QStringLiteral("select request_group_link.location_id, "),
            QStringLiteral("name from location, request_group_link "),
            QStringLiteral("where group_id = :RequestGroupCode and "),
            QStringLiteral("request_group_link.location_id = location.location_id"),
            QStringLiteral("order by request_group_link.Location_Order")},
           {{"RequestGroupCode", FCode}});
  for (Query->Execute(); !Query->Eof(); Query->Next())
    FMembers.emplace_back(Query->FieldAsInteger(0), Query->FieldAsString(1), int(FMembers.size()),
                          FInstitutionId);
}

// Offers the locations that are not yet members of this group. Membership of other groups does not
// matter, so one location can belong to several.
void TCircRequestGroupsDlg::readAvailable()
{
  QStringList lines{QStringLiteral("select location_id, name from location where ")};
  // The institution-wide user is offered the locations of every institution.
  if (Context().UserId != 0)
    lines << QStringLiteral("institution_id = :InstituitionId and ");
  lines << QStringLiteral(
      "location_id not in (select location_id from request_group_link where group_id = :GroupId)");
  // The institution is bound when its condition was added above. The binds have to match the
  // placeholders in the text, as Oracle refuses a bind that the statement does not name.
  if (Context().UserId != 0)
    setLines(*Query, lines, {{"InstituitionId", FInstitutionId}, {"GroupId", FCode}});
  else
    setLines(*Query, lines, {{"GroupId", FCode}});
  for (Query->Execute(); !Query->Eof(); Query->Next())
    FAvailable.emplace_back(Query->FieldAsInteger(0), Query->FieldAsString(1), 0, FInstitutionId);
}

// Sorts the available locations by name but leaves the members alone, because their position is
// the order that gets stored. The vector itself is sorted, not just what is shown, so row n of the
// box stays entry n of the vector; moveSelected relies on that.
void TCircRequestGroupsDlg::showLists()
{
  std::stable_sort(FAvailable.begin(), FAvailable.end(),
                   [](const TInstitutionLocation &a, const TInstitutionLocation &b) {
                     return CompareInstitutionLocationNames(a, b) < 0;
                   });
  // Each list in one step: thousands of locations one by one would take long.
  const auto fill = [](QListWidget *box, const std::vector<TInstitutionLocation> &list) {
    QStringList names;
    names.reserve(qsizetype(list.size()));
    for (const TInstitutionLocation &entry : list)
      names << entry.Name;
    ui::FillItems(box, names, {});
  };
  fill(MemberLocationsListBox, FMembers);
  fill(AvailableLocationsListBox, FAvailable);
}

namespace {

// Moves the entries of the selected rows of `fromBox` from `from` to the end of `to`, in list order.
void moveSelected(QListWidget *fromBox, std::vector<TInstitutionLocation> &from,
                  std::vector<TInstitutionLocation> &to)
{
  // Qt does not promise the selected items in row order, so the set sorts them. With rows 4 and 1
  // selected, 1 is copied first and then 4.
  std::set<int> rows;
  for (const QListWidgetItem *item : fromBox->selectedItems())
    rows.insert(fromBox->row(item));
  for (int row : rows)
    if (row >= 0 && size_t(row) < from.size())
      to.push_back(from[size_t(row)]);
  // Erases from the highest row down. Taking row 1 out first would move row 4 to 3, and the next
  // erase would hit the wrong entry.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    if (*row >= 0 && size_t(*row) < from.size())
      from.erase(from.begin() + *row);
}

} // namespace

// New members go to the end and so come last in the group's order, until they are moved up.
void TCircRequestGroupsDlg::AddLocationsBtnClick()
{
  moveSelected(AvailableLocationsListBox, FAvailable, FMembers);
  showLists();
  UpdateSaveButton();
}

// The locations are appended to the available ones, and the sort in showLists then puts them in
// their place by name.
void TCircRequestGroupsDlg::RemoveLocationsBtnClick()
{
  moveSelected(MemberLocationsListBox, FMembers, FAvailable);
  showLists();
  UpdateSaveButton();
}

// Swaps the current member with its neighbour, above for -1 and below for 1. Nothing happens
// without a current row or at the ends: with three members, row 0 going up gives -1 and row 2
// going down gives 3, both outside the list.
void TCircRequestGroupsDlg::moveMember(int offset)
{
  const int row = MemberLocationsListBox->currentRow();
  const int target = row + offset;
  if (row < 0 || target < 0 || target >= int(FMembers.size()))
    return;
  std::swap(FMembers[size_t(row)], FMembers[size_t(target)]);
  showLists();
  // showLists has refilled the box, so the row is chosen again. Repeated presses then carry the
  // same location further.
  MemberLocationsListBox->setCurrentRow(target);
  UpdateSaveButton();
}

void TCircRequestGroupsDlg::LocationUpBtnClick()
{
  moveMember(-1);
}

void TCircRequestGroupsDlg::LocationDownBtnClick()
{
  moveMember(1);
}

// Runs on each edit of the field, not just when it is left. FCode takes a new value when the text
// converts to a number.
void TCircRequestGroupsDlg::codeChanged()
{
  bool number = false;
  const int code = RequestGroupCodeEdit->text().toInt(&number);
  if (number)
    FCode = code;
  else
    MessageDlg(QStringLiteral("'%1' is not a valid integer value").arg(RequestGroupCodeEdit->text()), mtError,
               mbOK, 0);
  UpdateSaveButton();
}

// A group needs a name and at least one member before it can be saved. Each method that changes
// the name or the members has to lead here, or the button would lag behind.
void TCircRequestGroupsDlg::UpdateSaveButton()
{
  SaveBtn->setEnabled(!RequestGroupNameEdit->text().isEmpty() && !FMembers.empty());
}

void TCircRequestGroupsDlg::SaveBtnClick()
{
  // A refused or failed save keeps the dialog open with the edits.
  SetModalResult(mrNone);
  const QString name = RequestGroupNameEdit->text();
  const int code = FCode;
  const TDialogErrorTexts texts{.Other = DbNotUpdatedText(), .Kind = mtWarning};
  // The checks run in the save's unit: a group another workstation stored since under the code or
  // the name is found, and nothing is written.
  QString refusal;
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] {
          refusal = refusalOf(name, code);
          if (refusal.isEmpty())
            write(name, code);
        });
      },
      texts, true);
  // This is tested before the result of RunSave: a refusal skips the writing without raising an
  // error, so the result alone would not show that nothing was stored.
  if (!refusal.isEmpty()) {
    Beep();
    MessageDlg(refusal, mtError, mbOK, 0);
    return;
  }
  if (!saved)
    return;
  // Has to run while FAdding still tells whether the group is new, since updateTree chooses
  // between renaming a node and adding one by it.
  updateTree(name);
  // The loaded values now match what was stored, so a further save would be compared with the new
  // state.
  FLoadedCode = code;
  FLoadedName = name;
  FAdding = false;
  // Replaces the mrNone set at the start, which kept the dialog open on each early return.
  SetModalResult(mrOk);
}

// Returns the reason not to save, or an empty string when there is none. The checks run in turn
// and the first that applies is returned. They share Query with write, so they have to be finished
// before it starts.
QString TCircRequestGroupsDlg::refusalOf(const QString &name, int code)
{
  const auto found = [this](const QStringList &lines, std::initializer_list<TBind> binds) {
    setLines(*Query, lines, binds);
    Query->Execute();
    return !Query->Eof();
  };
  // Reads the row on which the last check stopped, so it has to be called before Query gets
  // another statement.
  const auto foundGroup = [this] {
    return Query->FieldAsString(QStringLiteral("NAME")) + QStringLiteral(" - ") +
           Query->FieldAsString(QStringLiteral("GROUP_ID")) + QStringLiteral(".");
  };
  // An unchanged name is not looked up, because the group would find itself. The search has no
  // condition on the institution, so a name used by another institution is refused too.
  if ((FAdding || name != FLoadedName) &&
      found({QStringLiteral("select group_id, name from request_group where "),
             QStringLiteral("name = :GroupName")},
            {{"GroupName", name}}))
    return QStringLiteral("A request group with this name already exists: ") + foundGroup();
  // A new group's code counts as changed: another workstation may have added a group under it.
  if ((FAdding || code != FLoadedCode) &&
      found({QStringLiteral("select group_id, name from request_group where "),
             QStringLiteral("group_id = :GroupId")},
            {{"GroupId", code}}))
    return QStringLiteral("A request group with this code already exists: ") + foundGroup();
  // Rows in these two tables refer to the group by its code, and the save does not change them.
  // Moving a group from 12 to 15 would leave them pointing at 12, so a code in use has to stay.
  // The second table is queried when the first has no match.
  if (code != FLoadedCode && (found({QStringLiteral("select request_group from hlrcdetl where "),
                                     QStringLiteral("request_group = :GroupId")},
                                    {{"GroupId", FLoadedCode}}) ||
                              // A location's default request group keeps its code too.
                              found({QStringLiteral("select location_id from location_values where "),
                                     QStringLiteral("default_request_group_id = :GroupId")},
                                    {{"GroupId", FLoadedCode}})))
    return QStringLiteral("Request group code ") + QString::number(FLoadedCode) +
           QStringLiteral(" is in use and cannot be ") + QStringLiteral("modified.");
  return {};
}

// Replaces all links of the group, since one move can change several positions. When code 12
// becomes 15, the links under 12 are deleted, the group's row is changed to 15 and the members are
// inserted under 15. The caller provides the transaction, so a failure between these steps does
// not leave half a group.
void TCircRequestGroupsDlg::write(const QString &name, int code)
{
  setLines(*Query,
           {QStringLiteral("delete from request_group_link where "),
            QStringLiteral("group_id = :RequestGroupCode")},
           {{"RequestGroupCode", FLoadedCode}});
  Query->Execute();
  // The block first updates the row with the loaded code and inserts a new one if there was none.
  // The institution is written by the insert alone; an update leaves it as it is. The text spells
  // both :GroupId and :GroupID, and since Oracle ignores case in bind names, one bind serves both.
  SetStatement(
      *Query,
      QStringLiteral(
          "begin   update Request_Group set     Group_Id = :GroupId,     Name = :Name,     Timestamp= "
          "sysdate,     Modify_By = :ModifyBy,     start_at_first_location = :StartAtFirstLocation   "
          "where Group_Id = :OriginalGroupID;  if Sql%NotFound then   INSERT INTO Request_Group    "
          "(Group_Id, Name, Timestamp, Modify_By, Institution_Id,    start_at_first_location)   VALUES "
          "(:GroupID, :Name, sysdate, :ModifyBy, :InstitutionID,           :StartAtFirstLocation); end "
          "if; end; "),
      {{"GroupId", code},
       {"Name", name},
       {"ModifyBy", Context().UserId},
       {"StartAtFirstLocation", 0},
       {"OriginalGroupID", FLoadedCode},
       {"InstitutionID", FInstitutionId}});
  Query->Execute();
  // The position in the vector becomes location_order, counted from 0: members 7, 3 and 9 are
  // stored with 0, 1 and 2. readMembers sorts by this column and so brings back the same order.
  for (size_t order = 0; order < FMembers.size(); ++order) {
    setLines(*Query,
             {QStringLiteral("insert into request_group_link "),
              QStringLiteral("(location_id, group_id, location_order) "),
              QStringLiteral("values (:Location, :GroupID, :LocationOrder) ")},
             {{"Location", FMembers[order].LocationId}, {"GroupID", code}, {"LocationOrder", int(order)}});
    Query->Execute();
  }
}

// Brings the main tree in line with the stored group without reading the tree again. It works on
// the node selected there, and does nothing when that node carries no data.
void TCircRequestGroupsDlg::updateTree(const QString &name)
{
  TTreeNode *node = SelectedMainTreeNode(TMainTree::Circulation);
  IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  if (!FAdding) {
    MainWindowServices->RenameSelectedNode(TMainTree::Circulation, name);
    data->SetCaption(name);
    // The id has to follow a changed code, because SyncWithDb finds the group by the node's id the
    // next time it is opened.
    data->SetId(QString::number(FCode));
    return;
  }
  // With a request group selected, the new node goes beside it, under the same parent. Otherwise
  // it goes under the selected node.
  TTreeNode *institution = data->GetTypeKey() == NodeKey::CircRequestGroupRecord ? node->Parent() : node;
  if (!institution)
    return;
  IDataNodePtr child = TDataNodeFactory::CreateEmptyDataNode();
  child->SetId(QString::number(FCode));
  child->SetTypeKey(NodeKey::CircRequestGroupRecord);
  // SyncWithDb takes the institution from the parent id when a dialog is opened on a request
  // group, so the new node needs it.
  child->SetParentId(QString::number(FInstitutionId));
  child->SetCaption(name);
  MainWindowServices->AddRecordNode(institution, name, child, -1);
}
