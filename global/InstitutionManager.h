// The institutions of the library system as the other dialogs read them: snapshots of INSTITUTION
// rows (hidden ones included), never written back.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <memory>

class TOracleSession;

class IInstitution : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetName() const = 0;
  virtual QString GetSymbol() const = 0;
  virtual void SetId(int value) = 0;
  virtual void SetName(const QString &value) = 0;
  virtual void SetSymbol(const QString &value) = 0;
};

using IInstitutionPtr = std::shared_ptr<IInstitution>;

class TInstitution : public IInstitution {
public:
  int GetId() const override { return FId; }
  QString GetName() const override { return FName; }
  QString GetSymbol() const override { return FSymbol; }
  void SetId(int value) override { FId = value; }
  void SetName(const QString &value) override { FName = value; }
  void SetSymbol(const QString &value) override { FSymbol = value; }

private:
  int FId = 0;
  QString FName;
  QString FSymbol;
};

class TInstitutionFactory {
public:
  static IInstitutionPtr CreateInstitution(int id, const QString &name, const QString &symbol);
};

// Database errors of both reads reach the caller.
class IInstitutionManager : public IInterface {
public:
  // The institution of the id; empty when there is no such row.
  virtual IInstitutionPtr GetInstitution(int institutionId) const = 0;
  // Every institution, by name.
  virtual IListPtr GetInstitutions() const = 0;
};

using IInstitutionManagerPtr = std::shared_ptr<IInstitutionManager>;

class TInstitutionManager : public IInstitutionManager {
public:
  explicit TInstitutionManager(TOracleSession *session) : FSession(session) {}

  IInstitutionPtr GetInstitution(int institutionId) const override;
  IListPtr GetInstitutions() const override;

private:
  TOracleSession *FSession;
};

class TInstitutionManagerFactory {
public:
  // A manager on the session; without one, on the main session of the data module.
  static IInstitutionManagerPtr CreateManager(TOracleSession *session = nullptr);
};
