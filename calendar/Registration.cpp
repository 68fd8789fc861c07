#include "calendar/Registration.h"

#include "calendar/CircLibHoursDlg.h"
#include "calendar/ClosedDatesForm.h"
#include "shell/core/DialogRegistry.h"
#include "shell/core/NodeKeys.h"

void RegisterCalendarSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  const TFormClass closedDates = FormClassOf<TClosedDatesForm>(
      QStringLiteral("TClosedDatesForm"), {{"SetCategoryId", &TClosedDatesForm::SetCategoryId}});
  registry.Register(NodeKey::CircClosedDates, closedDates);
  registry.Register(NodeKey::ClosedDateCategoryRecord, closedDates);
  const TFormClass libraryHours = FormClassOf<TCircLibHoursDlg>(
      QStringLiteral("TCircLibHoursDlg"), {{"SetCategoryId", &TCircLibHoursDlg::SetCategoryId}});
  registry.Register(NodeKey::CircLibraryHours, libraryHours);
  registry.Register(NodeKey::LibraryHoursCategoryRecord, libraryHours);
}
