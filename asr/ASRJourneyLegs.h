// Journey legs: the time a requested item takes from a start location (a closed stack or a way
// station) to an end location (a reading room or a way station). A leg is written keyed by its
// pair of locations; its id only names it for deleting.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <QStringList>
#include <vector>

class TOracleSession;

// The journey time units, 1 .. 3.
inline const QStringList JourneyTimeUnits = {QStringLiteral("Minutes"), QStringLiteral("Hours"),
                                             QStringLiteral("Days")};

struct TASRJourneyLeg {
  int JourneyLegId = -1;
  int StartLocationId = -1;
  int EndLocationId = -1;
  qint64 Timing = -1;   // a NUMBER(10)
  int TimingUnits = -1; // 1 Minutes, 2 Hours, 3 Days
};

// The legs of the chosen locations. Database errors reach the caller; nothing is committed here.
class TASRJourneyLegManager {
public:
  // One new leg per pair of a start and an end, start-major; each takes a sequence value, also a
  // pair that exists already (which keeps its own id when saved).
  static TASRJourneyLegManager CreateForApply(TOracleSession *session, const IListPtr &startLocations,
                                              const IListPtr &endLocations, qint64 timing, int timingUnits);
  // The stored legs from any of the starts and to any of the ends; an empty list leaves its side
  // open. Nothing is read when both are empty.
  static TASRJourneyLegManager CreateForView(TOracleSession *session, const IListPtr &startLocations,
                                             const IListPtr &endLocations);
  // The stored legs among the pairs; nothing is read unless both lists hold locations.
  static TASRJourneyLegManager CreateForCheck(TOracleSession *session, const IListPtr &startLocations,
                                              const IListPtr &endLocations);

  // Reads the legs of the locations, replacing the list.
  void Load();
  // The select of the legs of the locations, as Load reads them.
  QString Select() const;
  int Count() const { return int(FLegs.size()); }
  // Null outside 0 .. Count-1.
  const TASRJourneyLeg *Items(int index) const;
  // Writes every leg as the user, in the caller's save scope: the pair's row is updated, or
  // inserted under the leg's new id.
  void Save(int currentUser);
  // Deletes the leg's row in the caller's save scope; Remove takes it out of the list once that is
  // committed.
  void Delete(const TASRJourneyLeg &leg);
  void Remove(int journeyLegId);

private:
  TASRJourneyLegManager(TOracleSession *session, std::vector<int> startIds, std::vector<int> endIds);

  TOracleSession *FSession;
  std::vector<int> FStartIds;
  std::vector<int> FEndIds;
  std::vector<TASRJourneyLeg> FLegs;
};

// "45 Minutes": the timing followed by its unit; the timing alone for another unit.
QString JourneyTimeText(const TASRJourneyLeg &leg);
