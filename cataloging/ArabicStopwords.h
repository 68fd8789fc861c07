// Arabic Stop Words: the Arabic articles that sorting and indexing skip. The save replaces the
// table's words by the list; the dialog stays open.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "foundation/StdContainers.h"

#include <QString>
#include <QStringList>

class TOracleSession;
class TStatusBar;
class TVirtualStringTree;

class IArabicStopWord : public IInterface {
public:
  virtual QString GetWord() const = 0;
  virtual void SetWord(const QString &word) = 0;
};

using IArabicStopWordPtr = std::shared_ptr<IArabicStopWord>;

class TArabicStopWord final : public IArabicStopWord {
public:
  explicit TArabicStopWord(const QString &word) : FWord(word) {}

  QString GetWord() const override { return FWord; }
  void SetWord(const QString &word) override { FWord = word; }

private:
  QString FWord;
};

class TArabicStopWordFactory {
public:
  static IArabicStopWordPtr CreateStopWord(const QString &word);
};

// The statements on ARABIC_ARTICLE_SKIP_WORD, each call on a query of its own on the session.
class TArabicStopWordsManager {
public:
  // A new typed list of IArabicStopWord, one per row, in the order the database returns them.
  static IListPtr LoadStopWords(TOracleSession *session);
  // Every row deleted, then the list's words inserted in its order; the caller's save commits.
  static void SaveStopWords(TOracleSession *session, const IListPtr &list);
};

class TCatArabicStopwordsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCatArabicStopwordsForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TVirtualStringTree *const StopwordTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

  // The words of the list in its order.
  QStringList Words() const;

private:
  void AddBtnClick();
  void DeleteBtnClick();
  void SaveBtnClick();

  // The typed list of IArabicStopWord; node i of the tree holds item i.
  IListPtr FStopWords;
  // The stop words as read: the save writes them all back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
