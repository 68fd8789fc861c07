// New Heading Message: the MARC tags (at most eight) of the headings the library system reports as
// new, kept run together in the global string 3 ("650651"; three blanks for none).
#pragma once

#include "core/QuarnellForm.h"

class TListPane;
class TStatusBar;
class TVirtualStringTree;

class TNewHeadingMessageDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TNewHeadingMessageDlg(QWidget *owner = nullptr);
  ~TNewHeadingMessageDlg() override;

  // Reads the tags and the string's audit line.
  void SyncWithDb() override;

  TListPane *const Tags;
  TVirtualStringTree *const HeadingMessageGrid;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  // A blank tag gets the cursor instead of a new one; no more than eight.
  void AddButtonClick();
  void DeleteButtonClick();
  // The first tag repeated later or not three characters long is told and gets the cursor.
  bool ValidateTags();
  // Stores the tags that are not blank; the dialog closes when they are stored.
  void SaveBtnClick();
};
