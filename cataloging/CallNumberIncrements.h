// Item Call Number Increment and Holdings Call Number Increment: per library (or for all
// locations) the prefixes of automatic call numbers, each with its running number, upper limit and
// whether it is used. The two lists are twins on two tables.
#pragma once

#include "core/ListPane.h"
#include "core/QuarnellForm.h"

#include <QString>

class TOracleSession;
class TStatusBar;

// The table of one list and its statements. Rows carry ID (-1 until the first save gives it a
// number), LOCATION_ID (0: all locations), PREFIX, NUMBER (the running number), UPPER_LIMIT, ACTIVE,
// TIMESTAMP and MODIFIED_BY.
struct TIncrementTable {
  QString Name;   // upper case
  QString Select; // the start of the select, its condition follows
  QString NextId; // the new id, as one row
  QString Save;   // updates the row, or inserts it when there is none
  QString Delete;
  const char *KeyBind; // the key's bind variable
  const char *NumberBind;
  QString KeyColumn;    // upper case
  QString NumberColumn; // upper case
};

// The statements of a list of one location, each on a query of its own on the session; deletes
// run in the dialog's pending work, the save in its save scope.
class TCallNumberIncrementManager : public IListSource {
public:
  TCallNumberIncrementManager(TOracleSession *session, TIncrementTable table, int locationId, int userId);

  // The location's entries by upper-cased prefix.
  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // An entry not stored yet: id -1, no prefix, 0, upper limit 9999, not active.
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &row) override;
  QString Table() const override { return FTable.Name; }
  // Writes every entry in list order, each with its id (GiveIds gives the new ones theirs).
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  int GetNextId();
  // The rows with every new entry given the next id; whether any was new.
  bool GiveIds(std::vector<TListRow> &rows);

private:
  TOracleSession *FSession;
  const TIncrementTable FTable;
  const int FLocationId;
  const int FUserId;
};

class TItemCallNumberManager : public TCallNumberIncrementManager {
public:
  TItemCallNumberManager(TOracleSession *session, int locationId, int userId);
};

class TAutoHoldingsCallNumberManager : public TCallNumberIncrementManager {
public:
  TAutoHoldingsCallNumberManager(TOracleSession *session, int locationId, int userId);
};

// The dialog of one list, for the location of the selected tree node (its id; 0 all locations).
// A deletion is written at once and waits for Save; Cancel and closing the window undo it.
class TCallNumberIncrementDlg : public TQuarnellForm {
  Q_OBJECT

public:
  ~TCallNumberIncrementDlg() override;

  // Loads the location's entries; the status bar tells when the first was last changed.
  void SyncWithDb() override;

  TListPane *const Increments;
  TVirtualStringTree *const IncrementTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

protected:
  struct TFamily {
    const char *Name;
    QString Caption;
    QString NumberCaption;
    QString ChildRecordExists; // a delete of an entry still referred to
    QString EmptyPrefix;
    QString DuplicatePrefixes;
    QString SaveFailed;
  };
  TCallNumberIncrementDlg(QWidget *owner, TFamily family);
  virtual std::shared_ptr<TCallNumberIncrementManager> CreateManager(int locationId) = 0;

private:
  void UpdateDeleteButton();
  // A blank or repeated prefix is told and nothing is written; else the entries are saved and the
  // dialog closes, or stays open with them when the save failed.
  void SaveBtnClick();
  void CancelBtnClick();

  const TFamily FFamily;
  std::shared_ptr<TCallNumberIncrementManager> FManager;
};

class TItemCallNumberDlg : public TCallNumberIncrementDlg {
  Q_OBJECT

public:
  explicit TItemCallNumberDlg(QWidget *owner = nullptr);

protected:
  std::shared_ptr<TCallNumberIncrementManager> CreateManager(int locationId) override;
};

class THoldingsCallNumberDlg : public TCallNumberIncrementDlg {
  Q_OBJECT

public:
  explicit THoldingsCallNumberDlg(QWidget *owner = nullptr);

protected:
  std::shared_ptr<TCallNumberIncrementManager> CreateManager(int locationId) override;
};
