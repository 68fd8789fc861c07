// Single-value parameters of the library system: rows of SYSTEM_TOGGLE, SYSTEM_NUMERIC and
// SYSTEM_STRING keyed by parameter id and institution (NULL for a global parameter), with the
// system's own statements; and bindings of a dialog's controls to such parameters, so that a
// switch dialog loads and saves a list of bindings.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class TOracleQuery;
class TOracleSession;

namespace SystemParameter {
// The institution id that names a parameter's global row (stored with a NULL institution).
constexpr int GlobalRow = -1;

// Toggles.
constexpr int MarcFormat = 8; // 1: UNIMARC
constexpr int Edition = 9;    // 6: ISSN edition, 8: Zemb/Kiv edition
constexpr int AlternatePatronFields = 79;
constexpr int WynDatabase = 176; // 1: the Wyn edition's tables exist

// Numerics.
constexpr int LockOutLimit = 103; // failed log-ons before a staff account is locked
constexpr int PatronEditorInterface = 134;
} // namespace SystemParameter

enum class TParameterKind { Toggle, Numeric, String };

class TSystemParameters {
public:
  TSystemParameters() = delete;

  // Selects the row (columns Value, Timestamp, Modified_By); the query is cleared first.
  static void Select(TOracleQuery &query, TParameterKind kind, int parameterId, int institutionId);
  // Updates the row, or inserts it with a new id when there is none, as written by the user;
  // nothing is committed.
  static void Set(TOracleQuery &query, TParameterKind kind, int parameterId, int institutionId,
                  int currentUser, const QVariant &value);
  // Deletes the row (numerics and strings; toggle rows are never deleted).
  static void Delete(TOracleQuery &query, TParameterKind kind, int parameterId, int institutionId);

  // The row's value on the session, nothing when there is no row.
  static std::optional<QVariant> Value(TOracleSession *session, TParameterKind kind, int parameterId,
                                       int institutionId = SystemParameter::GlobalRow);
};

// A dialog's controls bound to system parameters. Each binding shows the stored value (or its
// default when there is no row) and answers the value to write; an answer of nothing deletes the
// row.
class TParameterBindings {
public:
  struct TBinding {
    TParameterKind Kind;
    int ParameterId;
    int InstitutionId;
    // Shows the row's value: an invalid QVariant when there is no row, a null of the kind's type
    // (valid) when the row holds NULL.
    std::function<void(const QVariant &value)> Show;
    std::function<std::optional<QVariant>()> Take;
  };

  void Add(TBinding binding);
  // Also hands the row of the binding added last, when there is one, its audit pair (Timestamp and
  // Modified_By) on loading.
  void ShowAudit(std::function<void(const QDateTime &timestamp, int modifiedBy)> show);
  // A check box or radio button: checked for any value but 0; saved as 1 or 0. No row: unchecked.
  void AddToggle(QAbstractButton *button, int parameterId, int institutionId = SystemParameter::GlobalRow);
  // An edit of a whole number; no row shows `missing`; an empty or unreadable text is saved as
  // `missing`.
  void AddNumeric(QLineEdit *edit, int parameterId, int institutionId = SystemParameter::GlobalRow,
                  int missing = 0);
  // An edit of a text; an empty text deletes the row when `deleteWhenEmpty`, else is saved as NULL.
  void AddString(QLineEdit *edit, int parameterId, int institutionId = SystemParameter::GlobalRow,
                 bool deleteWhenEmpty = false);

  // Reads every bound row on the session, in the order added, and shows it.
  void Load(TOracleSession *session) const;
  // Writes every binding in order on the query's session as the given user; nothing is committed
  // (the caller's save scope commits).
  void Save(TOracleQuery &query, int currentUser) const;

private:
  std::vector<TBinding> FBindings;
  std::vector<std::function<void(const QDateTime &timestamp, int modifiedBy)>> FAudits; // one per binding
};
