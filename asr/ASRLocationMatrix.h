// The cells of the two matrices of ASR rules per reading room: reading room + patron type, and
// reading room + patron type + item class. A cell without a row has the defaults of its table.
#pragma once

#include "core/RowsRead.h"

#include <QDateTime>
#include <QSet>
#include <QString>

class TOracleSession;

// What both cells share: the audit of the stored row and the write that replaces it.
class TASRMatrixCell {
public:
  virtual ~TASRMatrixCell() = default;

  // Whether the cell has a row; ModifiedBy is -1 and Timestamp invalid when it has none.
  bool Stored = false;
  int ModifiedBy = -1;
  QDateTime Timestamp;
  // The columns of the row read that were NULL: written NULL again while their values are 0.
  QSet<QString> EmptyColumns;

  // Replaces the cell's row (delete, then insert) as the user, inside the caller's save scope.
  virtual void Save(int userId) = 0;
  // The select of the row Save replaces.
  virtual TRowsRead::TSelect Row() const = 0;
};

// A cell of ASR_LOCATION_PATRON.
class TASRLocationPatronMatrix : public TASRMatrixCell {
public:
  // Reads the cell's row.
  TASRLocationPatronMatrix(TOracleSession *session, int locationId, const QString &patronTypeId);

  void Save(int userId) override;
  TRowsRead::TSelect Row() const override;
  // Takes the values (not the key) of the source, its empty ones empty.
  void CopyValues(const TASRLocationPatronMatrix &source);

  const int LocationId;
  const QString PatronTypeId;
  qint64 MaxStackRequests = 0; // NUMBER(10), as the periods and renewals below
  bool SeatSelectionRequired = false;

private:
  TOracleSession *FSession;
};

// A cell of ASR_LOCATION_PATRON_ITEM; a period unit is 1 minutes, 2 hours, 3 days or 4 years.
class TASRLocationPatronItemMatrix : public TASRMatrixCell {
public:
  TASRLocationPatronItemMatrix(TOracleSession *session, int locationId, const QString &patronTypeId,
                               int itemClassId);

  void Save(int userId) override;
  TRowsRead::TSelect Row() const override;
  void CopyValues(const TASRLocationPatronItemMatrix &source);

  const int LocationId;
  const QString PatronTypeId;
  const int ItemClassId;
  qint64 ConsultationPeriod = 1;
  int ConsultationPeriodType = 2;
  qint64 RenewalPeriod = 1;
  int RenewalPeriodType = 2;
  qint64 MaxNumberRenewals = 1;
  bool AllowASR = false;

private:
  TOracleSession *FSession;
};
