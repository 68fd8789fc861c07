// The global postal codes (DBADMIN.POSTAL_CODE): a code with its city, state, county and country,
// and the manager that reads, writes and deletes them on the main session.
#pragma once

#include "foundation/Interface.h"

#include <QString>
#include <vector>

class IPostalCode : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetCode() const = 0;
  virtual QString GetCity() const = 0;
  virtual QString GetState() const = 0;
  virtual QString GetCounty() const = 0;
  virtual QString GetCountry() const = 0;
  virtual void SetId(int value) = 0;
  virtual void SetCode(const QString &value) = 0;
  virtual void SetCity(const QString &value) = 0;
  virtual void SetState(const QString &value) = 0;
  virtual void SetCounty(const QString &value) = 0;
  virtual void SetCountry(const QString &value) = 0;
};

using IPostalCodePtr = std::shared_ptr<IPostalCode>;

// A NULL column is an empty text.
class TPostalCode : public IPostalCode {
public:
  int GetId() const override { return FId; }
  QString GetCode() const override { return FCode; }
  QString GetCity() const override { return FCity; }
  QString GetState() const override { return FState; }
  QString GetCounty() const override { return FCounty; }
  QString GetCountry() const override { return FCountry; }
  void SetId(int value) override { FId = value; }
  void SetCode(const QString &value) override { FCode = value; }
  void SetCity(const QString &value) override { FCity = value; }
  void SetState(const QString &value) override { FState = value; }
  void SetCounty(const QString &value) override { FCounty = value; }
  void SetCountry(const QString &value) override { FCountry = value; }

private:
  int FId = 0;
  QString FCode;
  QString FCity;
  QString FCounty;
  QString FState;
  QString FCountry;
};

// Each operation runs a query of its own on the main session.
class TPostalCodeManager {
public:
  static IPostalCodePtr CreatePostalCode(int id, const QString &code, const QString &city,
                                         const QString &state, const QString &county, const QString &country);
  // Every postal code, ordered by the column ("CODE", "CITY", "STATE", "COUNTY" or "COUNTRY");
  // database errors reach the caller.
  static std::vector<IPostalCodePtr> GetPostalCodes(const QString &orderColumn, bool descending);
  // Writes every postal code (update, else insert; an empty state, county or country is NULL) and
  // commits. A failure is rolled back, shown after a beep, and answers false.
  static bool SavePostalCodes(const std::vector<IPostalCodePtr> &list);
  // Deletes the rows of the postal codes and commits; a failure as with SavePostalCodes.
  static bool DeletePostalCodes(const std::vector<IPostalCodePtr> &list);
  // A new id from the sequence; database errors reach the caller.
  static int NewPostalCodeId();
};
