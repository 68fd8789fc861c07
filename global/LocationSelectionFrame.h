// A frame listing the locations of one institution and one kind, from which the user selects one
// or more; the host dialog reads back the selected rows, or all of them. The frame only reads.
#pragma once

#include "global/LocationManager.h"
#include "platform/ui/Forms.h"

class TVirtualStringTree;

// Which locations of an institution a selection frame lists.
enum TLocationSelectionKind : int {
  lskClosedStacks = 1,  // closed-stack libraries and sublocations
  lskReadingRooms = 2,  // reading rooms
  lskWayStations = 3,   // way stations
  lskAllLocations = 4,  // every location, in the main window's location order
  lskMainLocations = -1 // the libraries, by upper-cased name
};

// The institution's locations of the kind, read through the manager; null for a value that is no
// kind.
IListPtr LocationsOfKind(ILocationManager &manager, int institutionId, TLocationSelectionKind kind);

class TLocationSelection : public TFrame {
  Q_OBJECT

public:
  explicit TLocationSelection(QWidget *parent = nullptr);
  ~TLocationSelection() override;

  TVirtualStringTree *LocationTree;

  // Shows the institution's locations of the kind; earlier rows and their selection go.
  void LoadTree(int institutionId, const ILocationManagerPtr &manager, TLocationSelectionKind kind);
  // New typed lists of the locations of the selected rows, and of every row, in tree order.
  IListPtr GetCheckedLocations();
  IListPtr GetAllLocations();

private:
  IListPtr FLocations;
};
