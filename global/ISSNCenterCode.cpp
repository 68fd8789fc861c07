#include "global/ISSNCenterCode.h"

#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit *newEdit(QWidget *parent, const char *name)
{
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  LimitText(edit, {50, TLengthUnit::Characters});
  return edit;
}

TVirtualStringTree *newCountryTree(QWidget *parent, const char *name,
                                   const std::function<const TISSNCountryCodeList *()> &list)
{
  auto *tree = new TVirtualStringTree(parent);
  tree->setObjectName(QString::fromLatin1(name));
  tree->Header().AddColumn(QStringLiteral("Country Code"), 90);
  tree->Header().AddColumn(QStringLiteral("Country Name"), 180);
  tree->SetFullRowSelect(true);
  tree->SetMultiSelect(false);
  tree->OnGetText = [list](PVirtualNode node, TColumnIndex column, QString &text) {
    if (const TISOCountryCode *country = list() ? list()->GetItem(int(node->Index())) : nullptr)
      text = column == 0 ? country->Code : country->Name;
  };
  return tree;
}

QLabel *newLabel(QWidget *parent, const char *caption)
{
  return new QLabel(QString::fromLatin1(caption), parent);
}

} // namespace

TISSNCenterCode::TISSNCenterCode(QWidget *owner)
    : TQuarnellForm(owner), ISSNCenterCodeEdit(newEdit(this, "ISSNCenterCodeEdit")),
      ISSNCenterNameEdit(newEdit(this, "ISSNCenterNameEdit")),
      MemberISSNCountriesListView(
          newCountryTree(this, "MemberISSNCountriesListView", [this] { return FMembers.get(); })),
      AvailableISSNCountriesListView(
          newCountryTree(this, "AvailableISSNCountriesListView", [this] { return FAvailable.get(); })),
      AddToCurrentUserCategoriesButton(
          ui::Named(new TButton(QStringLiteral("<"), this), "AddToCurrentUserCategoriesButton")),
      RemoveFromCurrentUserCategoriesButton(
          ui::Named(new TButton(QStringLiteral(">"), this), "RemoveFromCurrentUserCategoriesButton")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(new TStatusBar(this))
{
  SetName(QStringLiteral("ISSNCenterCode"));
  SetCaption(QStringLiteral("ISSN Centers"));
  LimitToColumns("ISSN_CENTER_CODES",
                 {{ISSNCenterCodeEdit, "ISSN_CENTER_CODE"}, {ISSNCenterNameEdit, "ISSN_CENTER_NAME"}});
  SetHelpContext(1710);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  connect(ISSNCenterCodeEdit, &QLineEdit::textChanged, this, [this] { ISSNCenterCodeEditChange(); });
  connect(ISSNCenterNameEdit, &QLineEdit::textChanged, this, [this] { ISSNCenterCodeEditChange(); });
  AddToCurrentUserCategoriesButton->SetOnClick([this] { AddToCurrentUserCategoriesButtonClick(); });
  RemoveFromCurrentUserCategoriesButton->SetOnClick([this] { RemoveFromCurrentUserCategoriesButtonClick(); });

  auto *edits = new QGridLayout;
  edits->addWidget(newLabel(this, "ISSN Center Code"), 0, 0);
  edits->addWidget(ISSNCenterCodeEdit, 0, 1);
  edits->addWidget(newLabel(this, "ISSN Center Name"), 1, 0);
  edits->addWidget(ISSNCenterNameEdit, 1, 1);
  auto *members = new QVBoxLayout;
  members->addWidget(newLabel(this, "Countries for this Center"));
  members->addWidget(MemberISSNCountriesListView, 1);
  auto *moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(AddToCurrentUserCategoriesButton);
  moves->addWidget(RemoveFromCurrentUserCategoriesButton);
  moves->addStretch();
  auto *available = new QVBoxLayout;
  available->addWidget(newLabel(this, "Available Countries"));
  available->addWidget(AvailableISSNCountriesListView, 1);
  auto *lists = new QHBoxLayout;
  lists->addLayout(members, 1);
  lists->addLayout(moves);
  lists->addLayout(available, 1);
  auto *buttons = ui::ButtonRow({SaveBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(edits);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
}

TISSNCenterCode::~TISSNCenterCode() = default;

void TISSNCenterCode::SetMode(int mode)
{
  if (mode == FMode)
    return;
  FModeOverride = mode;
  SyncWithDb();
}

void TISSNCenterCode::SyncWithDb()
{
  FMode = FModeOverride >= 0 ? FModeOverride : Context().EditMode == EditModeAdd ? ModeAdd : ModeModify;
  Query->SetConnectOnExecute(true);
  loadCenter();
  FAvailable = std::make_unique<TISSNCountryCodeList>(GetSession());
  AvailableISSNCountriesListView->Clear();
  AvailableISSNCountriesListView->SetRootNodeCount(unsigned(FAvailable->Count()));
  loadMembers();
}

void TISSNCenterCode::loadCenter()
{
  QString code;
  QString name;
  if (FMode == ModeAdd) {
    SetCaption(QStringLiteral("Add ISSN Center"));
    SetStatement(*Query,
                 QStringLiteral("select ISSN_CENTER_ID_SEQ.NEXTVAL as  ISSN_CENTER_ID_SEQ from dual "));
    ExecuteQuery();
    FId = Query->FieldAsInteger(QStringLiteral("ISSN_CENTER_ID_SEQ"));
    readRows();
    StatusBar->SetSimpleText(QString());
  } else {
    SetCaption(QStringLiteral("Modify ISSN Center - ") + Context().NodeText);
    FId = Context().NodeId.toInt();
    readRows();
    SetStatement(*Query,
                 QStringLiteral(" select * from ISSN_CENTER_CODES where ISSN_CENTER_ID =  :ISSNCenterID"),
                 {{"ISSNCenterID", FId}});
    ExecuteQuery();
    if (!Query->Eof()) {
      code = Query->FieldAsString(QStringLiteral("ISSN_CENTER_CODE"));
      name = Query->FieldAsString(QStringLiteral("ISSN_CENTER_NAME"));
    }
    QString text;
    IMainWindowServices::LastModifiedText(*Query, text);
    StatusBar->SetSimpleText(text);
    ISSNCenterCodeEdit->setEnabled(false);
  }
  ISSNCenterCodeEdit->setText(code);
  ISSNCenterNameEdit->setText(name);
  FLoadedName = name;
  ISSNCenterCodeEditChange();
}

void TISSNCenterCode::readRows()
{
  const TBind center("CenterId", FId);
  FRowsRead->SetSelects(
      {{QStringLiteral("ISSN_CENTER_CODES"),
        QStringLiteral("select * from ISSN_CENTER_CODES where ISSN_CENTER_ID = :CenterId"),
        {center}},
       {QStringLiteral("ISSN_NATIONAL_CENTER_LIST"),
        QStringLiteral("select * from ISSN_NATIONAL_CENTER_LIST where ISSN_CENTER_ID = :CenterId"),
        {center}}});
  FRowsRead->Read(GetSession());
}

void TISSNCenterCode::loadMembers()
{
  FMembers = TISSNCountryCodeList::CreateEmpty();
  SetStatement(
      *Query,
      QStringLiteral("select N.iso_country_id, C.ISO_COUNTRY_ID,  C.iso_country_code, C.ISO_COUNTRY_NAME, "
                     "C.MODIFIED_BY, C.TIMESTAMP  from issn_national_center_list N, iso_country_code C  "
                     "where  N.iso_country_id = C.iso_country_id and  issn_center_id = :CenterID "),
      {{"CenterID", FId}});
  ExecuteQuery();
  for (; !Query->Eof(); Query->Next())
    FMembers->Add(TISOCountryCode::CreateFromQuery(*Query));
  MemberISSNCountriesListView->Clear();
  MemberISSNCountriesListView->SetRootNodeCount(unsigned(FMembers->Count()));
}

void TISSNCenterCode::ISSNCenterCodeEditChange()
{
  SaveBtn->setEnabled(!ISSNCenterCodeEdit->text().isEmpty() && !ISSNCenterNameEdit->text().isEmpty());
}

void TISSNCenterCode::AddToCurrentUserCategoriesButtonClick()
{
  const PVirtualNode node = AvailableISSNCountriesListView->FocusedNode();
  const TISOCountryCode *country = node && FAvailable ? FAvailable->GetItem(int(node->Index())) : nullptr;
  if (!country || FMembers->IndexOfId(country->Id) >= 0)
    return;
  FMembers->Add(TISOCountryCode::CreateCopy(*country));
  MemberISSNCountriesListView->SetRootNodeCount(unsigned(FMembers->Count()));
}

void TISSNCenterCode::RemoveFromCurrentUserCategoriesButtonClick()
{
  const PVirtualNode node = MemberISSNCountriesListView->FocusedNode();
  const TISOCountryCode *member = node ? FMembers->GetItem(int(node->Index())) : nullptr;
  if (!member)
    return;
  FMembers->RemoveById(member->Id);
  // The nodes stand for the list's positions: the tree is filled again.
  MemberISSNCountriesListView->Clear();
  MemberISSNCountriesListView->SetRootNodeCount(unsigned(FMembers->Count()));
}

bool TISSNCenterCode::isDuplicate()
{
  const QString code = ISSNCenterCodeEdit->text();
  const QString name = ISSNCenterNameEdit->text();
  QString refusal;
  if (FMode == ModeAdd) {
    SetStatement(
        *Query,
        QStringLiteral("select count(ISSN_CENTER_ID) from ISSN_CENTER_CODES where  ISSN_CENTER_CODE = "
                       ":ISSNCenterCode or ISSN_CENTER_NAME =  :ISSNCenterName"),
        {{"ISSNCenterCode", code}, {"ISSNCenterName", name}});
    refusal = QStringLiteral("An ISSN center with this name or code already exists!");
  } else if (name != FLoadedName) {
    SetStatement(
        *Query,
        QStringLiteral("select count(ISSN_CENTER_NAME) from ISSN_CENTER_CODES   where ISSN_CENTER_NAME = "
                       ":ISSNCenterName "),
        {{"ISSNCenterName", name}});
    refusal = QStringLiteral("An ISSN center with this name already exists!");
  } else {
    return false;
  }
  Query->Execute();
  if (Query->FieldAsInteger(0) <= 0)
    return false;
  MessageDlg(refusal, mtError, mbOK, 0);
  return true;
}

void TISSNCenterCode::SaveBtnClick()
{
  const TDialogErrorTexts texts{.Other = QStringLiteral("The database was not updated")};
  try {
    if (isDuplicate()) {
      SetModalResult(mrNone);
      return;
    }
  } catch (const std::exception &error) {
    if (IsConnectionLost(error)) {
      HandleConnectionLost(Exception(DialogErrorText(error, texts)));
    } else {
      Beep();
      MessageDlg(DialogErrorText(error, texts), mtError, mbOK, 0);
    }
    SetModalResult(mrNone);
    return;
  }
  const int userId = Context().UserId;
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] {
          SetStatement(
              *Query,
              QStringLiteral(
                  " begin update ISSN_CENTER_CODES set ISSN_CENTER_NAME =  :CenterName, Modified_By = "
                  ":ModifiedBy, timestamp  = sysdate where ISSN_CENTER_ID = :CenterId;  if SQL%NOTFOUND "
                  "then insert into ISSN_CENTER_CODES  (ISSN_CENTER_ID, ISSN_CENTER_CODE, "
                  "ISSN_CENTER_NAME, Modified_By,  timestamp) values (:CenterId, :CenterCode, "
                  ":CenterName,   :ModifiedBy, sysdate); end if; end; "),
              {{"CenterId", FId},
               {"CenterCode", ISSNCenterCodeEdit->text()},
               {"CenterName", ISSNCenterNameEdit->text()},
               {"ModifiedBy", userId}});
          Query->Execute();
          SetStatement(
              *Query,
              QStringLiteral("delete from ISSN_NATIONAL_CENTER_LIST where ISSN_CENTER_ID =  :CenterID "),
              {{"CenterID", FId}});
          Query->Execute();
          for (int i = 0; i < FMembers->Count(); ++i) {
            SetStatement(
                *Query,
                QStringLiteral(" insert into ISSN_NATIONAL_CENTER_LIST (ISSN_CENTER_ID,  ISO_COUNTRY_ID) "
                               "values (:CenterID, :CountryId) "),
                {{"CenterID", FId}, {"CountryId", FMembers->GetItem(i)->Id}});
            Query->Execute();
          }
        });
      },
      texts, true);
  SetModalResult(saved ? mrOk : mrNone);
}
