// The base of the folder's tag-rule dialogs: the rules in a grid with Add and Remove, Save and
// Cancel, and a status bar. Nothing reaches the database before Save, which replaces the table
// and closes the dialog; a refused or failed save leaves it open with the rules.
#pragma once

#include "core/QuarnellForm.h"

#include <vector>

class TListPane;
class TStatusBar;
class TVirtualStringTree;
struct TListColumn;

class TTagRulesDialog : public TQuarnellForm {
  Q_OBJECT

public:
  ~TTagRulesDialog() override;

  TListPane *const Tags;
  TVirtualStringTree *const TagTree;
  TButton *const AddTagButton;
  TButton *const RemoveTagButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

protected:
  struct THelpContexts {
    int Form;
    int Tree;
    int Add;
    int Remove;
  };
  TTagRulesDialog(QWidget *owner, const char *name, const QString &caption, const THelpContexts &help,
                  std::vector<TListColumn> columns);

  // Whether the rules may be saved; a refusal is told here.
  virtual bool CanSave() = 0;

private:
  void SaveBtnClick();
};
