/*
 * Shows the visible currencies in an editable grid and writes the changed ones back to
 * CURRENCY_TYPE, if wanted together with a re-encumbering of accounts. SyncWithDb loads every row
 * into FCurrencies and a copy into FCurrenciesRead; the grid's callbacks reach FCurrencies through
 * RowKey, and a save compares the two lists by position. FEncumberedFactors holds the factors of
 * the last load or re-encumbering, and FFactorsChanged, derived from it, decides whether saving
 * and closing ask about re-encumbering. After a successful save CurrenciesSaved must renew the
 * copy, or the next save would compare with outdated values.
 */
#include "global/SysCurrency.h"

#include "components/ColumnGrid.h"
#include "components/GridCells.h"
#include "core/ColumnWidths.h"
#include "core/DialogRegistry.h"
#include "core/DialogTexts.h"
#include "core/JobScheduleServices.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "global/CurrencyUpdateErrors.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RedLegend.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The values are the grid's column numbers, so they must follow the order of the addColumn calls
// in the constructor; the callbacks choose the record's field by them.
enum TCurrencyColumn {
  colCode = 0,
  colFactor = 1,
  colDescription = 2,
  colSymbol = 3,
  colDecimals = 4,
  colDecimalSeparator = 5,
  colGroupingSize = 6,
  colLeadingZero = 7,
  colPositiveFormat = 8,
  colNegativeFormat = 9,
  colGroupSeparator = 10,
  colAltFactor = 11
};

// Scheduling and unscheduling both pass this command, so a change here also changes which jobs
// Unschedule asks for.
const QString rateUpdateCommand = QStringLiteral("Pellmor.exe");
const QString separatorBlank = QStringLiteral("Separators cannot be a blank space.");

// The position in the list is the number stored in POSITIVE_FORMAT, so "1.1 $" is 3. Reordering
// the entries would change the meaning of stored rows.
const QStringList positiveFormats{"$1.1", "1.1$", "$ 1.1", "1.1 $"};
// Positions are the stored NEGATIVE_FORMAT values, here 0 to 15: "-$1.1" is 1 and "(1.1 $)" is 15.
const QStringList negativeFormats{"($1.1)", "-$1.1",  "$-1.1",   "$1.1-",  "(1.1$)", "-1.1$",
                                  "1.1-$",  "1.1$-",  "-1.1 $",  "-$ 1.1", "1.1 $-", "$ 1.1-",
                                  "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"};

TMessageString *newMessage(QObject *owner, const char *name, const char *caption)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(caption), owner);
}

// Appends the column, so the order of the calls gives the column numbers. One cell may serve
// several columns, as the text cell does.
void addColumn(TSelvarGrid *grid, const char *caption, int width, TSelvarCell *cell)
{
  TSelvarColumn *column = grid->Columns()->Add();
  column->SetCaption(QString::fromLatin1(caption));
  column->SetWidth(width);
  column->SetDefaultCell(cell);
}

TNumericCell *factorCell(QObject *owner)
{
  auto *cell = new TNumericCell(owner);
  cell->SetDataType(edDouble);
  cell->SetDecimals(9);
  cell->SetMaxLength(10);
  cell->SetMaxValue(999999999);
  return cell;
}

TNumericCell *digitCell(QObject *owner, double maxValue)
{
  auto *cell = new TNumericCell(owner);
  cell->SetDataType(edInteger);
  cell->SetMaxLength(1);
  cell->SetMaxValue(maxValue);
  return cell;
}

TComboCell *comboCell(QObject *owner, const QStringList &items)
{
  auto *cell = new TComboCell(owner);
  cell->SetDataType(edInteger);
  cell->SetItems(items);
  return cell;
}

// Whether the user changed a stored column of the currency.
bool sameCurrency(const TCurrencyRecord &a, const TCurrencyRecord &b)
{
  // Compares each column that WriteCurrencies takes from the record; a column added to that
  // statement must be added here too, or a change to it alone would not be saved. The stored
  // factor variants and RowKey are left out because they are no edits of the user.
  return a.Code == b.Code && a.ConversionFactor == b.ConversionFactor && a.Description == b.Description &&
         a.Symbol == b.Symbol && a.DecimalDigits == b.DecimalDigits &&
         a.DecimalSeparator == b.DecimalSeparator && a.GroupingSize == b.GroupingSize &&
         a.LeadingZero == b.LeadingZero && a.PositiveFormat == b.PositiveFormat &&
         a.NegativeFormat == b.NegativeFormat && a.ThousandSeparator == b.ThousandSeparator &&
         a.HomeCurrencyFlag == b.HomeCurrencyFlag && a.Visible == b.Visible &&
         a.AlternateConversionFactor == b.AlternateConversionFactor;
}

// A factor as the user left it: as read, to its last digit, unless the user changed it.
void bindFactor(TOracleQuery &query, const QString &name, double factor, double read, const QVariant &stored)
{
  // The query is used again for each changed currency, so the variable is declared only the first
  // time.
  if (query.VariableIndex(name) < 0)
    query.DeclareVariable(name, otFloat);
  // A double may not hold all the digits of an Oracle number. If only the description changed,
  // factor equals read and the value goes back exactly as it was fetched; a factor changed from
  // 1.25 to 1.3 is bound as the new double. The double is also used when no fetched value is at
  // hand.
  query.SetVariable(name, factor == read && stored.isValid() ? stored : QVariant(factor));
}

// Rounds to the nearest integer, so 2.9999 gives 3; a value that is no number gives 0.
int toInt(const QVariant &value)
{
  return qRound(value.toDouble());
}

// An index shown by a combo cell: a stored value outside its list is shown blank.
QVariant comboIndex(int value, const QStringList &items)
{
  // With the four positive formats, 0 to 3 are passed on and 4 or -1 gives an invalid variant.
  return value >= 0 && value < items.size() ? QVariant(value) : QVariant();
}

// The audit line the dialog shows: that of the shown currency changed last (of those changed at one
// time, the first by code), else that of the first row. A save writes only the currencies the user
// changed, all of them shown, so the line tells the last save; the first row by code may be a hidden
// currency no save touches.
class TCurrenciesAuditLine {
public:
  // The query stands on its first row.
  explicit TCurrenciesAuditLine(const TOracleQuery &query) : FEmpty(query.Eof())
  {
    // The first row is kept as a fallback for a table without a visible currency.
    if (!FEmpty)
      FRow = rowOf(query);
  }

  // To be called for each row in the order of the query, the first one included.
  void Take(const TOracleQuery &query)
  {
    if (query.FieldAsInteger(QStringLiteral("VISIBLE")) != 1)
      return;
    const TRow row = rowOf(query);
    // The first visible row always replaces the fallback. A later one must have a time, and it
    // must be after the one held unless that has none: with visible rows at 10:00, no time, 12:00
    // and 12:00, the first is taken, the second skipped, the third taken and the fourth skipped as
    // a tie.
    if (FShown && !(row.When.isValid() && (!FRow.When.isValid() || row.When > FRow.When)))
      return;
    FShown = true;
    FRow = row;
  }

  // Told once the rows were taken: the writer's name is read for the one row told.
  QString Line() const { return FEmpty ? DialogText::NotSet : LastModifiedAtText(FRow.When, FRow.Writer); }

private:
  struct TRow {
    QDateTime When;
    int Writer = -1;
  };
  // A column that is missing from the result or NULL gives an invalid time or the writer -1, so a
  // row never touched by a user can still be compared.
  static TRow rowOf(const TOracleQuery &query)
  {
    const int stamp = query.FieldIndex(QStringLiteral("TIMESTAMP"));
    const int writer = query.FieldIndex(QStringLiteral("MODIFIED_BY"));
    return {stamp < 0 || query.FieldIsNull(stamp) ? QDateTime() : query.FieldAsDate(stamp),
            writer < 0 || query.FieldIsNull(writer) ? -1 : query.FieldAsInteger(writer)};
  }

  bool FEmpty;
  // Tells a visible row in FRow from the fallback, which any visible row may replace whatever its
  // time.
  bool FShown = false;
  TRow FRow;
};

// The order by code decides the grid's row order and which of several rows changed at the same
// time gives the audit line.
const QString currencySelect = QStringLiteral("select * from CURRENCY_TYPE order by CURRENCY_CODE");

} // namespace

// Builds the cells, columns, callbacks and layout without reading any currency; SyncWithDb fills
// the rows. The two factor columns have a cell each, because UpdateFactorCell locks the conversion
// factor of the home currency while its alternate factor stays editable.
TSysCurrencyDlg::TSysCurrencyDlg(QWidget *owner)
    : TQuarnellForm(owner), CurrencyGrid(ui::Named(new TSelvarGrid(this), "CurrencyGrid", 1612)),
      OKBtn(ui::Button(
          this, "OKBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { OKBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      HomeCurrencyBtn(ui::Named(new TButton(QStringLiteral("Home Currency"), this), "HomeCurrencyBtn")),
      ReencumberButton(ui::Named(new TButton(QStringLiteral("Re-encumber"), this), "ReencumberButton", 1656)),
      ScheduleButton(
          ui::Named(new TButton(QStringLiteral("Schedule Updates"), this), "ScheduleButton", 1741)),
      UnscheduleButton(ui::Named(new TButton(QStringLiteral("Unschedule"), this), "UnscheduleButton", 1742)),
      ErrorsButton(ui::Named(new TButton(QStringLiteral("Errors"), this), "ErrorsButton", 1743)),
      ScheduleUnScheduleRadioGroup(
          ui::Named(new TRadioGroup(QStringLiteral("Schedule/UnSchedule Conversion"), this),
                    "ScheduleUnScheduleRadioGroup")),
      StatusBar(new TStatusBar(this)),
      CurrencyDescriptionEmpty(
          newMessage(this, "CurrencyDescriptionEmpty", "The currency description must be provided.")),
      CurrencySymbolEmpty(newMessage(this, "CurrencySymbolEmpty", "The currency symbol must be provided.")),
      CurrencySetBeginMessage(
          newMessage(this, "CurrencySetBeginMessage", "You are about to set the Home Currency to")),
      CurrencySetEndMessage(
          newMessage(this, "CurrencySetEndMessage",
                     " Once you set it, you cannot change it back. Are you sure you want to proceed?")),
      CurrencyNotSetMessage(newMessage(this, "CurrencyNotSetMessage", "Home currency not set.")),
      ReencumberMessage(newMessage(this, "ReencumberMessage",
                                   "Changes must be saved before re-encumbering.  Would you like to save "
                                   "changes to the Currencies window now?")),
      EncumberWarning(
          newMessage(this, "EncumberWarning",
                     "Conversion factors have been changed.  Would you like to re-encumber accounts now?")),
      InvalidConversionFactor(
          newMessage(this, "InvalidConversionFactor", "The conversion factor cannot be 0.")),
      InvalidAltConversionFactor(
          newMessage(this, "InvalidAltConversionFactor", "The alternate conversion factor cannot be 0.")),
      FCodeCell(new TMaskCell(this)), FTextCell(new TMaskCell(this)), FFactorCell(factorCell(this)),
      FAltFactorCell(factorCell(this)), FDecimalsCell(digitCell(this, 4)), FGroupingCell(digitCell(this, 9)),
      FLeadingZeroCell(comboCell(this, {QStringLiteral("No"), QStringLiteral("Yes")})),
      FPositiveCell(comboCell(this, positiveFormats)), FNegativeCell(comboCell(this, negativeFormats))
{
  SetName(QStringLiteral("SysCurrencyDlg"));
  SetCaption(QStringLiteral("Currencies"));
  SetHelpContext(1609);
  setMinimumSize(753, 314);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  OKBtn->setToolTip(QStringLiteral("Updates The Database"));
  ReencumberButton->setToolTip(QStringLiteral("Updates The Database"));
  // Stays hidden until CheckHomeCurrency finds that no home currency is set.
  HomeCurrencyBtn->setVisible(false);
  HomeCurrencyBtn->SetOnClick([this] { HomeCurrencyBtnClick(); });
  ReencumberButton->SetOnClick([this] { ReencumberButtonClick(); });
  ScheduleButton->SetOnClick([this] { ScheduleButtonClick(); });
  UnscheduleButton->SetOnClick([this] { UnscheduleButtonClick(); });
  ErrorsButton->SetOnClick([this] { ErrorsButtonClick(); });
  // The order of the items must match riConversionFactor and riAlternateConversionFactor. The
  // choice sets the argument of the scheduled job and also whether SaveCurrencies offers to
  // re-encumber.
  ScheduleUnScheduleRadioGroup->SetItems(
      {QStringLiteral("Conversion Factor"), QStringLiteral("Alternate Conversion Factor")});
  ScheduleUnScheduleRadioGroup->SetColumns(2);
  ScheduleUnScheduleRadioGroup->SetItemIndex(riConversionFactor);

  FCodeCell->SetDataType(edString);
  FCodeCell->SetCanModify(false);
  FCodeCell->SetColor(QApplication::palette().color(QPalette::Button));
  FTextCell->SetDataType(edString);
  FDecimalsCell->SetDecimals(0);
  FGroupingCell->SetDecimals(0);
  CurrencyGrid->Columns()->BeginUpdate();
  CurrencyGrid->Columns()->Clear();
  addColumn(CurrencyGrid, "Code", 30, FCodeCell);
  addColumn(CurrencyGrid, "Conversion Factor", 60, FFactorCell);
  addColumn(CurrencyGrid, "Description", 192, FTextCell);
  addColumn(CurrencyGrid, "Symbol", 40, FTextCell);
  addColumn(CurrencyGrid, "Decimals", 45, FDecimalsCell);
  addColumn(CurrencyGrid, "Decimal Separator", 50, FTextCell);
  addColumn(CurrencyGrid, "Grouping Size", 45, FGroupingCell);
  addColumn(CurrencyGrid, "Leading Zeros", 40, FLeadingZeroCell);
  addColumn(CurrencyGrid, "Positive Format", 40, FPositiveCell);
  addColumn(CurrencyGrid, "Negative Format", 52, FNegativeCell);
  addColumn(CurrencyGrid, "Group Separator", 52, FTextCell);
  addColumn(CurrencyGrid, "Alternate Conversion Factor", 64, FAltFactorCell);
  CurrencyGrid->Columns()->EndUpdate();
  CurrencyGrid->SetFixedRows(1);
  CurrencyGrid->SetFixedCols(1);
  CurrencyGrid->SetDefaultRowHeight(28);
  // The code column shows any code of three letters whole, in the cells' font.
  TSelvarColumn *codeColumn = CurrencyGrid->Columns()->Items(colCode);
  // The caption's width of 30 is the lower limit: if "WWW" measures 33 pixels, the column becomes
  // 37 wide.
  codeColumn->SetWidth(std::max(
      codeColumn->Width(), QFontMetrics(FCodeCell->GetFont()).horizontalAdvance(QStringLiteral("WWW")) + 4));
  // A title of more than one word wraps, its column as wide as its longest word, and the title row
  // is as tall as the tallest title: every column shows on a small screen.
  int titleHeight = CurrencyGrid->DefaultRowHeight();
  for (int col = 0; col < CurrencyGrid->Columns()->Count(); ++col) {
    TSelvarColumn *column = CurrencyGrid->Columns()->Items(col);
    const QString caption = column->Caption();
    // A title of one word has nowhere to wrap, so its column keeps the width it was given.
    if (!caption.contains(u' '))
      continue;
    const QFontMetrics metrics(column->Font());
    int widest = 0;
    for (const QString &word : caption.split(u' '))
      widest = std::max(widest, metrics.horizontalAdvance(word));
    // The width must be final before the height is measured below, since it decides how many lines
    // the title takes. If the longest word measures 70 pixels, a column of 64 becomes 74.
    column->SetWidth(std::max(column->Width(), widest + 4));
    column->SetWrapTitle(true);
    titleHeight = std::max(
        titleHeight,
        metrics.boundingRect(QRect(0, 0, column->Width(), 1000), Qt::TextWordWrap, caption).height() + 4);
  }
  CurrencyGrid->SetRowHeights(0, titleHeight);
  CurrencyGrid->SetOptions(CurrencyGrid->Options() | goRangeSelect | goEditing | goTabs);
  // One title row and one empty row, until SyncWithDb knows the number of visible currencies.
  CurrencyGrid->SetRowLimit(2);
  CurrencyGrid->OnGetEditData = [this](QObject *, int col, int row, QVariant &data) {
    data = GetEditData(col, row);
  };
  CurrencyGrid->OnSetEditData = [this](QObject *, int col, int row, const QVariant &value) {
    SetEditData(col, row, value);
  };
  // The conversion factor's cell is shared by all rows, so its lock is set again each time a cell
  // is selected or edited.
  CurrencyGrid->OnCellEdit = [this](QObject *, int, int row) { UpdateFactorCell(row); };
  CurrencyGrid->OnSelectedCell = [this](QObject *, int, int row) { UpdateFactorCell(row); };
  CurrencyGrid->OnGetCellAttributes = [this](QObject *, int col, int row, TCellAttributes &attributes, bool) {
    GetCellAttributes(col, row, attributes.Color);
  };
  CurrencyGrid->OnKeyPress = [this](QObject *, QChar &key) {
    // A null character drops the key, so a point or a comma cannot be typed into the symbol.
    if (CurrencyGrid->Col() == colSymbol && (key == u'.' || key == u','))
      key = QChar();
  };

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(ScheduleUnScheduleRadioGroup);
  buttons->addWidget(ScheduleButton);
  buttons->addWidget(UnscheduleButton);
  buttons->addWidget(ErrorsButton);
  buttons->addWidget(ReencumberButton);
  buttons->addStretch();
  buttons->addWidget(HomeCurrencyBtn);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(CurrencyGrid);
  layout->addWidget(
      ui::RedLegend(this, QStringLiteral("The currency in red is the home currency: its factor is 1.")));
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);

  // The grid starts as wide as its columns; what it gains or loses later goes to the description.
  int columnsWidth = 0;
  for (int col = 0; col < CurrencyGrid->ColCount(); ++col)
    columnsWidth += CurrencyGrid->ColWidths(col) + CurrencyGrid->GridLineWidth();
  const int frame = 2 * CurrencyGrid->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  CurrencyGrid->resize(columnsWidth + frame, 200);
  CurrencyGrid->setMinimumWidth(columnsWidth + frame); // every title whole
  // The width of everything but the description: the other columns, the grid lines, the frame and
  // the scroll bar. GridResized subtracts it, so with a description of 192 a grid made 100 pixels
  // wider gets one of 292.
  FOtherWidth = CurrencyGrid->width() - CurrencyGrid->ColWidths(colDescription);
  // Installed after FOtherWidth is set, because the filter leads to GridResized, which reads it.
  CurrencyGrid->installEventFilter(this);
  FRowsRead->SetSelects({{QStringLiteral("CURRENCY_TYPE"), QStringLiteral("select * from CURRENCY_TYPE")}});
}

// Loads the dialog's state afresh. The order matters: FactorsEncumbered and CheckHomeCurrency work
// on the list that LoadCurrencies fills, and NumberRows must run before the grid is redrawn, as
// the callbacks find no currency without row numbers.
void TSysCurrencyDlg::SyncWithDb()
{
  LimitGridColumns(CurrencyGrid, GetSession(), QStringLiteral("CURRENCY_TYPE"),
                   {{colDescription, "DESCRIPTION"},
                    {colSymbol, "SYMBOL"},
                    {colDecimalSeparator, "DECIMAL_SEPARATOR"},
                    {colGroupSeparator, "THOUSAND_SEPARATOR"}});
  FCloseAsked = false;
  FRowsRead->Read(GetSession());
  LoadCurrencies();
  // The factors just loaded become the baseline, which also clears FFactorsChanged.
  FactorsEncumbered();
  CheckHomeCurrency();
  const auto visible = std::count_if(FCurrencies.begin(), FCurrencies.end(),
                                     [](const TCurrencyRecord &c) { return c.Visible == 1; });
  // The title row counts too, so five visible currencies need a limit of 6. The least is 2:
  // without a visible currency one empty row remains, for which IndexOfRow answers -1.
  CurrencyGrid->SetRowLimit(std::max(2, int(visible) + 1));
  NumberRows();
  CurrencyGrid->InvalidateGrid();
}

void TSysCurrencyDlg::LoadCurrencies()
{
  // Lets HomeCurrencyBtnClick notice that the list was replaced while it was saving.
  ++FLoads;
  FCurrencies.clear();
  SetStatement(*Query, currencySelect);
  Query->Execute();
  // Must be made after Execute and before the first Next, since it reads the first row.
  TCurrenciesAuditLine auditLine(*Query);
  for (; !Query->Eof(); Query->Next()) {
    auditLine.Take(*Query);
    TCurrencyRecord c;
    c.Code = Query->FieldAsString(QStringLiteral("CURRENCY_CODE")).left(3);
    c.ConversionFactor = Query->FieldAsFloat(QStringLiteral("CONVERSION_FACTOR"));
    // The value is kept as fetched beside the double, so that bindFactor can write back an
    // unchanged factor with all its digits.
    c.StoredConversionFactor = Query->Field(QStringLiteral("CONVERSION_FACTOR"));
    c.Description = Query->FieldAsString(QStringLiteral("DESCRIPTION"));
    c.Symbol = Query->FieldAsString(QStringLiteral("SYMBOL")).left(5);
    c.DecimalDigits = Query->FieldAsInteger(QStringLiteral("DECIMAL_DIGITS"));
    c.DecimalSeparator = Query->FieldAsString(QStringLiteral("DECIMAL_SEPARATOR")).left(1);
    c.GroupingSize = Query->FieldAsInteger(QStringLiteral("GROUPING_SIZE"));
    c.LeadingZero = Query->FieldAsInteger(QStringLiteral("LEADING_ZERO"));
    c.PositiveFormat = Query->FieldAsInteger(QStringLiteral("POSITIVE_FORMAT"));
    c.NegativeFormat = Query->FieldAsInteger(QStringLiteral("NEGATIVE_FORMAT"));
    c.ThousandSeparator = Query->FieldAsString(QStringLiteral("THOUSAND_SEPARATOR")).left(1);
    c.HomeCurrencyFlag = Query->FieldAsInteger(QStringLiteral("HOME_CURRENCY_FLAG"));
    c.Visible = Query->FieldAsInteger(QStringLiteral("VISIBLE"));
    c.AlternateConversionFactor = Query->FieldAsFloat(QStringLiteral("ALTERNATE_CONVERSION_FACTOR"));
    c.StoredAlternateConversionFactor = Query->Field(QStringLiteral("ALTERNATE_CONVERSION_FACTOR"));
    FCurrencies.push_back(c);
  }
  // Both lists now have the same currencies at the same positions; WriteCurrencies and
  // CurrenciesSaved pair them by index, so no entry may be added, removed or moved in one of them
  // alone.
  FCurrenciesRead = FCurrencies;
  StatusBar->SetSimpleText(auditLine.Line());
}

// Reads the rows again, because the times come from the database's sysdate and are not known here.
// Called within a save, it sees the rows just written on the same session.
QString TSysCurrencyDlg::AuditLineAsWritten()
{
  SetStatement(*Query, currencySelect);
  Query->Execute();
  TCurrenciesAuditLine auditLine(*Query);
  for (; !Query->Eof(); Query->Next())
    auditLine.Take(*Query);
  return auditLine.Line();
}

// Without a home currency the Save button is disabled and the Home Currency button appears; that
// button's handler does the saving itself through SaveCurrencies.
void TSysCurrencyDlg::CheckHomeCurrency()
{
  const bool homeSet = std::any_of(FCurrencies.begin(), FCurrencies.end(),
                                   [](const TCurrencyRecord &c) { return c.HomeCurrencyFlag == 1; });
  if (homeSet)
    return;
  TStringTranslator::ShowDialogMessage(this, CurrencyNotSetMessage, mtError, mbOK, 0);
  HomeCurrencyBtn->setVisible(true);
  ErrorsButton->setVisible(false);
  OKBtn->setEnabled(false);
}

// Gives the visible currencies the grid rows 1, 2, 3 and so on in list order, and the hidden ones
// 0. With AUD visible, BEF hidden and CAD visible, the keys are 1, 0 and 2.
void TSysCurrencyDlg::NumberRows()
{
  int row = 0;
  for (TCurrencyRecord &c : FCurrencies)
    c.RowKey = c.Visible == 1 ? ++row : 0;
}

int TSysCurrencyDlg::IndexOfRow(int row) const
{
  // Hidden currencies have the key 0, so without this check the title row would match the first of
  // them.
  if (row <= 0)
    return -1;
  for (size_t i = 0; i < FCurrencies.size(); ++i)
    if (FCurrencies[i].RowKey == row)
      return int(i);
  return -1;
}

bool TSysCurrencyDlg::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == CurrencyGrid && event->type() == QEvent::Resize)
    GridResized();
  return TQuarnellForm::eventFilter(watched, event);
}

void TSysCurrencyDlg::GridResized()
{
  // The description takes up the whole change in width; the minimum of 1 keeps the width positive
  // when the grid is narrower than its other columns.
  CurrencyGrid->Columns()->Items(colDescription)->SetWidth(std::max(1, CurrencyGrid->width() - FOtherWidth));
}

// The title row and an empty row have no currency and give an invalid variant.
QVariant TSysCurrencyDlg::GetEditData(int col, int row) const
{
  const int index = IndexOfRow(row);
  if (index < 0)
    return {};
  const TCurrencyRecord &c = FCurrencies[size_t(index)];
  switch (col) {
  case colCode:
    return c.Code;
  case colFactor:
    return c.ConversionFactor;
  case colDescription:
    return c.Description;
  case colSymbol:
    return c.Symbol;
  case colDecimals:
    return c.DecimalDigits;
  case colDecimalSeparator:
    return c.DecimalSeparator;
  case colGroupingSize:
    return c.GroupingSize;
  case colLeadingZero:
    return comboIndex(c.LeadingZero, FLeadingZeroCell->GetItems());
  case colPositiveFormat:
    return comboIndex(c.PositiveFormat, positiveFormats);
  case colNegativeFormat:
    return comboIndex(c.NegativeFormat, negativeFormats);
  case colGroupSeparator:
    return c.ThousandSeparator;
  case colAltFactor:
    return c.AlternateConversionFactor;
  default:
    return {};
  }
}

// Puts an edit into FCurrencies only; the database is not touched until a save. Texts are cut to
// the same lengths as in LoadCurrencies, five characters for the symbol and one for a separator,
// so that edited and loaded values compare alike.
void TSysCurrencyDlg::SetEditData(int col, int row, const QVariant &value)
{
  const int index = IndexOfRow(row);
  if (index < 0)
    return;
  TCurrencyRecord &c = FCurrencies[size_t(index)];
  switch (col) {
  case colFactor: {
    c.ConversionFactor = value.toDouble();
    // The flag is worked out anew over all factors, not just set, so an edit that is taken back
    // clears it: with a baseline of 1.25, entering 1.3 sets it and entering 1.25 again clears it,
    // if no other factor differs. Lists of different length count as changed.
    FFactorsChanged = FCurrencies.size() != FEncumberedFactors.size();
    for (size_t i = 0; i < FCurrencies.size() && !FFactorsChanged; ++i)
      FFactorsChanged = FCurrencies[i].ConversionFactor != FEncumberedFactors[i];
    break;
  }
  case colDescription:
    c.Description = value.toString();
    break;
  case colSymbol:
    c.Symbol = value.toString().left(5);
    break;
  case colDecimals:
    c.DecimalDigits = toInt(value);
    break;
  case colDecimalSeparator:
    c.DecimalSeparator = value.toString().left(1);
    break;
  case colGroupingSize:
    c.GroupingSize = toInt(value);
    break;
  case colLeadingZero:
    c.LeadingZero = toInt(value);
    break;
  case colPositiveFormat:
    c.PositiveFormat = toInt(value);
    break;
  case colNegativeFormat:
    c.NegativeFormat = toInt(value);
    break;
  case colGroupSeparator:
    c.ThousandSeparator = value.toString().left(1);
    break;
  case colAltFactor:
    // The alternate factor does not enter FFactorsChanged, so changing it alone brings no question
    // about re-encumbering.
    c.AlternateConversionFactor = value.toDouble();
    break;
  default: // the code is the key and stays
    break;
  }
}

void TSysCurrencyDlg::UpdateFactorCell(int row)
{
  const int index = IndexOfRow(row);
  // Locks the factor only on the home currency's row. Rows without a currency unlock it, so the
  // lock does not linger in the shared cell.
  FFactorCell->SetCanModify(index < 0 || FCurrencies[size_t(index)].HomeCurrencyFlag != 1);
}

// Changes the colour only in the code and factor of the home currency; elsewhere the grid's own
// colour stays.
void TSysCurrencyDlg::GetCellAttributes(int col, int row, QColor &color) const
{
  if (col != colCode && col != colFactor)
    return;
  const int index = IndexOfRow(row);
  if (index >= 0 && FCurrencies[size_t(index)].HomeCurrencyFlag == 1)
    color = QColor(Qt::red);
}

void TSysCurrencyDlg::Warn(TMessageString *message)
{
  TStringTranslator::ShowDialogMessage(this, message, mtWarning, mbOK, 0);
}

TDialogErrorTexts TSysCurrencyDlg::ErrorTexts() const
{
  return {.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
}

// The job gets "-a" for the alternate factor and no argument for the normal one. Schedule and
// Unschedule both ask here, so each acts on the kind of update chosen in the radio group.
QString TSysCurrencyDlg::JobArguments() const
{
  return ScheduleUnScheduleRadioGroup->ItemIndex() == riAlternateConversionFactor ? QStringLiteral("-a")
                                                                                  : QString();
}

// Stops at the first fault, going through the currencies in row order and through the checks in
// the order below, so the user gets one message at a time and lands on the cell concerned.
bool TSysCurrencyDlg::ValidateCurrencies()
{
  // A hidden currency has no row the user could correct, so only the shown ones are checked.
  for (const TCurrencyRecord &c : FCurrencies) {
    if (c.RowKey == 0)
      continue;
    // Stays -1 while the currency passes; otherwise it is the column to go to.
    int col = -1;
    if (c.Symbol.isEmpty()) {
      Warn(CurrencySymbolEmpty);
      col = colSymbol;
    } else if (c.Description.isEmpty()) {
      Warn(CurrencyDescriptionEmpty);
      col = colDescription;
    } else if (c.DecimalSeparator.trimmed().isEmpty()) {
      MessageDlg(separatorBlank, mtWarning, mbOK, 0);
      col = colDecimalSeparator;
    } else if (c.ThousandSeparator.trimmed().isEmpty()) {
      MessageDlg(separatorBlank, mtWarning, mbOK, 0);
      col = colGroupSeparator;
    } else if (c.ConversionFactor == 0) {
      Warn(InvalidConversionFactor);
      col = colFactor;
    } else if (c.AlternateConversionFactor == 0) {
      Warn(InvalidAltConversionFactor);
      col = colAltFactor;
    }
    if (col >= 0) {
      CurrencyGrid->setFocus();
      CurrencyGrid->SetCol(col);
      CurrencyGrid->SetRow(c.RowKey);
      return false;
    }
  }
  return true;
}

// Writes the changed currencies and nothing else, so the others keep their time and writer, on
// which the audit line rests. It neither commits nor catches errors: it must run inside RunSave,
// and CurrenciesSaved follows once that has succeeded.
void TSysCurrencyDlg::WriteCurrencies()
{
  // The statement is set once and bound anew for each currency. It updates by code and inserts
  // when no row has the code.
  SetStatement(
      *Query,
      QStringLiteral(
          "begin update CURRENCY_TYPE set CONVERSION_FACTOR =   :ConversionFactor, DESCRIPTION = "
          ":Description, "
          "SYMBOL = :Symbol,  DECIMAL_DIGITS = :DecimalDigits, DECIMAL_SEPARATOR = :DecimalSeparator, "
          "GROUPING_SIZE = :GroupingSize, LEADING_ZERO = :LeadingZero,  POSITIVE_FORMAT = :PositiveFormat, "
          "NEGATIVE_FORMAT = :NegativeFormat,  THOUSAND_SEPARATOR = :ThousandSeparator, HOME_CURRENCY_FLAG = "
          " "
          ":HomeCurrency, VISIBLE = :Visible, TIMESTAMP = sysdate,  MODIFIED_BY = :ModifiedBy, "
          "ALTERNATE_CONVERSION_FACTOR = :AltConversionFactor  where CURRENCY_CODE = :CurrencyCode;  if "
          "SQL%NOTFOUND then insert into CURRENCY_TYPE  (CURRENCY_CODE, CONVERSION_FACTOR, DESCRIPTION, "
          "SYMBOL, "
          "DECIMAL_DIGITS, DECIMAL_SEPARATOR, GROUPING_SIZE, LEADING_ZERO, POSITIVE_FORMAT,  "
          "NEGATIVE_FORMAT, "
          "THOUSAND_SEPARATOR, HOME_CURRENCY_FLAG, VISIBLE,  TIMESTAMP, MODIFIED_BY, "
          "ALTERNATE_CONVERSION_FACTOR)  values (:CurrencyCode, :ConversionFactor, :Description, :Symbol,  "
          ":DecimalDigits, :DecimalSeparator, :GroupingSize, :LeadingZero,  :PositiveFormat, "
          ":NegativeFormat, "
          ":ThousandSeparator, :HomeCurrency,  :Visible, sysdate, :ModifiedBy, :AltConversionFactor ); end "
          "if; "
          "end; "));
  for (size_t i = 0; i < FCurrencies.size(); ++i) {
    const TCurrencyRecord &c = FCurrencies[i];
    const TCurrencyRecord &read = FCurrenciesRead[i];
    if (sameCurrency(c, read))
      continue;
    Bind(*Query, {{"CurrencyCode", c.Code},
                  {"Description", c.Description},
                  {"Symbol", c.Symbol},
                  {"DecimalDigits", c.DecimalDigits},
                  {"DecimalSeparator", c.DecimalSeparator},
                  {"GroupingSize", c.GroupingSize},
                  {"LeadingZero", c.LeadingZero},
                  {"PositiveFormat", c.PositiveFormat},
                  {"NegativeFormat", c.NegativeFormat},
                  {"ThousandSeparator", c.ThousandSeparator},
                  {"HomeCurrency", c.HomeCurrencyFlag},
                  {"Visible", c.Visible},
                  {"ModifiedBy", Context().UserId}});
    // The factors are bound apart from the other values, as they may go back in the form in which
    // they were fetched.
    bindFactor(*Query, QStringLiteral("ConversionFactor"), c.ConversionFactor, read.ConversionFactor,
               read.StoredConversionFactor);
    bindFactor(*Query, QStringLiteral("AltConversionFactor"), c.AlternateConversionFactor,
               read.AlternateConversionFactor, read.StoredAlternateConversionFactor);
    ExecuteQuery();
  }
}

// Makes the saved state the new basis for comparison. Each kept factor must match its double: had
// 1.25 been saved as 1.3 and the fetched 1.25 been kept, a later save of the description alone
// would find the factor unchanged and write 1.25 back.
void TSysCurrencyDlg::CurrenciesSaved()
{
  for (size_t i = 0; i < FCurrencies.size(); ++i) {
    TCurrencyRecord &c = FCurrencies[i];
    const TCurrencyRecord &read = FCurrenciesRead[i];
    c.StoredConversionFactor = c.ConversionFactor == read.ConversionFactor ? read.StoredConversionFactor
                                                                           : QVariant(c.ConversionFactor);
    c.StoredAlternateConversionFactor = c.AlternateConversionFactor == read.AlternateConversionFactor
                                            ? read.StoredAlternateConversionFactor
                                            : QVariant(c.AlternateConversionFactor);
  }
  // Copied last, because the loop still needs the old factors to see which ones changed.
  FCurrenciesRead = FCurrencies;
}

// The procedure takes no arguments and can work only with what the database holds, so changed
// factors must be written before this is called.
void TSysCurrencyDlg::Reencumber()
{
  SetStatement(*Query, QStringLiteral("begin dbadmin.acq_currency_update; end; "));
  ExecuteQuery();
}

void TSysCurrencyDlg::ReloadHomeCurrency()
{
  MainDM->LoadHomeCurrency();
}

// ReloadHomeCurrency runs inside the save, so after a failure MainDM may hold a home currency that
// was never stored; this reads it again.
void TSysCurrencyDlg::RestoreHomeCurrency()
{
  // A lost connection is not made again for this: the next log-on loads the home currency.
  if (!GetSession()->Connected())
    return;
  try {
    ReloadHomeCurrency();
  } catch (const std::exception &) {
    // The save's failure has been told; the controller keeps what it holds until the next load.
  }
}

// Answers true only when everything was stored. False can mean a failed check, with nothing
// written, or a failed save.
bool TSysCurrencyDlg::SaveCurrencies()
{
  // Closes the cell editor before the records are checked and compared.
  CurrencyGrid->HideEditor();
  if (!ValidateCurrencies())
    return false;
  // Asked before anything is written, so that no write waits on the user.
  const bool reencumber =
      FFactorsChanged && ScheduleUnScheduleRadioGroup->ItemIndex() == riConversionFactor &&
      TStringTranslator::ShowDialogMessage(this, EncumberWarning, mtWarning, mbYesNo, 0) == mrYes;
  QString auditLine;
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] {
          WriteCurrencies();
          if (reencumber)
            Reencumber();
          // Follows the writes so that MainDM reads the new home currency.
          ReloadHomeCurrency();
          auditLine = AuditLineAsWritten();
        });
      },
      ErrorTexts(), true);
  if (!saved) {
    RestoreHomeCurrency();
    return false;
  }
  // The line was read inside the save but is shown only now, so a failed save leaves the old one
  // standing.
  StatusBar->SetSimpleText(auditLine);
  CurrenciesSaved();
  if (reencumber) {
    // Clears FFactorsChanged, so that FormClose does not ask about accounts that were just
    // re-encumbered.
    FactorsEncumbered();
    SetModalResult(mrOk);
  }
  return true;
}

void TSysCurrencyDlg::OKBtnClick()
{
  SaveCurrencies();
}

// Makes the currency of the current row the home currency after a confirmation and saves at once.
// The save checks every visible currency, so an empty symbol in another row also stops it, and the
// choice is then taken back.
void TSysCurrencyDlg::HomeCurrencyBtnClick()
{
  const int index = IndexOfRow(CurrencyGrid->Row());
  if (index < 0)
    return;
  TCurrencyRecord &c = FCurrencies[size_t(index)];
  const QString question = TStringTranslator::TranslateFormMessage(this, CurrencySetBeginMessage) +
                           QStringLiteral(" ") + c.Code + QStringLiteral(" - ( ") + c.Description +
                           QStringLiteral(" ).  ") +
                           TStringTranslator::TranslateFormMessage(this, CurrencySetEndMessage);
  MessageBeep(0);
  if (MessageDlg(question, mtWarning, mbYesNo, 0) != mrYes)
    return;
  // A copy, not a reference, since the record itself is changed below.
  const TCurrencyRecord before = c;
  const int loads = FLoads;
  c.HomeCurrencyFlag = 1;
  // The home currency is the one the others are converted to, so its factor is 1; UpdateFactorCell
  // keeps it from being edited afterwards.
  c.ConversionFactor = 1;
  if (SaveCurrencies()) {
    SetModalResult(mrOk);
    return;
  }
  // Loaded anew (another workstation changed the currencies): they are shown as stored.
  if (FLoads != loads)
    return;
  // Nothing was stored: the currency is no home currency yet and can be chosen again.
  FCurrencies[size_t(index)].HomeCurrencyFlag = before.HomeCurrencyFlag;
  FCurrencies[size_t(index)].ConversionFactor = before.ConversionFactor;
  CurrencyGrid->InvalidateGrid();
}

// Saves and re-encumbers in one step. Unlike SaveCurrencies it re-encumbers whether or not a
// factor changed, and whichever factor the radio group shows.
void TSysCurrencyDlg::ReencumberButtonClick()
{
  CurrencyGrid->HideEditor();
  if (TStringTranslator::ShowDialogMessage(this, ReencumberMessage, mtConfirmation, mbYesNo, 0) != mrYes)
    return;
  if (!ValidateCurrencies())
    return;
  QString auditLine;
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] {
          WriteCurrencies();
          Reencumber();
          ReloadHomeCurrency();
          auditLine = AuditLineAsWritten();
        });
      },
      ErrorTexts(), true);
  if (!saved) {
    RestoreHomeCurrency();
    return;
  }
  StatusBar->SetSimpleText(auditLine);
  CurrenciesSaved();
  // The written factors become the baseline and the flag is cleared before the dialog closes, so
  // FormClose lets it go without a question.
  FactorsEncumbered();
  SetModalResult(mrOk);
}

void TSysCurrencyDlg::ScheduleButtonClick()
{
  Service<IJobSchedule>().ScheduleJob(rateUpdateCommand, JobArguments());
}

void TSysCurrencyDlg::UnscheduleButtonClick()
{
  if (MessageDlg(QStringLiteral("Are you sure you want to delete previously scheduled currency updates?"),
                 mtConfirmation, mbYesNo, 0) != mrYes)
    return;
  // Taken before the save starts, so the job removed is the kind that was chosen when the user
  // confirmed.
  const QString arguments = JobArguments();
  RunSave(
      [&](TSaveScope &) {
        Service<IJobSchedule>().UnscheduleCurrencyRateJob(GetSession(), rateUpdateCommand, arguments);
      },
      ErrorTexts(), true);
}

void TSysCurrencyDlg::ErrorsButtonClick()
{
  MainWindowServices->ShowDialog(FormClassOf<TCurrencyErrorsDlg>());
}

// Holds the dialog open while changed factors await a re-encumbering. Answering No keeps it open
// and sets FCloseAsked, so the next attempt to close passes without a question; SyncWithDb clears
// that mark.
void TSysCurrencyDlg::FormClose(TCloseAction &action)
{
  if (FCloseAsked || !FFactorsChanged)
    return;
  CurrencyGrid->HideEditor();
  if (MessageDlg(QStringLiteral("Accounts have not been re-encumbered since changing conversion factors. "
                                "Re-encumber now?"),
                 mtWarning, mbYesNo, 0) != mrYes) {
    FCloseAsked = true;
    action = caNone;
    return;
  }
  if (!RunSave([&](TSaveScope &) { Reencumber(); }, ErrorTexts(), true)) {
    // When re-encumbering fails, the dialog stays open with FFactorsChanged still set, so the next
    // attempt to close asks again.
    action = caNone;
    return;
  }
  FactorsEncumbered();
}

// Takes the present factors as the ones the accounts are encumbered with, one per currency in list
// order, since SetEditData compares them by position.
void TSysCurrencyDlg::FactorsEncumbered()
{
  FEncumberedFactors.clear();
  for (const TCurrencyRecord &c : FCurrencies)
    FEncumberedFactors.push_back(c.ConversionFactor);
  FFactorsChanged = false;
}
