// The patron types of an institution as other dialogs read them (the apply dialogs choose patron
// types through the institution and patron type frame): snapshots of PATRON_TYPE rows, never
// written back. The patron type record writes them.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <memory>

class IPatronType : public IInterface {
public:
  // The patron type code.
  virtual QString GetId() const = 0;
  virtual QString GetName() const = 0;
  virtual int GetInstitutionId() const = 0;
  virtual bool GetGuarantorRequired() const = 0;
  virtual bool GetTolvidRequired() const = 0;
  virtual bool GetPassportRequired() const = 0;
  virtual bool GetBirthCertificateRequired() const = 0;
  virtual bool GetOtherDocumentRequired() const = 0;
  virtual void SetId(const QString &value) = 0;
  virtual void SetName(const QString &value) = 0;
  virtual void SetInstitutionId(int value) = 0;
  virtual void SetGuarantorRequired(bool value) = 0;
};

using IPatronTypePtr = std::shared_ptr<IPatronType>;

class TPatronTypeFactory {
public:
  static IPatronTypePtr CreatePatronType(const QString &id, const QString &name, int institutionId,
                                         bool guarantorRequired, bool tolvidRequired, bool passportRequired,
                                         bool birthCertificateRequired, bool otherDocumentRequired);
};

// Database errors of both reads reach the caller.
class IPatronTypeManager : public IInterface {
public:
  // The patron type of the code, whatever its institution; empty when there is none.
  virtual IPatronTypePtr GetPatronType(const QString &patronTypeId) const = 0;
  // A typed list of the institution's patron types by name; empty when it has none.
  virtual IListPtr GetPatronTypes(int institutionId) const = 0;
};

using IPatronTypeManagerPtr = std::shared_ptr<IPatronTypeManager>;

class TPatronTypeManagerFactory {
public:
  // A manager on the main session of the data module.
  static IPatronTypeManagerPtr CreateManager();
};
