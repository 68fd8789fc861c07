#include "calendar/CalendarCopyToInstitutions.h"

#include "calendar/CopyCalendar.h"
#include "global/InstitutionSelectionFrame.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TCalendarCopyToInstitutionsForm::TCalendarCopyToInstitutionsForm(QWidget *owner)
    : TQuarnellForm(owner), InstitutionsLabel(new QLabel(QStringLiteral("Institutions"), this)),
      InstitutionSelectionFrame(new TInstitutionSelection(this)),
      OKBtn(new TButton(QStringLiteral("OK"), this)), CancelBtn(new TButton(QStringLiteral("Cancel"), this))
{
  SetName(QStringLiteral("CalendarCopyToInstitutionsForm"));
  SetCaption(QStringLiteral("Copy Calendar"));
  InstitutionsLabel->setObjectName(QStringLiteral("InstitutionsLabel"));
  InstitutionSelectionFrame->setObjectName(QStringLiteral("InstitutionSelectionFrame"));
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(mrOk);
  OKBtn->SetOnClick([this] { OKBtnClick(); });
  OKBtn->setEnabled(false);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  InstitutionSelectionFrame->InstitutionTree->OnChange = [this](PVirtualNode) { updateOK(); };

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(InstitutionsLabel);
  layout->addWidget(InstitutionSelectionFrame, 1);
  layout->addLayout(buttons);
  resize(300, 360);
}

void TCalendarCopyToInstitutionsForm::SetCalendarId(int calendarId)
{
  Calendar = TCalendarManagerFactory::CreateManager()->GetCalendar(calendarId);
}

void TCalendarCopyToInstitutionsForm::SyncWithDb()
{
  InstitutionSelectionFrame->LoadTree(TInstitutionManagerFactory::CreateManager(GetSession()));
  updateOK();
}

void TCalendarCopyToInstitutionsForm::updateOK()
{
  OKBtn->setEnabled(InstitutionSelectionFrame->InstitutionTree->SelectedCount() > 0);
}

void TCalendarCopyToInstitutionsForm::OKBtnClick()
{
  const IListPtr institutions = InstitutionSelectionFrame->GetCheckedInstitutions();
  StdAlgorithms::ForEach(institutions->BeginIterator(), institutions->EndIterator(),
                         TCopyCalendar::Create(Calendar));
}
