#include "asr/ProcessPatternConfig.h"

#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/RowsRead.h"
#include "core/SaveScope.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The digits of the process time and the interval (NUMBER(10) columns; the edits take whole numbers
// up to 2147483647).
constexpr int NumberDigits = 10;

const QString cannotGenerate =
    QStringLiteral("A schedule cannot be generated using your input.  Please reconfigure and try again.");

QCheckBox *dayBox(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new QCheckBox(QString::fromLatin1(caption), parent), name, 2856);
}

QTimeEdit *timePicker(QWidget *parent, const char *name)
{
  auto *picker = ui::Named(new ui::TTimeEdit(parent), name, 2855);
  picker->setDisplayFormat(QStringLiteral("HH:mm"));
  return picker;
}

TVirtualStringTree *oneColumnTree(QWidget *parent, const char *name, const char *column, int helpContext)
{
  auto *tree = ui::Named(new TVirtualStringTree(parent), name, helpContext);
  tree->Header().AddColumn(QString::fromLatin1(column), 150);
  tree->SetEditable(true);
  tree->SetFullRowSelect(true);
  return tree;
}

// The time of day as a fraction of a day, whatever the date part (before day 0 the fraction's
// absolute value).
double timeOfDay(TDateTime value)
{
  return std::abs(value - std::trunc(value));
}

// The time of day on the day of `dayOf`, as a time picker keeps the date when its time changes.
TDateTime onTheDayOf(TDateTime dayOf, const QTime &time)
{
  const double day = std::trunc(dayOf);
  const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
  return std::signbit(dayOf) ? day - fraction : day + fraction;
}

QTime timeOf(TDateTime value)
{
  return QTime::fromMSecsSinceStartOfDay(int(std::llround(timeOfDay(value) * 86400000.0)) % 86400000);
}

PVirtualNode lastNode(TVirtualStringTree *tree)
{
  PVirtualNode last = tree->GetFirst();
  while (PVirtualNode next = last ? tree->GetNextSibling(last) : nullptr)
    last = next;
  return last;
}

void selectOnly(TVirtualStringTree *tree, PVirtualNode node)
{
  tree->ClearSelection();
  tree->SetSelected(node, true);
  tree->SetFocusedNode(node);
}

void setRadio(QRadioButton *button, bool checked)
{
  // A pattern may have neither option: the buttons then show neither.
  button->setAutoExclusive(false);
  button->setChecked(checked);
  button->setAutoExclusive(true);
}

} // namespace

TASRProcessPatternConfigForm::TASRProcessPatternConfigForm(QWidget *owner)
    : TQuarnellForm(owner),
      PatternsLabel(ui::Named(new QLabel(QStringLiteral("Patterns: "), this), "PatternsLabel")),
      PatternTree(oneColumnTree(this, "PatternTree", "Pattern", 2851)),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton", 2130)),
      DeletePatternButton(
          ui::Named(new TButton(QStringLiteral("Delete"), this), "DeletePatternButton", 2131)),
      ProcessTimeLabel(ui::Named(new QLabel(QStringLiteral("Process Time: "), this), "ProcessTimeLabel")),
      ProcessTimeEdit(
          ui::Named(ui::DigitsEdit(this, "ProcessTimeEdit", NumberDigits), "ProcessTimeEdit", 2852)),
      ProcessTimeComboBox(
          ui::Named(ui::Combo(this, "ProcessTimeComboBox",
                              {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")}),
                    "ProcessTimeComboBox", 2853)),
      ScheduleGroupBox(ui::Named(new QGroupBox(QStringLiteral("Schedule"), this), "ScheduleGroupBox")),
      IntervalGroupBox(
          ui::Named(new QGroupBox(QStringLiteral("Frequency"), ScheduleGroupBox), "IntervalGroupBox", 2854)),
      ContinueRadioBtn(ui::Named(new QRadioButton(QStringLiteral("Continuously"), IntervalGroupBox),
                                 "ContinueRadioBtn", 2854)),
      IntervalRadioBtn(
          ui::Named(new QRadioButton(QStringLiteral("Every:"), IntervalGroupBox), "IntervalRadioBtn", 2854)),
      DurationEdit(
          ui::Named(ui::DigitsEdit(IntervalGroupBox, "DurationEdit", NumberDigits), "DurationEdit", 2854)),
      DurationUnitsComboBox(ui::Named(ui::Combo(IntervalGroupBox, "DurationUnitsComboBox",
                                                {QStringLiteral("Minutes"), QStringLiteral("Hours")}),
                                      "DurationUnitsComboBox", 2854)),
      HoursGroupBox(ui::Named(new QGroupBox(QStringLiteral("Between the hours of:"), ScheduleGroupBox),
                              "HoursGroupBox", 2855)),
      TimeStartPicker(timePicker(HoursGroupBox, "TimeStartPicker")),
      AndLabel(ui::Named(new QLabel(QStringLiteral("and"), HoursGroupBox), "AndLabel")),
      TimeEndPicker(timePicker(HoursGroupBox, "TimeEndPicker")),
      GenerateScheduleButton(ui::Named(new TButton(QStringLiteral("Generate"), ScheduleGroupBox),
                                       "GenerateScheduleButton", 2857)),
      DayTabControl(ui::Named(new QTabBar(ScheduleGroupBox), "DayTabControl", 2858)),
      TimeTree(oneColumnTree(ScheduleGroupBox, "TimeTree", "Time", 2120)),
      AddScheduleTimeButton(
          ui::Named(new TButton(QStringLiteral("Add"), ScheduleGroupBox), "AddScheduleTimeButton", 2859)),
      DeleteScheduleTimeButton(ui::Named(new TButton(QStringLiteral("Delete"), ScheduleGroupBox),
                                         "DeleteScheduleTimeButton", 2860)),
      DaysGroupBox(ui::Named(new QGroupBox(QStringLiteral("On"), ScheduleGroupBox), "DaysGroupBox", 2856)),
      MondayCheckBox(dayBox(DaysGroupBox, "MondayCheckBox", "Monday")),
      TuesdayCheckBox(dayBox(DaysGroupBox, "TuesdayCheckBox", "Tuesday")),
      WednesdayCheckBox(dayBox(DaysGroupBox, "WednesdayCheckBox", "Wednesday")),
      ThursdayCheckBox(dayBox(DaysGroupBox, "ThursdayCheckBox", "Thursday")),
      FridayCheckBox(dayBox(DaysGroupBox, "FridayCheckBox", "Friday")),
      SaturdayCheckBox(dayBox(DaysGroupBox, "SaturdayCheckBox", "Saturday")),
      SundayCheckBox(dayBox(DaysGroupBox, "SundayCheckBox", "Sunday")),
      ApplyButton(ui::Button(
          this, "ApplyButton", QStringLiteral("Apply"), ui::TButtonKind::Default,
          [this] { ApplyButtonClick(); }, 2861)),
      CloseButton(
          ui::Button(this, "CloseButton", QStringLiteral("Close"), ui::TButtonKind::Cancel, {}, 2862)),
      FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("ASRProcessPatternConfigForm"));
  SetCaption(QStringLiteral("Processing Pattern Configuration"));
  SetHelpContext(2850);
  FRowsRead->SetSelects(
      {{QStringLiteral("ASR_PROCESSING_PATTERN"), QStringLiteral("select * from ASR_Processing_Pattern")},
       {QStringLiteral("ASR_PROCESSING_SCHEDULE"), QStringLiteral("select * from ASR_Processing_Schedule")}});
  setMinimumSize(635, 390);
  StoredIn(ProcessTimeEdit, QStringLiteral("ASR_PROCESSING_PATTERN.PROCESS_TIME"));
  StoredIn(DurationEdit, QStringLiteral("ASR_PROCESSING_PATTERN.FREQUENCY"));
  PatternTree->Header().SetVisible(false);
  for (const char *day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
    DayTabControl->addTab(QString::fromLatin1(day));
  DayTabControl->setCurrentIndex(0);

  auto *patterns = new QVBoxLayout;
  patterns->addWidget(PatternsLabel);
  patterns->addWidget(PatternTree, 1);
  patterns->addLayout(ui::ButtonRow({AddButton, DeletePatternButton}));
  // The process time's caption stands above its edit: the edit shows the longest number it takes
  // and the dialog still fits the screen beside the week's tabs.
  patterns->addWidget(ProcessTimeLabel);
  auto *processTime = new QHBoxLayout;
  processTime->addWidget(ProcessTimeEdit);
  processTime->addWidget(ProcessTimeComboBox);
  patterns->addLayout(processTime);

  auto *interval = new QGridLayout(IntervalGroupBox);
  interval->addWidget(ContinueRadioBtn, 0, 0, 1, 3);
  interval->addWidget(IntervalRadioBtn, 1, 0);
  interval->addWidget(DurationEdit, 1, 1);
  interval->addWidget(DurationUnitsComboBox, 1, 2);
  auto *hours = new QHBoxLayout(HoursGroupBox);
  hours->addWidget(TimeStartPicker);
  hours->addWidget(AndLabel);
  hours->addWidget(TimeEndPicker);
  auto *days = new QVBoxLayout(DaysGroupBox);
  for (QCheckBox *box : DayCheckBoxes())
    days->addWidget(box);
  // The days stand under the other settings: beside them the week's tabs show whole.
  auto *settings = new QVBoxLayout;
  settings->addWidget(IntervalGroupBox);
  settings->addWidget(HoursGroupBox);
  settings->addWidget(DaysGroupBox);
  settings->addWidget(GenerateScheduleButton);
  settings->addStretch();
  auto *times = new QVBoxLayout;
  times->addWidget(DayTabControl);
  times->addWidget(TimeTree, 1);
  times->addLayout(ui::ButtonRow({AddScheduleTimeButton, DeleteScheduleTimeButton}));
  auto *schedule = new QHBoxLayout(ScheduleGroupBox);
  schedule->addLayout(settings);
  schedule->addLayout(times, 1);

  auto *top = new QHBoxLayout;
  top->addLayout(patterns);
  top->addWidget(ScheduleGroupBox, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(ui::ButtonRow({ApplyButton, CloseButton}));
  resize(760, 420);

  PatternTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const TASRProcessingPatern *pattern = FPatterns ? FPatterns->GetItem(int(node->Index())) : nullptr)
      text = pattern->PatternName;
  };
  LimitTreeColumns(PatternTree, [this] { return GetSession(); }, QStringLiteral("ASR_PROCESSING_PATTERN"),
                   {{0, "PATTERN_NAME"}});
  PatternTree->OnNewText = [this](PVirtualNode node, TColumnIndex, const QString &text) {
    if (TASRProcessingPatern *pattern = FPatterns->GetItem(int(node->Index())))
      pattern->PatternName = text;
  };
  PatternTree->OnClick = [this] { ShowSelectedPattern(); };
  TimeTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    const TASRProcessingPatern *pattern = SelectedPattern();
    if (pattern && node->Index() < FDaySlots.size())
      text = TimeToStr(pattern->Builder.Slots[size_t(FDaySlots[node->Index()])].NormalizedTime());
  };
  TimeTree->OnNewText = [this](PVirtualNode node, TColumnIndex, const QString &text) {
    TASRProcessingPatern *pattern = SelectedPattern();
    if (!pattern || node->Index() >= FDaySlots.size())
      return;
    TDateTime time = 0;
    try {
      if (!TryStrToDateTime(text, time))
        time = StrToTime(text);
    } catch (const EConvertError &error) {
      MessageDlg(error.Message(), mtError, mbOK, 0);
      return;
    }
    pattern->Builder.Slots[size_t(FDaySlots[node->Index()])].Time = time;
  };
  TimeTree->OnChange = [this](PVirtualNode) { RefreshButtons(); };
  TimeTree->OnExit = [this] {
    if (TimeTree->IsEditing())
      TimeTree->EndEditNode();
  };
  connect(ProcessTimeEdit, &QLineEdit::editingFinished, this, [this] { ProcessTimeEditExit(); });
  connect(ProcessTimeComboBox, &QComboBox::activated, this, [this](int index) {
    if (TASRProcessingPatern *pattern = SelectedPattern())
      pattern->ProcessTimeUnits = index + 1;
  });
  connect(DayTabControl, &QTabBar::currentChanged, this, [this] { FillTimeList(); });
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeletePatternButton->SetOnClick([this] { DeletePatternButtonClick(); });
  AddScheduleTimeButton->SetOnClick([this] { AddScheduleTimeButtonClick(); });
  DeleteScheduleTimeButton->SetOnClick([this] { DeleteScheduleTimeButtonClick(); });
  GenerateScheduleButton->SetOnClick([this] { GenerateScheduleButtonClick(); });
}

TASRProcessPatternConfigForm::~TASRProcessPatternConfigForm()
{
  // The trees ask the patterns for their texts until they go.
  PatternTree->Clear();
  TimeTree->Clear();
}

void TASRProcessPatternConfigForm::SyncWithDb()
{
  FPatterns = std::make_unique<TASRProcessingPaterns>(GetSession());
  FRowsRead->Read(GetSession());
  // What is stored is shown: a delete not saved is gone with the rows read before.
  FDeletedIds.clear();
  ShowPatternsFromTheFirst();
}

void TASRProcessPatternConfigForm::ShowPatternsFromTheFirst()
{
  PatternTree->Clear();
  PatternTree->SetRootNodeCount(unsigned(FPatterns->Count()));
  if (const PVirtualNode first = PatternTree->GetFirst())
    selectOnly(PatternTree, first);
  ShowSelectedPattern();
}

TASRProcessingPatern *TASRProcessPatternConfigForm::SelectedPattern() const
{
  const PVirtualNode node = PatternTree->GetFirstSelected();
  return node && FPatterns ? FPatterns->GetItem(int(node->Index())) : nullptr;
}

std::vector<QCheckBox *> TASRProcessPatternConfigForm::DayCheckBoxes() const
{
  return {MondayCheckBox, TuesdayCheckBox,  WednesdayCheckBox, ThursdayCheckBox,
          FridayCheckBox, SaturdayCheckBox, SundayCheckBox};
}

std::vector<bool *> TASRProcessPatternConfigForm::DayFlags(TScheduleBuilder &builder)
{
  return {&builder.Monday, &builder.Tuesday,  &builder.Wednesday, &builder.Thursday,
          &builder.Friday, &builder.Saturday, &builder.Sunday};
}

void TASRProcessPatternConfigForm::ShowSelectedPattern()
{
  ProcessTimeEdit->clear();
  ProcessTimeComboBox->setCurrentIndex(0);
  if (TASRProcessingPatern *pattern = SelectedPattern()) {
    TScheduleBuilder &builder = pattern->Builder;
    ProcessTimeEdit->setText(QString::number(pattern->ProcessTime));
    ProcessTimeComboBox->setCurrentIndex(pattern->ProcessTimeUnits - 1);
    setRadio(ContinueRadioBtn, builder.Continuously);
    setRadio(IntervalRadioBtn, builder.Every);
    DurationEdit->setText(QString::number(builder.Interval));
    DurationUnitsComboBox->setCurrentIndex(builder.IntervalUnit - 1);
    const std::vector<QCheckBox *> boxes = DayCheckBoxes();
    const std::vector<bool *> flags = DayFlags(builder);
    for (size_t day = 0; day < boxes.size(); ++day)
      boxes[day]->setChecked(*flags[day]);
    TimeStartPicker->setTime(timeOf(builder.StartTime));
    TimeEndPicker->setTime(timeOf(builder.EndTime));
  }
  FillTimeList();
}

void TASRProcessPatternConfigForm::FillTimeList()
{
  TimeTree->Clear();
  FDaySlots.clear();
  if (const TASRProcessingPatern *pattern = SelectedPattern()) {
    const std::vector<TTimeSlot> &timetable = pattern->Builder.Slots;
    for (size_t index = 0; index < timetable.size(); ++index)
      if (timetable[index].Day == DayTabControl->currentIndex())
        FDaySlots.push_back(int(index));
  }
  TimeTree->SetRootNodeCount(unsigned(FDaySlots.size()));
  RefreshButtons();
}

void TASRProcessPatternConfigForm::RefreshButtons()
{
  const bool selected = SelectedPattern() != nullptr;
  DeletePatternButton->setEnabled(selected);
  AddScheduleTimeButton->setEnabled(selected);
  GenerateScheduleButton->setEnabled(selected);
  DeleteScheduleTimeButton->setEnabled(selected && TimeTree->GetFirstSelected());
}

void TASRProcessPatternConfigForm::AddButtonClick()
{
  int id = 0;
  try {
    id = FPatterns->NewPatternId();
  } catch (const std::exception &error) {
    TellSaveFailure(error, {}, false);
    return;
  }
  FPatterns->Add(std::make_unique<TASRProcessingPatern>(id));
  PatternTree->SetRootNodeCount(unsigned(FPatterns->Count()));
  selectOnly(PatternTree, lastNode(PatternTree));
  ShowSelectedPattern();
}

void TASRProcessPatternConfigForm::DeletePatternButtonClick()
{
  const TASRProcessingPatern *pattern = SelectedPattern();
  if (!pattern)
    return;
  const int id = pattern->PatternId;
  try {
    // Written at once, committed by Apply, undone when the dialog closes without one.
    PendingWork();
    FPatterns->Delete(id);
  } catch (const std::exception &error) {
    if (IsConnectionLost(error)) {
      SaveFailed(error, {});
      return;
    }
    // A pattern that a location still uses stays, and is told so.
    MessageDlg(DialogErrorText(error, {.InUse = GeneralModuleText("RecordCannotBeDeletedMessage",
                                                                  "The selected record cannot be deleted because it "
                                                                  "is in use by the system.")}),
               mtError, mbOK, 0);
    return;
  }
  FDeletedIds.push_back(id);
  FRowsRead->ForgetPending(GetSession(), QStringLiteral("PATTERN_ID"), id);
  ShowPatternsFromTheFirst();
}

bool TASRProcessPatternConfigForm::ProcessTimeEditExit()
{
  TASRProcessingPatern *pattern = SelectedPattern();
  if (!pattern)
    return true;
  try {
    pattern->ProcessTime = StrToInt64(ProcessTimeEdit->text());
  } catch (const EConvertError &error) {
    MessageDlg(error.Message(), mtError, mbOK, 0);
    return false;
  }
  return true;
}

void TASRProcessPatternConfigForm::AddScheduleTimeButtonClick()
{
  TASRProcessingPatern *pattern = SelectedPattern();
  if (!pattern)
    return;
  // Midnight of the shown day; as many times as the user adds.
  pattern->Builder.Slots.push_back({0, DayTabControl->currentIndex()});
  FDaySlots.push_back(pattern->Builder.Count() - 1);
  TimeTree->SetRootNodeCount(unsigned(FDaySlots.size()));
  const PVirtualNode last = lastNode(TimeTree);
  selectOnly(TimeTree, last);
  RefreshButtons();
  TimeTree->EditNode(last, 0);
}

void TASRProcessPatternConfigForm::DeleteScheduleTimeButtonClick()
{
  TASRProcessingPatern *pattern = SelectedPattern();
  const PVirtualNode node = TimeTree->GetFirstSelected();
  if (!pattern || !node || node->Index() >= FDaySlots.size())
    return;
  std::vector<TTimeSlot> &timetable = pattern->Builder.Slots;
  const TTimeSlot chosen = timetable[size_t(FDaySlots[node->Index()])];
  // Every slot of the day at that time goes, also one the database held twice.
  std::erase_if(timetable, [&chosen](const TTimeSlot &slot) {
    return slot.Day == chosen.Day && slot.NormalizedTime() == chosen.NormalizedTime();
  });
  FillTimeList();
}

bool TASRProcessPatternConfigForm::TakeEdits()
{
  if (PatternTree->IsEditing())
    PatternTree->EndEditNode();
  if (TimeTree->IsEditing())
    TimeTree->EndEditNode();
  return ProcessTimeEditExit();
}

bool TASRProcessPatternConfigForm::CheckSettings()
{
  bool frequency = ContinueRadioBtn->isChecked();
  if (!frequency && IntervalRadioBtn->isChecked()) {
    // A step of no length never reaches the end of the window: a number of zero or less, or no
    // unit, makes no timetable. A text that is no number is told by the conversion.
    qint64 interval = 0;
    const bool number = TryStrToInt64(DurationEdit->text(), interval);
    frequency = DurationUnitsComboBox->currentIndex() >= 0 && (!number || interval > 0);
  } else if (!frequency) {
    frequency = DurationEdit->text() != QStringLiteral("0");
  }
  const bool window =
      std::abs(onTheDayOf(-1.0, TimeStartPicker->time())) < std::abs(onTheDayOf(-1.0, TimeEndPicker->time()));
  bool anyDay = false;
  for (const QCheckBox *box : DayCheckBoxes())
    anyDay = anyDay || box->isChecked();
  if (frequency && window && anyDay)
    return true;
  MessageDlg(cannotGenerate, mtError, mbOK, 0);
  return false;
}

bool TASRProcessPatternConfigForm::TakeSettings()
{
  TASRProcessingPatern *pattern = SelectedPattern();
  if (!pattern)
    return true;
  qint64 interval = 0;
  try {
    interval = StrToInt64(DurationEdit->text());
  } catch (const EConvertError &error) {
    MessageDlg(error.Message(), mtError, mbOK, 0);
    return false;
  }
  TScheduleBuilder &builder = pattern->Builder;
  builder.Continuously = ContinueRadioBtn->isChecked();
  builder.Every = IntervalRadioBtn->isChecked();
  const std::vector<QCheckBox *> boxes = DayCheckBoxes();
  const std::vector<bool *> flags = DayFlags(builder);
  for (size_t day = 0; day < boxes.size(); ++day)
    *flags[day] = boxes[day]->isChecked();
  builder.StartTime = onTheDayOf(builder.StartTime, TimeStartPicker->time());
  builder.EndTime = onTheDayOf(builder.EndTime, TimeEndPicker->time());
  builder.Interval = interval;
  // A unit that is none of the list's shows none and stays until one is chosen.
  builder.IntervalUnit = int(ChosenCode(DurationUnitsComboBox, builder.IntervalUnit, 1));
  return true;
}

void TASRProcessPatternConfigForm::GenerateScheduleButtonClick()
{
  if (!TakeEdits() || !CheckSettings() || !TakeSettings())
    return;
  if (TASRProcessingPatern *pattern = SelectedPattern())
    pattern->Builder.BuildSchedule();
  FillTimeList();
}

void TASRProcessPatternConfigForm::ApplyButtonClick()
{
  if (!TakeEdits())
    return;
  // A check that fails is told, and the other edits are saved all the same.
  if (CheckSettings() && !TakeSettings())
    return;
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        FRowsRead->Write(scope, [this] {
          for (const int id : FDeletedIds)
            FPatterns->Delete(id);
          FPatterns->Save(Context().UserId);
        });
      },
      {.Other = DialogText::DatabaseNotUpdated}, true);
  if (saved)
    FDeletedIds.clear();
}
