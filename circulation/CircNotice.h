// The override notices and override fines of a location-patron-item cell as value objects.
#pragma once

#include "foundation/Interface.h"

#include <QSet>
#include <QString>
#include <memory>

// A notice by its number and delivery type (0 Paper, 1 E-mail, 2 Text, 3 Both text and e-mail),
// with the period that applies to it (period types 1 Minutes, 2 Hours, 3 Days, 4 Years).
class ICircNotice : public IInterface {
public:
  virtual int GetNoticeNumber() const = 0;
  virtual qint64 GetNoticePeriod() const = 0; // a NUMBER(10)
  virtual int GetPeriodType() const = 0;
  virtual int GetDeliveryType() const = 0;
  virtual void SetNoticeNumber(int value) = 0;
  virtual void SetNoticePeriod(qint64 value) = 0;
  virtual void SetPeriodType(int value) = 0;
  virtual void SetDeliveryType(int value) = 0;
  // The columns of the row read that another program left NULL: each is written NULL again while
  // its value is what NULL reads as, 0.
  virtual const QSet<QString> &GetEmptyColumns() const = 0;
  virtual void SetEmptyColumns(const QSet<QString> &value) = 0;
};

using ICircNoticePtr = std::shared_ptr<ICircNotice>;

class TCircNotice : public ICircNotice {
public:
  TCircNotice(int noticeNumber, qint64 noticePeriod, int periodType, int deliveryType)
      : FNoticeNumber(noticeNumber), FNoticePeriod(noticePeriod), FPeriodType(periodType),
        FDeliveryType(deliveryType)
  {}

  int GetNoticeNumber() const override { return FNoticeNumber; }
  qint64 GetNoticePeriod() const override { return FNoticePeriod; }
  int GetPeriodType() const override { return FPeriodType; }
  int GetDeliveryType() const override { return FDeliveryType; }
  void SetNoticeNumber(int value) override { FNoticeNumber = value; }
  void SetNoticePeriod(qint64 value) override { FNoticePeriod = value; }
  void SetPeriodType(int value) override { FPeriodType = value; }
  void SetDeliveryType(int value) override { FDeliveryType = value; }
  const QSet<QString> &GetEmptyColumns() const override { return FEmptyColumns; }
  void SetEmptyColumns(const QSet<QString> &value) override { FEmptyColumns = value; }

private:
  int FNoticeNumber;
  qint64 FNoticePeriod;
  int FPeriodType;
  int FDeliveryType;
  QSet<QString> FEmptyColumns;
};

class TCircNoticeFactory {
public:
  static ICircNoticePtr Create(int noticeNumber, qint64 noticePeriod, int periodType, int deliveryType)
  {
    return std::make_shared<TCircNotice>(noticeNumber, noticePeriod, periodType, deliveryType);
  }
};

// A fine band: from a start value to an end value (the tool attaches no unit to them), the fine
// charged in it in hundredths of the home currency (64-bit, as its NUMBER(12) column); the start
// and end are NUMBER(10), held in 64 bits too.
class ICircFine : public IInterface {
public:
  virtual qint64 GetStartPeriod() const = 0;
  virtual qint64 GetEndPeriod() const = 0;
  virtual qint64 GetFine() const = 0;
  virtual void SetStartPeriod(qint64 value) = 0;
  virtual void SetEndPeriod(qint64 value) = 0;
  virtual void SetFine(qint64 value) = 0;
  // The columns of the row read that another program left NULL: each is written NULL again while
  // its value is what NULL reads as, 0.
  virtual const QSet<QString> &GetEmptyColumns() const = 0;
  virtual void SetEmptyColumns(const QSet<QString> &value) = 0;
};

using ICircFinePtr = std::shared_ptr<ICircFine>;

class TCircFine : public ICircFine {
public:
  TCircFine(qint64 startPeriod, qint64 endPeriod, qint64 fine)
      : FStartPeriod(startPeriod), FEndPeriod(endPeriod), FFine(fine)
  {}

  qint64 GetStartPeriod() const override { return FStartPeriod; }
  qint64 GetEndPeriod() const override { return FEndPeriod; }
  qint64 GetFine() const override { return FFine; }
  void SetStartPeriod(qint64 value) override { FStartPeriod = value; }
  void SetEndPeriod(qint64 value) override { FEndPeriod = value; }
  void SetFine(qint64 value) override { FFine = value; }
  const QSet<QString> &GetEmptyColumns() const override { return FEmptyColumns; }
  void SetEmptyColumns(const QSet<QString> &value) override { FEmptyColumns = value; }

private:
  qint64 FStartPeriod;
  qint64 FEndPeriod;
  qint64 FFine;
  QSet<QString> FEmptyColumns;
};

class TCircFineFactory {
public:
  static ICircFinePtr Create(qint64 startPeriod, qint64 endPeriod, qint64 fine)
  {
    return std::make_shared<TCircFine>(startPeriod, endPeriod, fine);
  }
};
