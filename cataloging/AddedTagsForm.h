// Tags to be Added: the MARC fields the system adds to records, each with a check box that makes
// it active. Nothing reaches the database before Save, which replaces the table; a subfield text
// over 2000 bytes blocks it. A failed save is told and the dialog stays open with the rules.
#pragma once

#include "core/QuarnellForm.h"

class TListPane;
struct TListRow;
class TMessageString;
class TStatusBar;
class TVirtualStringTree;

class TAddedTagsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TAddedTagsForm(QWidget *owner = nullptr);
  ~TAddedTagsForm() override;

  void SyncWithDb() override;

  TListPane *const Tags;
  TVirtualStringTree *const TagTree;
  TButton *const AddTagButton;
  TButton *const RemoveTagButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

  TMessageString *const InvalidMessage;
  TMessageString *const InvalidTagNumber;
  TMessageString *const InvalidIndicator;

private:
  void StoreText(TListRow &row, int column, const QString &text);
  void SaveBtnClick();
};
