/*
 * Drives the binding options dialog and its model against a test database and compares the two
 * stored parameters with what the dialog showed or was given. Checks inside the function passed to
 * open look at the widgets, and those after it read the rows back with the query in options. One
 * parameter is a toggle behind the check box; the other is a money limit that the model keeps as a
 * whole number of hundredths. The last tests cover failing saves and the copying of both
 * parameters through a pair of queries.
 */
#include "acquisitions/BindingOptions.h"
#include "components/DruxNumericEdit.h"
#include "core/NodeKeys.h"
#include "foundation/GeneralModule.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>

namespace {

using testsupport::Scripted;

// A row comes back as one text of kind, parameter, value and modifier, such as N155=99999:1. Only
// rows without an institution count. Sorting by the text puts the N row before the T row, whatever
// the parameter numbers.
const QString options = QStringLiteral(
    "select 'T' || PARAMETER_ID || '=' || TOGGLE_VALUE || ':' || MODIFIED_BY from SYSTEM_TOGGLE where "
    "PARAMETER_ID = 203 and INSTITUTION_ID is null union all select 'N' || PARAMETER_ID || '=' || VALUE || "
    "':' "
    "|| MODIFIED_BY from SYSTEM_NUMERIC where PARAMETER_ID = 155 and INSTITUTION_ID is null order by 1");

class BindingOptionsTest : public TDemoMainWindowTest {
protected:
  BindingOptionsTest() : TDemoMainWindowTest({QStringLiteral("tests/acquisitions/schema/wyn-database.sql")})
  {}

  void open(const std::function<void(TBindingOptionsForm &)> &drive)
  {
    Open<TBindingOptionsForm>(NodeKey::AcqBindingOptions, drive);
  }

  TGeneralDataModule General;
};

TEST_F(BindingOptionsTest, StoredOptionsAreShownAndAnUnchangedSaveRewritesBothRows)
{
  // Both rows get modifier 2 first, so the 1 found after the save shows that they were written
  // again although no value changed. The 99999 is in hundredths and must show as 999.99.
  exec("update SYSTEM_TOGGLE set MODIFIED_BY = 2 where PARAMETER_ID = 203");
  exec("update SYSTEM_NUMERIC set MODIFIED_BY = 2, VALUE = 99999 where PARAMETER_ID = 155");
  open([](TBindingOptionsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Binding Options");
    EXPECT_TRUE(dlg.PrintBoundReceipts->isChecked());
    EXPECT_EQ(dlg.PettyCashBindingLimit->text(), "999.99");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(options), QStringList({"N155=99999:1", "T203=1:1"}));
}

TEST_F(BindingOptionsTest, WithoutRowsTheBoxIsClearAndTheLimitZeroAndSavingMakesBothRows)
{
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 203");
  exec("delete from SYSTEM_NUMERIC where PARAMETER_ID = 155");
  open([](TBindingOptionsForm &dlg) {
    EXPECT_FALSE(dlg.PrintBoundReceipts->isChecked());
    EXPECT_EQ(dlg.PettyCashBindingLimit->text(), "0.00");
    // In binary floating point 0.29 * 100 is slightly below 29, so a bare cut to an integer would
    // store 28.
    dlg.PettyCashBindingLimit->SetValue(0.29);
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows(options), QStringList({"N155=29:1", "T203=0:1"}));
  // Opening a second time shows that the row the save made is found and read like one that was
  // there before.
  open([](TBindingOptionsForm &dlg) { EXPECT_EQ(dlg.PettyCashBindingLimit->text(), "0.29"); });
}

struct TLimitCase {
  double amount;
  int hundredths;
};

TEST_F(BindingOptionsTest, TheLimitKeepsItsWholeHundredthsCutTowardZero)
{
  connectAdmin();
  TBindingOptions model(MainDM->MainSession);
  // The extra digits are dropped, not rounded: 12.349 gives 1234. Cutting toward zero makes -1.239
  // into -123, where rounding down would give -124. The amounts 0.29, 0.57 and 1.15 are ones whose
  // product with 100 falls just under the whole number.
  const TLimitCase cases[] = {{12.345, 1234},   {0.29, 29},     {0.57, 57}, {1.15, 115},
                              {99999, 9999900}, {12.349, 1234}, {0.0, 0},   {-1.239, -123}};
  for (const TLimitCase &c : cases) {
    model.SetPettyCashBindingLimit(c.amount);
    EXPECT_EQ(model.PettyCashBindingLimitHundredths(), c.hundredths) << c.amount;
    EXPECT_DOUBLE_EQ(model.GetPettyCashBindingLimit(), c.hundredths / 100.0) << c.amount;
  }
  // Feeds the getter's result back into the setter. If the cut lost a hundredth here, opening and
  // saving without an edit would lower the limit a little each time.
  model.SetPettyCashBindingLimit(0.29);
  model.SetPettyCashBindingLimit(model.GetPettyCashBindingLimit());
  EXPECT_EQ(model.PettyCashBindingLimitHundredths(), 29) << "an amount read back is kept as it was";
}

// A limit beyond the maximum is refused as pasted, as it is when typed; one its parameter cannot
// hold fails the save with the dialog's message and never is stored wrapped.
TEST_F(BindingOptionsTest, ALimitBeyondItsBoundsIsNeitherPastedNorStoredWrapped)
{
  const QStringList stored = Rows(options);
  open([](TBindingOptionsForm &dlg) {
    // The text stands for far more than 99999, the largest value the field may show after a paste.
    // Everything is selected first, so an accepted paste would replace the old amount.
    QApplication::clipboard()->setText(QStringLiteral("99999999999"));
    dlg.PettyCashBindingLimit->selectAll();
    TBeepCounter beeps;
    dlg.PettyCashBindingLimit->paste();
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_LE(dlg.PettyCashBindingLimit->GetValue(), 99999);
    // SetValue takes an amount that a paste would refuse, which lets the save itself meet it. In
    // hundredths it is 1e19, more than even a signed 64-bit integer holds.
    dlg.PettyCashBindingLimit->SetValue(1e17);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.PettyCashBindingLimit->GetValue(), 1e17) << "the entry stays";
  });
  EXPECT_EQ(Rows(options), stored);
}

TEST_F(BindingOptionsTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  // The body runs once per fault point, and a point with Number 0 is the run without a fault. A
  // fresh database each time keeps a save that went through from changing the next round.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TBindingOptionsForm &dlg) {
      dlg.PrintBoundReceipts->setChecked(false);
      dlg.PettyCashBindingLimit->SetValue(12.5);
      TBeepCounter beeps;
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      // Oracle's error 3113 means the connection is gone, so the dialog's usual message, beep and
      // open state are expected only for the other faults.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
        EXPECT_EQ(beeps.Count(), 1);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.PrintBoundReceipts->isChecked());
      }
      Scripted().ClearRequests();
    });
  });
}

TEST_F(BindingOptionsTest, CopyParametersCopiesTheToggleThenTheNumeric)
{
  testsupport::TParameterCopyEnds ends(Database);
  TBindingOptions::CopyParameters(ends.SourceQuery, ends.TargetQuery);
  ends.TargetSession.Commit();
  // Sorting by the row ids of both tables together makes the order of writing visible: toggle 203
  // comes before numeric 155 although its parameter number is higher.
  EXPECT_EQ(ends.Target.Rows(
                "select PARAMETER_ID, VALUE from (select TOGGLE_ID ID, PARAMETER_ID, TOGGLE_VALUE VALUE "
                "from SYSTEM_TOGGLE union all select NUMERIC_ID, PARAMETER_ID, VALUE from SYSTEM_NUMERIC) "
                "order by ID"),
            QStringList({"203|1", "155|25000"}));
}

} // namespace
