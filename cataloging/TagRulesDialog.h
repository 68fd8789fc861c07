// The base of the folder's tag-rule dialogs: the rules in a grid with Add and Remove, Save and
// Cancel (and Help where the dialog has it), and a status bar. Nothing reaches the database before
// Save, which replaces the table and closes the dialog; a refused or failed save leaves it open
// with the rules.
#pragma once

#include "core/QuarnellForm.h"
#include "core/SaveScope.h"

#include <optional>
#include <vector>

class TListPane;
class TStatusBar;
class TVirtualStringTree;
struct TListColumn;

// What a tag-rule dialog does otherwise than the frame.
struct TTagRulesOptions {
  const char *GridName = "TagTree";
  QString SaveHint = QStringLiteral("Updates The Database");
  // How a failed save is told (none: "Database was not updated"), after a beep with Beep.
  std::optional<TDialogErrorTexts> SaveErrors = {};
  bool Beep = true;
  bool EditOnClick = true;
};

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
  TButton *const HelpBtn; // null without a help context for it
  TStatusBar *const StatusBar;

protected:
  // 0: none.
  struct THelpContexts {
    int Form;
    int Tree = 0;
    int Add = 0;
    int Remove = 0;
    int Save = 2;
    int Cancel = 3;
    int Help = 0; // a Help button after Cancel, showing this context
  };
  TTagRulesDialog(QWidget *owner, const char *name, const QString &caption, const THelpContexts &help,
                  std::vector<TListColumn> columns, TTagRulesOptions options = {});

  // Whether the rules may be saved; a refusal is told here.
  virtual bool CanSave() = 0;
  // Remove's click (default: the selected rules go).
  virtual void RemoveTagButtonClick();

private:
  void SaveBtnClick();

  std::optional<TDialogErrorTexts> FSaveErrors;
  bool FBeep;
};
