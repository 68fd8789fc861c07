// A type of the enriched data fields of purchase orders: a description with an optional
// three-letter EDI code, and its values. Types are global.
#pragma once

#include "acquisitions/POEnrichedValue.h"

#include <QDateTime>
#include <QString>

class IPOEnrichedType : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetDescription() const = 0;
  virtual QString GetEdiCode() const = 0;
  // The type's values, a list of IPOEnrichedValue.
  virtual IListPtr GetValues() const = 0;
  virtual QDateTime GetTimestamp() const = 0;
  virtual int GetModifiedBy() const = 0;
  virtual void SetId(int value) = 0;
  virtual void SetDescription(const QString &value) = 0;
  virtual void SetEdiCode(const QString &value) = 0;
  virtual void SetValues(const IListPtr &values) = 0;
};

using IPOEnrichedTypePtr = std::shared_ptr<IPOEnrichedType>;

class TPOEnrichedType : public IPOEnrichedType {
public:
  TPOEnrichedType(int id, const QString &description, const QString &ediCode, int modifiedBy,
                  const QDateTime &timestamp);

  int GetId() const override { return FId; }
  QString GetDescription() const override { return FDescription; }
  QString GetEdiCode() const override { return FEdiCode; }
  IListPtr GetValues() const override { return FValues; }
  QDateTime GetTimestamp() const override { return FTimestamp; }
  int GetModifiedBy() const override { return FModifiedBy; }
  void SetId(int value) override { FId = value; }
  void SetDescription(const QString &value) override { FDescription = value; }
  void SetEdiCode(const QString &value) override { FEdiCode = value; }
  void SetValues(const IListPtr &values) override { FValues = values; }

private:
  int FId;
  QString FDescription;
  QString FEdiCode;
  int FModifiedBy;
  QDateTime FTimestamp;
  IListPtr FValues;
};

class TPOEnrichedTypeFactory {
public:
  // A type with an empty list of values.
  static IPOEnrichedTypePtr CreateType(int id, const QString &description, const QString &ediCode,
                                       int modifiedBy, const QDateTime &timestamp);
};
