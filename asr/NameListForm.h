// A list of names on a manager, edited through an edit with Add and Delete beside it: the request
// slip codes and a reading room's seats.
#pragma once

#include "core/ListPane.h"
#include "core/QuarnellForm.h"

class QGroupBox;
class QLineEdit;
class TButton;

class TASRNameListForm : public TQuarnellForm {
  Q_OBJECT

public:
  QGroupBox *const NameGroup;
  TListPane *const Names;
  TVirtualStringTree *const NameTree;
  QLineEdit *const NameEdit;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;

protected:
  // `nameField` is the field of a row the list shows and the edit fills; `beepOnSaveFailure` sounds
  // the beep before a failed save is told.
  TASRNameListForm(QWidget *owner, const QString &groupCaption, const QString &nameField,
                   bool beepOnSaveFailure);

  // Shows the rows of `source`, with Save and Delete disabled.
  void ShowList(std::shared_ptr<IListSource> source);

private:
  // Appends a name with the edit's text as typed; an empty edit adds nothing.
  void AddButtonClick();
  void DeleteButtonClick();
  // Refuses a blank name or two equal names (exact texts); a failed save is undone and shown, and
  // the dialog stays open with the user's names.
  void SaveButtonClick();
  // Delete is enabled while the focused line holds a name.
  void UpdateDeleteButton();

  const QString FNameField;
  const bool FBeepOnSaveFailure;
};
