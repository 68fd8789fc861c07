// A location: a library (a main location, whose id is a multiple of LocationBlockSize) or a
// sublocation of one, owned by an institution.
#pragma once

#include "foundation/StdAlgorithms.h"

#include <QString>

class ILocation : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetName() const = 0;
  virtual int GetInstitutionId() const = 0;
  virtual void SetId(int value) = 0;
  virtual void SetName(const QString &value) = 0;
  virtual void SetInstitutionId(int value) = 0;
};

using ILocationPtr = std::shared_ptr<ILocation>;

class TLocation : public ILocation {
public:
  TLocation(int id, const QString &name, int institutionId)
      : FId(id), FName(name), FInstitutionId(institutionId)
  {}

  int GetId() const override { return FId; }
  QString GetName() const override { return FName; }
  int GetInstitutionId() const override { return FInstitutionId; }
  void SetId(int value) override { FId = value; }
  void SetName(const QString &value) override { FName = value; }
  void SetInstitutionId(int value) override { FInstitutionId = value; }

private:
  int FId;
  QString FName;
  int FInstitutionId;
};

class TLocationFactory {
public:
  static ILocationPtr CreateLocation(int id, const QString &name, int institutionId);
};

// True for the location of the id given when it was made. An item that is no location raises
// EIntfCastError.
class TLocationMatch : public IUnaryFunctor {
public:
  explicit TLocationMatch(int locationId) : FLocationId(locationId) {}
  bool Execute(const IInterfacePtr &item) override;

private:
  int FLocationId;
};
