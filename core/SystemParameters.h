// Single-value parameters of the library system: rows of SYSTEM_TOGGLE, SYSTEM_NUMERIC and
// SYSTEM_STRING keyed by parameter id and institution (NULL for a global parameter), with the
// system's own statements; sets of such parameters, loaded, saved and copied whole; and bindings
// of a dialog's controls to a set, so that an option dialog loads and saves its controls.
#pragma once

#include "platform/ui/Binder.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QWidget;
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

// Parameters of a model or a dialog: each one's kind, id and institution, and the value of its
// row. Loaded, saved and copied to another database as a whole.
struct TParameter {
  TParameterKind Kind;
  int ParameterId;
  int InstitutionId = SystemParameter::GlobalRow;
  // Nothing when there is no row; a null of the kind's type when the row holds NULL.
  std::optional<QVariant> Value = std::nullopt;
  // The row's audit pair when it was loaded (an invalid time and 0 without a row).
  QDateTime Timestamp = {};
  int ModifiedBy = 0;
  // What the row held when the set last read it, and what the set last wrote to it; a save that
  // finds anything else stored would overwrite another workstation's change. Unset until read.
  std::optional<std::optional<QVariant>> Read = std::nullopt;
  mutable std::optional<std::optional<QVariant>> Written = std::nullopt;
  // What the dialog's binding gave back right after showing the row (set by TParameterBindings):
  // a save that takes the same again writes the row back as it was read, whatever the control could
  // show of it. Unset without a binding.
  std::optional<std::optional<QVariant>> Shown = std::nullopt;
  // What a row holding NULL shows as, where that is not 0 or an empty text (a binding's value for
  // an empty row): a save that finds the value so writes a row read NULL back NULL.
  QVariant ShownForNull = {};
};

class TParameterSet {
public:
  // The parameter added; it keeps its place while the set lives.
  TParameter &Add(TParameterKind kind, int parameterId, int institutionId = SystemParameter::GlobalRow);
  int Count() const { return int(FParameters.size()); }
  TParameter &operator[](int index) { return FParameters[size_t(index)]; }
  const TParameter &operator[](int index) const { return FParameters[size_t(index)]; }

  // Reads every parameter's row on the session, in the order added.
  void Load(TOracleSession *session);
  // Writes every parameter in order on the query's session as the given user: a value sets the
  // row, nothing deletes it (a toggle without a value is left alone: toggle rows are never
  // deleted); a row read NULL whose value is what NULL shows as stays NULL, and so does a text's
  // row read NULL that is to be deleted. Nothing is committed.
  // A row read by Load that holds neither what was read nor what this set wrote since was changed
  // by another workstation: nothing is written (EChangedElsewhere).
  void Save(TOracleQuery &query, int currentUser) const;
  // The parameter copy: every parameter's rows (all institutions) from the source session to the
  // target session through the copier of its kind, in the order added, each id once.
  void Copy(TOracleQuery &sourceQuery, TOracleQuery &targetQuery) const;

private:
  std::deque<TParameter> FParameters;
};

// A dialog's controls bound to system parameters: a parameter set shown in the controls and taken
// back from them. Each binding shows the stored value (or its default when there is no row) and
// answers the value to write; an answer of nothing deletes the row.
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
    // What Take gives for a row holding NULL as Show left it, where that is not 0 or an empty
    // text: such a row stays NULL (TParameter::ShownForNull).
    QVariant ShownForNull = {};
  };

  void Add(TBinding binding);
  // Also hands the row of the binding added last, when there is one, its audit pair (Timestamp and
  // Modified_By) on loading.
  void ShowAudit(std::function<void(const QDateTime &timestamp, int modifiedBy)> show);
  // Any control with a value (TBinder): the row's value shows in it, `missing` when there is no
  // row or it holds NULL; a check box saves 1 or 0, a combo box its item's id. A number that cannot
  // be read is saved as `missing`.
  void Bind(QWidget *control, TParameterKind kind, int parameterId,
            int institutionId = SystemParameter::GlobalRow, const QVariant &missing = QVariant());
  // A check box or radio button: checked for any value but 0; saved as 1 or 0. No row: unchecked.
  void AddToggle(QAbstractButton *button, int parameterId, int institutionId = SystemParameter::GlobalRow);
  // An edit of a whole number; no row shows `missing`; an empty or unreadable text is saved as
  // `missing`.
  void AddNumeric(QLineEdit *edit, int parameterId, int institutionId = SystemParameter::GlobalRow,
                  int missing = 0);
  // An edit of a text; an empty text deletes the row when `deleteWhenEmpty`, else is saved as NULL.
  void AddString(QLineEdit *edit, int parameterId, int institutionId = SystemParameter::GlobalRow,
                 bool deleteWhenEmpty = false);

  // A model's field instead of a control: a toggle kept as a Boolean (any value but 0 is true,
  // saved as 1 or 0), or a whole number of a toggle or numeric, held as wide as its column (64
  // bits); `missing` when there is no row, false or 0 when it holds NULL.
  void AddField(bool &field, int parameterId, bool missing = false,
                int institutionId = SystemParameter::GlobalRow);
  void AddField(qint64 &field, TParameterKind kind, int parameterId, qint64 missing,
                int institutionId = SystemParameter::GlobalRow);

  // Reads every bound row on the session, in the order added, and shows it. A row whose binding
  // then gives back at the save what it gave right after showing it is written back as read.
  void Load(TOracleSession *session);
  // Takes every binding's value and writes them in order on the query's session as the given
  // user; nothing is committed (the caller's save scope commits). A row whose choice shows what it
  // showed as loaded (a list, a check box or a radio button bound by Bind), or whose binding gives
  // what it gave then (Add), keeps the value stored, one the choice has no item for (a list's code,
  // a check box's 5, a radio group's) included: only a choice the user made is written over it. A
  // parameter without a row gets the value shown.
  void Save(TOracleQuery &query, int currentUser) const;
  // The same on a query of its own on the session.
  void Save(TOracleSession *session, int currentUser) const;
  // Whether a control shows other than what Load showed.
  bool Changed() const { return FBinder.Changed(); }
  const TParameterSet &Parameters() const { return FParameters; }

private:
  TParameter &added(TParameterKind kind, int parameterId, int institutionId);
  // What the bindings gave for the controls as loaded, and the values kept where they still do.
  void noteValuesAsShown();
  void keepValuesAsStored() const;

  TParameterSet FParameters;
  TBinder FBinder;
  // One per parameter.
  std::vector<std::function<void(const QDateTime &timestamp, int modifiedBy)>> FAudits;
  // Per parameter, the control bound by Bind (none for a binding of the dialog's own) and whether
  // it is a choice (a list, a check box, a radio button), and what its binding gave for the
  // controls as loaded.
  struct TBoundControl {
    QWidget *Control = nullptr;
    bool Choice = true;
  };
  std::vector<TBoundControl> FControls;
  std::vector<std::pair<TParameter *, std::optional<QVariant>>> FAsShown;
};
