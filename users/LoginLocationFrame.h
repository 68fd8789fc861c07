// The locations at which a staff user may log in and his default log-in location: the institutions
// with all their locations, the allowed ones ticked (selected), the default marked "DEFAULT". The
// frame reads LOCATION and USER_DENY_LOGIN_LOCATION; its host stores what it answers.
#pragma once

#include "foundation/StdContainers.h"
#include "global/InstitutionManager.h"
#include "global/Location.h"
#include "global/LocationManager.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <QSet>
#include <vector>

class TInstitutionLocationSelection;

class TLoginLocationsFrame : public TFrame {
  Q_OBJECT

public:
  explicit TLoginLocationsFrame(QWidget *parent = nullptr);
  ~TLoginLocationsFrame() override;

  TInstitutionLocationSelection *const InstitutionLocationFrame;
  TButton *const SetDefaultLocationBtn;
  TButton *const SelectAllBtn;
  TButton *const ClearAllBtn;

  // The user being edited (-1 for a new user) and his default log-in location (-1: none).
  int AccessedUserId = -1;
  ILocationPtr DefaultLocation;
  int DefaultLocationId = -1;

  // Loads the allowed locations and builds the tree: (-1, -1) for a new user, who is allowed every
  // location of the current institution and gets its first as default; else the user's id and
  // LOGIN_LOCATION. Oracle errors reach the caller.
  void Initialize(int accessedUserId, int defaultLocationId);
  // A new typed list of ILocation: every location of the tree that is not ticked, less the
  // default.
  void GetDeniedLocations(IListPtr &list);
  // Puts a template's default location and allowed locations into the frame.
  void ApplyTemplate(int loginLocationId, const std::vector<int> &locationIds);

  // The focused location becomes the default when it lies in the current institution.
  void SetDefaultLocationBtnClick();
  // Ticks every location of every institution.
  void SelectAllBtnClick();
  // Unticks everything but the default location.
  void ClearAllBtnClick();

private:
  void loadAllowed();
  void buildTree();
  void treeChange(PVirtualNode node);
  void locationChange(PVirtualNode node);
  void setSelected(PVirtualNode node, bool selected);
  bool isDefault(PVirtualNode node) const;
  void allow(const ILocationPtr &location);
  void disallow(int locationId);
  // The roots and every location row, in tree order.
  std::vector<PVirtualNode> allNodes();

  TVirtualStringTree *FTree;
  // The ids of the ticked locations.
  QSet<int> FAllowed;
  IInstitutionManagerPtr FInstitutionManager;
  ILocationManagerPtr FLocationManager;
  // Set while an institution row passes its state to its locations, and while the change
  // handling is switched off.
  bool FPassingToChildren = false;
  bool FChangeHandlingOff = false;
};
