// Library Members: the member libraries of a union database (LIBRARY_MEMBERS), each with its
// library symbol, symbol tag and name shown in a grid, and a schema name and IP address that are
// kept but not shown. The whole list is saved at once: every row is deleted and the list
// inserted, and only on a database whose CHECK_USER row declares it a union database.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QString>
#include <vector>

class TButton;
class TMaskCell;
class TMessageString;
class TNumericCell;
class TSelvarGrid;
class TStatusBar;

struct TLibraryMemberRecord {
  QString LibrarySymbol;
  QString SymbolTag; // at most 3 characters
  QString SchemaName;
  QString IPAddress;
  QString LibraryName;

  // The member a new list starts with, and that Add appends.
  static TLibraryMemberRecord Default();
};

class TLibraryMembersDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TLibraryMembersDlg(QWidget *owner = nullptr);

  // Loads the members by name; an empty table gives one default member.
  void SyncWithDb() override;

  const std::vector<TLibraryMemberRecord> &Members() const { return FMembers; }

  TSelvarGrid *const LibraryMembersGrid;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
  TMessageString *const NotUnion;
  TMessageString *const DuplicateEntries;
  TMessageString *const InvalidEntry;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The "Library Name" column takes whatever width of the grid the other columns leave.
  void GridResized();
  QVariant GetEditData(int col, int row) const;
  void SetEditData(int col, int row, const QVariant &value);
  // Closes the editor and gives the grid one row per member after the title row.
  void RefreshGrid();
  void AddBtnClick();
  void DeleteBtnClick();
  void SaveBtnClick();
  // Both checks tell the user of the first fault, put the grid's current cell on it and answer
  // false.
  bool CheckDuplicates();
  bool CheckComplete();
  // The union check and the write; answers whether the members were saved and committed.
  bool Write();
  // Whether CHECK_USER has exactly one row, naming a union database.
  bool IsUnionDatabase();
  void Warn(TMessageString *message);

  std::vector<TLibraryMemberRecord> FMembers;
  // The members as read: the save writes them all back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
  TMaskCell *FTextCell;
  TNumericCell *FTagCell;
  // The grid's width that the "Library Name" column does not take.
  int FOtherWidth = 0;
};
