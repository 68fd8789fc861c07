// One ISSN centre: its code and name and the ISO countries it is responsible for. The dialog adds
// a centre when opened in add mode, else it modifies the centre of the record node that opened it.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "global/ISSNCountryCode.h"

#include <memory>

class QLabel;
class QLineEdit;
class TStatusBar;
class TVirtualStringTree;

class TISSNCenterCode : public TQuarnellForm {
  Q_OBJECT

public:
  static constexpr int ModeAdd = 0;
  static constexpr int ModeModify = 1;

  explicit TISSNCenterCode(QWidget *owner = nullptr);
  ~TISSNCenterCode() override;

  // The mode comes from the context: add when the dialog was opened to add, else modify the
  // centre whose id is the node's.
  int Mode() const { return FMode; }
  // The mode the dispatcher names: the dialog is loaded again only when it differs from the
  // context's.
  void SetMode(int mode);
  int CenterId() const { return FId; }

  // Loads the centre, the available countries and the centre's members.
  void SyncWithDb() override;

  // "<": the focused available country joins the members unless it is one already.
  void AddToCurrentUserCategoriesButtonClick();
  // ">": the focused member leaves.
  void RemoveFromCurrentUserCategoriesButtonClick();
  // Checks the name (and in add mode the code) against the other centres, writes the centre and
  // its members and commits; the dialog then closes. A failure is shown and the dialog stays.
  void SaveBtnClick();

  const TISSNCountryCodeList *Members() const { return FMembers.get(); }
  const TISSNCountryCodeList *Available() const { return FAvailable.get(); }

  QLineEdit *const ISSNCenterCodeEdit;
  QLineEdit *const ISSNCenterNameEdit;
  TVirtualStringTree *const MemberISSNCountriesListView;
  TVirtualStringTree *const AvailableISSNCountriesListView;
  TButton *const AddToCurrentUserCategoriesButton;
  TButton *const RemoveFromCurrentUserCategoriesButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  // Names the centre's rows (FId) that the save writes back and reads them.
  void readRows();
  void ISSNCenterCodeEditChange();
  void loadCenter();
  void loadMembers();
  // Whether another centre has the name (or, adding, the code); shows the refusal itself.
  bool isDuplicate();

  int FMode = ModeModify;
  // A mode named by the dispatcher, -1 while the context decides.
  int FModeOverride = -1;
  int FId = 0;
  QString FLoadedName;
  std::unique_ptr<TISSNCountryCodeList> FAvailable;
  std::unique_ptr<TISSNCountryCodeList> FMembers;
  // The centre's row and its countries, as read: the save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
