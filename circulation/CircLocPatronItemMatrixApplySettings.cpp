#include "circulation/CircLocPatronItemMatrixApplySettings.h"

#include "circulation/LocationPatronItemMatrix.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

template <class T> T *named(T *object, const char *name)
{
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

QListWidget *multiSelectList(QWidget *parent, const char *name)
{
  auto *list = named(new QListWidget(parent), name);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

template <class T> std::vector<T> selected(const QListWidget *list, const std::vector<T> &ids)
{
  std::vector<T> result;
  for (int i = 0; i < list->count() && size_t(i) < ids.size(); ++i)
    if (list->item(i)->isSelected())
      result.push_back(ids[size_t(i)]);
  return result;
}

} // namespace

TCircLocPatronItemMatrixApplySettingsDlg::TCircLocPatronItemMatrixApplySettingsDlg(QWidget *owner)
    : TForm(owner), LocationsLabel(named(new QLabel(QStringLiteral("Locations"), this), "LocationsLabel")),
      LocationsListBox(multiSelectList(this, "LocationsListBox")),
      PatronTypesLabel(named(new QLabel(QStringLiteral("Patron Types"), this), "PatronTypesLabel")),
      PatronTypesListBox(multiSelectList(this, "PatronTypesListBox")),
      ItemClassesLabel(named(new QLabel(QStringLiteral("Item Classes"), this), "ItemClassesLabel")),
      ItemClassesListBox(multiSelectList(this, "ItemClassesListBox")),
      OKBtn(named(new TButton(QStringLiteral("OK"), this), "OKBtn")),
      CancelBtn(named(new TButton(QStringLiteral("Cancel"), this), "CancelBtn"))
{
  SetName(QStringLiteral("CircLocPatronItemMatrixApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply Settings"));
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(mrOk);
  OKBtn->SetOnClick([this] { ApplySettings(); });
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);

  MainDM->LoadLibraries(MainDM->InstitutionId);
  for (const TLocationRecord &library : MainDM->Libraries) {
    LocationsListBox->addItem(library.Name);
    FLocationIds.push_back(library.LocationId);
  }
  MainDM->LoadPatronTypes();
  for (const TPatronTypeRecord &patronType : MainDM->PatronTypes) {
    PatronTypesListBox->addItem(patronType.Name);
    FPatronTypeIds.push_back(patronType.PatronTypeId);
  }
  MainDM->LoadItemClasses(MainDM->InstitutionId);
  for (const TItemClassRecord &itemClass : MainDM->ItemClasses) {
    ItemClassesListBox->addItem(itemClass.Name);
    FItemClassIds.push_back(itemClass.ItemClassId);
  }

  auto *lists = new QHBoxLayout;
  for (const auto &[label, list] : {std::pair<QLabel *, QListWidget *>{LocationsLabel, LocationsListBox},
                                    {PatronTypesLabel, PatronTypesListBox},
                                    {ItemClassesLabel, ItemClassesListBox}}) {
    auto *column = new QVBoxLayout;
    column->addWidget(label);
    column->addWidget(list, 1);
    lists->addLayout(column);
  }
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(600, 360);
}

void TCircLocPatronItemMatrixApplySettingsDlg::ApplySettings()
{
  if (!SourceMatrix)
    return;
  const std::vector<QString> patronTypes = selected(PatronTypesListBox, FPatronTypeIds);
  const std::vector<int> itemClasses = selected(ItemClassesListBox, FItemClassIds);
  for (const int locationId : selected(LocationsListBox, FLocationIds))
    for (const QString &patronTypeId : patronTypes)
      for (const int itemClassId : itemClasses)
        ApplyToCell(locationId, patronTypeId, itemClassId);
}

bool TCircLocPatronItemMatrixApplySettingsDlg::ApplyToCell(int locationId, const QString &patronTypeId,
                                                           int itemClassId)
{
  std::unique_ptr<TLocationPatronItemMatrix> target;
  try {
    target = std::make_unique<TLocationPatronItemMatrix>(MainDM->MainSession, locationId, patronTypeId,
                                                         itemClassId);
  } catch (const std::exception &error) {
    TellSaveFailure(error, {.Other = DialogText::DatabaseNotUpdated}, true);
    return false;
  }
  TLocationPatronItemMatrix &source = *SourceMatrix;
  const TLocationPatronItemValues own = *target;
  static_cast<TLocationPatronItemValues &>(*target) = source;
  // The writer and the time are the save's own.
  target->UserId = own.UserId;
  target->Timestamp = own.Timestamp;
  if (locationId != source.LocationId()) {
    target->RegularDueDateMethod = own.RegularDueDateMethod;
    target->InhouseDueDateMethod = own.InhouseDueDateMethod;
    target->RenewalDueDateMethod = own.RenewalDueDateMethod;
    target->RegularFixedCategory = own.RegularFixedCategory;
    target->InhouseFixedCategory = own.InhouseFixedCategory;
    target->RenewalFixedCategory = own.RenewalFixedCategory;
  }
  target->SetRecalledNotices(source.GetRecalledNotices());
  target->SetNonRecalledNotices(source.GetNonRecalledNotices());
  target->SetRecalledFines(source.GetRecalledFines());
  target->SetNonRecalledFines(source.GetNonRecalledFines());
  return target->Save();
}
