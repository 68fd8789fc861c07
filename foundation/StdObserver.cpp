#include "foundation/StdObserver.h"

#include <algorithm>

void TSubject::Attach(const IObserverPtr &observer)
{
  FObservers.push_back(observer);
}

void TSubject::Detach(const IObserverPtr &observer)
{
  auto found = std::find(FObservers.begin(), FObservers.end(), observer);
  if (found != FObservers.end())
    FObservers.erase(found);
}

void TSubject::Notify()
{
  if (FObservers.empty())
    return;
  // A copy, so that an observer may detach itself (or others) while it is updated.
  const std::vector<IObserverPtr> observers = FObservers;
  for (const IObserverPtr &observer : observers)
    observer->Update(FOwner);
}
