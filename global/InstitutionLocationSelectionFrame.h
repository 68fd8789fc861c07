// A frame listing the institutions with their locations of one kind beneath them (institutions
// without such locations are left out), from which the user selects institutions or locations;
// the host reads back the selected locations, a selected institution standing for all of its
// own. The frame only reads.
#pragma once

#include "global/InstitutionManager.h"
#include "global/LocationSelectionFrame.h"
#include "platform/ui/EditLink.h"

#include <QHash>
#include <vector>

// True for an institution whose list of locations of the kind is empty.
class TInstitutionIsEmpty : public IUnaryFunctor {
public:
  TInstitutionIsEmpty(TLocationSelectionKind kind, ILocationManagerPtr locationManager)
      : FKind(kind), FLocationManager(std::move(locationManager))
  {}
  // The item is an IInstitution (EIntfCastError otherwise).
  bool Execute(const IInterfacePtr &item) override;
  // The lists read by Execute, by institution id: whoever shows them need not read them again.
  const QHash<int, IListPtr> &Read() const { return FRead; }

private:
  TLocationSelectionKind FKind;
  ILocationManagerPtr FLocationManager;
  QHash<int, IListPtr> FRead;
};

class TInstitutionLocationSelection : public TFrame {
  Q_OBJECT

public:
  explicit TInstitutionLocationSelection(QWidget *parent = nullptr);
  ~TInstitutionLocationSelection() override;

  TVirtualStringTree *LocationTree;

  // Shows every institution that has locations of the kind, by name; each institution's locations
  // are read once. Earlier rows and their selection go.
  void LoadTree(const IInstitutionManagerPtr &institutionManager, const ILocationManagerPtr &locationManager,
                TLocationSelectionKind kind);
  // A new typed list: every location of each selected institution, and each selected location
  // under an institution that is not selected, in tree order.
  IListPtr GetCheckedLocations();
  // A new typed list of the locations of every institution, in tree order.
  IListPtr GetAllLocations();
  // What a row shows: the institution of an institution row and the location of a location row;
  // null for a row of the other level and for no row.
  IInstitutionPtr InstitutionOf(PVirtualNode node) const;
  ILocationPtr LocationOf(PVirtualNode node) const;

private:
  // What an institution's row holds.
  struct TInstitutionData {
    IInstitutionPtr Institution;
    IListPtr Locations;
    // The same locations by row.
    std::vector<ILocationPtr> Rows;
  };

  // The locations of the kind of the institution at the index, read once.
  const IListPtr &locationsAt(unsigned index);

  IListPtr FInstitutions;
  std::vector<IListPtr> FLocations;
  ILocationManagerPtr FLocationManager;
  TLocationSelectionKind FKind = lskAllLocations;
};
