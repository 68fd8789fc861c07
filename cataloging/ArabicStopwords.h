// Arabic Stop Words: the Arabic articles that sorting and indexing skip. The save replaces the
// table's words by the list; the dialog stays open.
#pragma once

#include "core/ListPane.h"
#include "core/QuarnellForm.h"

#include <QStringList>

class TStatusBar;
class TVirtualStringTree;

// The statements on ARABIC_ARTICLE_SKIP_WORD.
class TArabicStopWordsManager : public IListSource {
public:
  explicit TArabicStopWordsManager(TQuarnellForm &form) : FForm(form) {}

  // The words in the order the database returns them.
  std::vector<TListRow> Load() override;
  // "DEFAULT", for the user to overwrite.
  std::optional<TListRow> NewRow() override;
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  // Every word of the table deleted, then the list's words inserted in its order.
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("ARABIC_ARTICLE_SKIP_WORD"); }

private:
  TQuarnellForm &FForm;
};

class TCatArabicStopwordsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCatArabicStopwordsForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TListPane *const StopWords;
  TVirtualStringTree *const StopwordTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

  QStringList Words() const;

private:
  void SaveBtnClick();
};
