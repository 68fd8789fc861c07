// Saving a dialog as it was shown: the button a person presses to store it, pressed without a
// change, and what the database then holds that it did not hold before.
#pragma once

#include "platform/ui/Forms.h"
#include "tests/support/db/TestDatabase.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace testsupport {

// What a dialog's save writes by design, by its class: the sweeps over every dialog's save pass
// it over.
struct TWritesOnSave {
  // The tables it adds a row to on every save where the row is missing.
  QStringList InsertsInto;
  // The columns ("TABLE.COLUMN") it works out again and stores on every save.
  QSet<QString> Recomputed;
  // Why.
  const char *Reason;
  // The difference lines ("TABLE +/- row") it writes by design when opened from the node key.
  std::function<bool(const QString &key, const QString &line)> AlsoWrites = {};
};

// The writes of the dialog's class by design; null for a class that writes only what it shows.
const TWritesOnSave *WritesOnSave(const QString &className);

// Presses the dialog's button that stores it (Save, else OK, else Apply; visible and enabled) and
// answers its caption with the mnemonic marks removed; "" when it has none.
QString PressSaveButton(TForm &form);

// An edit a person could paste into, with what it showed after the paste.
struct TPastedEdit {
  QString Name;
  QString Shown;
  bool Number = false;
  // The pasted texts it took with a sign, a letter or more digits than typing brings in.
  QStringList TookUntyped = {};
  // False for an edit the dialog showed disabled, pasted into only while enabled for the check:
  // what it shows is none of the dialog's to store.
  bool Edited = true;
};

// Pastes past the limit of every edit and memo of the form a person could paste into (shown, or on
// a page of a page control; enabled; writable; no password): a number beyond any column (eleven
// nines) into an edit that takes only digits, a number of one decimal more than it shows into one
// that shows decimals, else the edit's text followed by two-byte characters one past its limit (or
// past the widest column, 4,000, when it has none). Answers each edit with the text it then shows.
// Every such edit is first pasted a sign, a letter and a number of forty digits ("-5", "a9", forty
// nines) as a person pastes them (Shift+Insert, over its whole text); one it takes where the same
// keys typed into the emptied edit leave the sign or the letter out, or fewer of the digits in, is
// named in TookUntyped, and the edit's text is put back. So is an edit the form shows disabled
// (one a check box or a choice enables), enabled for the pastes only; it is answered only where it
// took one (Edited false).
std::vector<TPastedEdit> PastePastEveryLimit(TForm &form);
// Types, into the first row of every number column of the form's grids (a list pane's text column
// whose field is stored in a number column, TListColumn::Scale; a tree's column under
// CheckTreeNumbers), a number of one decimal more than the column keeps ("1.111" for two), as a
// person types it and ends the edit. Answers each cell with the text it then shows; a cell that
// refused the number and told why keeps what it had and is left out.
std::vector<TPastedEdit> TypeOneDecimalPastEveryScale(TForm &form);
// Types into the same cells a whole number of one digit more than the column keeps before the
// point ("1000" for NUMBER(5,2)), which the database would refuse at the save. Answers the cells
// that took it without telling the user why not (each as "<grid>.<column> took <number> ...").
QStringList NumbersPastPrecisionTaken(TForm &form);
// The pasted edits whose shown text no cell of the database holds (numbers compared as numbers,
// amounts in hundredths too; texts trimmed and in any case): stored otherwise than shown.
QStringList TextsNotStored(const std::vector<TPastedEdit> &edits, const QMap<QString, TTableRows> &rows);

// The numbers the form shows (in its edits, spin boxes and grids) that are a number stored past 32
// bits wrapped to 32 bits: a column read narrower than it is ("<control> shows <shown>, <stored>
// wrapped to 32 bits").
QStringList NumbersShownWrapped(TForm &form, const QMap<QString, TTableRows> &rows);

// The audit columns of every table of the read ("TABLE.COLUMN"): when a row was last written and by
// whom, which the system's statements set on every write. TIMESTAMP, LAST_MODIFIED_DATE,
// DATE_MODIFIED, MODIFIED_BY, MODIFY_BY and OPERATOR_ID by their names; USER_ID only in a table that keeps a time of writing and no other
// column for its writer (elsewhere, as in USER_GROUPS or TAG_PERMISSIONS_USER, it is the row's key).
QSet<QString> AuditColumns(const QMap<QString, TTableRows> &rows);

} // namespace testsupport
