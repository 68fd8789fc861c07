// The orders in which request trapping looks through locations: the global order of all locations
// and the current institution's order, one shown at a time, moved up and down and saved together.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "global/InstitutionLocationManager.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <vector>

class TVirtualStringTree;

class TRequestLocationRoutingForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TRequestLocationRoutingForm(QWidget *owner = nullptr);

  QLabel *TrappingOptionLabel;
  QComboBox *TrappingOptionComboBox;
  QGroupBox *GlobalGroupBox;
  QLabel *LocationsLabel;
  TVirtualStringTree *LocationTree;
  TButton *LocationUpBtn;
  TButton *LocationDownBtn;
  TButton *SaveBtn;
  TButton *CancelBtn;

  // Shows the global order.
  void SyncWithDb() override;

  // Shows the list chosen in the drop-down, after the rows now shown went back into their list.
  void TrappingOptionComboBoxChange();
  void LocationUpBtnClick();
  void LocationDownBtnClick();
  void UpdateButtons();
  // Saves both orders as one unit and closes; a failure keeps the dialog open with the orders as
  // moved.
  void SaveBtnClick();

  const TInstitutionLocationManager &GlobalLocations() const { return FGlobal; }
  const TInstitutionLocationManager &InstitutionLocations() const { return FInstitution; }

private:
  enum TShown { shGlobal = 0, shInstitution = 1 };
  TInstitutionLocationManager &listOf(TShown shown) { return shown == shGlobal ? FGlobal : FInstitution; }
  void showList(TShown shown);
  // Moves each row's entry of the shown list to the row's position.
  void takeTreeOrder();
  void moveSelected(int offset);
  int selectedRow() const;
  void selectRow(int row);

  TInstitutionLocationManager FGlobal;
  TInstitutionLocationManager FInstitution;
  TInstitutionLocation FPlaceholder;
  // The entries of the rows shown, top to bottom (the placeholder alone for an empty list).
  std::vector<TInstitutionLocation *> FRows;
  // The orders as read, with the locations they name: the save writes both orders back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
  TShown FShown = shGlobal;
};
