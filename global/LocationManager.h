// Reading locations: every method runs one query on the session and answers a new list of
// ILocation (never null; empty when nothing matched). Nothing is cached and nothing committed;
// database errors and a lost session reach the caller.
#pragma once

#include "foundation/StdContainers.h"
#include "global/Location.h"

#include <vector>

class TOracleQuery;
class TOracleSession;

// A location as its row reads: the values alone, for a caller that only reads them. Thousands of
// these take a fraction of the allocations a list of ILocation does.
struct TLocationRow {
  int Id = 0;
  QString Name;
  int InstitutionId = 0;
};
using TLocationRows = std::vector<TLocationRow>;

// LOCATION_VALUES.ASR_LOCATION_TYPE.
enum TASRLocationType { asrOpenStacks = 0, asrClosedStacks = 1, asrReadingRoom = 2, asrWayStation = 3 };

class ILocationManager : public IInterface {
public:
  // The location, or null when there is no row.
  virtual ILocationPtr GetLocation(int locationId) = 0;
  // The institution's locations in the main window's location order.
  virtual IListPtr GetInstitutionLocations(int institutionId) = 0;
  // The institution's libraries of the ASR type, in database order; closed stacks include
  // sublocations whose own values have that type.
  virtual IListPtr GetReadingRoomLocations(int institutionId) = 0;
  virtual IListPtr GetClosedStackLocations(int institutionId) = 0;
  virtual IListPtr GetWayStationLocations(int institutionId) = 0;
  // Every location of every institution, in database order.
  virtual IListPtr GetAllLocations() = 0;
  // The institution's libraries by upper-cased name, whatever the location order.
  virtual IListPtr GetMainLocations(int institutionId) = 0;
  // The rows of GetMainLocations, GetReadingRoomLocations and GetClosedStackLocations, by the same
  // statements in the same order.
  virtual TLocationRows GetMainLocationRows(int institutionId) = 0;
  virtual TLocationRows GetReadingRoomLocationRows(int institutionId) = 0;
  virtual TLocationRows GetClosedStackLocationRows(int institutionId) = 0;
};

using ILocationManagerPtr = std::shared_ptr<ILocationManager>;

class TLocationManager : public ILocationManager {
public:
  explicit TLocationManager(TOracleSession *session) : FSession(session) {}

  ILocationPtr GetLocation(int locationId) override;
  IListPtr GetInstitutionLocations(int institutionId) override;
  IListPtr GetReadingRoomLocations(int institutionId) override;
  IListPtr GetClosedStackLocations(int institutionId) override;
  IListPtr GetWayStationLocations(int institutionId) override;
  IListPtr GetAllLocations() override;
  IListPtr GetMainLocations(int institutionId) override;
  TLocationRows GetMainLocationRows(int institutionId) override;
  TLocationRows GetReadingRoomLocationRows(int institutionId) override;
  TLocationRows GetClosedStackLocationRows(int institutionId) override;

private:
  static void BuildASRTypeQuery(TOracleQuery &query, int institutionId, TASRLocationType type);
  TLocationRows ASRTypeLocationRows(int institutionId, TASRLocationType type);

  TOracleSession *FSession;
};

class TLocationManagerFactory {
public:
  // A new manager on the main session.
  static ILocationManagerPtr CreateManager();
};

// The id a new location takes (run by the Edit Location dialog on its own query). Ids are unique
// over all institutions and reserve nothing: the save's duplicate check refuses a second taker.
namespace LocationIds {

// The largest library id of all institutions plus LocationBlockSize, 10000 when there is none;
// gaps are never reused.
int NextMainLocationId(TOracleQuery &query);
// The next id of the library's block after its largest sublocation; when the block's last id is
// taken, the lowest free id of the block that follows a taken one. -1 when the block is full.
int NextSubLocationId(TOracleQuery &query, int parentId);

} // namespace LocationIds
