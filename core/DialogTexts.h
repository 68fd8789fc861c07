// The texts the dialogs of every subsystem share: the messages of a failed save, the messages of
// the general data module and the audit line ("Last modified") of the status bar. Each spelling is
// here once; a dialog names the one it shows.
#pragma once

#include "core/SaveScope.h"

#include <QDateTime>
#include <QString>

class TGeneralDataModule;
class TOracleQuery;
struct TParameter;
class TMessageString;

namespace DialogText {
// The failed save's messages, as each dialog spells it.
inline const QString DatabaseNotUpdated = TDialogErrorTexts::Shared;
inline const QString DatabaseNotUpdatedStop = QStringLiteral("The database was not updated.");
inline const QString DbNotUpdated = QStringLiteral("Database was not updated");
// Two blanks after the exclamation mark.
inline const QString SaveFailed = QStringLiteral("Error while Saving!  The database was not updated");
// A status bar without an audit row.
inline const QString NotSet = QStringLiteral("NOT SET!");
// A save stopped because another workstation stored the rows after the dialog read them.
inline const QString &ChangedElsewhere = EChangedElsewhere::Text;
// A command of a tree stopped because another workstation changed or deleted its record after the
// tree showed it (no dialog is open then): the tree shows the record as stored.
inline const QString TreeRecordChanged =
    QStringLiteral("The database was not updated: another workstation changed this record after the tree "
                   "showed it. It is shown again as stored.");
inline const QString TreeRecordDeleted = QStringLiteral(
    "Another workstation deleted this record after the tree showed it. It is taken from the tree.");
// A dialog's save stopped because another workstation deleted the record the dialog was opened on:
// the dialog closes and the record's node leaves the tree.
inline const QString DialogRecordDeleted =
    QStringLiteral("The database was not updated: another workstation deleted this record after this dialog "
                   "read it. The dialog closes and the record is taken from the tree.");
// A way out that cancels a dialog with changes asks first; Yes drops them.
inline const QString ExitWithoutSaving =
    QStringLiteral("There are unsaved changes.  Do you wish to exit without saving your changes?");
} // namespace DialogText

// The message of the general data module in the current language; empty while the module does
// not exist (a save failure then shows the error's own text).
QString GeneralMessage(TMessageString *TGeneralDataModule::*message);
// The general data module's "Database was not updated", translated; the English text while the
// module does not exist.
QString DbNotUpdatedText();
// The general data module's message component in the current language; the English text while
// the module does not exist.
QString GeneralModuleText(const char *component, const char *english);

// The audit line of a status bar, one form in every dialog: "Last modified at <when> by <the user's
// full name>" (the short date and long time format), "NOT SET!" (DialogText::NotSet) where there is
// no row, and nothing where the row holds no time.
QString LastModifiedAtText(const QString &when, int modifiedBy);
QString LastModifiedAtText(const QDateTime &timestamp, int modifiedBy);
// The line of the query's current row: its TIMESTAMP and MODIFIED_BY (or USER_ID); "NOT SET!" at
// its end. A row that names no writer tells the time alone.
QString AuditLineOf(const TOracleQuery &query);
// The line of a system parameter's row as its set loaded it; "NOT SET!" without a row.
QString AuditLineOf(const TParameter &row);
