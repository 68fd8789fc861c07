// Processing Pattern Configuration: every ASR processing pattern, its name, process time and weekly
// timetable, generated from a daily window, a frequency and the weekdays or edited time by time.
// Apply saves all patterns at once; a pattern deleted here goes with that save, or comes back when
// the dialog closes without one.
#pragma once

#include "asr/ProcessingPatterns.h"
#include "core/QuarnellForm.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;
class QTimeEdit;
class TButton;
class TRowsRead;
class TVirtualStringTree;

class TASRProcessPatternConfigForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TASRProcessPatternConfigForm(QWidget *owner = nullptr);
  ~TASRProcessPatternConfigForm() override;

  // Reads the patterns and shows the first.
  void SyncWithDb() override;

  QLabel *const PatternsLabel;
  TVirtualStringTree *const PatternTree;
  TButton *const AddButton;
  TButton *const DeletePatternButton;
  QLabel *const ProcessTimeLabel;
  QLineEdit *const ProcessTimeEdit;
  QComboBox *const ProcessTimeComboBox;
  QGroupBox *const ScheduleGroupBox;
  QGroupBox *const IntervalGroupBox;
  QRadioButton *const ContinueRadioBtn;
  QRadioButton *const IntervalRadioBtn;
  QLineEdit *const DurationEdit;
  QComboBox *const DurationUnitsComboBox;
  QGroupBox *const HoursGroupBox;
  QTimeEdit *const TimeStartPicker;
  QLabel *const AndLabel;
  QTimeEdit *const TimeEndPicker;
  TButton *const GenerateScheduleButton;
  QTabBar *const DayTabControl;
  TVirtualStringTree *const TimeTree;
  TButton *const AddScheduleTimeButton;
  TButton *const DeleteScheduleTimeButton;
  QGroupBox *const DaysGroupBox;
  QCheckBox *const MondayCheckBox;
  QCheckBox *const TuesdayCheckBox;
  QCheckBox *const WednesdayCheckBox;
  QCheckBox *const ThursdayCheckBox;
  QCheckBox *const FridayCheckBox;
  QCheckBox *const SaturdayCheckBox;
  QCheckBox *const SundayCheckBox;
  TButton *const ApplyButton;
  TButton *const CloseButton;

  const TASRProcessingPaterns &Patterns() const { return *FPatterns; }
  // The pattern of the selected line; null when none is selected.
  TASRProcessingPatern *SelectedPattern() const;

private:
  // Lists the patterns anew and shows the first.
  void ShowPatternsFromTheFirst();
  void ShowSelectedPattern();
  // The time list: the selected pattern's slots of the shown day, in slot order.
  void FillTimeList();
  void RefreshButtons();
  void AddButtonClick();
  void DeletePatternButtonClick();
  // Leaving the process time edit: false (told) when its text is no whole number.
  bool ProcessTimeEditExit();
  void AddScheduleTimeButtonClick();
  void DeleteScheduleTimeButtonClick();
  // Ends an open edit of a pattern name or a time and takes the process time: false when a text
  // could not be converted (told).
  bool TakeEdits();
  // The check of the settings; false (told) when no timetable can be made from them.
  bool CheckSettings();
  // The settings into the selected pattern's builder; false (told) for a number that is none.
  bool TakeSettings();
  void GenerateScheduleButtonClick();
  void ApplyButtonClick();
  std::vector<QCheckBox *> DayCheckBoxes() const;
  // The builder's day flags in the order of the check boxes (Monday .. Sunday).
  static std::vector<bool *> DayFlags(TScheduleBuilder &builder);

  std::unique_ptr<TASRProcessingPaterns> FPatterns;
  // The indexes in the selected pattern's slots of the lines of the time list.
  std::vector<int> FDaySlots;
  // Patterns deleted since the last successful Apply: the save deletes them again, as a failed
  // save undoes the deletes made before it.
  std::vector<int> FDeletedIds;
  // The patterns' and timetables' rows as read: Apply writes every pattern back.
  TRowsRead *const FRowsRead;
};
