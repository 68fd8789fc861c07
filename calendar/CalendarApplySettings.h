// Applying a saved calendar to locations: as the ASR calendar or as the circulation calendar of
// each location chosen. Every chosen location is written, or none.
#pragma once

#include "core/ApplyToDialog.h"

#include <QLabel>

class TLocationSelection;
class TMessageString;

class TCalendarApplySettingsDlg : public TApplyToDialog {
  Q_OBJECT

public:
  enum class TMode { ASR, Location };

  explicit TCalendarApplySettingsDlg(QWidget *owner = nullptr);

  QLabel *LocationsLabel;
  TLocationSelection *LocationSelectionFrame;
  TMessageString *ApplyCalendar;

  // Shows the dialog for the calendar in ASR mode, and in location mode, modally, and releases it.
  static void ApplyASRCalendar(int calendarId);
  static void ApplyLocationCalendar(int calendarId);

  void SetCalendar(int calendarId, TMode mode);
  int CalendarId() const { return FCalendarId; }
  TMode Mode() const { return FMode; }

  void SyncWithDb() override;
  // Writes the calendar into every selected location and commits; a failure is undone, told, and
  // keeps the dialog open.
  void OKBtnClick();

private:
  static void apply(int calendarId, TMode mode);

  int FCalendarId = -1;
  TMode FMode = TMode::ASR;
};
