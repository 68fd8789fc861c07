// Every number edit a dialog binds to a field of its record or of its parameters (TBinder, the
// parameter bindings) names the column its value is stored in (StoredIn) and takes no more digits,
// before the point or after it, than that column keeps: what a person can type is stored as typed,
// never rounded by the database nor refused by it at the save. The edits are found in every dialog
// the trees open, on each of its pages: a line edit is a number edit when it is the numeric or the
// currency edit, takes whole numbers only, or is bound to a field of a number type. A currency edit
// takes the decimals of its currency; its binding (BindAmount) takes an amount of more decimals than
// the column keeps as a refusal, so the binding's digits are compared.
// Left out, and why:
// - the number columns of lists and trees: the unchanged-save sweep types past each of them;
// - spin boxes and combo boxes: their range and items bound what they hold;
// - edits a dialog reads in its own code without a binder (the matrices' own bindings): no block
//   knows their columns;
// - the dialogs opened from another dialog's buttons (apply-to and record dialogs): their openers'
//   sweeps reach them;
// - Acquisitions Basic Options' PO price threshold: it is kept as the decimal text of the amount,
//   every decimal the currency shows (see leftOut()).
#include "components/DruxCurrencyEdit.h"
#include "components/DruxNumericEdit.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/NumberScale.h"
#include "platform/ui/Binder.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumberKeys.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace {

using testsupport::Scripted;

// The number edits bound otherwise than to a number column, by their names.
const std::set<QString> &leftOut()
{
  static const std::set<QString> names = {
      // The threshold is a text parameter (SYSTEM_STRING) holding the amount as written.
      QStringLiteral("TotalPOPriceThresholdDruxCurrencyEdit"),
  };
  return names;
}

// The digits a person can type into the edit before the point and after it, or that its binding
// lets through; nothing for an edit that bounds neither.
struct TTypedDigits {
  int Whole = 0;
  int Decimals = 0;
};

std::optional<TTypedDigits> digitsTyped(const QLineEdit *edit, const TStoredIn &stored)
{
  if (qobject_cast<const TDruxCurrencyEdit *>(edit)) {
    // As shown (in the currency): the binding takes Shift decimals of Digits in all.
    if (stored.Digits <= 0)
      return std::nullopt;
    return TTypedDigits{stored.Digits - stored.Shift, stored.Shift};
  }
  if (const auto *number = qobject_cast<const TDruxNumericEdit *>(edit)) {
    int whole = number->Precision();
    if (number->MaxValue() > 0)
      whole = std::min(whole, int(QString::number(qint64(std::floor(number->MaxValue()))).size()));
    return TTypedDigits{whole, number->DecimalDigits()};
  }
  if (const TTextLimit *limit = TextLimitOf(edit); limit && limit->Width())
    return TTypedDigits{limit->Width()->Length, 0};
  return std::nullopt;
}

bool isNumberEdit(const QLineEdit *edit)
{
  return qobject_cast<const TDruxNumericEdit *>(edit) || qobject_cast<const TDruxCurrencyEdit *>(edit) ||
         ui::RefusesFractions(edit) || TBinder::IsBoundToNumber(edit);
}

// The faults of the form's bound number edits, each naming its edit.
void collectBoundNumbers(const QWidget &form, std::set<QString> &faults)
{
  for (const QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    const QString name = edit->objectName();
    const std::optional<TStoredIn> stored = StoredInOf(edit);
    if (!(TBinder::IsBound(edit) || stored) || !isNumberEdit(edit) || leftOut().count(name))
      continue;
    if (!stored) {
      faults.insert(name + QStringLiteral(": bound without naming the column it is stored in"));
      continue;
    }
    const std::optional<TTypedDigits> typed = digitsTyped(edit, *stored);
    if (!typed) {
      faults.insert(name + QStringLiteral(": takes any number of digits"));
      continue;
    }
    const QStringList column = stored->Column.split(QLatin1Char('.'));
    const std::optional<TNumberColumnDigits> kept =
        column.size() == 2 ? ColumnDigits(MainDM->MainSession, column[0], column[1]) : std::nullopt;
    if (!kept) {
      faults.insert(name + QStringLiteral(": ") + stored->Column + QStringLiteral(" is no number column"));
      continue;
    }
    if (const int whole = WholeDigitsKept(*kept); whole >= 0 && typed->Whole + stored->Shift > whole)
      faults.insert(QStringLiteral("%1: takes %2 digits before the point, %3 keeps %4")
                        .arg(name)
                        .arg(typed->Whole)
                        .arg(stored->Column)
                        .arg(whole - stored->Shift));
    if (kept->Scale >= 0 && std::max(0, typed->Decimals - stored->Shift) > kept->Scale)
      faults.insert(QStringLiteral("%1: takes %2 decimals, %3 keeps %4")
                        .arg(name)
                        .arg(typed->Decimals)
                        .arg(stored->Column)
                        .arg(kept->Scale + stored->Shift));
  }
}

class BoundNumbersTest : public TEveryDialogTest,
                         public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {};

TEST_P(BoundNumbersTest, EveryBoundNumberEditTakesNoMoreDigitsThanItsColumnKeeps)
{
  for (const std::string &node : GetParam().second) {
    const QString key = QString::fromStdString(node);
    SCOPED_TRACE(node);
    const QString id = nodeIdOnSomeVariant(key);
    if (id.isEmpty())
      continue; // neither the demo database nor a variant of it shows the node
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    std::set<QString> faults;
    const bool opened = openNode(key, id, [&](TForm &form) {
      // A page binds its controls when it is first shown.
      for (QTabWidget *tabs : form.findChildren<QTabWidget *>())
        for (int page = 0; page < tabs->count(); ++page)
          if (tabs->isTabEnabled(page))
            tabs->setCurrentIndex(page);
      collectBoundNumbers(form, faults);
      if (form.isVisible())
        form.Close();
    });
    EXPECT_TRUE(opened) << "the node opened no dialog";
    for (const QString &fault : faults)
      ADD_FAILURE() << fault.toStdString();
    Scripted().EndTest();
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, BoundNumbersTest, testing::ValuesIn(testsupport::BuiltDialogKeysByTree()),
                         [](const auto &info) { return info.param.first; });

// The sweep finds the edits the dialogs bind: those of a record, of parameters and of a page
// bound as a group.
class BoundNumbersFoundTest : public TEveryDialogTest {};

TEST_F(BoundNumbersFoundTest, TheSweepFindsTheBoundEditsOfEachKind)
{
  const struct {
    QString key;
    std::vector<const char *> edits;
  } cases[] = {
      {NodeKey::CircPatronTypeRecord, {"HoldLimitEdit", "UpdatePatronTypeAgeEdit", "MaxOverdueFineEdit"}},
      {NodeKey::AcqBasicOptions, {"ThresholdPercentEdit", "RetainPeriodDruxNumericEdit"}},
      {NodeKey::CircReceiptSlipSetup, {"CheckoutShowCharactersEdit"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    const QString id = nodeIdOnSomeVariant(c.key);
    ASSERT_FALSE(id.isEmpty());
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    EXPECT_TRUE(openNode(c.key, id, [&](TForm &form) {
      for (const char *name : c.edits) {
        const auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_TRUE(StoredInOf(edit)) << name;
        EXPECT_TRUE(isNumberEdit(edit)) << name;
      }
      if (form.isVisible())
        form.Close();
    }));
    Scripted().EndTest();
  }
}

} // namespace
