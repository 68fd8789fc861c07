#include "acquisitions/OrderPrefixes.h"

#include "acquisitions/ParameterIds.h"
#include "acquisitions/RetiringNames.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SystemParameters.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int maxCharacters = 15;
constexpr int maxBytes = 30;

const QString fieldId = QStringLiteral("PREFIX_ID");
const QString fieldPrefix = QStringLiteral("PREFIX");
const QString fieldDeleted = QStringLiteral("IS_DELETED");
const TFieldBind prefixIdBind{QStringLiteral("PrefixId"), fieldId, otInteger};
const TFieldBind institutionBind{QStringLiteral("InstitutionId"), CurrentInstitutionField, otInteger};

} // namespace

TOrderPrefixesForm::TOrderPrefixesForm(QWidget *owner)
    : TCodeListDialog(owner), UsePrefixesCheckBox(new QCheckBox(QStringLiteral("Use Prefixes"), this)),
      PrefixGroupBox(new QGroupBox(this)),
      PrefixLength(new TMessageString(QStringLiteral("PrefixLength"),
                                      QStringLiteral("Prefix exceeds maximum length."), this)),
      PrefixContainsPoundSign(new TMessageString(
          QStringLiteral("PrefixContainsPoundSign"),
          QStringLiteral("Prefixes cannot contain the # character, please correct."), this))
{
  SetName(QStringLiteral("OrderPrefixesForm"));
  SetCaption(QStringLiteral("Order Prefixes"));
  SetHelpContext(903);
  setMinimumSize(428, 276);
  UsePrefixesCheckBox->setObjectName(QStringLiteral("UsePrefixesCheckBox"));
  PrefixGroupBox->setObjectName(QStringLiteral("PrefixGroupBox"));
  Grid->setObjectName(QStringLiteral("PrefixTree"));
  Grid->SetMultiSelect(false);
  const std::pair<QWidget *, int> contexts[] = {
      {UsePrefixesCheckBox, 904}, {Grid, 903},     {AddButton, 905},
      {DeleteButton, 906},        {SaveButton, 2}, {CancelButton, 3}};
  for (const auto &[control, context] : contexts)
    ui::SetHelpContext(control, context);
  Texts.SaveErrors = {.Other = DbNotUpdatedText()};
  SetDefinition({
      .Select = QStringLiteral(
          "select * from PO_PREFIX where Is_Deleted = 0 and INSTITUTION_ID = :InstitutionId order by PREFIX"),
      .NewRow = QStringLiteral("select DBADMIN.Prefix_ID_SEQ.NEXTVAL as  PREFIX_ID_SEQ from dual "),
      .Save = QStringLiteral(
          "begin update PO_PREFIX set  PREFIX = :Prefix, IS_DELETED = :IsDeleted,  INSTITUTION_ID = "
          ":InstitutionId "
          "where PREFIX_ID = :PrefixId;  if SQL%NOTFOUND then insert into PO_PREFIX  (PREFIX_ID, PREFIX, "
          "IS_DELETED, INSTITUTION_ID)  values (:PrefixId, :Prefix, :IsDeleted, :InstitutionId);  end if; "
          "end;"),
      .Delete = QStringLiteral(
          "Delete from PO_PREFIX where PREFIX_ID = :PrefixId and  INSTITUTION_ID = :InstitutionId"),
      .SaveBinds = {{QStringLiteral("Prefix"), fieldPrefix},
                    {QStringLiteral("IsDeleted"), fieldDeleted, otInteger},
                    institutionBind,
                    prefixIdBind},
      .DeleteBinds = {prefixIdBind, institutionBind},
      .Columns = {{.Caption = QStringLiteral("Prefix"), .Field = fieldPrefix, .Width = 369}},
      .SelectBinds = {institutionBind},
      .DeletedFlag = fieldDeleted,
  });
  Pane->OwnLengthChecks = {fieldPrefix};
  Pane->SetSource(std::make_shared<TRetiringNameSource>(
      *this, Statements(), QStringLiteral("Select count(1) Count from PO_HEADER where PREFIX_ID =:PrefixId"),
      std::vector<TFieldBind>{prefixIdBind}));

  // The tick governs the list and its Add and Delete; Save and Cancel stay.
  StatusBar->hide();
  delete layout();
  auto *tree = new QVBoxLayout(PrefixGroupBox);
  tree->addWidget(Pane);
  auto *buttons = new QVBoxLayout;
  for (QWidget *button : {AddButton, DeleteButton, SaveButton, CancelButton})
    buttons->addWidget(button);
  buttons->addStretch();
  auto *body = new QHBoxLayout;
  body->addWidget(PrefixGroupBox, 1);
  body->addLayout(buttons);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(UsePrefixesCheckBox);
  layout->addLayout(body, 1);
  connect(UsePrefixesCheckBox, &QCheckBox::clicked, this, [this] { usePrefixesClicked(); });
  // The toggle and the prefixes are saved together, after the checks.
  SaveButton->SetOnClick([this] {
    if (Grid->IsEditing())
      Grid->EndEditNode();
    if (!Validate())
      return;
    const int used = UsePrefixesCheckBox->isChecked() ? 1 : 0;
    if (RunListSave([this, used](TSaveScope &scope) {
          FUsePrefixes[0].Value = used;
          FUsePrefixes.Save(*Query, Context().UserId);
          Pane->Save(scope);
        }))
      SetModalResult(mrOk);
  });
  resize(460, 300);
}

void TOrderPrefixesForm::SyncWithDb()
{
  TCodeListDialog::SyncWithDb();
  // Ticked only by the value 1.
  FUsePrefixes = TParameterSet();
  const TParameter &toggle =
      FUsePrefixes.Add(TParameterKind::Toggle, SystemParameter::UseOrderPrefixes, MainDM->InstitutionId);
  FUsePrefixes.Load(GetSession());
  UsePrefixesCheckBox->setChecked(toggle.Value && toggle.Value->toLongLong() == 1);
  usePrefixesClicked();
}

void TOrderPrefixesForm::usePrefixesClicked()
{
  const bool used = UsePrefixesCheckBox->isChecked();
  for (QWidget *control : std::initializer_list<QWidget *>{PrefixGroupBox, AddButton, DeleteButton})
    control->setEnabled(used);
}

// The length message with the limit it stands for.
QString TOrderPrefixesForm::LengthText() const
{
  return TStringTranslator::TranslateFormMessage(this, PrefixLength) +
         QStringLiteral(" A prefix holds at most %1 characters.").arg(maxCharacters);
}

bool TOrderPrefixesForm::TooLong(const QString &prefix)
{
  return prefix.toUcs4().size() > maxCharacters || prefix.toUtf8().size() > maxBytes;
}

void TOrderPrefixesForm::CellChanged(int row, int)
{
  // The text stays as entered; the save refuses it.
  if (!TooLong(Row(row).Fields.value(fieldPrefix).toString()))
    return;
  MessageDlg(LengthText(), mtWarning, mbOK, 0);
  Pane->FocusCell(row, 0);
}

void TOrderPrefixesForm::PrepareNewRow(TRow &row)
{
  row.Fields = {{fieldId, row.Fields.value(QStringLiteral("PREFIX_ID_SEQ"))},
                {fieldPrefix, QString()},
                {fieldDeleted, 0}};
}

bool TOrderPrefixesForm::Validate()
{
  for (int r = 0; r < RowCount(); ++r) {
    const QString prefix = Row(r).Fields.value(fieldPrefix).toString();
    const TMessageString *refusal = TooLong(prefix)         ? PrefixLength
                                    : prefix.contains(u'#') ? PrefixContainsPoundSign
                                                            : nullptr;
    if (refusal) {
      Beep();
      MessageDlg(refusal == PrefixLength ? LengthText() : TStringTranslator::TranslateFormMessage(this, refusal),
                 mtWarning, mbOK, 0);
      Pane->FocusCell(r, 0);
      return false;
    }
  }
  return NoNameInUse(
      *this, fieldPrefix, QStringLiteral("select PREFIX_ID, PREFIX from PO_PREFIX where  PREFIX = :Prefix"),
      {{QStringLiteral("Prefix"), fieldPrefix}},
      GeneralModuleText("DuplicatePrefixEntriesMessage", "This prefix is already in use."), Texts.SaveErrors);
}
