// The institutions of the library system as the other subsystems read them: id and name.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <memory>

class IInstitution : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetName() const = 0;
};
using IInstitutionPtr = std::shared_ptr<IInstitution>;

class TInstitutionFactory {
public:
  static IInstitutionPtr Create(int id, const QString &name);
};

class IInstitutionManager : public IInterface {
public:
  // Every institution, hidden ones included, ordered by name, as a typed list of IInstitution.
  // Database errors pass to the caller.
  virtual IListPtr GetInstitutions() = 0;
};
using IInstitutionManagerPtr = std::shared_ptr<IInstitutionManager>;

class TInstitutionManagerFactory {
public:
  static IInstitutionManagerPtr CreateManager();
};
