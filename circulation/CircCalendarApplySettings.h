// Applying a saved calendar to the location-item rules of every chosen main location with every
// chosen item class. All the pairs are written, or none.
#pragma once

#include "core/ApplyToDialog.h"

#include <QLabel>

class TItemClassSelection;
class TLocationSelection;

class TCircCalendarApplySettingsDlg : public TApplyToDialog {
  Q_OBJECT

public:
  explicit TCircCalendarApplySettingsDlg(QWidget *owner = nullptr);

  QLabel *LocationsLabel;
  TLocationSelection *LocationSelectionFrame;
  QLabel *ItemClassesLabel;
  TItemClassSelection *ItemClassSelectionFrame;

  // The calendar applied; set by the opener before showing.
  int CalendarId = -1;

  void SyncWithDb() override;
  // Writes the calendar into the rules of every selected location with every selected item class
  // (a pair without rules gets the default rules with the calendar) and commits; a failure is
  // undone, told, and keeps the dialog open. A rule of a chosen pair another workstation changed,
  // stored or deleted since the dialog read the rules stops it before it writes, told as changed
  // elsewhere, and the dialog shows the locations and item classes as stored.
  void OKBtnClick();
};
