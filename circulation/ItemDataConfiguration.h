// The "Configure Item Data Elements" dialog: the item class and collection code pairs allowed for
// the items of one location, and "Apply Settings", which copies a location's saved pairs to other
// locations of the institution. The Edit Location dialog opens the first for its location.
#pragma once

#include "circulation/ItemDataRule.h"
#include "core/ApplyToDialog.h"
#include "core/RowsRead.h"
#include "platform/ui/EditLink.h"

#include <QString>
#include <utility>
#include <vector>

class QLabel;
class QListWidget;
class TMessageString;
class TVirtualStringTree;

class TItemDataConfigurationForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TItemDataConfigurationForm(QWidget *owner = nullptr);
  ~TItemDataConfigurationForm() override;

  TVirtualStringTree *ItemDataTree;
  TButton *AddBtn;
  TButton *DeleteBtn;
  TButton *SaveBtn;
  TButton *CancelBtn;
  TButton *ApplyToBtn;
  TMessageString *CollectionCodesMissing;
  TMessageString *DuplicateItemRule;

  // Reads the institution's item classes and the collection codes, then the rules of the
  // location whose id the context's node id is (the Edit Location dialog's location).
  void SyncWithDb() override;
  // Shows the rules of the location.
  void SetLocationId(int locationId);
  int LocationId() const { return FLocationId; }
  // The rules as edited, one tree row each.
  const IListPtr &Rules() const { return FRules; }

  // Appends a rule of the first item class and the first collection code and edits its item class;
  // without collection codes the user is told to define them first.
  void AddBtnClick();
  // Erases the selected row's rule.
  void DeleteBtnClick();
  // Refuses a pair listed twice; otherwise replaces the location's rows by the rules, commits and
  // closes. A failed save is undone, told, and keeps the dialog open with the rules as edited.
  void SaveBtnClick();
  // Opens "Apply Settings" for the location: it copies the rules as last saved.
  void ApplyToBtnClick();

private:
  void fillTree();
  IItemDataRule *ruleOf(PVirtualNode node) const;

  int FLocationId = -1;
  IItemDataManagerPtr FManager;
  IListPtr FRules;
  TRowsRead *const FRowsRead = new TRowsRead(this);
  // The rules in tree order: row i shows rule i.
  std::vector<IItemDataRulePtr> FRows;
  std::vector<std::pair<int, QString>> FItemClasses;     // id, name
  std::vector<std::pair<int, QString>> FCollectionCodes; // id, description
};

class TItemDataApplyToForm : public TApplyToDialog {
  Q_OBJECT

public:
  explicit TItemDataApplyToForm(QWidget *owner = nullptr);

  QLabel *LocationsLabel;
  QListWidget *LocationsListBox;

  // The location whose saved rules are copied; set by the opener.
  int LocationId = -1;

  // Lists every location of the current institution, the source included.
  void SyncWithDb() override;
  // Writes the source's saved rules for every selected location (none selected: nothing) and
  // commits, then closes; a failure is undone, told, and keeps the dialog open.
  void OKBtnClick();
};
