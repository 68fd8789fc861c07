// Tags Indexed for User Defined Search and Tags Indexed for UDC Search: the MARC tags, with their
// indicators and subfields, that the library system indexes for the two searches. Both keep their
// rows among the index rules of ID_TYPE 101 under their own index name.
#pragma once

#include "cataloging/TagRulesDialog.h"

// What the two dialogs share; each names its index, caption and help, and how a failed save is
// told.
class TTagsIndexedForSearchDlg : public TTagRulesDialog {
  Q_OBJECT

public:
  ~TTagsIndexedForSearchDlg() override;

  // Loads the index's tags (one empty row when there is none) and the first row's audit line.
  void SyncWithDb() override;

protected:
  struct TIndex {
    const char *Name;
    QString Caption;
    QString IndexName; // ten characters, blank-padded
    int HelpContext;
    TDialogErrorTexts SaveErrors;
    bool Beep;
  };
  TTagsIndexedForSearchDlg(QWidget *owner, const TIndex &index);

  // Every tag needs both indicators and subfields.
  bool CanSave() override;
  void RemoveTagButtonClick() override;

private:
  const QString FIndexName;
};

class TTagsIndexedForZSearchDlg : public TTagsIndexedForSearchDlg {
  Q_OBJECT

public:
  explicit TTagsIndexedForZSearchDlg(QWidget *owner = nullptr);
};

class TTagsIndexedForUDCSearchDlg : public TTagsIndexedForSearchDlg {
  Q_OBJECT

public:
  explicit TTagsIndexedForUDCSearchDlg(QWidget *owner = nullptr);
};
