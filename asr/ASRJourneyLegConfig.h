// Journey Leg Configuration: one journey time given to every pair of the chosen start and end
// locations, and the windows that list stored legs (to view and delete them, or to ask before
// they are overwritten).
#pragma once

#include "asr/ASRJourneyLegs.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "platform/ui/VirtualTree.h"

#include <QHash>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TButton;
class TInstitutionLocationSelection;

class TASRJourneyLegConfigForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TASRJourneyLegConfigForm(QWidget *owner = nullptr);

  // Loads the frames: stacks as starts, way stations as ends.
  void SyncWithDb() override;

  QPlainTextEdit *const InstructionsMemo;
  QLineEdit *const InspectTimeEdit;
  QComboBox *const InspectTimeComboBox;
  QRadioButton *const StackRadioButton;
  QRadioButton *const StartWaystationRadioButton;
  TInstitutionLocationSelection *const StartLocationSelectionFrame;
  QGroupBox *const StartGroupBox;
  QRadioButton *const RRRadioButton;
  QRadioButton *const EndWaystationRadioButton;
  TInstitutionLocationSelection *const EndLocationSelectionFrame;
  QGroupBox *const EndGroupBox;
  TButton *const ApplyButton;
  TButton *const ViewButton;
  TButton *const CloseButton;

private:
  void LoadFrame(TInstitutionLocationSelection *frame, int kind);
  void ApplyButtonClick();
  void ViewButtonClick();

  // The last list viewed or applied; a view window shares the list it shows.
  std::shared_ptr<TASRJourneyLegManager> FLegs;
  TRowsRead *const FRowsRead = new TRowsRead(this);
};

// The columns and order of a list of legs, shared by both windows.
class TASRJourneyLegListForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TASRJourneyLegListForm(QWidget *owner = nullptr);
  ~TASRJourneyLegListForm() override;

  // Reads the names of every location, once.
  void SyncWithDb() override;
  // Shows the list's legs.
  void SetLegs(std::shared_ptr<TASRJourneyLegManager> legs);

  TVirtualStringTree *const LegTree;

protected:
  // Shows the list again, ordered by the ending location as a header click on it orders.
  void ReloadTree();
  // The index in the list of the leg a node shows.
  int LegIndex(PVirtualNode node) const;
  std::shared_ptr<TASRJourneyLegManager> FLegs;

private:
  QString CellText(int index, int column) const;
  // Another column, or the column sorted descending: ascending; else descending.
  void SortByColumn(int column);

  QHash<int, QString> FLocationNames;
};

class TASRViewJourneyLegsForm : public TASRJourneyLegListForm {
  Q_OBJECT

public:
  explicit TASRViewJourneyLegsForm(QWidget *owner = nullptr);

  // Reads the legs of the list's locations, as stored now, and shows them.
  void ShowStoredLegs(std::shared_ptr<TASRJourneyLegManager> legs);

  TButton *const DeleteButton;
  TButton *const CloseBtn;

private:
  void DeleteButtonClick();

  // The legs as the window read them: a delete compares its leg with the stored one.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};

class TASRViewDuplicateJourneyLegsForm : public TASRJourneyLegListForm {
  Q_OBJECT

public:
  explicit TASRViewDuplicateJourneyLegsForm(QWidget *owner = nullptr);

  QLabel *const DuplicatesLabel;
  TButton *const YesBtn;
  TButton *const NoBtn;
};
