// The frame behind the apply dialogs' choice of per-institution records (item classes, patron
// types): every institution by name, its records beneath it, read when the institution's row is
// first needed. The rows the user selected are the chosen ones: a selected institution stands for
// all its records, each once.
#pragma once

#include "global/InstitutionManager.h"
#include "platform/ui/Forms.h"

#include <functional>

class TVirtualStringTree;

class TInstitutionMemberSelection : public TFrame {
  Q_OBJECT

public:
  ~TInstitutionMemberSelection() override;

protected:
  // The records of an institution (a typed list), and the text of a record's row.
  using TMembersOf = std::function<IListPtr(int institutionId)>;
  using TMemberText = std::function<QString(const IIteratorPtr &member)>;

  TInstitutionMemberSelection(QWidget *parent, const QString &treeName, const QString &column, int width,
                              TMemberText text);

  TVirtualStringTree *const Tree;

  // Shows every institution; earlier rows and their selection go.
  void Load(const IInstitutionManagerPtr &institutions, TMembersOf members);
  // Appends to `result` every record of each selected institution, and each selected record under
  // an institution that is not selected, in tree order.
  void AddSelectedMembers(const IListPtr &result);

private:
  struct TInstitutionData {
    IInstitutionPtr Institution;
    IListPtr Members;
  };
  IListPtr FInstitutions;
  TMembersOf FMembersOf;
  TMemberText FMemberText;
};
