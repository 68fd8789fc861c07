#include "cataloging/ItemBarcodeValidation.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using testsupport::Scripted;

const QString slvOnly =
    QStringLiteral("Sorry, Item Barcode Validation can only be used with the SLV - Selvar "
                   "barcode type. Please check Cataloging Basic Options.");
const QString maxLessThanMin =
    QStringLiteral("The Maximum Barcode Length must be greater than or equal to the Minimum Barcode Length.");

// The demo: barcode type "SLV ", validation on, numeric only, 8 to 14 characters.
class ItemBarcodeValidationTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TItemBarcodeValidationOptionsForm &)> &drive)
  {
    Open<TItemBarcodeValidationOptionsForm>(NodeKey::CatItemBarcodeValidation, drive);
  }
  // Toggle 185 and numerics 148 to 150.
  QStringList stored() const
  {
    return Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 185") +
           Rows("select VALUE from SYSTEM_NUMERIC where PARAMETER_ID in (148, 149, 150) order by "
                "PARAMETER_ID");
  }
};

TEST_F(ItemBarcodeValidationTest, OpensWithTheStoredOptionsAndSavesTheEditedOnes)
{
  open([](TItemBarcodeValidationOptionsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Item Barcode Validation");
    EXPECT_GE(dlg.minimumWidth(), 474);
    EXPECT_GE(dlg.minimumHeight(), 200);
    EXPECT_TRUE(dlg.ValidateItemBarcodeCheckBox->isChecked());
    EXPECT_TRUE(dlg.NumericOnlyRadioButton->isChecked());
    EXPECT_EQ(dlg.MinBarcodeLengthEdit->text(), "8");
    EXPECT_EQ(dlg.MaxBarcodeLengthEdit->text(), "14");
    dlg.AlphabeticOnlyRadioButton->setChecked(true);
    // An emptied edit keeps the value loaded.
    dlg.MinBarcodeLengthEdit->clear();
    dlg.MaxBarcodeLengthEdit->setText("20");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"1", "1", "8", "20"}));
}

TEST_F(ItemBarcodeValidationTest, AnUnchangedSaveKeepsLengthsLongerThanTheirEditsTake)
{
  exec("update SYSTEM_NUMERIC set VALUE = 1234567890 where PARAMETER_ID = 149");
  exec("update SYSTEM_NUMERIC set VALUE = 2147483647 where PARAMETER_ID = 150");
  const QStringList before = stored();
  open([](TItemBarcodeValidationOptionsForm &dlg) {
    EXPECT_EQ(dlg.MinBarcodeLengthEdit->text(), "1234567890");
    EXPECT_EQ(dlg.MaxBarcodeLengthEdit->text(), "2147483647");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), before);
}

TEST_F(ItemBarcodeValidationTest, AnotherBarcodeTypeLeavesOnlyCancel)
{
  for (const char *type : {"SLV", "ABC ", "slv ", ""}) {
    SCOPED_TRACE(type);
    if (*type)
      exec(QStringLiteral("update SYSTEM_STRING set STRING_VALUE = '%1' where PARAMETER_ID = 4").arg(type));
    else
      exec("delete from SYSTEM_STRING where PARAMETER_ID = 4");
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    Scripted().AnswerMessage(mrOk);
    open([](TItemBarcodeValidationOptionsForm &dlg) {
      EXPECT_EQ(Scripted().Messages(), QStringList({slvOnly}));
      EXPECT_FALSE(dlg.ValidateItemBarcodeGroupBox->isEnabled());
      EXPECT_FALSE(dlg.SaveBtn->isEnabled());
      EXPECT_TRUE(dlg.CancelBtn->isEnabled());
      Scripted().ClearRequests();
    });
  }
}

// The switch is shared with the basic options: one switched off there while this dialog was open
// is not switched on again unseen; the save writes nothing, says why and shows the stored options.
TEST_F(ItemBarcodeValidationTest, ASaveDoesNotOverwriteAnotherWorkstationsChange)
{
  open([&](TItemBarcodeValidationOptionsForm &dlg) {
    dlg.MaxBarcodeLengthEdit->setText("20");
    exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 0 where PARAMETER_ID = 185");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(stored(), QStringList({"0", "2", "8", "14"}));
    EXPECT_FALSE(dlg.ValidateItemBarcodeCheckBox->isChecked());
    EXPECT_EQ(dlg.MaxBarcodeLengthEdit->text(), "14");

    dlg.MaxBarcodeLengthEdit->setText("20");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"0", "2", "8", "20"}));
}

TEST_F(ItemBarcodeValidationTest, AMaximumBelowTheMinimumIsRefusedOnlyWhileValidating)
{
  const struct {
    bool validate;
    const char *minimum;
    const char *maximum;
    bool refused;
  } cases[] = {
      {true, "10", "6", true},
      {false, "10", "6", false},
      {true, "8", "0", false},
      {true, "6", "6", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2-%3").arg(c.validate).arg(c.minimum, c.maximum).toStdString());
    const QStringList before = stored();
    open([&](TItemBarcodeValidationOptionsForm &dlg) {
      dlg.ValidateItemBarcodeCheckBox->setChecked(c.validate);
      dlg.MinBarcodeLengthEdit->setText(c.minimum);
      dlg.MaxBarcodeLengthEdit->setText(c.maximum);
      if (c.refused)
        Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), c.refused ? QStringList({maxLessThanMin}) : QStringList());
      EXPECT_EQ(dlg.isVisible(), c.refused);
      Scripted().ClearRequests();
    });
    EXPECT_EQ(stored(),
              c.refused ? before : QStringList({c.validate ? "1" : "0", "2", c.minimum, c.maximum}));
  }
}

TEST_F(ItemBarcodeValidationTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  SweepDialogSave<TItemBarcodeValidationOptionsForm>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TItemBarcodeValidationOptionsForm &)> &drive) {
             reconnectToFreshDatabase();
             open(drive);
           },
       .Edit =
           [](TItemBarcodeValidationOptionsForm &dlg) {
             dlg.ValidateItemBarcodeCheckBox->setChecked(false);
             dlg.AlphanumericRadioButton->setChecked(true);
             dlg.MinBarcodeLengthEdit->setText("5");
             dlg.MaxBarcodeLengthEdit->setText("9");
           },
       .Save = [](TItemBarcodeValidationOptionsForm &dlg) { dlg.SaveBtn->click(); },
       .Told = "Database was not updated",
       .Kept =
           [](TItemBarcodeValidationOptionsForm &dlg) { EXPECT_EQ(dlg.MinBarcodeLengthEdit->text(), "5"); }});
}

} // namespace
