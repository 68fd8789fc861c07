// Every number edit a dialog binds to a field of its record or of its parameters (TBinder) takes no
// more digits, before the point or after it, than the column the field is stored in keeps: what a
// person can type is stored as typed, never rounded by the database nor refused by it at the save.
// Left out: the currency edits, whose amounts BindAmount takes into whole hundredths and checks
// against their column's precision when taken (EAmountTooLarge, told with the dialog's message).
#include "components/DruxNumericEdit.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/NumberScale.h"
#include "platform/ui/TextLimit.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using testsupport::Scripted;

// A number edit bound to a field, and the column the field is stored in ("TABLE.COLUMN"), as shown
// times 10^Shift (a percent kept in hundredths of a percent).
struct TBoundNumber {
  const char *Control;
  const char *Column;
  int Shift = 0;
};

// By the node key that opens the dialog.
const std::vector<std::pair<QString, std::vector<TBoundNumber>>> &boundNumbers()
{
  static const std::vector<std::pair<QString, std::vector<TBoundNumber>>> numbers = {
      {NodeKey::GlobalLocationNames,
       {{"DefaultLoanPeriodEdit", "LOCATION_VALUES.DEFAULT_LOAN_PERIOD"},
        {"DefaultItemCopyEdit", "LOCATION_VALUES.DEFAULT_COPY_NUMBER"},
        {"ReservePullPeriodDaysEdit", "LOCATION_VALUES.RESERVE_PULL_PERIOD_DAYS"}}},
      {NodeKey::CircPatronTypeRecord,
       {{"HoldLimitEdit", "PATRON_TYPE.HOLD_LIMIT"},
        {"HoldPeriodEdit", "PATRON_TYPE.HOLD_LIMIT_PERIOD"},
        {"RecallLimitEdit", "PATRON_TYPE.RECALL_LIMIT"},
        {"RecallPeriodEdit", "PATRON_TYPE.RECALL_LIMIT_PERIOD"},
        {"LoanLimitEdit", "PATRON_TYPE.LOAN_LIMIT"},
        {"LoanPeriodEdit", "PATRON_TYPE.LOAN_LIMIT_PERIOD"},
        {"PageLimitEdit", "PATRON_TYPE.PAGE_LIMIT"},
        {"PagePeriodEdit", "PATRON_TYPE.PAGE_LIMIT_PERIOD"},
        {"SameBibIDRequestsEdit", "PATRON_TYPE.SAME_BIB_LIMIT"},
        {"ItemBookingLimitEdit", "PATRON_TYPE.ITEM_BOOKING_LIMIT"},
        {"MaxHRLPLimitEdit", "PATRON_TYPE.CIRC_REQUEST_LIMIT"},
        {"DisputeThresholdEdit", "PATRON_TYPE.DISPUTE_LIMIT"},
        {"LostThresholdEdit", "PATRON_TYPE.LOST_LIMIT"},
        {"PatronExpirationAlertEdit", "PATRON_TYPE.EXPIRATION_ALERT_THRESHOLD"},
        {"UpdatePatronTypeAgeEdit", "PATRON_TYPE_UPDATE_AGE.UPDATE_AGE"},
        {"MaxStackRequestsEdit", "PATRON_TYPE.MAX_ASR_REQUESTS"},
        {"MaxReservationsEdit", "PATRON_TYPE.MAX_ASR_RESERVATIONS"}}},
      {NodeKey::CircReceiptSlipSetup,
       {{"CheckoutShowCharactersEdit", "CIRC_PRINTOUT_CONFIG.NO_OF_BARCODE_CHARS_TO_SHOW"},
        {"CheckinShowCharactersEdit", "CIRC_PRINTOUT_CONFIG.NO_OF_BARCODE_CHARS_TO_SHOW"},
        {"FineShowCharactersEdit", "CIRC_PRINTOUT_CONFIG.NO_OF_BARCODE_CHARS_TO_SHOW"},
        {"BilledMatShowCharactersEdit", "CIRC_PRINTOUT_CONFIG.NO_OF_BARCODE_CHARS_TO_SHOW"},
        {"ReqSlipShowCharactersEdit", "CIRC_PRINTOUT_CONFIG.NO_OF_BARCODE_CHARS_TO_SHOW"},
        {"ReqInTranShowCharactersEdit", "CIRC_PRINTOUT_CONFIG.NO_OF_BARCODE_CHARS_TO_SHOW"}}},
      {NodeKey::CatPatronCatalogingOptions,
       {{"PatronPasswordLengthEdit", "SYSTEM_NUMERIC.VALUE"},
        {"MaximumPassWordLengthEdit", "SYSTEM_NUMERIC.VALUE"},
        {"MinimumPINLengthEdit", "SYSTEM_NUMERIC.VALUE"},
        {"MaximumPINLengthEdit", "SYSTEM_NUMERIC.VALUE"}}},
      {NodeKey::OPACOPACBasicOptions,
       {{"HoldingsKeywordSearchMaxHitsEdit", "SYSTEM_NUMERIC.VALUE"},
        {"PatronKeywordSearchMaxHitsEdit", "SYSTEM_NUMERIC.VALUE"},
        {"LOTElementCountEdit", "SYSTEM_NUMERIC.VALUE"},
        {"MaxResultSetEdit", "SYSTEM_NUMERIC.VALUE"},
        {"MaxResultSetSortSizeEdit", "SYSTEM_NUMERIC.VALUE"}}},
      {NodeKey::CatCatalogingBasicOptions, {{"PriceThresholdEdit", "SYSTEM_NUMERIC.VALUE"}}},
      {NodeKey::AcqBasicOptions,
       {{"TotalPOQuantityThresholdDruxNumericEdit", "SYSTEM_NUMERIC.VALUE"},
        {"RetainPeriodDruxNumericEdit", "SYSTEM_NUMERIC.VALUE"},
        {"ThresholdPercentEdit", "SYSTEM_NUMERIC.VALUE", 2}}},
  };
  return numbers;
}

// The digits a person can type into the edit before the point and after it; nothing for an edit
// that does not bound them.
struct TTypedDigits {
  int Whole = 0;
  int Decimals = 0;
};

std::optional<TTypedDigits> digitsTyped(const QWidget *control)
{
  if (const auto *number = qobject_cast<const TDruxNumericEdit *>(control)) {
    int whole = number->Precision();
    if (number->MaxValue() > 0)
      whole = std::min(whole, int(QString::number(qint64(std::floor(number->MaxValue()))).size()));
    return TTypedDigits{whole, number->DecimalDigits()};
  }
  if (const TTextLimit *limit = TextLimitOf(control); limit && limit->Width())
    return TTypedDigits{limit->Width()->Length, 0};
  return std::nullopt;
}

class BoundNumbersTest : public TEveryDialogTest {};

TEST_F(BoundNumbersTest, EveryBoundNumberEditTakesNoMoreDigitsThanItsColumnKeeps)
{
  for (const auto &[key, edits] : boundNumbers()) {
    SCOPED_TRACE(key.toStdString());
    const QString id = nodeIdOnSomeVariant(key);
    ASSERT_FALSE(id.isEmpty()) << "no node opens the dialog";
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    const bool opened = openNode(key, id, [&](TForm &form) {
      for (const TBoundNumber &edit : edits) {
        SCOPED_TRACE(edit.Control);
        const auto *control = form.findChild<QWidget *>(QString::fromLatin1(edit.Control));
        ASSERT_NE(control, nullptr);
        const std::optional<TTypedDigits> typed = digitsTyped(control);
        ASSERT_TRUE(typed) << "the edit bounds no digits";
        const QStringList column = QString::fromLatin1(edit.Column).split(QLatin1Char('.'));
        const std::optional<TNumberColumnDigits> kept =
            ColumnDigits(MainDM->MainSession, column[0], column[1]);
        ASSERT_TRUE(kept) << edit.Column << " is no number column";
        if (const int whole = WholeDigitsKept(*kept); whole >= 0)
          EXPECT_LE(typed->Whole + edit.Shift, whole) << edit.Column;
        if (kept->Scale >= 0)
          EXPECT_LE(std::max(0, typed->Decimals - edit.Shift), kept->Scale) << edit.Column;
      }
      if (form.isVisible())
        form.Close();
    });
    EXPECT_TRUE(opened);
    Scripted().EndTest();
  }
}

} // namespace
