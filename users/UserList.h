// "User List": the active staff users whose default log-in location lies in the current
// institution, narrowed by the "Search Users" criteria, sortable by any column; a user the
// administrator may edit opens in the staff user dialog. Nothing is written here.
#pragma once

#include "platform/ui/VirtualTree.h"
#include "core/QuarnellForm.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class TButton;
class TStatusBar;
class TUserSearch;

class TUserList : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TUserList(QWidget *owner = nullptr);
  ~TUserList() override;

  struct TUserRow {
    int UserId = 0;
    QString UserName;
    QString FullName;
    QString Email;
    QString Country;
    QDateTime LastAccess;
    bool Valid = false; // today lies within the validity period
    bool TestUser = false;
  };

  TVirtualStringTree *UserTree;
  TButton *SearchButton;
  TButton *CloseButton;
  TStatusBar *StatusBar;

  // Made once, with the list; its criteria stay between searches.
  TUserSearch *Search() const { return FSearch.get(); }
  const std::vector<TUserRow> &Rows() const { return FRows; }
  // The row a node shows.
  const TUserRow *RowOf(PVirtualNode node) const;

  void SyncWithDb() override;
  // Reads the list again, with the search condition when there is one.
  void LoadUsers();
  void SearchButtonClick();
  // Opens the focused row's user when the administrator may edit him.
  void OpenFocusedUser();
  // Whether the logged-on administrator may edit the user: his primary group is 0, or it lies on
  // the path from the user's primary group up through its parent groups.
  bool MayEditUser(int userId);

private:
  void HeaderClick(TColumnIndex column);
  int PrimaryGroupOf(int userId);

  std::vector<TUserRow> FRows;
  std::unique_ptr<TUserSearch> FSearch;
};
