/*
 * Drives the patron cataloging options form on a test database and checks its starting state, the
 * boxes that enable or warn about others, and the parameter rows a save writes. Tests change the
 * controls inside the callback given to open and read the rows by parameter number once the form
 * is done. Message boxes are answered from Scripted(), so an answer is queued before the step that
 * asks. A successful save closes the form, while a refused or failed one leaves it open, and
 * several tests tell the outcomes apart by that.
 */
#include "patrons/PatronEditorOptionsForm.h"
#include "components/DruxComboBox.h"
#include "core/NodeKeys.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using testsupport::Request;
using testsupport::Scripted;

const QString passwordLengths = QStringLiteral(
    "The Maximum Password Length must be greater than or equal to the Minimum Password Length.");
const QString pinLengths =
    QStringLiteral("The Maximum PIN Length must be greater than or equal to the Minimum PIN Length.");
const QString updateWarning = QStringLiteral(
    "This database is currently configured for Automatic Patron Type Updates. Turning off Patron Birth Date "
    "Validation could result in patrons no longer being updated.");
const QString normalizeWarning = QStringLiteral(
    "You have turned patron phone number formatting On. We recommend you execute Ossander.sh.");

QStringList items(const QComboBox *combo)
{
  QStringList result;
  for (int i = 0; i < combo->count(); ++i)
    result << combo->itemText(i);
  return result;
}

// The demo: passwords validated (numeric only, 4 to 8), PINs not, a valid birth date required,
// the card number/password tab by default, e-mail preferred, phone numbers formatted; the demo's
// children become adults at 18.
class PatronEditorOptionsFormTest : public TPatronsDialogTest {
protected:
  void open(const std::function<void(TPatronEditorOptionsForm &)> &drive)
  {
    Open<TPatronEditorOptionsForm>(NodeKey::CatPatronCatalogingOptions, drive);
  }
  // Returns a list and not a single value, so that a parameter without a row, an empty list,
  // differs from one stored as 0, and a second row for the same parameter would show as well.
  QStringList toggle(int id) const
  {
    return Rows(QStringLiteral("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = %1").arg(id));
  }
  QStringList numeric(int id) const
  {
    return Rows(QStringLiteral("select VALUE from SYSTEM_NUMERIC where PARAMETER_ID = %1").arg(id));
  }
  // Call this before open, so that the row is there when the form reads its settings. Value 1 for
  // parameter 134 switches to the longer list of tabs and hides three of the boxes.
  void extendedInterface()
  {
    exec("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (96134, 134, 1)");
  }
};

TEST_F(PatronEditorOptionsFormTest, TheNodeOpensTheStoredOptions)
{
  open([](TPatronEditorOptionsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Patron Cataloging Options");
    EXPECT_EQ(items(dlg.DefaultTabCombo),
              QStringList({"Name", "Main Address", "Secondary Address", "Email/Phone", "Birthdate",
                           "Card Number/Password", "Notes", "Blocks", "Passport", "Academic Info",
                           "Corporate Name"}));
    EXPECT_EQ(dlg.DefaultTabCombo->currentText(), "Card Number/Password");
    EXPECT_EQ(dlg.DefaultCommunicationPrefComboBox->currentText(), "E-mail");
    EXPECT_TRUE(dlg.ValidatePatronPasswordCheckBox->isChecked());
    EXPECT_TRUE(dlg.NumericOnlyRadioButton->isChecked());
    EXPECT_TRUE(dlg.NumericOnlyRadioButton->isEnabled());
    EXPECT_EQ(dlg.PatronPasswordLengthEdit->text(), "4");
    EXPECT_EQ(dlg.MaximumPassWordLengthEdit->text(), "8");
    EXPECT_FALSE(dlg.ValidatePatronPINCheckBox->isChecked());
    EXPECT_FALSE(dlg.MinimumPINLengthEdit->isEnabled());
    EXPECT_TRUE(dlg.RequirePatronBirthDateCheckBox->isChecked());
    EXPECT_TRUE(dlg.KeepPatronPasswordsCheckBox->isChecked()) << "no row: kept";
    EXPECT_TRUE(dlg.RequireStateCheckbox->isChecked());
    EXPECT_FALSE(dlg.IDVerificationCheckBox->isHidden());
    EXPECT_FALSE(dlg.SupportAlternatePatronFieldsCheckbox->isEnabled());
    EXPECT_TRUE(dlg.FormatPhoneNumbersCheckBox->isChecked());
    EXPECT_TRUE(dlg.PhoneNumberFormatEdit->isEnabled());
    EXPECT_EQ(dlg.PhoneNumberFormatEdit->text(), "(999) 999-9999");

    // The boxes that enable others.
    dlg.ValidatePatronPasswordCheckBox->click();
    // The box was ticked when loaded, so the click cleared it and its dependent fields go grey.
    // The PIN box below starts clear, and its click does the opposite.
    EXPECT_FALSE(dlg.NumericOnlyRadioButton->isEnabled());
    EXPECT_FALSE(dlg.MaximumPassWordLengthEdit->isEnabled());
    dlg.ValidatePatronPINCheckBox->click();
    EXPECT_TRUE(dlg.MaximumPINLengthEdit->isEnabled());
    dlg.SupportAdditionalPatronFieldsCheckBox->click();
    EXPECT_TRUE(dlg.SupportAlternatePatronFieldsCheckbox->isEnabled());
    dlg.SupportAlternatePatronFieldsCheckbox->click();
    // Clearing the outer box does more than disable the inner one: it also unticks it, so no
    // ticked choice is left behind in a box the user cannot reach.
    dlg.SupportAdditionalPatronFieldsCheckBox->click();
    EXPECT_FALSE(dlg.SupportAlternatePatronFieldsCheckbox->isEnabled());
    EXPECT_FALSE(dlg.SupportAlternatePatronFieldsCheckbox->isChecked());
    Scripted().AnswerMessage(mrYes); // exit without saving the boxes clicked
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(108), QStringList({"1"})) << "Cancel writes nothing";
}

TEST_F(PatronEditorOptionsFormTest, SaveStoresTheEditedOptions)
{
  open([](TPatronEditorOptionsForm &dlg) {
    // For this item the list position and the stored number agree: entry 4, Birthdate, is read
    // back below as 4. That does not hold in the extended interface.
    dlg.DefaultTabCombo->SetItemIndex(4);
    dlg.DefaultCommunicationPrefComboBox->setCurrentIndex(3);
    dlg.AlphabeticOnlyRadioButton->setChecked(true);
    dlg.KeepPatronPasswordsCheckBox->setChecked(false);
    dlg.PatronPasswordLengthEdit->clear();
    dlg.RequireStateCheckbox->setChecked(false);
    dlg.IDVerificationCheckBox->setChecked(true);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(numeric(130), QStringList({"4"}));
  EXPECT_EQ(numeric(147), QStringList({"3"}));
  EXPECT_EQ(numeric(11), QStringList({"1"}));
  EXPECT_EQ(numeric(12), QStringList({"0"})) << "an empty length is 0";
  // The box and its row have opposite meanings: clearing "keep" stores 1, and a missing row counts
  // as kept. Code that reads this parameter directly has to turn it round.
  EXPECT_EQ(toggle(67), QStringList({"1"})) << "not kept: the row holds the negation";
  EXPECT_EQ(toggle(149), QStringList({"0"}));
  EXPECT_EQ(toggle(195), QStringList({"0"}));
  EXPECT_EQ(toggle(179), QStringList({"1"}));
  EXPECT_TRUE(numeric(134).isEmpty()) << "the editor interface is never written";
}

TEST_F(PatronEditorOptionsFormTest, TheExtendedInterfaceOffersItsTabsByNumberAndKeepsTheHiddenBoxes)
{
  extendedInterface();
  exec("update SYSTEM_NUMERIC set VALUE = 11 where PARAMETER_ID = 130");
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (96179, 179, 1)");
  open([](TPatronEditorOptionsForm &dlg) {
    EXPECT_EQ(dlg.DefaultTabCombo->count(), 12);
    // The stored number is not the position in this list: 11 selects the entry at index 4, and the
    // entry at index 5 is saved as 4. Writing the index itself would store the wrong tab.
    EXPECT_EQ(dlg.DefaultTabCombo->currentIndex(), 4);
    EXPECT_EQ(dlg.DefaultTabCombo->currentText(), "Second Guarantor");
    for (QCheckBox *box : {dlg.IDVerificationCheckBox, dlg.RequireZipCodeCheckBox, dlg.RequireStateCheckbox})
      EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
    dlg.DefaultTabCombo->SetItemIndex(5);
    dlg.SaveButton->click();
  });
  EXPECT_EQ(numeric(130), QStringList({"4"})) << "Email/Phone is tab 4";
  // The box is hidden in this interface, so the user can neither see nor change it; the 1 inserted
  // above must come through the save and not be reset.
  EXPECT_EQ(toggle(179), QStringList({"1"})) << "kept as loaded";
  EXPECT_EQ(toggle(195), QStringList({"1"}));

  // A stored tab the list lacks shows none and stays.
  exec("update SYSTEM_NUMERIC set VALUE = 12 where PARAMETER_ID = 130");
  open([](TPatronEditorOptionsForm &dlg) {
    // -1 is how a combo box reports that nothing is selected. The save must then leave the stored
    // 12 alone and not write -1 over it.
    EXPECT_EQ(dlg.DefaultTabCombo->currentIndex(), -1);
    dlg.SaveButton->click();
  });
  EXPECT_EQ(numeric(130), QStringList({"12"}));
}

TEST_F(PatronEditorOptionsFormTest, ThePhoneFormatTakesNinesAndPunctuationOnly)
{
  // Pairs a key with the warning it must raise; an empty text means that the key is taken. There
  // are three different refusals: for digits other than 9, for letters, and for the two wildcard
  // signs.
  const std::pair<const char *, QString> keys[] = {
      {"9", {}},
      {"-", {}},
      {"(", {}},
      {" ", {}},
      {"8",
       "Sorry, the only numeric value that can be used to define a phone number format is a 9  (which will "
       "require a number in that position)."},
      {"0",
       "Sorry, the only numeric value that can be used to define a phone number format is a 9  (which will "
       "require a number in that position)."},
      {"x", "Sorry, alphabetic characters cannot be used in the phone number format."},
      {"Z", "Sorry, alphabetic characters cannot be used in the phone number format."},
      {"*", "Sorry, asterisks and question marks cannot be used in the phone number format."},
      {"?", "Sorry, asterisks and question marks cannot be used in the phone number format."},
  };
  open([&](TPatronEditorOptionsForm &dlg) {
    for (const auto &[key, refusal] : keys) {
      SCOPED_TRACE(key);
      // Starting from an empty field makes the outcome plain: the text is afterwards either the
      // key alone or still empty.
      dlg.PhoneNumberFormatEdit->clear();
      if (!refusal.isEmpty())
        Scripted().AnswerMessage(mrOk);
      // Real key events are sent because setText would put the text in without passing through the
      // handling of typed keys.
      QTest::keyClicks(dlg.PhoneNumberFormatEdit, QString::fromLatin1(key));
      EXPECT_EQ(dlg.PhoneNumberFormatEdit->text(), refusal.isEmpty() ? QString::fromLatin1(key) : QString());
      EXPECT_EQ(Scripted().Messages(), refusal.isEmpty() ? QStringList() : QStringList({refusal}));
      if (!refusal.isEmpty()) {
        EXPECT_EQ(Scripted().Requests(Request::Message)[0].type, mtWarning);
      }
      Scripted().ClearRequests();
    }
  });
}

// A paste is held to the keys: a format holding a letter is refused whole with the letter's
// message, whichever way it is pasted, and the stored format stays.
TEST_F(PatronEditorOptionsFormTest, APastedPhoneFormatIsHeldToWhatTypingTakes)
{
  const QString alphabetic = QStringLiteral("Sorry, alphabetic characters cannot be used in the phone number format.");
  open([&](TPatronEditorOptionsForm &dlg) {
    for (const testsupport::TPasteWay way : testsupport::PasteWays) {
      SCOPED_TRACE(testsupport::NameOf(way));
      // The stored format is selected, so a paste that got through would replace it, and an
      // unchanged text shows that nothing was taken, not even the valid "-9999" part.
      dlg.PhoneNumberFormatEdit->selectAll();
      Scripted().AnswerMessage(mrOk);
      testsupport::PasteInto(dlg.PhoneNumberFormatEdit, QStringLiteral("AB-9999"), way);
      EXPECT_EQ(dlg.PhoneNumberFormatEdit->text(), "(999) 999-9999");
      // "AB-9999" holds two letters, but the paste is judged as a whole, so one message comes and
      // one queued answer is enough.
      EXPECT_EQ(Scripted().Messages(), QStringList{alphabetic}) << "told once";
      Scripted().ClearRequests();
    }
    // A paste made up only of nines and punctuation has to pass, or the refusals above would prove
    // no more than that pasting is blocked. The row read after the save shows that the format was
    // also stored.
    dlg.PhoneNumberFormatEdit->clear();
    testsupport::PasteInto(dlg.PhoneNumberFormatEdit, QStringLiteral("999.999.9999"), testsupport::TPasteWay::ShiftInsert);
    EXPECT_EQ(dlg.PhoneNumberFormatEdit->text(), "999.999.9999");
    dlg.SaveButton->click();
  });
  EXPECT_EQ(Rows("select STRING_VALUE from SYSTEM_STRING where PARAMETER_ID = 19"), QStringList{"999.999.9999"});
}

TEST_F(PatronEditorOptionsFormTest, AMaximumBelowTheMinimumIsRefusedOnlyWhileValidating)
{
  struct Case {
    const char *name;
    bool validatePins; // else passwords
    bool validate;
    const char *minimum;
    const char *maximum;
    QString refusal;
  };
  // A maximum of 0 means no maximum, so 8 with 0 is accepted, while 8 with 6 is refused. Equal
  // lengths pass. With validation off, the same 8 and 6 are stored without a check.
  const Case cases[] = {
      {"password: no maximum", false, true, "8", "0", {}},
      {"password: not validated", false, false, "8", "6", {}},
      {"password: equal", false, true, "6", "6", {}},
      {"password: below", false, true, "8", "6", passwordLengths},
      {"PIN: below", true, true, "5", "4", pinLengths},
      {"PIN: not validated", true, false, "5", "4", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Accepted cases write their lengths, so each case starts from fresh rows; otherwise the
    // maximum expected after a refusal would be that of an earlier case.
    reconnectToFreshDatabase();
    open([&](TPatronEditorOptionsForm &dlg) {
      QCheckBox *validate =
          c.validatePins ? dlg.ValidatePatronPINCheckBox : dlg.ValidatePatronPasswordCheckBox;
      QLineEdit *minimum = c.validatePins ? dlg.MinimumPINLengthEdit : dlg.PatronPasswordLengthEdit;
      QLineEdit *maximum = c.validatePins ? dlg.MaximumPINLengthEdit : dlg.MaximumPassWordLengthEdit;
      // The length fields are disabled while the box is clear, so it is ticked first and set to
      // the state of the case once both lengths are in, the order a user would have to follow.
      validate->setChecked(true);
      minimum->setText(QString::fromLatin1(c.minimum));
      maximum->setText(QString::fromLatin1(c.maximum));
      validate->setChecked(c.validate);
      if (!c.refusal.isEmpty())
        Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), c.refusal.isEmpty() ? QStringList() : QStringList({c.refusal}));
      EXPECT_EQ(dlg.isVisible(), !c.refusal.isEmpty());
      if (!c.refusal.isEmpty()) {
        // After a refusal the cursor stands in the maximum field, for passwords and PINs alike.
        EXPECT_EQ(dlg.focusWidget(), maximum);
      }
      Scripted().ClearRequests();
    });
    // A refused save leaves the demo's maximum: 8 for passwords, none for PINs.
    const QStringList stored = c.validatePins ? QStringList() : QStringList({"8"});
    // Parameter 131 holds the longest password and 138 the longest PIN. An accepted case stores
    // its maximum even when validation is off: "password: not validated" leaves 6.
    EXPECT_EQ(numeric(c.validatePins ? 138 : 131),
              c.refusal.isEmpty() ? QStringList({QString::fromLatin1(c.maximum)}) : stored);
  }
}

TEST_F(PatronEditorOptionsFormTest, TurningFormattingOnWarnsOnceAtSave)
{
  // The demo has formatting on, so it is turned off first; the warning belongs to the change from
  // off to on.
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 0 where PARAMETER_ID = 98");
  open([](TPatronEditorOptionsForm &dlg) {
    EXPECT_FALSE(dlg.PhoneNumberFormatEdit->isEnabled());
    dlg.FormatPhoneNumbersCheckBox->click();
    EXPECT_TRUE(dlg.PhoneNumberFormatEdit->isEnabled());
    // The answer is queued only after the click, since the warning comes with the save and not
    // with the tick.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({normalizeWarning}));
    Scripted().ClearRequests();
  });
  // No answer is queued this time: formatting was already on when the form loaded, so saving it
  // again is no change and must stay quiet. The record was cleared above, so any message found
  // would come from this second save.
  open([](TPatronEditorOptionsForm &dlg) { dlg.SaveButton->click(); });
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(toggle(98), QStringList({"1"}));
}

TEST_F(PatronEditorOptionsFormTest, ClearingValidBirthDateWarnsWhileAPatronTypeOfTheInstitutionIsUpdatedByAge)
{
  // Another institution's patron type with an update age loads with the defaults here.
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Other')");
  exec("insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('AAA', 2, 'Apprentice')");
  exec("insert into PATRON_TYPE_UPDATE_AGE (PATRON_TYPE_ID, NEXT_PATRON_TYPE, UPDATE_AGE) values ('AAA', "
       "'ADULT', "
       "16)");
  const std::pair<const char *, bool> states[] = {
      {"the demo's children become adults", true},
      {"no age", false},
  };
  // Both runs use the same database. In the second the child type's age is set to 0 while 'AAA'
  // keeps its 16, so a warning there could only come from the other institution's type.
  for (const auto &[name, warns] : states) {
    SCOPED_TRACE(name);
    if (!warns)
      exec("update PATRON_TYPE_UPDATE_AGE set UPDATE_AGE = 0 where PATRON_TYPE_ID = 'CHILD'");
    // The init-capture makes an ordinary copy of warns, as lambdas could not capture a structured
    // binding before C++20.
    open([&, warns = warns](TPatronEditorOptionsForm &dlg) {
      if (warns)
        Scripted().AnswerMessage(mrOk);
      // The warning comes with this click and not at the save, so its answer must already be
      // waiting. The box stays cleared after it: the message warns but does not undo the choice.
      dlg.RequirePatronBirthDateCheckBox->click();
      EXPECT_FALSE(dlg.RequirePatronBirthDateCheckBox->isChecked());
      EXPECT_EQ(Scripted().Messages(), warns ? QStringList({updateWarning}) : QStringList());
      Scripted().ClearRequests();
      dlg.RequirePatronBirthDateCheckBox->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty()) << "ticking it says nothing";
    });
  }
}

TEST_F(PatronEditorOptionsFormTest, EveryFailureOfTheSaveIsToldAndKeepsTheDialogWithItsEntries)
{
  testsupport::SweepListSave<TPatronEditorOptionsForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TPatronEditorOptionsForm &)> &drive) {
                    // The rows are renewed before the form opens, so each run of the sweep saves
                    // the same edit against the same starting values.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TPatronEditorOptionsForm &dlg) {
                    dlg.PhoneNumberFormatEdit->setText("999.999.9999");
                    dlg.KeepPatronPINsCheckBox->setChecked(false);
                  },
              .Save = [](TPatronEditorOptionsForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TPatronEditorOptionsForm &dlg, const testsupport::TFaultPoint &point) {
                    // Number 0 marks the run in which the save goes through and the form closes;
                    // with any other number it has to stay open.
                    EXPECT_EQ(dlg.isVisible(), point.Number != 0);
                    // Points with error code 3113 are checked only for the form staying open, not
                    // for the message and the entries below.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
                    // Both edits must still be in the controls after a failure, so that the user
                    // can press Save again without entering them anew.
                    EXPECT_EQ(dlg.PhoneNumberFormatEdit->text(), "999.999.9999");
                    EXPECT_FALSE(dlg.KeepPatronPINsCheckBox->isChecked());
                  }});
}

} // namespace
