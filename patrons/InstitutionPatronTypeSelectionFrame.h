// The frame from which apply dialogs take a set of patron types: every institution by name with
// its patron types beneath it; the rows the user selected are the chosen ones.
#pragma once

#include "global/InstitutionMemberSelection.h"
#include "patrons/PatronType.h"

class TInstitutionPatronTypeSelection : public TInstitutionMemberSelection {
  Q_OBJECT

public:
  explicit TInstitutionPatronTypeSelection(QWidget *parent = nullptr);

  TVirtualStringTree *const PatronTypeTree;

  // Shows every institution, hidden ones included; an institution's patron types are read when its
  // row is first needed.
  void LoadTree(const IInstitutionManagerPtr &institutionManager,
                const IPatronTypeManagerPtr &patronTypeManager);
  // A new typed list: every patron type of each selected institution, and each selected patron type
  // under an institution that is not selected, in tree order.
  IListPtr GetSelectedPatronTypes();
};
