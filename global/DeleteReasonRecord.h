// A reason for deletion of the Wyn edition: a code with a description, of one of the eight kinds
// of deleted things (0 purchase orders, 1 invoices, 2 payments, 3 claims, 4 bibliographic records,
// 5 item records, 6 profiles, 7 circulars).
#pragma once

#include "foundation/Interface.h"

#include <QString>

class IDeleteReasonRecord : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetCode() const = 0;
  virtual QString GetDescription() const = 0;
  virtual int GetReasonType() const = 0;
  virtual void SetId(int value) = 0;
  virtual void SetCode(const QString &value) = 0;
  virtual void SetDescription(const QString &value) = 0;
  virtual void SetReasonType(int value) = 0;
};

using IDeleteReasonRecordPtr = std::shared_ptr<IDeleteReasonRecord>;

class TDeleteReasonRecord : public IDeleteReasonRecord {
public:
  int GetId() const override { return FId; }
  QString GetCode() const override { return FCode; }
  QString GetDescription() const override { return FDescription; }
  int GetReasonType() const override { return FReasonType; }
  void SetId(int value) override { FId = value; }
  void SetCode(const QString &value) override { FCode = value; }
  void SetDescription(const QString &value) override { FDescription = value; }
  void SetReasonType(int value) override { FReasonType = value; }

private:
  int FId = 0;
  QString FCode;
  QString FDescription;
  int FReasonType = 0;
};

class TDeleteReasonRecordFactory {
public:
  static IDeleteReasonRecordPtr CreateDeleteReason(int id, const QString &code, const QString &description,
                                                   int reasonType);
};
