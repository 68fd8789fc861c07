// What the calendar managers share: their queries on the main session, the items of a typed list,
// and the save that commits on its own and reports its own failure.
#pragma once

#include "core/SafeOracleQuery.h"
#include "foundation/StdContainers.h"

#include <QString>
#include <functional>
#include <vector>

namespace calendarsaving {

// The one message of a failed save of these managers (two blanks after the exclamation mark).
inline const QString SaveFailedText = QStringLiteral("Error while Saving!  The database was not updated");

// Points the query at the main session, checking the connection before it runs.
void UseMainSession(TSafeOracleQuery &query);

// Runs `write` on the main session and commits. Any failure undoes what `write` did, beeps and
// shows SaveFailedText; the answer says whether the work was stored.
bool SaveAndCommit(const std::function<void()> &write);

// Runs `write` on the main session and commits; a failure undoes what `write` did and passes on.
void RunAndCommit(const std::function<void()> &write);

// The items of the list, front to back, as counted references to I.
template <class I> std::vector<std::shared_ptr<I>> ItemsOf(const IListPtr &list)
{
  std::vector<std::shared_ptr<I>> items;
  if (!list)
    return items;
  const IIteratorPtr end = list->EndIterator();
  for (IIteratorPtr it = list->BeginIterator(); !it->Equals(end); it = it->Next())
    items.push_back(ItemAs<I>(it));
  return items;
}

} // namespace calendarsaving
