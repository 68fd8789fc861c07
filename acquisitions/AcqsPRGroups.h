// Purchase Request Groups: the current institution's groups, each global or of one of its
// libraries. A default group shows its description in red; its Global box and location are locked
// and it cannot be deleted. A group that purchase requests use is deleted only when the user
// confirms, and then kept with its row marked deleted.
#pragma once

#include "core/QuarnellForm.h"

#include <QList>
#include <memory>
#include <vector>

class TButton;
class TInstitutionLocation;
class TInstitutionLocationManager;
struct TListChoice;
struct TListRow;
class TListPane;
class TPRGroupManager;
class TVirtualStringTree;

class TPurchaseRequestGroupsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPurchaseRequestGroupsForm(QWidget *owner = nullptr);
  ~TPurchaseRequestGroupsForm() override;

  void SyncWithDb() override;

  TListPane *const Groups;
  TVirtualStringTree *const PRGroupsTree;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;

private:
  QString LocationName(int locationId) const;
  // The locations the group's drop-down offers, each with its id.
  std::vector<TListChoice> LocationChoices(const TListRow &group) const;
  bool CanDelete(int row);
  void SaveButtonClick();

  std::shared_ptr<TPRGroupManager> Manager;
  // The institution's libraries, offered as locations, and every location, for the names.
  std::unique_ptr<TInstitutionLocationManager> MainLocations;
  std::unique_ptr<TInstitutionLocationManager> AllLocations;
  QList<TInstitutionLocation *> MainLocationEntries;
};
