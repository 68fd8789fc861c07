// A frame listing every institution by name, from which the user selects one or more; the host
// dialog reads back the selected institutions. The frame only reads.
#pragma once

#include "global/InstitutionManager.h"
#include "platform/ui/Forms.h"

class TVirtualStringTree;

class TInstitutionSelection : public TFrame {
  Q_OBJECT

public:
  explicit TInstitutionSelection(QWidget *parent = nullptr);
  ~TInstitutionSelection() override;

  TVirtualStringTree *InstitutionTree;

  // Shows every institution, hidden ones included; earlier rows and their selection go.
  void LoadTree(const IInstitutionManagerPtr &manager);
  // A new typed list of the institutions of the selected rows, in tree order.
  IListPtr GetCheckedInstitutions();

private:
  IListPtr FInstitutions;
};
