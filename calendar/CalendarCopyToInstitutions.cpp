#include "calendar/CalendarCopyToInstitutions.h"

#include "calendar/CopyCalendar.h"
#include "global/InstitutionSelectionFrame.h"
#include "platform/ui/VirtualTree.h"

TCalendarCopyToInstitutionsForm::TCalendarCopyToInstitutionsForm(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Ok, [this] { OKBtnClick(); }),
      InstitutionsLabel(ui::Named(new QLabel(QStringLiteral("Institutions"), this), "InstitutionsLabel")),
      InstitutionSelectionFrame(ui::Named(new TInstitutionSelection(this), "InstitutionSelectionFrame"))
{
  SetName(QStringLiteral("CalendarCopyToInstitutionsForm"));
  SetCaption(QStringLiteral("Copy Calendar"));
  InstitutionSelectionFrame->InstitutionTree->OnChange = [this](PVirtualNode) { UpdateOK(); };
  SetOKEnabledWhen([this] { return InstitutionSelectionFrame->InstitutionTree->SelectedCount() > 0; });
  AddTargets(InstitutionsLabel, InstitutionSelectionFrame);
  LayOut(300, 360);
}

void TCalendarCopyToInstitutionsForm::SetCalendarId(int calendarId)
{
  Calendar = TCalendarManagerFactory::CreateManager(Context().UserId)->GetCalendar(calendarId);
}

void TCalendarCopyToInstitutionsForm::SyncWithDb()
{
  InstitutionSelectionFrame->LoadTree(TInstitutionManagerFactory::CreateManager(GetSession()));
  UpdateOK();
}

void TCalendarCopyToInstitutionsForm::OKBtnClick()
{
  const IListPtr institutions = InstitutionSelectionFrame->GetCheckedInstitutions();
  StdAlgorithms::ForEach(institutions->BeginIterator(), institutions->EndIterator(),
                         TCopyCalendar::Create(Calendar, Context().UserId));
}
