#include "patrons/CircPatronTypePriority.h"

#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/MemberLists.h"
#include "core/QueryHelpers.h"
#include "core/SaveScope.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

QListWidget *listBox(QWidget *parent, const char *name)
{
  auto *box = ui::Named(new QListWidget(parent), name);
  box->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return box;
}

// The rows of a patron type list: the code, the patron type's name and its institution's name.
std::vector<TPatronRequestPriority> priorities(TOracleQuery &query, int institutionId)
{
  std::vector<TPatronRequestPriority> rows;
  for (query.Execute(); !query.Eof(); query.Next()) {
    TPatronRequestPriority row;
    row.InstitutionId = institutionId;
    row.PatronTypeId = query.FieldAsString(QStringLiteral("patron_type_id"));
    row.Name = query.FieldAsString(QStringLiteral("name"));
    row.InstitutionName = query.FieldAsString(QStringLiteral("Institution_Name"));
    rows.push_back(row);
  }
  return rows;
}

TButton *moveButton(QWidget *parent, const char *name, const QString &caption, std::function<void()> onClick)
{
  auto *button = ui::Named(new TButton(caption, parent), name);
  button->SetOnClick(std::move(onClick));
  return button;
}

} // namespace

TCircPatronTypePriorityForm::TCircPatronTypePriorityForm(QWidget *owner)
    : TQuarnellForm(owner), DefaultTypeCombo(ui::Named(new QComboBox(this), "DefaultTypeCombo")),
      PatronTypeListBox(listBox(this, "PatronTypeListBox")),
      AvailableTypesListBox(listBox(this, "AvailableTypesListBox")),
      AddTypesBtn(moveButton(this, "AddTypesBtn", QStringLiteral("<"),
                             [this] { MoveSelected(AvailableTypesListBox, FAvailable, FPriorities); })),
      RemoveTypesBtn(moveButton(this, "RemoveTypesBtn", QStringLiteral(">"),
                                [this] { MoveSelected(PatronTypeListBox, FPriorities, FAvailable); })),
      PatronTypeUpBtn(moveButton(this, "PatronTypeUpBtn", QStringLiteral("Up"), [this] { MoveFocused(-1); })),
      PatronTypeDownBtn(
          moveButton(this, "PatronTypeDownBtn", QStringLiteral("Down"), [this] { MoveFocused(1); })),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Default,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CircPatronTypePriorityForm"));
  PatronTypeUpBtn->setToolTip(QStringLiteral("Move Selected Tag Up"));
  PatronTypeDownBtn->setToolTip(QStringLiteral("Move Selected Tag Down"));
  connect(AvailableTypesListBox, &QListWidget::itemDoubleClicked, this,
          [this] { MoveSelected(AvailableTypesListBox, FAvailable, FPriorities); });
  OnMemberKeys(
      AvailableTypesListBox, PatronTypeListBox,
      [this] { MoveSelected(AvailableTypesListBox, FAvailable, FPriorities); },
      [this] { MoveSelected(PatronTypeListBox, FPriorities, FAvailable); },
      [this](int step) { MoveFocused(step); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      ui::Named(new QLabel(QStringLiteral("Default Patron Priority Type:"), this), "DefaultTypeLabel"));
  layout->addWidget(DefaultTypeCombo);
  layout->addLayout(MemberListsLayout(
      ui::Named(new QLabel(QStringLiteral("Priority PatronTypes:"), this), "PriorityLabel"),
      PatronTypeListBox,
      ui::Named(new QLabel(QStringLiteral("Available Parton Types:"), this), "AvailableLabel"),
      AvailableTypesListBox, AddTypesBtn, RemoveTypesBtn, {PatronTypeUpBtn, PatronTypeDownBtn}));
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));
  layout->addWidget(StatusBar);
}

void TCircPatronTypePriorityForm::SyncWithDb()
{
  const int institution = Context().InstitutionId;
  SetCaption(QStringLiteral("Patron Type Priority - ") + MainDM->InstitutionName);

  SetStatement(
      *Query,
      QStringLiteral("select Default_Patron_type, timestamp from Institution where  INSTITUTION_ID = "
                     ":InstitutionID"),
      {{"InstitutionID", institution}});
  Query->Execute();
  QString status;
  IMainWindowServices::LastModifiedText(*Query, status);
  StatusBar->SetSimpleText(status);
  const QString current =
      Query->Eof() ? QString() : Query->FieldAsString(QStringLiteral("Default_Patron_type"));

  SetStatement(
      *Query,
      QStringLiteral("select Patron_type_id, name from PATRON_TYPE where  INSTITUTION_ID = :InstitutionID"),
      {{"InstitutionID", institution}});
  FDefaults.clear();
  DefaultTypeCombo->clear();
  for (Query->Execute(); !Query->Eof(); Query->Next()) {
    FDefaults.emplace_back(Query->FieldAsString(QStringLiteral("name")),
                           Query->FieldAsString(QStringLiteral("Patron_type_id")));
    DefaultTypeCombo->addItem(FDefaults.back().Name + QStringLiteral(" (") + FDefaults.back().PatronTypeId +
                              QStringLiteral(")"));
  }
  DefaultTypeCombo->setCurrentIndex(-1);
  for (std::size_t i = 0; i < FDefaults.size() && !current.isEmpty(); ++i)
    if (FDefaults[i].PatronTypeId == current) {
      DefaultTypeCombo->setCurrentIndex(int(i));
      break;
    }

  SetStatement(
      *Query,
      QStringLiteral("select i.patron_type_id, institution_name, p.name from  patron_type_priority i, "
                     "patron_type p, institution where  p.patron_type_id = i.patron_type_id and "
                     "i.institution_id =:InstitutionID  and institution.institution_id = p.institution_id  "
                     "and  p.institution_id != :InstitutionID order by i.patron_type_order"),
      {{"InstitutionID", institution}});
  FPriorities = priorities(*Query, institution);
  SetStatement(
      *Query,
      QStringLiteral("select p.Patron_type_id, p.Institution_id,  p.name, Institution_name from "
                     "PATRON_TYPE p, Institution where  p.INSTITUTION_ID != :InstitutionID and "
                     "institution.institution_id =  p.institution_id and p.Patron_Type_ID not in (select "
                     "PATRON_TYPE_PRIORITY.Patron_Type_ID from PATRON_TYPE_PRIORITY  where "
                     "PATRON_TYPE_PRIORITY.INSTITUTION_ID = :InstitutionID)"),
      {{"InstitutionID", institution}});
  FAvailable = priorities(*Query, institution);
  // What the save replaces: the institution's priority list, entries another workstation adds too,
  // and its default patron type.
  const TBind institutionId("Institution", institution);
  FRowsRead->SetSelects(
      {{QStringLiteral("PATRON_TYPE_PRIORITY"),
        QStringLiteral("select * from PATRON_TYPE_PRIORITY where INSTITUTION_ID = :Institution"),
        {institutionId}},
       {QStringLiteral("INSTITUTION"),
        QStringLiteral("select DEFAULT_PATRON_TYPE from INSTITUTION where INSTITUTION_ID = :Institution"),
        {institutionId}}});
  FRowsRead->Read(GetSession());
  FillLists();
}

void TCircPatronTypePriorityForm::FillLists()
{
  const auto fill = [](QListWidget *box, const TPriorities &rows) {
    box->clear();
    for (const TPatronRequestPriority &row : rows)
      box->addItem(row.Name + QStringLiteral(" (") + row.PatronTypeId + QStringLiteral(")") +
                   QStringLiteral(" [") + row.InstitutionName + QStringLiteral("]"));
  };
  fill(PatronTypeListBox, FPriorities);
  fill(AvailableTypesListBox, FAvailable);
}

void TCircPatronTypePriorityForm::MoveSelected(QListWidget *box, TPriorities &from, TPriorities &to)
{
  MoveSelectedEntries(box, from, to);
  FillLists();
}

void TCircPatronTypePriorityForm::MoveFocused(int step)
{
  const int row = PatronTypeListBox->currentRow();
  const int target = row + step;
  if (PatronTypeListBox->selectedItems().isEmpty() || row < 0 || target < 0 ||
      target >= int(FPriorities.size()))
    return;
  std::swap(FPriorities[std::size_t(row)], FPriorities[std::size_t(target)]);
  FillLists();
  PatronTypeListBox->setCurrentRow(target);
}

void TCircPatronTypePriorityForm::SaveButtonClick()
{
  const int chosen = DefaultTypeCombo->currentIndex();
  const QString defaultType =
      chosen >= 0 && chosen < int(FDefaults.size()) ? FDefaults[std::size_t(chosen)].PatronTypeId : QString();
  // The list and the default are one unit: a failure of either leaves both as they were.
  if (RunSave(
          [&](TSaveScope &scope) {
            FRowsRead->Write(scope, [&] {
              TPatronRequestPriority::SavePriorityList(GetSession(), Context().InstitutionId, FPriorities);
              TPatronDefaultTypes::SaveDefault(GetSession(), Context().InstitutionId, defaultType);
            });
          },
          {}, false))
    SetModalResult(mrOk);
}
