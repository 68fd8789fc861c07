// Ship To Address Defaults: for each kind of purchase order, the address of the current
// institution its material ships to by default, or none. The defaults are saved only while the
// institution may order for several locations.
#pragma once

#include "core/QuarnellForm.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TButton;
struct TListRow;
class TListPane;
class TMessageString;
class TPOAddressDefaultsManager;
class TVirtualStringTree;

class TPOAddressDefaultDefinitions : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPOAddressDefaultDefinitions(QWidget *owner = nullptr);
  ~TPOAddressDefaultDefinitions() override;

  void SyncWithDb() override;

  TListPane *const Defaults;
  TVirtualStringTree *const POAddressDefaultTree;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TMessageString *const NoDefault;
  TMessageString *const MultiLocationFlagAlert;

private:
  QString cellText(const TListRow &row, int column) const;
  void saveBtnClick();

  std::shared_ptr<TPOAddressDefaultsManager> FManager;
  // The names of the types and of the addresses valid for use ("No Default" last), by id.
  std::vector<std::pair<int, QString>> FTypes;
  std::vector<std::pair<int, QString>> FAddresses;
};
