// The observer mechanism through which lists announce their changes.
#pragma once

#include "foundation/Interface.h"

#include <vector>

class IObserver {
public:
  virtual ~IObserver() = default;
  // Called by a subject the observer is attached to when the subject changed.
  virtual void Update(IInterface &subject) = 0;
};

using IObserverPtr = std::shared_ptr<IObserver>;

class ISubject {
public:
  virtual ~ISubject() = default;
  virtual void Attach(const IObserverPtr &observer) = 0;
  // Removes one attachment of the observer; an observer not attached is ignored.
  virtual void Detach(const IObserverPtr &observer) = 0;
  // Calls Update on every observer attached when the call starts.
  virtual void Notify() = 0;
};

// The observer list of a subject, for classes implementing ISubject to delegate to. Owner is the
// object passed to the observers' Update.
class TSubject final : public ISubject {
public:
  explicit TSubject(IInterface &owner) : FOwner(owner) {}
  TSubject(const TSubject &) = delete;
  TSubject &operator=(const TSubject &) = delete;

  void Attach(const IObserverPtr &observer) override;
  void Detach(const IObserverPtr &observer) override;
  void Notify() override;

  bool HasObservers() const { return !FObservers.empty(); }

private:
  IInterface &FOwner;
  std::vector<IObserverPtr> FObservers;
};
