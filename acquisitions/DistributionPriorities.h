// Distribution Priorities: the locations of a Wyn database in the order they are served, which
// the user changes by moving them up and down or by dragging them; Save writes the order shown as
// the priorities 1, 2, 3 ...
#pragma once

#include "acquisitions/DistPrioritiesManager.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <memory>

class TButton;
class TMessageString;
class TVirtualStringTree;

class TAcqDistributionPrioritiesForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TAcqDistributionPrioritiesForm(QWidget *owner = nullptr);
  ~TAcqDistributionPrioritiesForm() override;

  void SyncWithDb() override;

  TVirtualStringTree *const DistributionPrioritiesTree;
  TButton *const MoveUpBtn;
  TButton *const MoveDownBtn;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TMessageString *const PleaseSelect;

private:
  // Moves the selected location before its previous or after its next sibling; a move past
  // either end puts it first.
  void Move(bool up);
  // Both writes in one unit: a failure leaves the stored priorities as they were.
  void SaveButtonClick();

  std::unique_ptr<TDistPrioritiesManager> Manager;
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
