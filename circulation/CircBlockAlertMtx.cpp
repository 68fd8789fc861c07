#include "circulation/CircBlockAlertMtx.h"

#include "circulation/AlertBlockApplySettings.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NumberScale.h"
#include "core/QueryHelpers.h"
#include "core/SaveScope.h"
#include "foundation/Translator.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <limits>

namespace {

// A threshold as typed: a whole number of at least 0, or for an amount any number of at least 0
// whose hundredths the column holds.
bool readThreshold(const QString &text, bool amount, double &value)
{
  bool ok = false;
  if (amount) {
    value = text.trimmed().toDouble(&ok);
    return ok && value >= 0 && Amount::Hundredths(value);
  }
  const qint64 number = text.trimmed().toLongLong(&ok);
  value = double(number);
  return ok && number >= 0 && number <= std::numeric_limits<int>::max();
}

} // namespace

TBlockAlertMatrixDlg::TBlockAlertMatrixDlg(QWidget *owner)
    : TQuarnellForm(owner), AlertBlockTree(ui::Named(new TVirtualStringTree(this), "AlertBlockTree")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      ApplyToButton(ui::Named(new TButton(QStringLiteral("Apply To"), this), "ApplyToButton")),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      NonNumericNonPositiveValueError(
          new TMessageString(QStringLiteral("NonNumericNonPositiveValueError"),
                             QStringLiteral("Please enter a positive numeric value."), this))
{
  SetName(QStringLiteral("BlockAlertMatrixDlg"));
  SetCaption(QStringLiteral("Block/Alert Matrix"));
  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));
  ApplyToButton->setToolTip(QStringLiteral("Updates The Database"));
  ApplyToButton->SetOnClick([this] { ApplyToButtonClick(); });

  TVTHeader &header = AlertBlockTree->Header();
  for (const char *caption : {"Alert/Block", "Overdue", "Recalled Overdue", "Billed", "Reserve Overdue",
                              "Owed Amount", "Days Overdue", "Fee Age", "Delinquent Owed Amount"})
    header.AddColumn(QString::fromLatin1(caption), 100);
  AlertBlockTree->SetEditable(true);
  AlertBlockTree->SetFullRowSelect(true);

  AlertBlockTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const TAlertBlockDisplayRecord *row = FList ? FList->GetRow(int(node->Index())) : nullptr;
    if (!row)
      return;
    if (column == 0)
      text = row->Caption();
    else if (column >= 1 && column <= AlertBlock::DelinquencyCount)
      text = AlertBlock::IsAmount(column) ? QString::number(row->Value(column), 'f', 2)
                                          : QString::number(row->StoredValue(column));
  };
  AlertBlockTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) {
    allowed = column >= 1 && column <= AlertBlock::DelinquencyCount;
  };
  AlertBlockTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    TAlertBlockDisplayRecord *row = FList ? FList->GetRow(int(node->Index())) : nullptr;
    if (!row || column < 1 || column > AlertBlock::DelinquencyCount)
      return;
    double value = 0;
    if (!readThreshold(text, AlertBlock::IsAmount(column), value)) {
      MessageDlg(TStringTranslator::TranslateFormMessage(this, NonNumericNonPositiveValueError), mtError,
                 mbOK, 0);
      return;
    }
    row->SetValue(column, value);
  };
  // The amounts (Owed Amount, Delinquent Owed Amount) are kept in whole hundredths: one of more
  // decimals would be shown otherwise than it is stored (2.675 shows as 2.67 and is stored as 2.68).
  CheckTreeNumbers(
      AlertBlockTree, [this] { return GetSession(); }, QStringLiteral("ALERT_BLOCK"),
      {{.Index = 5, .Column = "ALERT", .Shift = 2}, {.Index = 8, .Column = "ALERT", .Shift = 2}});
  AlertBlockTree->OnExit = [this] {
    if (AlertBlockTree->IsEditing())
      AlertBlockTree->EndEditNode();
  };

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(ApplyToButton);
  buttons->addStretch(1);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(AlertBlockTree, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(900, 360);
}

TBlockAlertMatrixDlg::~TBlockAlertMatrixDlg()
{
  // The grid asks for rows while it is taken down.
  AlertBlockTree->Clear();
}

void TBlockAlertMatrixDlg::SyncWithDb()
{
  const QString patronTypeId = Context().NodeId;
  const int institutionId = MainDM->InstitutionId;
  // The caption names the patron type and the institution of its node.
  QString institutionName;
  MainDM->LoadInstitutions();
  for (const MainDataModule::TInstitutionRecord &institution : MainDM->Institutions)
    if (QString::number(institution.InstitutionId) == Context().ParentId)
      institutionName = institution.InstitutionName;
  SetCaption(Context().NodeText + QStringLiteral(" [") + institutionName +
             QStringLiteral("] Block/Alert Matrix"));

  AlertBlockTree->Clear();
  FList = std::make_unique<TAlertBlockRecordList>(GetSession(), patronTypeId, institutionId);
  FList->Load();
  FRowsRead->SetSelects({FList->Rows()});
  FRowsRead->Read(GetSession());
  AlertBlockTree->SetRootNodeCount(unsigned(FList->Count()));
  // Each row's name shows whole.
  AlertBlockTree->WidenColumnsToTexts(40 * AlertBlockTree->fontMetrics().averageCharWidth());

  SetStatement(
      *Query,
      QStringLiteral("select * from ALERT_BLOCK where PATRON_TYPE_ID = :PatronType and INSTITUTION_ID "
                     "= :InstitutionId and transaction = :Transaction and delinquency = :Delinquency"),
      {{"PatronType", patronTypeId},
       {"InstitutionId", institutionId},
       {"Transaction", 1},
       {"Delinquency", 1}});
  Query->Execute();
  QString text;
  IMainWindowServices::LastModifiedText(*Query, text);
  StatusBar->SetSimpleText(text);
}

void TBlockAlertMatrixDlg::SaveBtnClick()
{
  if (AlertBlockTree->IsEditing())
    AlertBlockTree->EndEditNode();
  if (!FList)
    return;
  const bool saved = SaveInScope(
      GetSession(),
      [this](TSaveScope &scope) { FRowsRead->Write(scope, [this] { FList->Write(Context().UserId); }); },
      [this](const std::exception &error) {
        TellSaveFailure(error, {.Other = DialogText::DatabaseNotUpdated}, true);
        if (dynamic_cast<const EChangedElsewhere *>(&error))
          SyncWithDb();
      });
  if (saved)
    SetModalResult(mrOk);
}

void TBlockAlertMatrixDlg::ApplyToButtonClick()
{
  if (AlertBlockTree->IsEditing())
    AlertBlockTree->EndEditNode();
  if (!FList)
    return;
  std::unique_ptr<TForm> form(
      MainWindowServices ? MainWindowServices->CreateDialog(FormClassOf<TAlertBlockApplySettingsDlg>())
                         : CreateForm<TAlertBlockApplySettingsDlg>(this));
  auto *apply = dynamic_cast<TAlertBlockApplySettingsDlg *>(form.get());
  if (!apply)
    return;
  apply->SourceList = FList.get();
  apply->SetOpenerRowsRead(FRowsRead);
  apply->ShowModal();
}
