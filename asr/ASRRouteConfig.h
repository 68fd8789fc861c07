// Stack Request Route Configuration: the one route of a pair (closed stack, reading room), opened
// from the reading-room node under its closed stack in the ASR tree: the route's options, its way
// stations and the patron types allowed on it, which can also be given to other routes.
#pragma once

#include "asr/ASRRoute.h"
#include "asr/ASRRoutePatronTypes.h"
#include "core/ApplyToDialog.h"
#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TButton;
class TDruxComboBox;
class TInstitutionLocationSelection;
class TStatusBar;
class TVirtualStringTree;

class TASRRouteConfigForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TASRRouteConfigForm(QWidget *owner = nullptr);
  ~TASRRouteConfigForm() override;

  // Reads the route of the node's pair, or starts a new one.
  void SyncWithDb() override;

  QTabWidget *const PageControl;
  QWidget *const GeneralSheet;
  QWidget *const PatronTypesSheet;
  QComboBox *const ActiveRouteComboBox;
  QComboBox *const FastTrackShippingComboBox;
  QLineEdit *const MaxNumRequestsEdit;
  QGroupBox *const StackGroupBox;
  QLineEdit *const StackLocationEdit;
  QLineEdit *const StackActiveEdit;
  QLineEdit *const StackDateEdit;
  QGroupBox *const ReadingRoomGroupBox;
  QLineEdit *const ReadingRoomLocationEdit;
  QLineEdit *const ReadingRoomActiveEdit;
  QLineEdit *const ReadingRoomDateEdit;
  TDruxComboBox *const SuspendedMessageComboBox;
  QComboBox *const SuspendLimitChecksComboBox;
  TDruxComboBox *const RequestSlipCodeComboBox;
  QComboBox *const DisableRoutesComboBox;
  QGroupBox *const WaystationGroupBox;
  TVirtualStringTree *const WayStationTree;
  TButton *const LocationUpBtn;
  TButton *const LocationDownBtn;
  TButton *const AddWaystationButton;
  TButton *const DeleteWaystationButton;
  TVirtualStringTree *const AvailablePatronTypesList;
  TVirtualStringTree *const AllowedPatronTypesList;
  TButton *const AddPatronTypeButton;
  TButton *const RemovePatronTypeButton;
  TButton *const PatronTypesApplyToButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TStatusBar *const StatusBar;

  // The route the dialog edits.
  const IASRRoutePtr &Route() const { return FRoute; }

private:
  // Shows the route in the controls; the lists show what the managers hold.
  void ShowRoute();
  // "Yes" and the date since when the location takes part in ASR, else "No" and no date.
  void ShowASRState(int locationId, QLineEdit *activeEdit, QLineEdit *dateEdit);
  void AddWaystationButtonClick();
  void DeleteWaystationButtonClick();
  // Moves the selected way station one place up (-1) or down (1).
  void MoveWayStation(int step);
  // Up and Down need exactly one way station selected with a neighbour on that side; Delete any.
  void UpdateWayStationButtons();
  // Moves the selected patron types to the end of the other list.
  void MovePatronTypes(TVirtualStringTree *fromList, TASRRoutePatronTypeManager &from,
                       TASRRoutePatronTypeManager &to);
  void ShowPatronTypes();
  // Gives the routes chosen in the apply dialog the allowed patron types as the dialog shows them.
  void PatronTypesApplyToButtonClick();
  // Refuses a missing option or a Max Requests that is no whole number; writes the route, its way
  // stations and its allowed patron types as one unit and closes, or tells the failure and stays.
  void SaveButtonClick();
  void DeleteButtonClick();

  int FStackId = -1;
  int FReadingRoomId = -1;
  IASRRouteManagerPtr FRouteManager;
  IASRRoutePtr FRoute;
  std::unique_ptr<TASRRoutePatronTypeManager> FAvailable;
  std::unique_ptr<TASRRoutePatronTypeManager> FAllowed;
  // The route of the pair, its way stations and its patron types, as read: the save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};

// Way stations to add to a route: the institutions with their way stations, from which the user
// selects.
class TASRLocationForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TASRLocationForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TInstitutionLocationSelection *const LocationSelection;
  TButton *const OKBtn;
  TButton *const CancelBtn;
};

// Lets the user choose way stations and appends at most the first five of them to the typed list
// of ILocation. Nothing checks whether a location is on the list already.
void AddWayStations(QWidget *owner, TOracleSession *session, const IListPtr &wayStations);

// The routes that get the route dialog's allowed patron types.
class TApplyASRRoutePatronTypesForm : public TApplyToDialog {
  Q_OBJECT

public:
  explicit TApplyASRRoutePatronTypesForm(QWidget *owner = nullptr);

  // Every route, by its stack's name.
  void SyncWithDb() override;
  // The manager OK applies with; kept by the caller while the form is shown.
  void SetManager(const TApplyASRRoutePatronTypesManager *manager) { FManager = manager; }
  // The route of the opener, whose rows read an apply to it refreshes (SetOpenerRowsRead); -1 none.
  int OpenerRouteId = -1;

  QLabel *const RouteListLabel;
  TVirtualStringTree *const RouteTree;

private:
  // Applies to the selected routes in tree order, committed at once; a failure is told and the
  // dialog stays open.
  void OKBtnClick();

  IListPtr FRoutes;
  const TApplyASRRoutePatronTypesManager *FManager = nullptr;
};
