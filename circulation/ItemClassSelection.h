// Frames from which apply dialogs take a set of item classes: the rows the user selected are the
// chosen ones. TItemClassSelection lists one institution's item classes,
// TInstitutionItemClassSelection every institution with its item classes beneath it.
#pragma once

#include "circulation/ItemClass.h"
#include "global/InstitutionManager.h"
#include "global/InstitutionMemberSelection.h"
#include "platform/ui/Forms.h"

class TVirtualStringTree;

class TItemClassSelection : public TFrame {
  Q_OBJECT

public:
  explicit TItemClassSelection(QWidget *parent = nullptr);
  ~TItemClassSelection() override;

  TVirtualStringTree *ItemClassTree;

  // Shows the institution's item classes in database order; an earlier selection is forgotten.
  void LoadItemClasses(int institutionId, const IItemClassManagerPtr &manager);
  // A new typed list of the item classes of the selected rows, in tree order.
  IListPtr GetCheckedItemClasses();

private:
  IListPtr FItemClasses;
};

class TInstitutionItemClassSelection : public TInstitutionMemberSelection {
  Q_OBJECT

public:
  explicit TInstitutionItemClassSelection(QWidget *parent = nullptr);

  TVirtualStringTree *const ItemClassTree;

  // Shows every institution by name; an institution's item classes are read when its row is
  // first needed.
  void LoadTree(const IInstitutionManagerPtr &institutions, const IItemClassManagerPtr &itemClasses);
  // A new typed list: every item class of each selected institution, and each selected item class
  // under an institution that is not selected, in tree order.
  IListPtr GetCheckedItemClasses();
};
