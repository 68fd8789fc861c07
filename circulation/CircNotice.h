// The override notices and override fines of a location-patron-item cell as value objects.
#pragma once

#include "foundation/Interface.h"

#include <memory>

// A notice by its number and delivery type (0 Paper, 1 E-mail, 2 Text, 3 Both text and e-mail),
// with the period that applies to it (period types 1 Minutes, 2 Hours, 3 Days, 4 Years).
class ICircNotice : public IInterface {
public:
  virtual int GetNoticeNumber() const = 0;
  virtual int GetNoticePeriod() const = 0;
  virtual int GetPeriodType() const = 0;
  virtual int GetDeliveryType() const = 0;
  virtual void SetNoticeNumber(int value) = 0;
  virtual void SetNoticePeriod(int value) = 0;
  virtual void SetPeriodType(int value) = 0;
  virtual void SetDeliveryType(int value) = 0;
};

using ICircNoticePtr = std::shared_ptr<ICircNotice>;

class TCircNotice : public ICircNotice {
public:
  TCircNotice(int noticeNumber, int noticePeriod, int periodType, int deliveryType)
      : FNoticeNumber(noticeNumber), FNoticePeriod(noticePeriod), FPeriodType(periodType),
        FDeliveryType(deliveryType)
  {}

  int GetNoticeNumber() const override { return FNoticeNumber; }
  int GetNoticePeriod() const override { return FNoticePeriod; }
  int GetPeriodType() const override { return FPeriodType; }
  int GetDeliveryType() const override { return FDeliveryType; }
  void SetNoticeNumber(int value) override { FNoticeNumber = value; }
  void SetNoticePeriod(int value) override { FNoticePeriod = value; }
  void SetPeriodType(int value) override { FPeriodType = value; }
  void SetDeliveryType(int value) override { FDeliveryType = value; }

private:
  int FNoticeNumber;
  int FNoticePeriod;
  int FPeriodType;
  int FDeliveryType;
};

class TCircNoticeFactory {
public:
  static ICircNoticePtr Create(int noticeNumber, int noticePeriod, int periodType, int deliveryType)
  {
    return std::make_shared<TCircNotice>(noticeNumber, noticePeriod, periodType, deliveryType);
  }
};

// A fine band: from a start value to an end value (the tool attaches no unit to them), the fine
// charged in it in hundredths of the home currency (64-bit, as its NUMBER(12) column).
class ICircFine : public IInterface {
public:
  virtual int GetStartPeriod() const = 0;
  virtual int GetEndPeriod() const = 0;
  virtual qint64 GetFine() const = 0;
  virtual void SetStartPeriod(int value) = 0;
  virtual void SetEndPeriod(int value) = 0;
  virtual void SetFine(qint64 value) = 0;
};

using ICircFinePtr = std::shared_ptr<ICircFine>;

class TCircFine : public ICircFine {
public:
  TCircFine(int startPeriod, int endPeriod, qint64 fine)
      : FStartPeriod(startPeriod), FEndPeriod(endPeriod), FFine(fine)
  {}

  int GetStartPeriod() const override { return FStartPeriod; }
  int GetEndPeriod() const override { return FEndPeriod; }
  qint64 GetFine() const override { return FFine; }
  void SetStartPeriod(int value) override { FStartPeriod = value; }
  void SetEndPeriod(int value) override { FEndPeriod = value; }
  void SetFine(qint64 value) override { FFine = value; }

private:
  int FStartPeriod;
  int FEndPeriod;
  qint64 FFine;
};

class TCircFineFactory {
public:
  static ICircFinePtr Create(int startPeriod, int endPeriod, qint64 fine)
  {
    return std::make_shared<TCircFine>(startPeriod, endPeriod, fine);
  }
};
