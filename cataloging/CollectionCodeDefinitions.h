// Collection Code Definitions: every collection code in one editable grid. A delete is written at
// once and kept pending until Save; Save checks the codes, writes them all and commits, and any
// other way out undoes the deletes.
#pragma once

#include "cataloging/CollectionCodeManager.h"
#include "core/QuarnellForm.h"

class TListPane;
class TMessageString;
class TVirtualStringTree;
struct TListRow;

class TCollectionCodeDefinitions : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCollectionCodeDefinitions(QWidget *owner = nullptr);
  ~TCollectionCodeDefinitions() override;

  // Shows every code, by upper-cased code.
  void SyncWithDb() override;

  TListPane *const Codes;
  TVirtualStringTree *const CollectionCodeTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;

  TMessageString *const BlankCollectionCode;
  TMessageString *const DuplicateCollectionCode;
  TMessageString *const CollectionCodeTooLong;
  TMessageString *const CollectionDescTooLong;
  TMessageString *const BlankCollectionDesc;
  TMessageString *const CollectionPrefixTooLong;

private:
  void StoreText(TListRow &row, int column, const QString &text);
  // Tells the first fault of the first code that has one; answers whether there was none.
  bool ValidateCodes();
  void SaveBtnClick();

  ICollectionCodeManagerPtr FManager;
};
