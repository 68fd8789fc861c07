// The data module: the sessions, the currency controller and the session-wide state of the tool,
// and the helpers through which every dialog reads and writes single-valued system parameters.
#pragma once

#include <QObject>
#include <QString>

class TCurrencyController;
class TOracleQuery;
class TOracleSession;

class TMainDM : public QObject {
public:
  explicit TMainDM(QObject *owner = nullptr);
  ~TMainDM() override;

  // Owned by the module, created in this order.
  TOracleSession *const MainSession;
  TCurrencyController *const CurrencyController;
  TOracleSession *const SourceSession; // the parameter copy's source
  TOracleSession *const TargetSession; // and its target

  // The logged-on staff user; written as the writer of every parameter save.
  int UserId = 0;
  // The user checked for the parameter copy; the writer of the rows the copiers write.
  int SecondUserId = 0;

  // System parameters: rows of SYSTEM_TOGGLE, SYSTEM_NUMERIC and SYSTEM_STRING named by parameter
  // number and institution; institution -1 names the global row (institution_id null). Each
  // helper clears the query it is given and runs on the query's own session; none commits.

  // Opens the row: the columns Value, Timestamp and Modified_By; Eof when there is none.
  void SelectSystemToggle(TOracleQuery &query, int parameterId, int institutionId);
  void SelectSystemNumeric(TOracleQuery &query, int parameterId, int institutionId);
  void SelectSystemString(TOracleQuery &query, int parameterId, int institutionId);
  // Updates the row, or inserts it (with a new id from Generic_Seq) when there is none.
  void SetSystemToggle(TOracleQuery &query, int parameterId, int institutionId, int value);
  void SetSystemNumeric(TOracleQuery &query, int parameterId, int institutionId, int value);
  void SetSystemString(TOracleQuery &query, int parameterId, int institutionId, const QString &value);
  void DeleteSystemString(TOracleQuery &query, int parameterId, int institutionId);
  void DeleteSystemNumeric(TOracleQuery &query, int parameterId, int institutionId);
};

// The one data module of the program, set by the program block when it creates it.
extern TMainDM *MainDM;
