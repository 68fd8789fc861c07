// TLOBLocator: a large object of a row, reached through the session. A new locator stands for no
// cell; bound to the variable of "insert ... values (..., empty_clob(), ...) returning col into
// :var", it stands for that cell of the new row, and text written through it updates the cell
// inside the session's transaction.
#pragma once

#include "platform/oracle/Query.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TOracleSession;

class TLOBLocator : public QObject {
public:
  TLOBLocator(TOracleSession *session, TOracleVariableType type, QObject *owner = nullptr);

  // No cell yet (or the cell is NULL).
  bool IsNull() const;
  qint64 Size() const; // in characters
  QString AsString() const;
  // Replaces the whole text.
  void SetAsString(const QString &text);
  // Appends the text after what the cell holds.
  void Write(const QString &text);

  // The layer points the locator at a cell: the row `rowId` of `table`, its `column`.
  void Attach(const QString &table, const QString &column, qint64 rowId);

private:
  void requireCell() const;

  QPointer<TOracleSession> FSession;
  QString FTable;
  QString FColumn;
  qint64 FRowId = 0;
  bool FAttached = false;
};
