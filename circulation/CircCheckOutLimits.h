// The "Check-Out Limits" dialog: the check-out limits of the patron types of the current
// institution in five views (by patron type; and by item class, location, item class and location,
// or item class group), each with the switch that tells the circulation functions to use them.
#pragma once

#include "circulation/PatronLimit.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "core/SystemParameters.h"
#include "platform/ui/EditLink.h"

#include <QString>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QTabWidget;
class TDruxComboBox;
class TMessageString;
class TSaveScope;
class TVirtualStringTree;

class TCheckOutLimits : public TQuarnellForm {
  Q_OBJECT

public:
  // The views in page order.
  enum TView { PatronView, PatronItemView, PatronLocationView, PatronItemLocationView, PatronItemGroupView };
  static constexpr int ViewCount = 5;

  explicit TCheckOutLimits(QWidget *owner = nullptr);
  ~TCheckOutLimits() override;

  QTabWidget *LimitsPageControl;
  QWidget *PatronTabSheet;
  QWidget *PatronItemTabSheet;
  QWidget *PatronLocationTabSheet;
  QWidget *PatronItemLocationTabSheet;
  QWidget *PatronItemGroupTabSheet;
  TDruxComboBox *PatronItemClasses;
  TDruxComboBox *PatronLocations;
  TDruxComboBox *PatronLocationItemClasses;
  TDruxComboBox *PatronItemLocations;
  TDruxComboBox *ItemClassGroups;
  QCheckBox *UsePatronLimits;
  QCheckBox *UsePatronItemLimits;
  QCheckBox *UsePatronLocationLimits;
  QCheckBox *UsePatronItemLocationLimits;
  QCheckBox *UsePatronItemGroupLimits;
  TVirtualStringTree *LimitTree;
  TButton *SaveBtn;
  TButton *CancelBtn;
  TMessageString *Overall;
  TMessageString *InvalidValue;

  // Fills the choice lists, loads the switches and shows the "Patron Type" page; read again, every
  // view shows its limits as stored.
  void SyncWithDb() override;
  // Shows the view of the active page.
  void LimitsPageControlChange();
  // A choice list changed: the view shows the list of the new choice; the edits made under the
  // choice left are kept for Save.
  void ChoiceChange(TView view);
  // Writes the loaded views and the five switches as one unit and closes; a failed save keeps
  // the dialog open with the edits. Limits or a switch another workstation changed since the
  // dialog read them stop the save, and the dialog shows them as stored.
  void SaveBtnClick();

  // The list a view shows for its current choices (null until it is loaded).
  const IListPtr &ViewList(TView view) const { return FLists[size_t(view)]; }

private:
  // The choices a view's list is for: item class (or group) and location ids.
  using TChoice = std::pair<int, int>;
  // A list loaded for one choice of a view, kept with its edits until Save or Cancel.
  struct TKeptList {
    IListPtr List;
    TRowsRead *Read = nullptr; // the rows as read when the list was loaded: Save writes them back
    bool Edited = false;
  };
  // A list Save writes.
  struct TWritten {
    TView View;
    TChoice Choice;
    const TKeptList *Kept;
  };

  // The view's current choices; none when a choice is missing.
  std::optional<TChoice> choiceOf(TView view) const;
  // The manager of the view for the choices.
  ILimitManagerPtr managerFor(TView view, const TChoice &choice) const;
  void loadView(TView view);
  // Drops every list and the rows they read.
  void dropViews();
  // A block of rows read that no kept list uses.
  TRowsRead *freeRowsRead();
  // Writes the lists from `index` on, each inside the check of the rows it read, then the
  // switches.
  void writeViews(TSaveScope &scope, const std::vector<TWritten> &lists, size_t index,
                  const std::array<QCheckBox *, ViewCount> &boxes);
  void setCaption(TView view);
  void fillGrid();
  // The five switches in view order.
  std::array<QCheckBox *, 5> switches() const;
  IPatronLimit *shownElement(PVirtualNode node) const;
  QString periodTypeName(int code) const;

  std::array<IListPtr, ViewCount> FLists;
  // Every list loaded, by view and choice.
  std::array<std::map<TChoice, TKeptList>, ViewCount> FKept;
  // The blocks of rows read, kept for the dialog's life and reused in this order.
  std::vector<TRowsRead *> FRowsRead;
  IListPtr FDisplayed;
  TKeptList *FDisplayedKept = nullptr;
  std::vector<IPatronLimitPtr> FShown; // the elements of the displayed list, one per grid node
  std::vector<std::pair<QString, int>> FPeriodTypes;
  // The switches as loaded, in view order.
  TParameterSet FSwitches;
};
