/*
 * Shows the rows of EXCHANGE_RATE_ERROR in a grid that holds no data itself. SyncWithDb reads the
 * table into FErrors, sizes the grid to it and has it repainted; the grid then asks GetEditData
 * for each cell through OnGetEditData. Until SyncWithDb runs, FErrors is empty and the cells are
 * blank. Error codes stay numbers in the records and get their words from errorTexts.
 */
#include "global/CurrencyUpdateErrors.h"

#include "components/ColumnGrid.h"
#include "components/GridCells.h"
#include "core/QueryHelpers.h"
#include "foundation/StrWiz.h"
#include "platform/oracle/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

enum TErrorColumn { colCurrency = 0, colAttemptDate = 1, colError = 2, colInformation = 3 };

constexpr int helpContext = 1752;

// The position in this list is the error code, 0 to 7, both for the grid's combo cell and for
// ErrorText. Inserting or reordering entries would change the meaning of the codes already stored.
const QStringList errorTexts{"Unknown error",          "Initialization error",
                             "Upload error",           "Download error",
                             "Rate not supported",     "Currency rate not numeric",
                             "Currency code not used", "Conversion factor cannot be 0"};

void addColumn(TSelvarGrid *grid, const QString &caption, int width, TSelvarCell *cell)
{
  TSelvarColumn *column = grid->Columns()->Add();
  column->SetCaption(caption);
  column->SetWidth(width);
  column->SetDefaultCell(cell);
}

} // namespace

TCurrencyErrorsDlg::TCurrencyErrorsDlg(QWidget *owner)
    : TQuarnellForm(owner), CurrencyErrorsGrid(ui::Named(new TSelvarGrid(this), "CurrencyErrorsGrid")),
      HelpBtn(ui::Named(new TButton(QStringLiteral("Help"), this), "HelpBtn")),
      OkBtn(ui::Button(this, "OkBtn", QStringLiteral("Ok"), ui::TButtonKind::Ok))
{
  SetName(QStringLiteral("CurrencyErrorsDlg"));
  SetCaption(QStringLiteral("Currency Update Errors"));
  SetHelpContext(helpContext);
  HelpBtn->SetOnClick([] { ui::ShowHelpContextPopup(helpContext); });

  // This one cell serves the three text columns, so a change to it shows in all of them.
  auto *text = new TMaskCell(this);
  text->SetDataType(edString);
  text->SetCanModify(false);
  auto *error = new TComboCell(this);
  error->SetDataType(edInteger);
  error->SetItems(errorTexts);
  error->SetCanModify(false);
  CurrencyErrorsGrid->Columns()->BeginUpdate();
  CurrencyErrorsGrid->Columns()->Clear();
  addColumn(CurrencyErrorsGrid, QStringLiteral("Currency Code"), 80, text);
  addColumn(CurrencyErrorsGrid, QStringLiteral("Attempt Date"), 120, text);
  addColumn(CurrencyErrorsGrid, QStringLiteral("Error"), 158, error);
  // The width gives up the room of a vertical scroll bar: with a bar of 17 pixels the column gets
  // 275 - 17 = 258.
  addColumn(CurrencyErrorsGrid, QStringLiteral("Additional Information"),
            275 - style()->pixelMetric(QStyle::PM_ScrollBarExtent), text);
  CurrencyErrorsGrid->Columns()->EndUpdate();
  CurrencyErrorsGrid->SetFixedRows(1);
  CurrencyErrorsGrid->SetFixedCols(0);
  CurrencyErrorsGrid->SetOptions((CurrencyErrorsGrid->Options() | goRowSelect) & ~TGridOptions(goEditing));
  CurrencyErrorsGrid->SetRowLimit(2);
  CurrencyErrorsGrid->OnGetEditData = [this](QObject *, int col, int row, QVariant &data) {
    data = GetEditData(col, row);
  };

  auto *buttons = ui::ButtonRow({HelpBtn, OkBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(CurrencyErrorsGrid);
  layout->addLayout(buttons);
  resize(680, 300);
}

QString TCurrencyErrorsDlg::ErrorText(int code)
{
  // Codes outside the list, such as -1 or 8, give an empty text instead of an invalid access.
  return code >= 0 && code < errorTexts.size() ? errorTexts.at(code) : QString();
}

void TCurrencyErrorsDlg::SyncWithDb()
{
  LoadErrors();
  // One row is added for the header, and at least one row stays below it: 0 or 1 errors give 2
  // rows, 5 errors give 6.
  CurrencyErrorsGrid->SetRowLimit(std::max(2, int(FErrors.size()) + 1));
  // The grid pulls its cells on demand, so it must be told to ask again even when the number of
  // rows stays the same.
  CurrencyErrorsGrid->InvalidateGrid();
}

void TCurrencyErrorsDlg::LoadErrors()
{
  // Without this a second SyncWithDb would append the same errors again.
  FErrors.clear();
  SetStatement(*Query, QStringLiteral(" select * from EXCHANGE_RATE_ERROR order by ATTEMPT_DATE"));
  Query->Execute();
  for (; !Query->Eof(); Query->Next()) {
    const QDateTime attempt = Query->FieldAsDate(QStringLiteral("ATTEMPT_DATE"));
    FErrors.push_back({Query->FieldAsString(QStringLiteral("CURRENCY_CODE")).left(3),
                       attempt.isValid()
                           ? TStringWizard::FormatDateTimeText(QStringLiteral("ddddd tt"), attempt)
                           : QString(),
                       Query->FieldAsInteger(QStringLiteral("CODE")),
                       Query->FieldAsString(QStringLiteral("ADDITIONAL_INFORMATION"))});
  }
}

QVariant TCurrencyErrorsDlg::GetEditData(int col, int row) const
{
  // Row 0 is the header, so row 1 shows FErrors[0]. The header gives -1, and the spare row of an
  // empty list gives 0 with a size of 0; both get an empty value.
  const int index = row - 1;
  if (index < 0 || index >= int(FErrors.size()))
    return {};
  const TCurrencyErrorRecord &e = FErrors[size_t(index)];
  switch (col) {
  case colCurrency:
    return e.CurrencyCode;
  case colAttemptDate:
    return e.AttemptDate;
  case colError:
    return e.Code;
  case colInformation:
    return e.AdditionalInformation;
  default:
    return {};
  }
}
