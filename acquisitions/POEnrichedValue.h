// A value of an enriched data field type: a code with a description that can be disabled. A value
// does not know its type: the type's id is given when values are read or written.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>

class TOracleSession;

class IPOEnrichedValue : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetCode() const = 0;
  virtual QString GetDescription() const = 0;
  virtual bool GetDisabled() const = 0;
  virtual void SetId(int value) = 0;
  virtual void SetCode(const QString &value) = 0;
  virtual void SetDescription(const QString &value) = 0;
  virtual void SetDisabled(bool value) = 0;
};

using IPOEnrichedValuePtr = std::shared_ptr<IPOEnrichedValue>;

class TPOEnrichedValue : public IPOEnrichedValue {
public:
  TPOEnrichedValue(int id, const QString &code, bool disabled, const QString &description)
      : FId(id), FCode(code), FDescription(description), FDisabled(disabled)
  {}

  int GetId() const override { return FId; }
  QString GetCode() const override { return FCode; }
  QString GetDescription() const override { return FDescription; }
  bool GetDisabled() const override { return FDisabled; }
  void SetId(int value) override { FId = value; }
  void SetCode(const QString &value) override { FCode = value; }
  void SetDescription(const QString &value) override { FDescription = value; }
  void SetDisabled(bool value) override { FDisabled = value; }

private:
  int FId;
  QString FCode;
  QString FDescription;
  bool FDisabled;
};

class TPOEnrichedValueFactory {
public:
  static IPOEnrichedValuePtr CreateValue(int id, const QString &code, bool disabled,
                                         const QString &description);
};

// The values of the types, on the main session; reading errors reach the caller.
class IPOEnrichedValueManager : public IInterface {
public:
  // The type's values in the order the database returns them, as a new list of IPOEnrichedValue.
  virtual IListPtr GetValues(int typeId) = 0;
  // A value with the next id of the value sequence, empty and in use; nothing is written.
  virtual IPOEnrichedValuePtr NewValue() = 0;
  // Updates or inserts every value of the list, in list order, for the type; never deletes and
  // does not commit: the caller's save scope does.
  virtual void SaveValues(int typeId, const IListPtr &values) = 0;
};

using IPOEnrichedValueManagerPtr = std::shared_ptr<IPOEnrichedValueManager>;

class TPOEnrichedValueManager : public IPOEnrichedValueManager {
public:
  explicit TPOEnrichedValueManager(TOracleSession *session) : FSession(session) {}

  IListPtr GetValues(int typeId) override;
  IPOEnrichedValuePtr NewValue() override;
  void SaveValues(int typeId, const IListPtr &values) override;

private:
  TOracleSession *FSession;
};

class TPOEnrichedValueManagerFactory {
public:
  static IPOEnrichedValueManagerPtr CreateManager(TOracleSession *session);
};
