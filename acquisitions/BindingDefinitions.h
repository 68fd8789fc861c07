// The dialogs of the four binding code lists: a list of names with the list's default columns. A
// click on a default cell of the selected entry turns its flag over and clears it on the others.
// Deletions are written at once and committed by Save, or undone by Cancel or a failed save,
// which brings their entries back.
#pragma once

#include "acquisitions/BindingManager.h"
#include "core/QuarnellForm.h"

#include <memory>
#include <vector>

class TButton;
class TListPane;
class TMessageString;
class TVirtualStringTree;

// How one list's dialog differs from the others.
struct TBindingDialog {
  const char *FormName;
  QString Caption;
  const char *TreeName;
  int NameWidth;
  // The default columns: caption and width, one per default flag of the list.
  std::vector<std::pair<QString, int>> DefaultColumns;
  // The messages: component name and caption, in the order of TBindingListFault.
  std::vector<std::pair<QString, QString>> Messages;
  int ClientWidth;
};

class TBindingDefinitionsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  ~TBindingDefinitionsDlg() override;

  void SyncWithDb() override;

  TListPane *const Entries;
  TVirtualStringTree *const Tree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  // In the order of TBindingListFault.
  std::vector<TMessageString *> Messages;

protected:
  TBindingDefinitionsDlg(QWidget *owner, const TBindingList &list, const TBindingDialog &dialog);

private:
  void TreeColumnClick(int column);
  void SaveBtnClick();

  const TBindingList &FList;
  std::shared_ptr<TBindingManager> Manager;
};

class TBindingTypeDefinitions : public TBindingDefinitionsDlg {
  Q_OBJECT

public:
  explicit TBindingTypeDefinitions(QWidget *owner = nullptr);
};

class TBindingAttributeDefinitions : public TBindingDefinitionsDlg {
  Q_OBJECT

public:
  explicit TBindingAttributeDefinitions(QWidget *owner = nullptr);
};

class TBindingSizeDefinitions : public TBindingDefinitionsDlg {
  Q_OBJECT

public:
  explicit TBindingSizeDefinitions(QWidget *owner = nullptr);
};

class TBindingColorDefinitions : public TBindingDefinitionsDlg {
  Q_OBJECT

public:
  explicit TBindingColorDefinitions(QWidget *owner = nullptr);
};
