// Every number edit of a dialog names the column its value is stored in (StoredIn), whether a
// binder binds it (TBinder, the parameter bindings) or the dialog shows and reads it in its own code
// (the matrices), and takes no more digits, before the point or after it, than that column keeps:
// what a person can type is stored as typed, never rounded by the database nor refused by it at the
// save. The edits are found in every dialog the trees open, on each of its pages: a line edit is a
// number edit when it is the numeric or the currency edit, takes whole numbers only, takes digits
// only (its validator refuses a letter), or is bound to a field of a number type. A currency edit
// takes the decimals of its currency; where its amount is kept in whole hundredths, the amount's
// binding (BindAmount, Amount::Taken) takes one of more decimals than the column keeps as a
// refusal, so the binding's digits are compared. A column of any precision and scale bounds nothing.
// Left out, and why:
// - the number columns of lists and trees: the unchanged-save sweep types past each of them;
// - spin boxes and combo boxes: their range and items bound what they hold;
// - the dialogs opened from another dialog's buttons (apply-to and record dialogs): their openers'
//   sweeps reach them;
// - the number edits stored in no number column of their own, each with its reason in leftOut(),
//   which the sweep prints where it meets one.
#include "components/DruxCurrencyEdit.h"
#include "components/DruxNumericEdit.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/NumberScale.h"
#include "platform/ui/Binder.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumberKeys.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

using testsupport::Scripted;

// The number edits stored otherwise than in a number column of their own, by their names, each with
// the reason.
const std::map<QString, const char *> &leftOut()
{
  static const std::map<QString, const char *> names = {
      {QStringLiteral("TotalPOPriceThresholdDruxCurrencyEdit"),
       "a text parameter (SYSTEM_STRING) holding the amount as written, every decimal the currency shows"},
      {QStringLiteral("MainLocationCode"),
       "a part of the location's id (LOCATION.LOCATION_ID), which the dialog makes of the main and the "
       "sublocation code, each edit taking fewer digits than the id keeps"},
      {QStringLiteral("SubLocationCode"), "the other part of the location's id, as the main location code"},
      {QStringLiteral("LastDigitsEdit"),
       "the last two digits of the status code (ITEM_STATUS.STATUS_CODE), whose first digits the dialog "
       "sets itself"},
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

// Whether the edit's validator refuses a letter: it takes digits only.
bool takesDigitsOnly(const QLineEdit *edit)
{
  const QValidator *validator = edit->validator();
  if (const auto *limit = qobject_cast<const TTextLimit *>(validator))
    validator = limit->Inner();
  if (!validator)
    return false;
  QString letter = QStringLiteral("a");
  int position = 1;
  return validator->validate(letter, position) == QValidator::Invalid;
}

bool isNumberEdit(const QLineEdit *edit)
{
  // A date edit takes digits and separators: a date, not a number.
  if (qobject_cast<const ui::TDateEdit *>(edit))
    return false;
  return qobject_cast<const TDruxNumericEdit *>(edit) || qobject_cast<const TDruxCurrencyEdit *>(edit) ||
         ui::RefusesFractions(edit) || TBinder::IsBoundToNumber(edit) || takesDigitsOnly(edit);
}

// The line edit of a spin box or of an editable combo box, which bound what it holds themselves.
bool partOfAnotherControl(const QLineEdit *edit)
{
  return qobject_cast<const QComboBox *>(edit->parentWidget()) ||
         qobject_cast<const QAbstractSpinBox *>(edit->parentWidget());
}

// The faults of the form's number edits, each naming its edit; an edit left out is printed with
// its reason.
void collectNumberEdits(const QWidget &form, std::set<QString> &faults)
{
  for (const QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    const QString name = edit->objectName();
    if (!isNumberEdit(edit) || partOfAnotherControl(edit) || edit->isReadOnly())
      continue;
    if (const auto left = leftOut().find(name); left != leftOut().end()) {
      std::printf("left out: %s: %s\n", qPrintable(name), left->second);
      continue;
    }
    const std::optional<TStoredIn> stored = StoredInOf(edit);
    if (!stored) {
      faults.insert(name + (TBinder::IsBound(edit) ? QStringLiteral(": bound without naming the column it is stored in")
                                                   : QStringLiteral(": takes a number without naming the column "
                                                                    "it is stored in")));
      continue;
    }
    const QStringList column = stored->Column.split(QLatin1Char('.'));
    const std::optional<TNumberColumnDigits> kept =
        column.size() == 2 ? ColumnDigits(MainDM->MainSession, column[0], column[1]) : std::nullopt;
    if (!kept) {
      faults.insert(name + QStringLiteral(": ") + stored->Column + QStringLiteral(" is no number column"));
      continue;
    }
    if (WholeDigitsKept(*kept) < 0 && kept->Scale < 0)
      continue; // the column keeps any number
    const std::optional<TTypedDigits> typed = digitsTyped(edit, *stored);
    if (!typed) {
      faults.insert(name + QStringLiteral(": takes any number of digits"));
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

TEST_P(BoundNumbersTest, EveryNumberEditNamesItsColumnAndTakesNoMoreDigitsThanItKeeps)
{
  for (const std::string &node : GetParam().second) {
    const QString key = QString::fromStdString(node);
    SCOPED_TRACE(node);
    const QString id = nodeIdOnSomeVariant(key);
    if (id.isEmpty()) {
      ADD_FAILURE() << "neither the demo database nor a variant of it shows the node";
      continue;
    }
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    std::set<QString> faults;
    const bool opened = openNode(key, id, [&](TForm &form) {
      // A page binds its controls when it is first shown.
      for (QTabWidget *tabs : form.findChildren<QTabWidget *>())
        for (int page = 0; page < tabs->count(); ++page)
          if (tabs->isTabEnabled(page))
            tabs->setCurrentIndex(page);
      collectNumberEdits(form, faults);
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

// The sweep finds the number edits of each kind: bound to a record, to parameters, as a page bound
// as a group, and those the matrices show and read themselves (amounts, whole numbers, percents).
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
      {NodeKey::CircLocationPatronItemRecord,
       {"NonRecalledOverdueFineEdit", "HoldAssessPlaceEdit", "RenewalLimitEdit", "RenewalLetterDaysPaperEdit",
        "RequestItemRatioEdit"}},
      {NodeKey::CircLocationPatronRecord, {"ProcessingFeeEdit", "ExpirationPeriodEdit"}},
      {NodeKey::CircLocationItemRecord, {"DefaultItemPriceEdit", "BindingCostEdit", "SurchargeEdit", "PrepPeriodEdit"}},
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
