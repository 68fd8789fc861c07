/*
 * Checks how the cataloging basic options travel between the database, a TCatBasicOptions object
 * and the dialog that edits them. The dialog tests pass a callback that edits widgets and clicks
 * OK or Cancel, then compare the rows left in the parameter tables. Message boxes go through the
 * shared Scripted() object: an answer is queued before the click that raises the message, and the
 * recorded texts are checked and cleared afterwards. Where the rows of one case would spoil the
 * next, the loop reconnects to a fresh database. The last test uses no dialog and copies
 * parameters from one database to another.
 */
#include "cataloging/CatBasicOptions.h"
#include "cataloging/CatBasicOptionsDlg.h"
#include "components/DruxComboBox.h"
#include "components/DruxNumericEdit.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "core/ParameterFlags.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/TextLimit.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using testsupport::Request;
using testsupport::Scripted;

// The tests compare these texts with the shown messages character by character, so a change of
// wording in the dialog has to be made here too.
const QString historyQuestion =
    QStringLiteral("Do you want to purge any stored Item Barcode History when saving?");
const QString validationQuestion =
    QStringLiteral("The system has detected a change from the SLV - Selvar barcode type with Item Barcode "
                   "Validation enabled, which is not valid. Do you wish to save your changes and allow the "
                   "system to disable Item Barcode Validation?");
const QString browseWarning =
    QStringLiteral("Please run one of the following scripts: Talmside.sh or Gorvath.sh.");

// The demo: barcode type "SLV " with item barcode validation on, MARC 21 with the ISSN version,
// the value for 003 "DEMOLIB" and no catalog records, an 035 prefix for bibliographic records only,
// the item barcode prefix "DM", a price threshold of 5000, and item barcode history kept (one row
// in each history table).
class CatBasicOptionsTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TCatBasicOptionsDlg &)> &drive)
  {
    Open<TCatBasicOptionsDlg>(NodeKey::CatCatalogingBasicOptions, drive);
  }
  // As in string() and numeric(), an empty list means that the parameter has no global row, which
  // several save rules depend on. Numbers come back as text.
  QStringList toggle(int id) const
  {
    return Rows(
        QStringLiteral(
            "select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = %1 and INSTITUTION_ID is null")
            .arg(id));
  }
  // Blanks at either end survive the read: the tests tell "SLV " from "SLV" and " (AUTH) " from
  // "(AUTH)".
  QStringList string(int id) const
  {
    return Rows(
        QStringLiteral(
            "select STRING_VALUE from SYSTEM_STRING where PARAMETER_ID = %1 and INSTITUTION_ID is null")
            .arg(id));
  }
  QStringList numeric(int id) const
  {
    return Rows(
        QStringLiteral("select VALUE from SYSTEM_NUMERIC where PARAMETER_ID = %1 and INSTITUTION_ID is null")
            .arg(id));
  }
  // With union all the result is empty only when both history tables are, so a purge that missed
  // one of them would show.
  QStringList history() const
  {
    return Rows("select BARCODE from ITEM_BARCODE_HISTORY union all select BARCODE from "
                "DELETED_ITEM_BARCODE_HISTORY");
  }
  // Every global parameter row of the three tables.
  void clearParameters()
  {
    // Rows that belong to an institution stay. PARAMETERS is not among these tables, so a test
    // that also wants no value for 003 has to empty it separately.
    for (const char *table : {"SYSTEM_TOGGLE", "SYSTEM_NUMERIC", "SYSTEM_STRING"})
      exec(QStringLiteral("delete from %1 where INSTITUTION_ID is null").arg(QLatin1String(table)));
  }
  void setToggle(int id, int value)
  {
    // Deleting first makes this work whether or not the demo has the row, where an update would
    // silently change nothing. It also lets a test set the same id twice, since the new TOGGLE_ID
    // depends on the id alone: parameter 185 gets 95185.
    exec(QStringLiteral("delete from SYSTEM_TOGGLE where PARAMETER_ID = %1 and INSTITUTION_ID is null")
             .arg(id));
    exec(QStringLiteral(
             "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (%1, %2, %3)")
             .arg(95000 + id)
             .arg(id)
             .arg(value));
  }
  // Checks that these texts were shown, and forgets them.
  static void expectMessages(const QStringList &texts)
  {
    // The whole list is compared, so an extra message fails as well as a missing one. Because the
    // requests are cleared next, a test that also looks at a message's type must do so before
    // calling this.
    EXPECT_EQ(Scripted().Messages(), texts);
    Scripted().ClearRequests();
  }
};

TEST_F(CatBasicOptionsTest, TheNodeOpensTheStoredOptions)
{
  open([](TCatBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Cataloging Basic Options");
    EXPECT_EQ(dlg.HelpContext(), 2078);
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 2/10/2026 9:15:00 AM by Demo Administrator");
    EXPECT_EQ(dlg.BarcodeTypeBox->count(), 6);
    // The stored code is "SLV " with its trailing blank, which is why two blanks stand before the
    // dash.
    EXPECT_EQ(dlg.BarcodeTypeBox->currentText(), "SLV  - Selvar barcode type");
    EXPECT_EQ(dlg.ValueFor003Edit->text(), "DEMOLIB");
    EXPECT_TRUE(dlg.ValueFor003Edit->isEnabled());
    EXPECT_EQ(dlg.ItemBarcodeEdit->text(), "DM");
    EXPECT_EQ(dlg.Bib035Edit->text(), "(DEMO)");
    EXPECT_EQ(TextLimitOf(dlg.Bib035Edit)->Width()->Length, 91);
    EXPECT_EQ(dlg.Auth035Edit->text(), "");
    EXPECT_EQ(dlg.MARCFormatComboBox->currentText(), "MARC21");
    EXPECT_EQ(dlg.MARCVersionComboBox->currentText(), "ISSN Version");
    EXPECT_TRUE(dlg.MARCVersionComboBox->isEnabled());
    EXPECT_FALSE(dlg.MARCAltFormatComboBox->isEnabled());
    EXPECT_EQ(dlg.PastedTagPlacementComboBox->currentText(), "Sorted Order");
    EXPECT_EQ(dlg.PriceThresholdEdit->GetAsInteger(), 5000);
    for (QCheckBox *box : {dlg.DuplicateLCCNCheckBox, dlg.IndexControlNumbersCheckBox,
                           dlg.IndexSubfieldECheckBox, dlg.IndexSubfieldECorporateNamesCheckbox,
                           dlg.CatalogingStatisticsCheckBox, dlg.ItemBarcodeHistoryCheckBox})
      EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    for (QCheckBox *box : {dlg.IndexDuplicateASNCheckBox, dlg.IndexPublisherForBrowseCheckBox,
                           dlg.PromptUserForPastedTagPlacementCheckBox, dlg.UseCodabarValidation})
      EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(dlg.IndexPublisherForBrowseCheckBox->isHidden());
    EXPECT_FALSE(dlg.UseCodabarValidation->isHidden());
    EXPECT_FALSE(dlg.CheckForNewDuplicatePatronsCheckBox->isHidden());
    EXPECT_FALSE(dlg.AllowEditGlobalPatronDataCheckBox->isHidden());
    // Toggle 17 is stored as 1 and belongs to this box. Unticking it before Cancel means that a
    // write by mistake would leave 0 and be seen below.
    dlg.DuplicateLCCNCheckBox->setChecked(false);
    dlg.CancelBtn->click();
  });
  EXPECT_EQ(toggle(17), QStringList({"1"})) << "Cancel writes nothing";
}

TEST_F(CatBasicOptionsTest, ADatabaseWithoutRowsLoadsTheDefaultsAndSavesThem)
{
  clearParameters();
  exec("delete from PARAMETERS");
  connectAdmin();
  // The options are loaded straight from the session here, with no dialog involved, so
  // connectAdmin() has to come first. The values checked below are those used when neither a
  // parameter row nor a PARAMETERS row exists.
  const TCatBasicOptions options(MainDM->MainSession);
  EXPECT_EQ(options.BarcodeType, "SLV ");
  EXPECT_EQ(options.PriceThreshold, 999999999);
  EXPECT_TRUE(options.IndexDuplicateLccn);
  EXPECT_TRUE(options.IndexControlNumbers);
  EXPECT_TRUE(options.IndexSubfieldECorporateNames);
  EXPECT_FALSE(options.IndexSubfieldE);
  EXPECT_FALSE(options.ItemBarcodeValidation);
  EXPECT_EQ(options.MarcFormat, 0);
  EXPECT_EQ(options.MarcVersion, 0);
  EXPECT_EQ(options.ValueFor003, "");
  EXPECT_FALSE(options.HasCatalogRecords());
  EXPECT_FALSE(options.LastModified().isValid());

  open([](TCatBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "") << "no time stored";
    EXPECT_EQ(dlg.PriceThresholdEdit->GetAsInteger(), 999999999);
    // Typed to show that the text goes nowhere: a save changes an existing row for 003 but does
    // not add one, so PARAMETERS is still empty afterwards.
    dlg.ValueFor003Edit->setText("NEWLIB");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(string(4), QStringList({"SLV "}));
  // The two 035 prefixes are treated differently from the item barcode prefix: blank means no row
  // for 5 and 6, but a row holding one blank for 7.
  EXPECT_TRUE(string(5).isEmpty());
  EXPECT_TRUE(string(6).isEmpty());
  EXPECT_EQ(string(7), QStringList({" "})) << "a blank prefix keeps its row as one blank";
  EXPECT_EQ(numeric(151), QStringList({"999999999"}));
  EXPECT_EQ(toggle(185), QStringList({"0"})) << "validation off is written even without a row";
  EXPECT_EQ(toggle(196), QStringList({"1"}));
  EXPECT_TRUE(Rows("select * from PARAMETERS").isEmpty()) << "the value for 003 is never inserted";
  // The 27 rows match the 26 switches that the copy test below expects, plus item barcode
  // validation (185).
  EXPECT_EQ(Rows("select count(*) from SYSTEM_TOGGLE where INSTITUTION_ID is null"), QStringList({"27"}));
}

TEST_F(CatBasicOptionsTest, AnUnchangedSaveKeepsAn035LongerThanItsEditTakes)
{
  // The bibliographic edit has a limit of 91 characters, so a stored 95 is longer than a user
  // could type. Loading must not cut it, or saving without an edit would shorten the stored value.
  const QString bib = QString(95, QLatin1Char('B'));
  const QString auth = QString(200, QLatin1Char('A'));
  // The demo already has a prefix under 5. If it stayed, the insert would add a second row and
  // string(5) would return two values.
  exec("delete from SYSTEM_STRING where PARAMETER_ID in (5, 6) and INSTITUTION_ID is null");
  exec(QStringLiteral("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (95005, 5, "
                      "'%1')")
           .arg(bib));
  exec(QStringLiteral("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (95006, 6, "
                      "'%1')")
           .arg(auth));
  open([&](TCatBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.Bib035Edit->text(), bib);
    EXPECT_EQ(dlg.Auth035Edit->text(), auth);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(string(5), QStringList({bib}));
  EXPECT_EQ(string(6), QStringList({auth}));
}

TEST_F(CatBasicOptionsTest, SaveWritesTheEditsByTheSaveRules)
{
  open([](TCatBasicOptionsDlg &dlg) {
    dlg.ValueFor003Edit->setText("OTHER");
    // Three blanks count as blank, so the save deletes the row. The authority prefix on the next
    // line has other characters in it and keeps its outer blanks.
    dlg.Bib035Edit->setText("   ");
    dlg.Auth035Edit->setText(" (AUTH) ");
    dlg.ItemBarcodeEdit->setText(" IT ");
    // This one choice has two effects: toggle 9 becomes 8, and toggle 188 becomes 1 although the
    // publisher box is not touched here.
    dlg.MARCVersionComboBox->setCurrentText("KIV");
    dlg.PastedTagPlacementComboBox->SetItemIndex(0);
    dlg.PromptUserForPastedTagPlacementCheckBox->setChecked(true);
    dlg.IndexDuplicateASNCheckBox->setChecked(true);
    dlg.PriceThresholdEdit->SetAsInteger(1234);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select DATAFIELD from PARAMETERS where SUBSYSTEMCODE = 3 and FIRSTIDNUM = 1"),
            QStringList({"OTHER"}));
  EXPECT_TRUE(string(5).isEmpty()) << "a blank 035 has no row";
  EXPECT_EQ(string(6), QStringList({" (AUTH) "})) << "written as typed";
  EXPECT_EQ(string(7), QStringList({" IT "}));
  EXPECT_EQ(toggle(9), QStringList({"8"}));
  EXPECT_EQ(toggle(188), QStringList({"1"})) << "the KIV version indexes the publisher for browse";
  // Toggle 128 holds the placement list, where index 0 is stored as 0, 129 holds the prompt box
  // beside it, and 87 holds the duplicate ASN box.
  EXPECT_EQ(toggle(128), QStringList({"0"}));
  EXPECT_EQ(toggle(129), QStringList({"1"}));
  EXPECT_EQ(toggle(87), QStringList({"1"}));
  EXPECT_EQ(numeric(151), QStringList({"1234"}));
  EXPECT_EQ(toggle(185), QStringList({"1"})) << "validation on is left as it is";
  EXPECT_EQ(Rows("select MODIFIED_BY from SYSTEM_TOGGLE where PARAMETER_ID = 53"), QStringList({"1"}));
  EXPECT_TRUE(TZembKivParameter::IsZembKivEdition()) << "read anew, without a new log-on";

  // The ZembKiv edition hides the switch; it is saved as loaded.
  open([](TCatBasicOptionsDlg &dlg) {
    EXPECT_TRUE(dlg.IndexPublisherForBrowseCheckBox->isHidden());
    EXPECT_TRUE(dlg.IndexPublisherForBrowseCheckBox->isChecked());
    EXPECT_EQ(dlg.MARCVersionComboBox->currentText(), "KIV");
    dlg.OKBtn->click();
  });
  EXPECT_EQ(toggle(188), QStringList({"1"}));
}

TEST_F(CatBasicOptionsTest, TheFormatDecidesWhichListsAndIndexSwitchesApply)
{
  open([](TCatBasicOptionsDlg &dlg) {
    for (const char *format : {"CATMARC", "Multiple"}) {
      // Each pass goes back to MARC21 and ticks both boxes again. CATMARC has just cleared them,
      // so without this the pass for "Multiple" would find them unticked whatever that format did.
      dlg.MARCFormatComboBox->setCurrentText("MARC21");
      dlg.IndexSubfieldECheckBox->setChecked(true);
      dlg.IndexSubfieldECorporateNamesCheckbox->setChecked(true);
      dlg.MARCFormatComboBox->setCurrentText(format);
      for (QComboBox *list : {dlg.MARCVersionComboBox, dlg.MARCAltFormatComboBox}) {
        EXPECT_FALSE(list->isEnabled()) << format;
        EXPECT_EQ(list->currentIndex(), 0) << format;
      }
      for (QCheckBox *box : {dlg.IndexSubfieldECheckBox, dlg.IndexSubfieldECorporateNamesCheckbox}) {
        EXPECT_FALSE(box->isEnabled()) << format;
        EXPECT_FALSE(box->isChecked()) << format;
      }
    }
    dlg.MARCFormatComboBox->setCurrentText("MARC21");
    EXPECT_TRUE(dlg.IndexSubfieldECheckBox->isEnabled());
    EXPECT_FALSE(dlg.IndexSubfieldECheckBox->isChecked()) << "enabled again, unticked";
    EXPECT_TRUE(dlg.MARCVersionComboBox->isEnabled());

    // The formats tried above have cleared this box, and going back to MARC21 did not restore it.
    // It must be ticked here for the check that UNIMARC disables the box but keeps its tick.
    dlg.IndexSubfieldECheckBox->setChecked(true);
    dlg.MARCFormatComboBox->setCurrentText("UNIMARC");
    EXPECT_FALSE(dlg.MARCVersionComboBox->isEnabled());
    EXPECT_EQ(dlg.MARCVersionComboBox->currentText(), "MARC21");
    EXPECT_TRUE(dlg.MARCAltFormatComboBox->isEnabled());
    EXPECT_FALSE(dlg.IndexSubfieldECheckBox->isEnabled());
    EXPECT_TRUE(dlg.IndexSubfieldECheckBox->isChecked()) << "UNIMARC keeps the ticks";
    // The authority list has its own values for toggle 9: "Unimarc Authorities" is stored as 7 and
    // "MARC21 Authorities" as 0.
    dlg.MARCAltFormatComboBox->setCurrentText("Unimarc Authorities");
    dlg.OKBtn->click();
  });
  EXPECT_EQ(toggle(8), QStringList({"1"}));
  EXPECT_EQ(toggle(9), QStringList({"7"})) << "UNIMARC takes the version from the authority list";
  EXPECT_EQ(toggle(53), QStringList({"1"}));

  // A typed text that names no authority format keeps the one loaded.
  open([](TCatBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.MARCAltFormatComboBox->currentText(), "Unimarc Authorities");
    // The list accepts typed text. "Unimarc Auth" is only the beginning of an entry, which is not
    // enough to name it, so the loaded 7 is saved again.
    dlg.MARCAltFormatComboBox->setEditText("Unimarc Auth");
    dlg.OKBtn->click();
  });
  EXPECT_EQ(toggle(9), QStringList({"7"}));
  open([](TCatBasicOptionsDlg &dlg) {
    // This text matches an entry in full, so typing it counts as choosing it, and the stored 7
    // becomes 0.
    dlg.MARCAltFormatComboBox->setEditText("MARC21 Authorities");
    dlg.OKBtn->click();
  });
  EXPECT_EQ(toggle(9), QStringList({"0"}));
}

// Under UNIMARC a stored version no authority format stands for shows the first entry, as the MARC 21
// version list does, and is kept by a save that leaves the list (here with another edit); a format
// chosen is stored.
TEST_F(CatBasicOptionsTest, UnderUnimarcAVersionTheAuthorityListLacksIsKeptUntilOneIsChosen)
{
  // The list shows its first entry for these versions, and that entry stands for 0. With 99
  // stored, a save that trusted the display would write 0, whereas the row must still hold 99.
  for (const int version : {6, 8, 99}) {
    SCOPED_TRACE(version);
    setToggle(8, 1);
    setToggle(9, version);
    open([](TCatBasicOptionsDlg &dlg) {
      EXPECT_EQ(dlg.MARCFormatComboBox->currentText(), "UNIMARC");
      EXPECT_EQ(dlg.MARCAltFormatComboBox->currentText(), "MARC21 Authorities");
      dlg.ItemBarcodeEdit->setText("DX");
      dlg.OKBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(toggle(8), QStringList({"1"}));
    EXPECT_EQ(toggle(9), QStringList({QString::number(version)}));
  }
  // The order matters. The last pass above left 99, for which the list already shows entry 0, so
  // choosing 0 first would not change the selection. Entry 1 stores 7, and after that entry 0 is a
  // real change that stores 0.
  for (const int entry : {1, 0}) {
    open([entry](TCatBasicOptionsDlg &dlg) {
      dlg.MARCAltFormatComboBox->setCurrentIndex(entry);
      dlg.OKBtn->click();
    });
    EXPECT_EQ(toggle(9), QStringList({entry ? "7" : "0"}));
  }
}

TEST_F(CatBasicOptionsTest, LeavingTheOwnBarcodeTypeWithValidationOnAsksFirst)
{
  // No: nothing is saved and the dialog stays with the entries.
  open([](TCatBasicOptionsDlg &dlg) {
    dlg.BarcodeTypeBox->setCurrentIndex(2);
    dlg.ItemBarcodeEdit->setText("XY");
    // The answer has to be waiting before the click, because the question comes up while the click
    // is being handled.
    Scripted().AnswerMessage(mrNo);
    dlg.OKBtn->click();
    // The assertion ends the callback when no message was shown, before the next line would index
    // an empty list.
    ASSERT_EQ(Scripted().Requests(Request::Message).size(), 1u);
    EXPECT_EQ(Scripted().Requests(Request::Message)[0].type, mtInformation);
    expectMessages({validationQuestion});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ItemBarcodeEdit->text(), "XY");
    EXPECT_EQ(dlg.BarcodeTypeBox->currentIndex(), 2);
    // Yes: saved with validation off.
    Scripted().AnswerMessage(mrYes);
    // The refused save left type, prefix and validation as they were, so the same click raises the
    // same question again. Yes then writes the entries and sets toggle 185 to 0.
    dlg.OKBtn->click();
    expectMessages({validationQuestion});
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(string(4), QStringList({"BLM "}));
  EXPECT_EQ(string(7), QStringList({"XY"}));
  EXPECT_EQ(toggle(185), QStringList({"0"}));

  // Away from another type, or with validation off, nothing is asked.
  open([](TCatBasicOptionsDlg &dlg) {
    // Going from "BLM " back to the own type must ask nothing. It also prepares the next opening,
    // which leaves the own type again, this time with validation off.
    dlg.BarcodeTypeBox->setCurrentIndex(0);
    dlg.OKBtn->click();
  });
  setToggle(185, 0);
  open([](TCatBasicOptionsDlg &dlg) {
    dlg.BarcodeTypeBox->setCurrentIndex(3);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // One check covers both openings above, since the messages have not been cleared between them.
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(string(4), QStringList({"KST "}));
}

TEST_F(CatBasicOptionsTest, AStoredBarcodeTypeTheListLacksShowsNoEntryAndIsSavedAsStored)
{
  // Types are compared exactly. Without its trailing blank the code matches no entry, so the index
  // is -1, and the save has to fall back on the loaded text instead of an entry.
  exec("update SYSTEM_STRING set STRING_VALUE = 'SLV' where PARAMETER_ID = 4");
  open([](TCatBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.BarcodeTypeBox->currentIndex(), -1);
    dlg.OKBtn->click();
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty()) << "not the own type as loaded: no question";
  EXPECT_EQ(string(4), QStringList({"SLV"}));
  // Case counts as well as the blank: "SLV " is entry 0, while "slv " is not found.
  EXPECT_EQ(TCatBasicOptionsDlg::BarcodeTypeIndex("SLV "), 0);
  EXPECT_EQ(TCatBasicOptionsDlg::BarcodeTypeIndex("slv "), -1);
}

TEST_F(CatBasicOptionsTest, ClearingTheHistoryBoxAsksWhetherToPurgeAndTickingItAgainTakesItBack)
{
  struct Case {
    const char *name;
    std::vector<TModalResult> answers; // one per clearing of the box
    // Whether the box is ticked again after a clearing: between the two clearings if there are two
    // answers, otherwise at the end.
    bool tickedAgain;
    bool purged;
  };
  const Case cases[] = {
      {"Yes", {mrYes}, false, true},
      {"No", {mrNo}, false, false},
      {"Yes, then ticked again", {mrYes}, true, false},
      {"Yes, ticked, cleared and No", {mrYes, mrNo}, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The "Yes" case empties both history tables, so a later case on the same database would look
    // purged whatever it did.
    reconnectToFreshDatabase();
    open([&](TCatBasicOptionsDlg &dlg) {
      // The box starts ticked, so the first click clears it and each later pass must tick it
      // before clearing it again. For {mrYes, mrNo} the clicks are clear, tick, clear: the box
      // ends cleared, but the last answer was No, so the history stays.
      for (size_t i = 0; i < c.answers.size(); ++i) {
        if (i > 0)
          dlg.ItemBarcodeHistoryCheckBox->click();
        Scripted().AnswerMessage(c.answers[i]);
        dlg.ItemBarcodeHistoryCheckBox->click();
      }
      // With two answers the tick has already happened inside the loop. Another click here would
      // leave the box ticked and turn that case into a different one.
      if (c.tickedAgain && c.answers.size() == 1)
        dlg.ItemBarcodeHistoryCheckBox->click();
      // One question is expected for each clearing. Ticking the box must not ask, or the list
      // would be longer than the answers.
      EXPECT_EQ(Scripted().Messages(), QStringList(qsizetype(c.answers.size()), historyQuestion));
      Scripted().ClearRequests();
      dlg.OKBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(history().isEmpty(), c.purged);
  }
}

TEST_F(CatBasicOptionsTest, TickingPublisherForBrowseWarnsWhenItWasOff)
{
  open([](TCatBasicOptionsDlg &dlg) {
    Scripted().AnswerMessage(mrOk);
    dlg.IndexPublisherForBrowseCheckBox->click();
    // The type is read first because expectMessages() clears the recorded requests.
    EXPECT_EQ(Scripted().Requests(Request::Message)[0].type, mtWarning);
    expectMessages({browseWarning});
    dlg.IndexPublisherForBrowseCheckBox->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << "clearing it says nothing";
    dlg.OKBtn->click();
  });
  setToggle(188, 1);
  open([](TCatBasicOptionsDlg &dlg) {
    // The first click clears the box and the second ticks it again. The warning depends on the
    // value loaded, not on the last click, so going back to a stored 1 stays silent.
    dlg.IndexPublisherForBrowseCheckBox->click();
    dlg.IndexPublisherForBrowseCheckBox->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << "it was on when loaded";
  });
}

TEST_F(CatBasicOptionsTest, TheExtendedPatronEditorHidesCodabarValidationWhichKeepsItsValue)
{
  // Toggle 77 is the codabar switch, which the demo shows unticked. Storing 1 makes the check
  // meaningful: a save that treated the hidden box as unticked would write 0.
  setToggle(77, 1);
  exec("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (95134, 134, 1)");
  open([](TCatBasicOptionsDlg &dlg) {
    EXPECT_TRUE(dlg.UseCodabarValidation->isHidden());
    EXPECT_FALSE(dlg.IndexPublisherForBrowseCheckBox->isHidden());
    dlg.OKBtn->click();
  });
  EXPECT_EQ(toggle(77), QStringList({"1"}));
}

// Any one record of any kind, or a state record of one, freezes the value for 003.
TEST_F(CatBasicOptionsTest, ACatalogRecordOfAnyKindDisablesTheValueFor003)
{
  // Each entry pairs one insert with whether it must disable the edit. The two ISO_2709 rows
  // differ only in IDTYPE: 105 freezes the value and 104 does not, so a row in that table is not
  // enough by itself.
  const std::pair<const char *, bool> records[] = {
      {"insert into BIBLIOGRAPHIC_RECORD (BIB_ID) values (1)", true},
      {"insert into STATE_RECORD_BIBLIOGRAPHIC (RECORD_ID) values (1)", true},
      {"insert into AUTHOR_HEADING (HEADING_ID) values (1)", true},
      {"insert into TITLE_HEADING (HEADING_ID) values (1)", true},
      {"insert into USER_HEADING (HEADING_ID) values (1)", true},
      {"insert into SUBJECT_HEADING (HEADING_ID) values (1)", true},
      {"insert into STATE_RECORD_AUTHORITY (RECORD_ID) values (1)", true},
      {"insert into ISO_2709 (ID, IDTYPE) values (1, 105)", true},
      {"insert into ISO_2709 (ID, IDTYPE) values (1, 104)", false},
      {"insert into STATE_RECORD_PATRON (RECORD_ID) values (1)", true},
      {"insert into HOLDLINK (HOLDINGS_ID, BIB_ID) values (1, 1)", true},
      {"insert into STATE_RECORD_HOLDINGS (RECORD_ID) values (1)", true},
  };
  for (const auto &[insert, frozen] : records) {
    SCOPED_TRACE(insert);
    // Each record has to be the only one present; otherwise the first insert would keep the edit
    // disabled for the rest of the loop and the 104 case would fail.
    reconnectToFreshDatabase();
    exec(QString::fromLatin1(insert));
    // C++17 does not let a lambda capture a structured binding by name, so the init-capture makes
    // a reference to it.
    open([&, &frozen = frozen](TCatBasicOptionsDlg &dlg) {
      EXPECT_EQ(dlg.ValueFor003Edit->isEnabled(), !frozen);
      dlg.OKBtn->click();
    });
    EXPECT_EQ(Rows("select DATAFIELD from PARAMETERS"), QStringList({"DEMOLIB"}));
  }
}

// Another administrator's change made while the dialog was open, to a switch or to the value for
// 003, is not overwritten: the save writes nothing, says why and shows what is stored; a save after
// that goes through.
TEST_F(CatBasicOptionsTest, ASaveDoesNotOverwriteAnotherWorkstationsChange)
{
  // Each case gives the statement the other workstation runs and a check that the dialog shows its
  // result after the refused save.
  const struct {
    const char *change;
    std::function<void(TCatBasicOptionsDlg &)> shown;
  } cases[] = {
      // The demo has no row for it: the other workstation's save adds one.
      {"insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values (999087, 87, null, 1)",
       [](TCatBasicOptionsDlg &dlg) { EXPECT_TRUE(dlg.IndexDuplicateASNCheckBox->isChecked()); }},
      {"update PARAMETERS set DATAFIELD = 'ELSEWHERE' where SUBSYSTEMCODE = 3 and FIRSTIDNUM = 1",
       [](TCatBasicOptionsDlg &dlg) { EXPECT_EQ(dlg.ValueFor003Edit->text(), "ELSEWHERE"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    reconnectToFreshDatabase();
    open([&](TCatBasicOptionsDlg &dlg) {
      // This is the dialog's own pending edit. Finding 5000 still stored after the first OK proves
      // that nothing was written, not even the option nobody else had changed.
      dlg.PriceThresholdEdit->SetAsInteger(1234);
      exec(QString::fromLatin1(c.change));
      // Read after the foreign change, so the comparison below expects that change to be there.
      // Toggle 87 is "1" in the first case and has no row in the second.
      const QStringList toggleBefore = toggle(87);
      const QStringList fieldBefore = Rows("select DATAFIELD from PARAMETERS");
      const QStringList before = toggleBefore + fieldBefore + numeric(151);
      Scripted().AnswerMessage(mrOk);
      dlg.OKBtn->click();
      expectMessages({DialogText::ChangedElsewhere});
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_EQ(toggle(87) + Rows("select DATAFIELD from PARAMETERS") + numeric(151), before);
      // A refused save reloads the dialog, which drops the user's entry: the edit is back from
      // 1234 to the stored 5000. That is why the price is entered again before the second OK.
      EXPECT_EQ(dlg.PriceThresholdEdit->GetAsInteger(), 5000);
      c.shown(dlg);

      dlg.PriceThresholdEdit->SetAsInteger(1234);
      dlg.OKBtn->click();
      EXPECT_FALSE(dlg.isVisible());
      EXPECT_EQ(numeric(151), QStringList({"1234"}));
      // The other workstation's change stays; a switch without a row gets the one shown.
      EXPECT_EQ(toggle(87), toggleBefore.isEmpty() ? QStringList({"0"}) : toggleBefore);
      EXPECT_EQ(Rows("select DATAFIELD from PARAMETERS"), fieldBefore);
    });
  }
}

TEST_F(CatBasicOptionsTest, EveryFailureOfTheSaveIsToldAndKeepsTheDialogWithItsEntries)
{
  SweepDialogSave<TCatBasicOptionsDlg>(FPath,
                                       {.OpenFresh =
                                            [&](const std::function<void(TCatBasicOptionsDlg &)> &drive) {
                                              // A new database for each opening keeps rows from
                                              // one attempt out of the next.
                                              reconnectToFreshDatabase();
                                              // Validation off: its row is written too.
                                              setToggle(185, 0);
                                              open(drive);
                                            },
                                        .Edit =
                                            [](TCatBasicOptionsDlg &dlg) {
                                              // Every kind of statement: the purge and a deleted 035 besides
                                              // the rows set.
                                              Scripted().AnswerMessage(mrYes);
                                              dlg.ItemBarcodeHistoryCheckBox->click();
                                              // Takes the purge question off the record, so that
                                              // what remains comes from the save.
                                              Scripted().ClearRequests();
                                              dlg.Bib035Edit->clear();
                                              dlg.ValueFor003Edit->setText("SWEPT");
                                            },
                                        .Save = [](TCatBasicOptionsDlg &dlg) { dlg.OKBtn->click(); },
                                        .Told = "Database was not updated",
                                        .Kept =
                                            [](TCatBasicOptionsDlg &dlg) {
                                              // Unlike a save refused because of another
                                              // workstation's change, a failed one does not
                                              // reload: the typed text and the cleared box must
                                              // still be there.
                                              EXPECT_EQ(dlg.ValueFor003Edit->text(), "SWEPT");
                                              EXPECT_FALSE(dlg.ItemBarcodeHistoryCheckBox->isChecked());
                                            }});
}

TEST(CatBasicOptionsCopy, CopiesTheThirtyOneParametersAsStoredInTheirOrderWithoutCommitting)
{
  // Without the dialog fixture the test supplies the global MainDM itself, and it must be set
  // before the copy runs. The user id 7 turns up below as MODIFIED_BY of a copied row.
  TMainDM module;
  MainDM = &module;
  module.SecondUserId = 7;
  testsupport::TTestDatabase source(testsupport::TTestDatabase::Schema, QStringLiteral("source.db"));
  // The expected copy takes these 4 strings, 26 of the 29 toggles below and the numeric 151, which
  // makes 31. Toggles 185, 176 and 134 are in the source to show that they are left out.
  const QList<int> strings = {4, 5, 6, 7};
  const QList<int> toggles = {8,   9,   17,  18,  56,  53,  27,  62,  64,  66,  74, 76,  87,  99, 123,
                              126, 128, 129, 138, 139, 142, 184, 186, 188, 196, 77, 185, 176, 134};
  QStringList rows = {"insert into PARAMETERS (SUBSYSTEMCODE, FIRSTIDNUM, DATAFIELD) values (3, 1, 'SRC')",
                      "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (151, 151, 42)"};
  // A single arg() replaces each %1 in the statement. The texts have a blank at both ends, so a
  // copy that trimmed them would not match.
  for (const int id : strings)
    rows << QStringLiteral(
                "insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (%1, %1, "
                "' text %1 ')")
                .arg(id);
  // Stored values a save would never write: 2 in a switch.
  for (const int id : toggles)
    rows << QStringLiteral(
                "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (%1, %1, 2)")
                .arg(id);
  source.Execute(rows);
  testsupport::TParameterCopyEnds ends(source);
  // The target starts with its own value for 003 and its own toggle 185, both different from the
  // source, so a copy that touched either would be noticed.
  ends.Target.Execute(
      {"insert into PARAMETERS (SUBSYSTEMCODE, FIRSTIDNUM, DATAFIELD) values (3, 1, 'TGT')",
       "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (900, 185, 1)"});
  TCatBasicOptions::CopyParameters(ends.SourceQuery, ends.TargetQuery);
  // The one row counted is 900, inserted above. The copied rows become visible after Commit(),
  // which is left to the caller.
  EXPECT_EQ(ends.Target.Rows("select count(*) from SYSTEM_TOGGLE"), QStringList({"1"}))
      << "nothing committed";
  ends.TargetSession.Commit();

  // New rows draw their ids from one sequence: in id order they are the copy's order.
  const QStringList copied = ends.Target.Rows("select KIND || PARAMETER_ID || '=' || VALUE from (select "
                                              "STRING_ID ID, 'S' KIND, PARAMETER_ID, STRING_VALUE "
                                              "VALUE from SYSTEM_STRING union all select TOGGLE_ID, 'T', "
                                              "PARAMETER_ID, TOGGLE_VALUE from SYSTEM_TOGGLE "
                                              "where TOGGLE_ID <> 900 union all select NUMERIC_ID, 'N', "
                                              "PARAMETER_ID, VALUE from SYSTEM_NUMERIC) order "
                                              "by ID");
  // An item reads as table kind, parameter id and value, so "S4= text 4 " is string 4 holding "
  // text 4 ". The order is not grouped by table: S5 follows T9, and N151 stands between T186 and
  // T188. Reordering the copy means reordering this list.
  const QStringList expected = {
      "S4= text 4 ", "T8=2",   "T9=2",   "S5= text 5 ", "S6= text 6 ", "S7= text 7 ", "T17=2",  "T18=2",
      "T56=2",       "T53=2",  "T27=2",  "T62=2",       "T64=2",       "T66=2",       "T74=2",  "T76=2",
      "T87=2",       "T99=2",  "T123=2", "T126=2",      "T128=2",      "T129=2",      "T138=2", "T139=2",
      "T142=2",      "T184=2", "T186=2", "N151=42",     "T188=2",      "T196=2",      "T77=2"};
  EXPECT_EQ(copied, expected);
  // The source holds 2 for this switch, so the 1 shows that the target kept its own value.
  EXPECT_EQ(ends.Target.Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 185"),
            QStringList({"1"}));
  EXPECT_EQ(ends.Target.Rows("select DATAFIELD from PARAMETERS"), QStringList({"TGT"}));
  EXPECT_EQ(ends.Target.Rows("select MODIFIED_BY from SYSTEM_TOGGLE where PARAMETER_ID = 8"),
            QStringList({"7"}));
  // The module is a local object, so the global pointer would dangle once the test returns.
  MainDM = nullptr;
}

} // namespace
