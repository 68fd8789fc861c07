#include "calendar/CalendarApplySettings.h"

#include "foundation/StdAlgorithms.h"
#include "foundation/Translator.h"
#include "global/LocationSelectionFrame.h"
#include "global/LocationValues.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

namespace {

// Sets the ASR calendar of the location it is given.
class TApplyASRLocationSettings final : public IUnaryFunctor {
public:
  explicit TApplyASRLocationSettings(int calendarId) : FCalendarId(calendarId) {}
  bool Execute(const IInterfacePtr &item) override
  {
    TLocationValuesRecord values(InterfaceAs<ILocation>(item)->GetId());
    values.ASRCalendar = FCalendarId;
    values.SaveToDb();
    return true;
  }

private:
  int FCalendarId;
};

// Sets the circulation calendar of the location it is given.
class TApplyLocationSettings final : public IUnaryFunctor {
public:
  explicit TApplyLocationSettings(int calendarId) : FCalendarId(calendarId) {}
  bool Execute(const IInterfacePtr &item) override
  {
    TLocationValuesRecord values(InterfaceAs<ILocation>(item)->GetId());
    values.CalendarId = FCalendarId;
    values.SaveToDb();
    return true;
  }

private:
  int FCalendarId;
};

} // namespace

TCalendarApplySettingsDlg::TCalendarApplySettingsDlg(QWidget *owner)
    : TQuarnellForm(owner), LocationsLabel(new QLabel(QStringLiteral("Locations"), this)),
      LocationSelectionFrame(new TLocationSelection(this)), OKBtn(new TButton(QStringLiteral("OK"), this)),
      CancelBtn(new TButton(QStringLiteral("Cancel"), this)),
      ApplyCalendar(
          new TMessageString(QStringLiteral("ApplyCalendar"), QStringLiteral("Apply Calendar"), this))
{
  SetName(QStringLiteral("CalendarApplySettingsDlg"));
  SetCaption(QStringLiteral("ASR Calendar Apply Settings"));
  LocationsLabel->setObjectName(QStringLiteral("LocationsLabel"));
  LocationSelectionFrame->setObjectName(QStringLiteral("LocationSelectionFrame"));
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(mrOk);
  OKBtn->SetOnClick([this] { OKBtnClick(); });
  OKBtn->setEnabled(false);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  LocationSelectionFrame->LocationTree->OnChange = [this](PVirtualNode) { updateOK(); };

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LocationsLabel);
  layout->addWidget(LocationSelectionFrame, 1);
  layout->addLayout(buttons);
  resize(300, 360);
}

void TCalendarApplySettingsDlg::ApplyASRCalendar(int calendarId)
{
  apply(calendarId, TMode::ASR);
}

void TCalendarApplySettingsDlg::ApplyLocationCalendar(int calendarId)
{
  apply(calendarId, TMode::Location);
}

void TCalendarApplySettingsDlg::apply(int calendarId, TMode mode)
{
  const TFormClass formClass = FormClassOf<TCalendarApplySettingsDlg>();
  std::unique_ptr<TForm> form(MainWindowServices ? MainWindowServices->CreateDialog(formClass)
                                                 : CreateDialog(nullptr, MainDM->MainSession, formClass));
  auto *dialog = dynamic_cast<TCalendarApplySettingsDlg *>(form.get());
  if (!dialog)
    return;
  dialog->SetCalendar(calendarId, mode);
  dialog->ShowModal();
}

void TCalendarApplySettingsDlg::SetCalendar(int calendarId, TMode mode)
{
  FCalendarId = calendarId;
  FMode = mode;
  if (mode == TMode::Location)
    SetCaption(TStringTranslator::TranslateFormMessage(this, ApplyCalendar));
}

void TCalendarApplySettingsDlg::SyncWithDb()
{
  LocationSelectionFrame->LoadTree(MainDM->InstitutionId, TLocationManagerFactory::CreateManager(),
                                   lskAllLocations);
  updateOK();
}

void TCalendarApplySettingsDlg::updateOK()
{
  OKBtn->setEnabled(LocationSelectionFrame->LocationTree->SelectedCount() > 0);
}

void TCalendarApplySettingsDlg::OKBtnClick()
{
  const IListPtr locations = LocationSelectionFrame->GetCheckedLocations();
  const IUnaryFunctorPtr apply =
      FMode == TMode::ASR ? IUnaryFunctorPtr(std::make_shared<TApplyASRLocationSettings>(FCalendarId))
                          : IUnaryFunctorPtr(std::make_shared<TApplyLocationSettings>(FCalendarId));
  const bool saved = RunSave(
      [&](TSaveScope &) {
        StdAlgorithms::ForEach(locations->BeginIterator(), locations->EndIterator(), apply);
      },
      {.Other = DialogText::SaveFailed}, true);
  if (!saved)
    SetModalResult(mrNone);
}
