/*
 * Edits the settings one library has for one patron type, a row of LOCATION_PATRON, and copies
 * them to other pairs. SyncWithDb takes the pair from the tree context, reads its row or uses
 * defaults, and shows it. It keeps the values read in FRead and what the controls give back for
 * them in FShown. On Save, ReadControls builds a new record, KeepEmpty uses those two to leave
 * untouched NULL columns NULL, and Write replaces the row. Apply To passes a record to the second
 * dialog, which writes it to the chosen pairs in one save scope.
 */
#include "circulation/CircLocUserMatrixDlg.h"

#include "components/CurrencyController.h"
#include "components/DruxCurrencyEdit.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/SaveScope.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogChrome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

// The index is the stored code, 0 for No and 1 for Yes, so showValues can pass the column's value
// on without converting it. The order of the entries must therefore stay.
QComboBox *yesNo(QWidget *parent, const char *name)
{
  return ui::Combo(parent, name, {QStringLiteral("No"), QStringLiteral("Yes")});
}

// The stored codes start at 1 while the indexes start at 0: Minutes is 1, Hours 2, Days 3 and
// Years 4. Reordering the entries would change the meaning of rows already stored.
QComboBox *periodTypes(QWidget *parent, const char *name)
{
  return ui::Combo(
      parent, name,
      {QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days"), QStringLiteral("Years")});
}

// The column of the pair's row a value is stored in.
QString pairColumn(const char *column)
{
  // For example, PROCESSING_FEE becomes LOCATION_PATRON.PROCESSING_FEE.
  return QStringLiteral("LOCATION_PATRON.") + QLatin1String(column);
}

// Creates the edit and ties it to its column; the currency is set later by showFee, each time an
// amount is shown.
TDruxCurrencyEdit *feeEdit(QWidget *parent, const char *name, const char *column)
{
  auto *edit = ui::Named(new TDruxCurrencyEdit(parent), name);
  edit->SetPrecision(10);
  edit->SetTypedLength(9);
  Amount::StoredIn(edit, pairColumn(column));
  return edit;
}

void showFee(TDruxCurrencyEdit *edit, qint64 hundredths)
{
  // Controller and currency are set before the amount, so that it is shown in the default
  // currency. Without a data module this step is skipped and the amount is still passed to the
  // edit.
  if (MainDM) {
    edit->SetController(MainDM->CurrencyController);
    edit->SetCurrencyCode(MainDM->CurrencyController->DefaultCurrency());
  }
  Amount::Show(edit, hundredths);
}

// The fee in whole hundredths: left as shown, the fee as loaded (which the currency may show
// rounded); changed, as shown, one of more decimals (a currency of three or four) refused naming
// the field, never stored rounded.
qint64 feeOf(const TDruxCurrencyEdit *edit, const QString &field)
{
  return Amount::Taken(edit, field);
}

// The edit's number; an empty edit is no number.
qint64 periodOf(const QLineEdit *edit)
{
  // Spaces around the number are accepted, so " 12 " gives 12. Empty text fails the conversion
  // like letters do, and the exception ends the reading of the controls instead of letting a 0
  // through.
  bool ok = false;
  const qint64 value = edit->text().trimmed().toLongLong(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(edit->text()));
  return value;
}

// An index outside the list clears the selection rather than picking a wrong entry. A stored
// period type of 7 arrives here as 6, beyond the last index 3, and becomes -1. ReadControls passes
// the code as read to ChosenCode along with the combo, so that the code is at hand in that case.
void setIndex(QComboBox *combo, int index)
{
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// A time of day as a fraction of a day, and back.
double fractionOf(const QTime &time)
{
  // A day has 86,400,000 milliseconds, so 06:00 is 21,600,000 / 86,400,000 = 0.25.
  return time.msecsSinceStartOfDay() / 86400000.0;
}
QTime timeOf(double fraction)
{
  // Rounding instead of truncating keeps a fraction that is not exact in binary from landing a
  // millisecond early. The fraction has to be at least 0 and below 1 to give a time of day.
  return QTime::fromMSecsSinceStartOfDay(int(std::llround(fraction * 86400000.0)));
}

// Seconds after midnight of a time of day, NULL for none.
TBind secondsOrNull(const char *name, double fraction)
{
  // The marker for no time is -1 and not 0, because 0 is midnight, a real time stored as 0
  // seconds. The exact comparison works because the marker is assigned as a literal. A fraction of
  // 0.25 is stored as 21600.
  return fraction == -1 ? TBind(name, Null(otInteger)) : TBind(name, qint64(std::llround(fraction * 86400)));
}

// The inverse of secondsOrNull: 21600 seconds become 0.25 and NULL becomes -1.
double fractionOrNone(const TOracleQuery &query, const char *column)
{
  const QString name = QString::fromLatin1(column);
  return query.FieldIsNull(name) ? -1 : double(query.FieldAsLargeInt(name)) / 86400.0;
}

// The fallback hides whether the column was NULL; storedValues records that separately in Empty.
int integerOr(const TOracleQuery &query, const char *column, int fallback)
{
  const QString name = QString::fromLatin1(column);
  return query.FieldIsNull(name) ? fallback : query.FieldAsInteger(name);
}

// A period of ten digits, read in 64 bits.
qint64 periodOr(const TOracleQuery &query, const char *column, qint64 fallback)
{
  const QString name = QString::fromLatin1(column);
  return query.FieldIsNull(name) ? fallback : query.FieldAsLargeInt(name);
}

// A NULL fee reads as 0 and looks the same as a stored zero in the controls. The set Empty is what
// tells the two apart when the row is written back.
qint64 amountOr(const TOracleQuery &query, const char *column)
{
  const QString name = QString::fromLatin1(column);
  return query.FieldIsNull(name) ? 0 : query.FieldAsLargeInt(name);
}

// The fallback depends on the column: the current time for the default date, the zero date for the
// expiry and delete dates.
QDateTime dateOr(const TOracleQuery &query, const char *column, const QDateTime &fallback)
{
  const QString name = QString::fromLatin1(column);
  return query.FieldIsNull(name) ? fallback : query.FieldAsDate(name);
}

// Used both for loading the values and for the rows kept in FRowsRead, so the two look at the same
// row.
const QString selectRow = QStringLiteral(
    "select * from LOCATION_PATRON where LOCATION_ID =  :Location and  PATRON_TYPE_ID = :PatronType");
// Has the same key condition as the select, so Write removes exactly the pair's row before
// inserting it anew.
const QString deleteRow = QStringLiteral(
    "delete from LOCATION_PATRON where LOCATION_ID =  :Location and PATRON_TYPE_ID = :PatronType");
// TIMESTAMP comes from the database clock and has no bind. The bind names differ from the column
// names in places, for example HoldAvalableCurrent, and have to match the names used in Write
// letter for letter. A column added to the table has to be added here too, or each save would drop
// its value, since the old row is deleted first.
const QString insertRow = QStringLiteral(
    "insert into LOCATION_PATRON (LOCATION_ID, PATRON_TYPE_ID, DEFAULT_DATE, PROCESSING_FEE, "
    "PROCESSING_FEE_CANCELLED, PROCESSING_FEE_BLOCK, ITEM_PRICE_FEE_REMAIN, ITEM_PRICE_BLOCK, "
    "HOLD_AVAILABLE_CURRENT, HOLD_AVAILABLE_OTHER, HOLD_NO_ITEMS, EXPIRATION_PERIOD, EXPIRATION_PERIOD_TYPE, "
    "DELETE_PERIOD, DELETE_PERIOD_TYPE, ACCOUNT_STATEMENT_PERIOD, ACCOUNT_STATEMENT_PERIOD_TYPE, TIMESTAMP, "
    "USER_ID, DELETE_DATE, EXPIRE_DATE, expiration_period_time, delete_period_time) values (:Location, "
    ":PatronType, :DefaultDate, :ProcessingFee, :ProcessingFeeCanceled, :ProcessingFeeBlock, "
    ":ItemPriceFeeRemain, :ItemPriceBlock, :HoldAvalableCurrent, :HoldAvailableOther, :HoldNoItems, "
    ":ExpirationPeriod, :ExpirationPeriodType, :DeletePeriod, :DeletePeriodType, :AccountStatementPeriod, "
    ":AccountStatementPeriodType, sysdate, :UserID, :DeleteDate, :ExpireDate, :ExpirationPeriodTime, "
    ":DeletePeriodTime)");

// The value of each column of the row that a NULL read leaves as a value of its own (a time of
// day of none, -1, is NULL already), as the controls give it back.
using TColumnValue = QVariant (*)(const TLocationPatronValues &);
// Drives both the recording of NULL columns in storedValues and the comparison in KeepEmpty. A
// column name here has to be the one that Write passes to orEmpty, otherwise its NULL would be
// replaced by the fallback value. QVariant lets numbers and dates be compared by the same loop.
const std::pair<const char *, TColumnValue> valueColumns[] = {
    {"DEFAULT_DATE", [](const TLocationPatronValues &v) { return QVariant(v.DefaultDate); }},
    {"PROCESSING_FEE", [](const TLocationPatronValues &v) { return QVariant(v.ProcessingFee); }},
    {"PROCESSING_FEE_CANCELLED",
     [](const TLocationPatronValues &v) { return QVariant(v.ProcessingFeeCanceled); }},
    {"PROCESSING_FEE_BLOCK", [](const TLocationPatronValues &v) { return QVariant(v.ProcessingFeeBlock); }},
    {"ITEM_PRICE_FEE_REMAIN", [](const TLocationPatronValues &v) { return QVariant(v.ItemPriceFeeRemain); }},
    {"ITEM_PRICE_BLOCK", [](const TLocationPatronValues &v) { return QVariant(v.ItemPriceBlock); }},
    {"HOLD_AVAILABLE_CURRENT",
     [](const TLocationPatronValues &v) { return QVariant(v.HoldAvailableCurrent); }},
    {"HOLD_AVAILABLE_OTHER", [](const TLocationPatronValues &v) { return QVariant(v.HoldAvailableOther); }},
    {"HOLD_NO_ITEMS", [](const TLocationPatronValues &v) { return QVariant(v.HoldNoItems); }},
    {"EXPIRATION_PERIOD", [](const TLocationPatronValues &v) { return QVariant(v.ExpirationPeriod); }},
    {"EXPIRATION_PERIOD_TYPE",
     [](const TLocationPatronValues &v) { return QVariant(v.ExpirationPeriodType); }},
    {"DELETE_PERIOD", [](const TLocationPatronValues &v) { return QVariant(v.DeletePeriod); }},
    {"DELETE_PERIOD_TYPE", [](const TLocationPatronValues &v) { return QVariant(v.DeletePeriodType); }},
    {"ACCOUNT_STATEMENT_PERIOD",
     [](const TLocationPatronValues &v) { return QVariant(v.AccountStatementPeriod); }},
    {"ACCOUNT_STATEMENT_PERIOD_TYPE",
     [](const TLocationPatronValues &v) { return QVariant(v.AccountStatementPeriodType); }},
    {"EXPIRE_DATE", [](const TLocationPatronValues &v) { return QVariant(v.ExpireDate); }},
    {"DELETE_DATE", [](const TLocationPatronValues &v) { return QVariant(v.DeleteDate); }},
};

// The bind of a column's value, NULL where the column is kept empty.
TBind orEmpty(const QSet<QString> &empty, const char *name, const char *column, qint64 value)
{
  // The NULL is given an integer type here and a date type in the overload below, matching the
  // value it replaces.
  return empty.contains(QLatin1String(column)) ? TBind(name, Null(otInteger)) : TBind(name, value);
}
TBind orEmpty(const QSet<QString> &empty, const char *name, const char *column, const QDateTime &value)
{
  return empty.contains(QLatin1String(column)) ? TBind(name, Null(otDate)) : TBind(name, value);
}

} // namespace

// Day zero of the TDateTime type, at midnight. In the expiry and delete dates it means that no
// fixed date is set and the period applies, which is how showValues and ReadControls tell the two
// choices apart.
QDateTime TLocationPatronValues::ZeroDate()
{
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// Replaces the row by deleting and inserting, so a pair with a row and one without take the same
// path; for the latter the delete finds nothing. It does not commit, and has to run inside a save
// scope so that a failing insert also undoes the delete.
void TLocationPatronValues::Write(TOracleQuery &query, int locationId, const QString &patronTypeId,
                                  int userId) const
{
  SetStatement(query, deleteRow, {{"Location", locationId}, {"PatronType", patronTypeId}});
  query.Execute();
  SetStatement(query, insertRow,
               {{"Location", locationId},
                {"PatronType", patronTypeId},
                orEmpty(Empty, "DefaultDate", "DEFAULT_DATE", DefaultDate),
                orEmpty(Empty, "ProcessingFee", "PROCESSING_FEE", ProcessingFee),
                orEmpty(Empty, "ProcessingFeeCanceled", "PROCESSING_FEE_CANCELLED", ProcessingFeeCanceled),
                orEmpty(Empty, "ProcessingFeeBlock", "PROCESSING_FEE_BLOCK", ProcessingFeeBlock),
                orEmpty(Empty, "ItemPriceFeeRemain", "ITEM_PRICE_FEE_REMAIN", ItemPriceFeeRemain),
                orEmpty(Empty, "ItemPriceBlock", "ITEM_PRICE_BLOCK", ItemPriceBlock),
                orEmpty(Empty, "HoldAvalableCurrent", "HOLD_AVAILABLE_CURRENT", HoldAvailableCurrent),
                orEmpty(Empty, "HoldAvailableOther", "HOLD_AVAILABLE_OTHER", HoldAvailableOther),
                orEmpty(Empty, "HoldNoItems", "HOLD_NO_ITEMS", HoldNoItems),
                orEmpty(Empty, "ExpirationPeriod", "EXPIRATION_PERIOD", ExpirationPeriod),
                orEmpty(Empty, "ExpirationPeriodType", "EXPIRATION_PERIOD_TYPE", ExpirationPeriodType),
                orEmpty(Empty, "DeletePeriod", "DELETE_PERIOD", DeletePeriod),
                orEmpty(Empty, "DeletePeriodType", "DELETE_PERIOD_TYPE", DeletePeriodType),
                orEmpty(Empty, "AccountStatementPeriod", "ACCOUNT_STATEMENT_PERIOD", AccountStatementPeriod),
                orEmpty(Empty, "AccountStatementPeriodType", "ACCOUNT_STATEMENT_PERIOD_TYPE",
                        AccountStatementPeriodType),
                {"UserID", userId},
                orEmpty(Empty, "DeleteDate", "DELETE_DATE", DeleteDate),
                orEmpty(Empty, "ExpireDate", "EXPIRE_DATE", ExpireDate),
                secondsOrNull("ExpirationPeriodTime", ExpirationPeriodTime),
                secondsOrNull("DeletePeriodTime", DeletePeriodTime)});
  query.Execute();
}

// Decides which columns go back as NULL: those that were NULL when read and whose value still
// equals what the controls gave back right after loading. A NULL fee is shown as 0; left alone it
// stays NULL, while typing 1.00 makes it 100 and stores that. Typing 0 again counts as unchanged.
void TLocationPatronValues::KeepEmpty(const TLocationPatronValues &read, const TLocationPatronValues &shown)
{
  // Starts afresh, so the result depends on this comparison alone and not on an earlier call.
  Empty.clear();
  for (const auto &[column, value] : valueColumns)
    if (read.Empty.contains(QLatin1String(column)) && value(*this) == value(shown))
      Empty.insert(QLatin1String(column));
}

namespace {

// The values of a pair without a row.
TLocationPatronValues defaultValues()
{
  TLocationPatronValues defaults;
  // A new pair starts from the present moment; the other values are the ones the record is created
  // with.
  defaults.DefaultDate = QDateTime::currentDateTime();
  return defaults;
}

// The values of the row the query is on.
TLocationPatronValues storedValues(const TOracleQuery &q)
{
  TLocationPatronValues v;
  v.DefaultDate = dateOr(q, "DEFAULT_DATE", QDateTime::currentDateTime());
  v.ProcessingFee = amountOr(q, "PROCESSING_FEE");
  v.ProcessingFeeCanceled = amountOr(q, "PROCESSING_FEE_CANCELLED");
  v.ProcessingFeeBlock = integerOr(q, "PROCESSING_FEE_BLOCK", 0);
  v.ItemPriceFeeRemain = amountOr(q, "ITEM_PRICE_FEE_REMAIN");
  v.ItemPriceBlock = integerOr(q, "ITEM_PRICE_BLOCK", 0);
  v.HoldAvailableCurrent = integerOr(q, "HOLD_AVAILABLE_CURRENT", 0);
  v.HoldAvailableOther = integerOr(q, "HOLD_AVAILABLE_OTHER", 0);
  v.HoldNoItems = integerOr(q, "HOLD_NO_ITEMS", 0);
  // The fallback is the record's own initial value, so a NULL period or period type shows the same
  // default as a pair without a row.
  v.ExpirationPeriod = periodOr(q, "EXPIRATION_PERIOD", v.ExpirationPeriod);
  v.ExpirationPeriodType = integerOr(q, "EXPIRATION_PERIOD_TYPE", v.ExpirationPeriodType);
  v.DeletePeriod = periodOr(q, "DELETE_PERIOD", v.DeletePeriod);
  v.DeletePeriodType = integerOr(q, "DELETE_PERIOD_TYPE", v.DeletePeriodType);
  v.AccountStatementPeriod = periodOr(q, "ACCOUNT_STATEMENT_PERIOD", v.AccountStatementPeriod);
  v.AccountStatementPeriodType = integerOr(q, "ACCOUNT_STATEMENT_PERIOD_TYPE", v.AccountStatementPeriodType);
  // A NULL date becomes the zero date, so the dialog shows the Period choice for it.
  v.ExpireDate = dateOr(q, "EXPIRE_DATE", TLocationPatronValues::ZeroDate());
  v.DeleteDate = dateOr(q, "DELETE_DATE", TLocationPatronValues::ZeroDate());
  v.ExpirationPeriodTime = fractionOrNone(q, "expiration_period_time");
  v.DeletePeriodTime = fractionOrNone(q, "delete_period_time");
  // The fields already hold their fallbacks at this point; this pass only notes which columns were
  // NULL, so that an untouched one can be written back as NULL.
  for (const auto &[column, value] : valueColumns)
    if (q.FieldIsNull(QLatin1String(column)))
      v.Empty.insert(QLatin1String(column));
  return v;
}

} // namespace

// Builds the controls and their connections and fills them with the defaults. It knows no pair
// yet: the library and patron type come with SyncWithDb, which shows the values again.
TCircLocUserMatrixDlg::TCircLocUserMatrixDlg(QWidget *owner) : TQuarnellForm(owner)
{
  SetName(QStringLiteral("CircLocUserMatrixDlg"));
  SetCaption(QStringLiteral("Location + Patron Matrix"));
  QWidget *p = this;
  DefaultDateLabel = ui::Named(new QLabel(QStringLiteral("Default Date"), p), "DefaultDateLabel");
  DefaultDateEdit = ui::Named(new ui::TDateEdit(QDate::currentDate(), p), "DefaultDateEdit");
  DefaultTimeLabel = ui::Named(new QLabel(QStringLiteral("Default Time"), p), "DefaultTimeLabel");
  DefaultTimeEdit = ui::Named(new ui::TTimeEdit(QTime::currentTime(), p), "DefaultTimeEdit");

  auto *processing = ui::Named(new QGroupBox(QStringLiteral("Processing Fee"), p), "ProcessingFeeGroupBox");
  ProcessingFeeEdit = feeEdit(processing, "ProcessingFeeEdit", "PROCESSING_FEE");
  FeeCanceledAtCkeckInEdit = feeEdit(processing, "FeeCanceledAtCkeckInEdit", "PROCESSING_FEE_CANCELLED");
  ProcessingFeeForBlockComboBox = yesNo(processing, "ProcessingFeeForBlockComboBox");
  auto *processingLayout = new QFormLayout(processing);
  processingLayout->addRow(QStringLiteral("Fee"), ProcessingFeeEdit);
  processingLayout->addRow(QStringLiteral("Canceled At Check-in"), FeeCanceledAtCkeckInEdit);
  processingLayout->addRow(QStringLiteral("Used For Block"), ProcessingFeeForBlockComboBox);

  auto *itemPrice = ui::Named(new QGroupBox(QStringLiteral("Item Price Fee"), p), "ItemPriceFeeGroupBox");
  ItemPriceFeeEdit = feeEdit(itemPrice, "ItemPriceFeeEdit", "ITEM_PRICE_FEE_REMAIN");
  ItemPriceFeeForBlockComboBox = yesNo(itemPrice, "ItemPriceFeeForBlockComboBox");
  auto *itemPriceLayout = new QFormLayout(itemPrice);
  itemPriceLayout->addRow(QStringLiteral("Remains At Check-in"), ItemPriceFeeEdit);
  itemPriceLayout->addRow(QStringLiteral("Used For Block"), ItemPriceFeeForBlockComboBox);

  HoldWhenItemAtLogonLocationComboBox = yesNo(p, "HoldWhenItemAtLogonLocationComboBox");
  HoldWhenItemAtAnotherLogonLocationComboBox = yesNo(p, "HoldWhenItemAtAnotherLogonLocationComboBox");
  // The index is the code stored in HOLD_NO_ITEMS, 0 to 2, so new entries can only go at the end.
  RequestBibsWithNoItemsDruxComboBox =
      ui::Combo(p, "RequestBibsWithNoItemsDruxComboBox",
                {QStringLiteral("No"), QStringLiteral("Yes, for all bibs without items"),
                 QStringLiteral("Yes, for bibs with an On Order Date (369 tag subfield $b) ")});

  // Builds the expiry and the delete group, which differ in caption, names, column and starting
  // period. The controls are handed back through references to the dialog's member pointers, which
  // are therefore unset until the lambda has run for their group.
  const auto dateGroup = [&](const QString &caption, const char *groupName, const char *periodName,
                             const char *editName, const char *column, const QString &start, const char *typeName,
                             const char *fixedName, const char *dateName, const char *boxName,
                             const char *timeName, QRadioButton *&period, QLineEdit *&edit, QComboBox *&type,
                             QRadioButton *&fixed, ui::TDateEdit *&date, QCheckBox *&box, QTimeEdit *&time) {
    auto *group = ui::Named(new QGroupBox(caption, p), groupName);
    // Both radio buttons have the group box as parent. Qt makes radio buttons with the same parent
    // exclude each other, so the choice for expiry stays independent of the one for deletion.
    period = ui::Named(new QRadioButton(QStringLiteral("Period"), group), periodName);
    edit = ui::DigitsEdit(group, editName, 4, start);
    StoredIn(edit, pairColumn(column));
    type = periodTypes(group, typeName);
    fixed = ui::Named(new QRadioButton(QStringLiteral("Fixed Date"), group), fixedName);
    date = ui::Named(new ui::TDateEdit(QDate::currentDate(), group), dateName);
    box = ui::Named(new QCheckBox(QStringLiteral("Time of Day"), group), boxName);
    time = ui::Named(new ui::TTimeEdit(QTime::currentTime(), group), timeName);
    auto *layout = new QVBoxLayout(group);
    auto *first = new QHBoxLayout;
    first->addWidget(period);
    first->addWidget(edit);
    first->addWidget(type);
    auto *second = new QHBoxLayout;
    second->addWidget(fixed);
    second->addWidget(date);
    auto *third = new QHBoxLayout;
    third->addWidget(box);
    third->addWidget(time);
    layout->addLayout(first);
    layout->addLayout(second);
    layout->addLayout(third);
    // The signal clicked comes from a user's action and not from setChecked, which is why
    // showValues has to call updateEnabled itself.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(period), static_cast<QAbstractButton *>(fixed),
          static_cast<QAbstractButton *>(box)})
      connect(button, &QAbstractButton::clicked, this, [this] { updateEnabled(); });
    return group;
  };
  QGroupBox *expiration =
      dateGroup(QStringLiteral("Patron Expiration"), "PatronExpirationGroupBox", "PeriodRadioButton",
                "ExpirationPeriodEdit", "EXPIRATION_PERIOD", QStringLiteral("1"), "ExpirationPeriodTypeComboBox",
                "FixedDateRadioButton", "ExpirationDateTimePicker", "ExpirationTimeCheckBox",
                "ExpirationTimePicker", PeriodRadioButton, ExpirationPeriodEdit, ExpirationPeriodTypeComboBox,
                FixedDateRadioButton, ExpirationDateTimePicker, ExpirationTimeCheckBox, ExpirationTimePicker);
  QGroupBox *deletion = dateGroup(
      QStringLiteral("Patron Delete"), "PatronDeleteGroupBox", "PeriodDeleteRadioButton",
      "DeleteRecordPeriodEdit", "DELETE_PERIOD", QStringLiteral("5"), "DeleteRecordPeriodTypeComboBox",
      "FixedDateDeleteRadioButton", "DeleteDateTimePicker", "DeleteTimeCheckBox", "DeleteTimePicker",
      PeriodDeleteRadioButton, DeleteRecordPeriodEdit, DeleteRecordPeriodTypeComboBox,
      FixedDateDeleteRadioButton, DeleteDateTimePicker, DeleteTimeCheckBox, DeleteTimePicker);

  // Kept with the row, not shown.
  AccountStatementPeriodLabel =
      ui::Named(new QLabel(QStringLiteral("Account Statement Period"), p), "AccountStatementPeriodLabel");
  // Write inserts the whole row anew, so this period has to travel through a control like the
  // others: showValues puts it here and ReadControls takes it back. Without that, a save would
  // lose the stored value.
  AccountStatementPeriodEdit = ui::DigitsEdit(p, "AccountStatementPeriodEdit", 4, QStringLiteral("0"));
  StoredIn(AccountStatementPeriodEdit, pairColumn("ACCOUNT_STATEMENT_PERIOD"));
  AccountStatementPeriodTypeComboBox = periodTypes(p, "AccountStatementPeriodTypeComboBox");
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (QWidget *hidden : {static_cast<QWidget *>(AccountStatementPeriodLabel),
                          static_cast<QWidget *>(AccountStatementPeriodEdit),
                          static_cast<QWidget *>(AccountStatementPeriodTypeComboBox)}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }

  SaveBtn =
      ui::Button(p, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); });
  CancelBtn = ui::Button(p, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel);
  ApplyToBtn = ui::Named(new TButton(QStringLiteral("Apply To"), p), "ApplyToBtn");
  StatusBar = ui::Named(new TStatusBar(p), "StatusBar");
  SaveBtn->setToolTip(QStringLiteral("Updates Database"));
  ApplyToBtn->SetOnClick([this] { ApplyToBtnClick(); });

  auto *form = new QFormLayout;
  form->addRow(DefaultDateLabel, DefaultDateEdit);
  form->addRow(DefaultTimeLabel, DefaultTimeEdit);
  form->addRow(QStringLiteral("Hold Allowed When Available Item Exists At Log-in Location"),
               HoldWhenItemAtLogonLocationComboBox);
  form->addRow(QStringLiteral("Hold Allowed When Available Item Exists At Another Location"),
               HoldWhenItemAtAnotherLogonLocationComboBox);
  form->addRow(QStringLiteral("Allow requests for Bibs without Items"), RequestBibsWithNoItemsDruxComboBox);
  auto *fees = new QHBoxLayout;
  fees->addWidget(processing);
  fees->addWidget(itemPrice);
  auto *dates = new QHBoxLayout;
  dates->addWidget(expiration);
  dates->addWidget(deletion);
  auto *hidden = new QHBoxLayout;
  hidden->addWidget(AccountStatementPeriodLabel);
  hidden->addWidget(AccountStatementPeriodEdit);
  hidden->addWidget(AccountStatementPeriodTypeComboBox);
  auto *buttons = ui::ButtonRow({SaveBtn, ApplyToBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(fees);
  layout->addLayout(dates);
  layout->addLayout(hidden);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);

  // Has to come after the last control is created, since showValues touches the controls of both
  // date groups and the hidden period too.
  showValues(defaultValues());
  resize(640, 520);
}

void TCircLocUserMatrixDlg::SyncWithDb()
{
  // The patron type node hangs below its institution node, which hangs below the location node.
  FLocationId = Context().Ancestors.value(1).Id.toInt();
  // The patron type is the node itself, whereas the library is its second ancestor, index 1, and
  // the institution the first, index 0.
  FPatronTypeId = Context().NodeId;
  // With a library Main, a patron type Faculty and an institution State, the caption reads "Main +
  // Faculty [State] Matrix".
  SetCaption(Context().Ancestors.value(1).Text + QStringLiteral(" + ") + Context().NodeText +
             QStringLiteral(" [") + Context().Ancestors.value(0).Text + QStringLiteral("] Matrix"));

  SetStatement(*Query, selectRow, {{"Location", FLocationId}, {"PatronType", FPatronTypeId}});
  Query->Execute();
  QString status;
  // Taken while the query still stands on the pair's row, because Write later uses the same query
  // for its own statements.
  IMainWindowServices::LastModifiedText(*Query, status);
  StatusBar->SetSimpleText(status);
  // FRead has to be set before ReadControls runs below, because the combo boxes are read with the
  // codes in FRead as a second argument.
  FRead = Query->Eof() ? defaultValues() : storedValues(*Query);
  showValues(FRead);
  // What the controls give back as they show the row: a value the user leaves so keeps an empty
  // column empty.
  try {
    // The controls can give back something other than the row held, for instance a time without
    // its milliseconds, so the comparison base is what they return and not FRead. If they cannot
    // be read, FShown stays unset and the save skips KeepEmpty.
    FShown = ReadControls();
  } catch (const std::exception &) {
    FShown.reset();
  }
  // Keeps the row as it stands now; SaveBtnClick writes through FRowsRead, which holds this
  // reading.
  FRowsRead->SetSelects({{QStringLiteral("LOCATION_PATRON"),
                          selectRow,
                          {TBind("Location", FLocationId), TBind("PatronType", FPatronTypeId)}}});
  FRowsRead->Read(GetSession());
}

// Fills the controls from a record, for the defaults in the constructor as well as for a loaded
// row. ReadControls is its counterpart, so a change to how a field is shown needs the matching
// change there.
void TCircLocUserMatrixDlg::showValues(const TLocationPatronValues &v)
{
  DefaultDateEdit->setDate(v.DefaultDate.date());
  DefaultTimeEdit->setTime(v.DefaultDate.time());
  showFee(ProcessingFeeEdit, v.ProcessingFee);
  showFee(FeeCanceledAtCkeckInEdit, v.ProcessingFeeCanceled);
  setIndex(ProcessingFeeForBlockComboBox, v.ProcessingFeeBlock);
  showFee(ItemPriceFeeEdit, v.ItemPriceFeeRemain);
  setIndex(ItemPriceFeeForBlockComboBox, v.ItemPriceBlock);
  setIndex(HoldWhenItemAtLogonLocationComboBox, v.HoldAvailableCurrent);
  setIndex(HoldWhenItemAtAnotherLogonLocationComboBox, v.HoldAvailableOther);
  setIndex(RequestBibsWithNoItemsDruxComboBox, v.HoldNoItems);
  ExpirationPeriodEdit->setText(QString::number(v.ExpirationPeriod));
  // Stored codes start at 1 and indexes at 0: code 3 selects index 2, Days.
  setIndex(ExpirationPeriodTypeComboBox, v.ExpirationPeriodType - 1);
  DeleteRecordPeriodEdit->setText(QString::number(v.DeletePeriod));
  setIndex(DeleteRecordPeriodTypeComboBox, v.DeletePeriodType - 1);
  AccountStatementPeriodEdit->setText(QString::number(v.AccountStatementPeriod));
  setIndex(AccountStatementPeriodTypeComboBox, v.AccountStatementPeriodType - 1);

  const auto showDate = [](const QDateTime &date, double periodTime, QRadioButton *period,
                           QRadioButton *fixed, ui::TDateEdit *picker, QCheckBox *box, QTimeEdit *time) {
    // A date other than the zero date selects Fixed Date, and the separate time of day is then
    // ignored because the date carries its own time.
    if (date != TLocationPatronValues::ZeroDate()) {
      fixed->setChecked(true);
      picker->setDate(date.date());
      time->setTime(date.time());
      // A fixed date at midnight counts as having no time: 17:00 ticks the box, 00:00 leaves it
      // clear.
      box->setChecked(date.time() > QTime(0, 0));
    } else {
      // For a period the time of day comes from its own column, and -1 means none. The picker then
      // keeps the time it had, which is not read while the box is clear.
      period->setChecked(true);
      box->setChecked(periodTime != -1);
      if (periodTime != -1)
        time->setTime(timeOf(periodTime));
    }
  };
  showDate(v.ExpireDate, v.ExpirationPeriodTime, PeriodRadioButton, FixedDateRadioButton,
           ExpirationDateTimePicker, ExpirationTimeCheckBox, ExpirationTimePicker);
  showDate(v.DeleteDate, v.DeletePeriodTime, PeriodDeleteRadioButton, FixedDateDeleteRadioButton,
           DeleteDateTimePicker, DeleteTimeCheckBox, DeleteTimePicker);
  // Checking the buttons in code does not emit clicked, so the enabled states have to be brought
  // in line here.
  updateEnabled();
}

// The radio buttons switch between the period and the date, while the time picker follows its box
// alone, since a time can go with either choice. Disabling stops input but not reading:
// ReadControls still takes the period when Fixed Date is chosen.
void TCircLocUserMatrixDlg::updateEnabled()
{
  ExpirationPeriodEdit->setEnabled(PeriodRadioButton->isChecked());
  ExpirationPeriodTypeComboBox->setEnabled(PeriodRadioButton->isChecked());
  ExpirationDateTimePicker->setEnabled(FixedDateRadioButton->isChecked());
  ExpirationTimePicker->setEnabled(ExpirationTimeCheckBox->isChecked());
  DeleteRecordPeriodEdit->setEnabled(PeriodDeleteRadioButton->isChecked());
  DeleteRecordPeriodTypeComboBox->setEnabled(PeriodDeleteRadioButton->isChecked());
  DeleteDateTimePicker->setEnabled(FixedDateDeleteRadioButton->isChecked());
  DeleteTimePicker->setEnabled(DeleteTimeCheckBox->isChecked());
}

// Builds a new record from the controls and throws when a period is no number or a fee is refused,
// so a caller never gets a half-filled record. It does not mark any column as empty; that is left
// to KeepEmpty.
TLocationPatronValues TCircLocUserMatrixDlg::ReadControls() const
{
  TLocationPatronValues v;
  v.DefaultDate = QDateTime(DefaultDateEdit->date(), DefaultTimeEdit->time());
  v.ProcessingFee = feeOf(ProcessingFeeEdit, QStringLiteral("Processing Fee"));
  v.ProcessingFeeCanceled =
      feeOf(FeeCanceledAtCkeckInEdit, QStringLiteral("Processing Fee Canceled At Check-in"));
  // The code read from the row goes along with the combo, for a stored code that has no entry in
  // the list and so left the combo without a selection.
  v.ProcessingFeeBlock = ChosenCode(ProcessingFeeForBlockComboBox, FRead.ProcessingFeeBlock);
  v.ItemPriceFeeRemain = feeOf(ItemPriceFeeEdit, QStringLiteral("Item Price Fee Remains At Check-in"));
  v.ItemPriceBlock = ChosenCode(ItemPriceFeeForBlockComboBox, FRead.ItemPriceBlock);
  v.HoldAvailableCurrent = ChosenCode(HoldWhenItemAtLogonLocationComboBox, FRead.HoldAvailableCurrent);
  v.HoldAvailableOther = ChosenCode(HoldWhenItemAtAnotherLogonLocationComboBox, FRead.HoldAvailableOther);
  v.HoldNoItems = ChosenCode(RequestBibsWithNoItemsDruxComboBox, FRead.HoldNoItems);
  v.ExpirationPeriod = periodOf(ExpirationPeriodEdit);
  // The last argument is the code of the first entry, undoing the shift by one made in showValues:
  // index 2, Days, is code 3 again.
  v.ExpirationPeriodType = ChosenCode(ExpirationPeriodTypeComboBox, FRead.ExpirationPeriodType, 1);
  v.DeletePeriod = periodOf(DeleteRecordPeriodEdit);
  v.DeletePeriodType = ChosenCode(DeleteRecordPeriodTypeComboBox, FRead.DeletePeriodType, 1);
  v.AccountStatementPeriod = periodOf(AccountStatementPeriodEdit);
  v.AccountStatementPeriodType = ChosenCode(AccountStatementPeriodTypeComboBox, FRead.AccountStatementPeriodType, 1);

  // Gives back either a fixed date or the zero date with an optional time of day, never both a
  // fixed date and a separate time. A period with 06:00 ticked gives the zero date and 0.25; a
  // fixed date with 06:00 ticked gives that date at 06:00 and -1.
  const auto readDate = [](QRadioButton *fixed, ui::TDateEdit *picker, QCheckBox *box, QTimeEdit *time,
                           QDateTime &date, double &periodTime) {
    periodTime = -1;
    if (fixed->isChecked()) {
      // With the box clear the time becomes midnight, which showValues reads back as a clear box.
      date = QDateTime(picker->date(), box->isChecked() ? time->time() : QTime(0, 0));
    } else {
      date = TLocationPatronValues::ZeroDate();
      if (box->isChecked())
        periodTime = fractionOf(time->time());
    }
  };
  readDate(FixedDateRadioButton, ExpirationDateTimePicker, ExpirationTimeCheckBox, ExpirationTimePicker,
           v.ExpireDate, v.ExpirationPeriodTime);
  readDate(FixedDateDeleteRadioButton, DeleteDateTimePicker, DeleteTimeCheckBox, DeleteTimePicker,
           v.DeleteDate, v.DeletePeriodTime);
  return v;
}

// Runs the replacement of the row as one save and closes the dialog only when it succeeded. After
// a failure it stays open with the user's entries.
void TCircLocUserMatrixDlg::SaveBtnClick()
{
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        // The controls are read inside the callback, so an entry that cannot be converted ends the
        // save through the same failure handling as a database error, before the row is deleted.
        FRowsRead->Write(scope, [this] {
          TLocationPatronValues values = ReadControls();
          // FShown is unset when the controls could not be read back after loading. There is then
          // nothing to compare with, and the values are written as the controls give them.
          if (FShown)
            values.KeepEmpty(FRead, *FShown);
          values.Write(*Query, FLocationId, FPatronTypeId, Context().UserId);
        });
        // Reached when the write has not thrown, so the delete and the insert are committed
        // together.
        scope.Commit();
      },
      {.Other = DbNotUpdatedText()}, true);
  if (saved)
    SetModalResult(mrOk);
}

// Hands the values as shown, saved or not, to the Apply Settings dialog; this dialog's own row is
// not saved by it. KeepEmpty is not called, so a column that is NULL in this pair's row reaches
// the chosen pairs as the value shown, for example a fee of 0.
void TCircLocUserMatrixDlg::ApplyToBtnClick()
{
  TLocationPatronValues values;
  try {
    // Read before the second dialog is created, so an entry that cannot be used is reported here
    // and the user can correct it at once.
    values = ReadControls();
  } catch (const EConvertError &error) {
    TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
    return;
  } catch (const EAmountTooLarge &) {
    Beep();
    MessageDlg(DbNotUpdatedText(), mtError, mbOK, 0);
    return;
  } catch (const EAmountDecimals &error) {
    TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
    return;
  }
  const TFormClass formClass = FormClassOf<TCircLocPatronMatrixApplySettingsDlg>();
  // The main window creates the dialog when its services are present; otherwise it is created
  // directly with this dialog as owner. The unique_ptr destroys it when this method ends.
  std::unique_ptr<TForm> form(MainWindowServices ? MainWindowServices->CreateDialog(formClass)
                                                 : CreateForm<TCircLocPatronMatrixApplySettingsDlg>(this));
  // The services return the general form type, so the cast checks that it is the dialog that has
  // the Values field.
  auto *apply = dynamic_cast<TCircLocPatronMatrixApplySettingsDlg *>(form.get());
  if (!apply)
    return;
  // Has to be set before ShowModal, because OKBtnClick writes Values while the dialog is still
  // running.
  apply->Values = values;
  apply->ShowModal();
}

// Offers the institution's libraries and the patron types as targets. With MultiSelection a click
// toggles one item and leaves the rest of the selection alone, without a modifier key.
TCircLocPatronMatrixApplySettingsDlg::TCircLocPatronMatrixApplySettingsDlg(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Ok, [this] { OKBtnClick(); }),
      LocationsLabel(ui::Named(new QLabel(QStringLiteral("Locations"), this), "LocationsLabel")),
      LocationsListBox(TargetList("LocationsListBox", QAbstractItemView::MultiSelection)),
      PatronTypesLabel(ui::Named(new QLabel(QStringLiteral("Patron Types"), this), "PatronTypesLabel")),
      PatronTypesListBox(TargetList("PatronTypesListBox", QAbstractItemView::MultiSelection))
{
  SetName(QStringLiteral("CircLocPatronMatrixApplySettingsDlg"));
  SetCaption(QStringLiteral("Apply Settings"));
  // The data module's lists have to be loaded before the fills below read them.
  MainDM->LoadLibraries(MainDM->InstitutionId);
  FillTargets(LocationsListBox, MainDM->Libraries, &TLocationRecord::LocationId);
  MainDM->LoadPatronTypes();
  FillTargets(PatronTypesListBox, MainDM->PatronTypes, &TPatronTypeRecord::PatronTypeId);
  AddTargets(LocationsLabel, LocationsListBox);
  AddTargets(PatronTypesLabel, PatronTypesListBox);
  LayOut(480, 360);
  // Names the rows of all the institution's libraries, since the targets are not chosen yet;
  // OKBtnClick narrows them to the chosen ids. LOCATION_PATRON is limited to the institution
  // through the LOCATION table.
  SetTargetRows({{QStringLiteral("LOCATION_PATRON"),
                  QStringLiteral("select * from LOCATION_PATRON where LOCATION_ID in "
                                 "(select LOCATION_ID from LOCATION where INSTITUTION_ID = :Institution)"),
                  {TBind("Institution", MainDM->InstitutionId)}}});
}

// Writes the same values to every chosen library and patron type pair within one save scope, so
// the run succeeds or fails as a whole.
void TCircLocPatronMatrixApplySettingsDlg::OKBtnClick()
{
  TOracleQuery query;
  query.SetSession(MainDM->MainSession);
  const std::vector<QString> patronTypes = Chosen<QString>(PatronTypesListBox);
  const std::vector<int> locations = Chosen<int>(LocationsListBox);
  // The loops below address the entries by position, 0 for the library ids and 1 for the patron
  // type ids, so their order here must stay.
  TRowsRead::TWithin chosen = {{QStringLiteral("LOCATION_ID"), {}}, {QStringLiteral("PATRON_TYPE_ID"), {}}};
  for (const int locationId : locations)
    chosen[0].second << locationId;
  for (const QString &patronTypeId : patronTypes)
    chosen[1].second << patronTypeId;
  // A failure undoes every pair of the run, a pair changed elsewhere since the dialog read it too.
  SaveInScope(
      MainDM->MainSession,
      [&](TSaveScope &scope) {
        // The chosen ids limit the comparison to the pairs about to be written, so a change to
        // another pair of the institution does not block the run.
        WriteTargets(
            scope, false,
            [&] {
              // Three libraries and two patron types make six pairs, each a delete and an insert
              // through the one shared query. If either list has no selection, nothing is written.
              for (const int locationId : locations)
                for (const QString &patronTypeId : patronTypes)
                  Values.Write(query, locationId, patronTypeId, Context().UserId);
            },
            chosen);
      },
      {.Other = DbNotUpdatedText()}, true);
}
