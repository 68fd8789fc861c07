// "Enriched Data Fields": one enriched data field type with its name, its EDI code and its
// values. The tree opens it for a type node (LoadType) and for Add (a new type with a fresh id).
// Value deletions are written at once and committed with Save; Cancel, like any close without a
// save, undoes them.
#pragma once

#include "acquisitions/POEnrichedTypeManager.h"
#include "core/QuarnellForm.h"

#include <QStringList>
#include <vector>

class QLabel;
class QLineEdit;
class TDruxComboBox;
class TListPane;
class TMessageString;
class TStatusBar;
class TVirtualStringTree;

class TRowsRead;

class TEnrichedTypeForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TEnrichedTypeForm(QWidget *owner = nullptr);

  void SyncWithDb() override;
  // Edits the stored type (a new one when there is none with the id).
  void LoadType(int typeId);

  // The three-letter codes in the order of the combo box's items after its empty first item.
  static const QStringList &EdiCodes();

  QLabel *const NameLabel;
  QLineEdit *const TableDescriptionEdit;
  QLabel *const EDICodeLabel;
  TDruxComboBox *const EDICodeComboBox;
  TListPane *const ValuePane;
  TVirtualStringTree *const ValueTree;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TStatusBar *const StatusBar;
  // The EDI codes' descriptions, "LACDescriptionMessage" and on, in the order of EdiCodes.
  std::vector<TMessageString *> CodeDescriptions;

  // The type being edited.
  const IPOEnrichedTypePtr &Type() const { return FType; }

protected:
  void FormShow() override;

private:
  void showValues();
  void SaveClick();
  void updateButtons();

  IPOEnrichedTypeManagerPtr FManager;
  IPOEnrichedTypePtr FType;
  // The EDI code's item as the type was shown: a Save that leaves the box alone keeps the stored
  // code, one no item offers included.
  int FShownEdiItem = -1;
  // The stored type and values the save writes back.
  TRowsRead *const FRowsRead;
};
