// The "Copy Calendar" dialog: the institutions chosen each get a copy of a calendar with new
// categories of their own.
#pragma once

#include "calendar/Calendar.h"
#include "core/ApplyToDialog.h"

#include <QLabel>

class TInstitutionSelection;

class TCalendarCopyToInstitutionsForm : public TApplyToDialog {
  Q_OBJECT

public:
  explicit TCalendarCopyToInstitutionsForm(QWidget *owner = nullptr);

  QLabel *InstitutionsLabel;
  TInstitutionSelection *InstitutionSelectionFrame;

  // The calendar copied; set by the opener before showing.
  ICalendarPtr Calendar;
  // Reads the calendar of the id as the source (the opener's mode call).
  void SetCalendarId(int calendarId);

  void SyncWithDb() override;
  // Copies the calendar to every selected institution in tree order; each copy is stored whole or
  // not at all, and a failed one is told without stopping the others.
  void OKBtnClick();
};
