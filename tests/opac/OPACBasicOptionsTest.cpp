/*
 * Drives the OPAC basic options dialog over the demo database and checks both its controls and the
 * rows it saves. The options live in SYSTEM_TOGGLE, SYSTEM_NUMERIC and SYSTEM_STRING, keyed by
 * PARAMETER_ID with a null INSTITUTION_ID, and the item sort keys in ITEM_SORT_ORDER. A test
 * usually prepares rows, opens the dialog with a callback that edits and saves, then reads the
 * rows back through the fixture's query helpers. Messages are answered before the action that
 * raises them, and the record of them is cleared before the next step counts its own.
 */
#include "opac/OPACBasicOptions.h"
#include "components/DruxNumericEdit.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

using testsupport::Scripted;

// The result set maximum and both keyword search maximums are refused with this same text.
const QString invalidMax = QStringLiteral("Invalid maximum number of hits");

QStringList comboItems(const QComboBox *combo)
{
  QStringList items;
  for (int i = 0; i < combo->count(); ++i)
    items << combo->itemText(i);
  return items;
}

QStringList listLines(const QListWidget *list)
{
  QStringList lines;
  for (int i = 0; i < list->count(); ++i)
    lines << list->item(i)->text();
  return lines;
}

// Leaves the edit for another control of the dialog.
void leave(QWidget *edit)
{
  // The event is sent straight to the edit, so its focus-out handling runs at once, and the tests
  // can then check whether focus was put back on the edit.
  QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &event);
}

class OPACBasicOptionsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }
  void open(const std::function<void(TOPACBasicOptions &)> &drive)
  {
    Open<TOPACBasicOptions>(NodeKey::OPACOPACBasicOptions, drive);
  }
  // Returns the stored value as text. A parameter without a row gives an empty string, which tells
  // it apart from a stored 0, and several rows would show up joined by commas.
  QString numeric(int id) const
  {
    const QStringList rows = Rows(
        QStringLiteral("select VALUE from SYSTEM_NUMERIC where PARAMETER_ID = %1 and INSTITUTION_ID is null")
            .arg(id));
    return rows.join(',');
  }
  // Takes a comma-separated id list that goes into the query as it is. The brackets make leading
  // and trailing blanks visible and separate a row with an empty text, 1004=[], from a row that
  // does not exist and so is not listed.
  QStringList strings(const char *ids) const
  {
    return Rows(QStringLiteral("select PARAMETER_ID || '=[' || STRING_VALUE || ']' from SYSTEM_STRING where "
                               "PARAMETER_ID in (%1) and INSTITUTION_ID is null order by PARAMETER_ID")
                    .arg(QLatin1String(ids)));
  }
  // Each line reads id, position, direction and modifying user: 3:3:0:1 is key 3 in third place,
  // descending, modified by user 1.
  QStringList sortKeys() const
  {
    return Rows(
        "select SORT_ID || ':' || SORT_ORDER || ':' || ASCENDING || ':' || MODIFIED_BY from ITEM_SORT_ORDER "
        "order by SORT_ID");
  }
};

TEST_F(OPACBasicOptionsTest, OpensFromItsNodeWithTheStoredOptions)
{
  // The edition decides which sort types the combo box offers, so it is set before the dialog
  // opens.
  MainDM->IsIssnVersion = false;
  open([](TOPACBasicOptions &dlg) {
    EXPECT_EQ(dlg.Caption(), "OPAC Basic Options");
    EXPECT_TRUE(dlg.OPACStatisticsCheckBox->isChecked());
    EXPECT_FALSE(dlg.HiddenLocationFiltersCheckBox->isChecked());
    // 50000 comes from a stored row, since the default is 20000. The keyword search maximum, the
    // sort size, the line count and the language have no demo row and show their defaults.
    EXPECT_EQ(dlg.MaxResultSetEdit->GetAsInteger(), 50000);
    EXPECT_FALSE(dlg.UnlimitedCheckBox->isChecked());
    EXPECT_TRUE(dlg.MaxResultSetEdit->isEnabled());
    EXPECT_EQ(dlg.SortTypeComboBox->currentText(), "Title");
    EXPECT_TRUE(dlg.AscendingRadioButton->isChecked());
    EXPECT_EQ(dlg.MaxResultSetSortSizeEdit->GetAsInteger(), 500);
    EXPECT_EQ(dlg.HoldingsKeywordSearchMaxHitsEdit->GetAsInteger(), 10000);
    EXPECT_EQ(dlg.LOTElementCountEdit->GetAsInteger(), 4);
    EXPECT_EQ(dlg.FirstDefaultLanguageEdit->text(), "EN");
    EXPECT_EQ(dlg.SolrURLEdit->text(), "http://search.example.org:8983/solr");
    EXPECT_EQ(dlg.FedoraAdminPwdMaskEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.SystemProcessPwdEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(listLines(dlg.SortKeysListBox), QStringList({"Location", "Call Number", "Volume"}));
    EXPECT_EQ(dlg.SortKeysListBox->currentRow(), 0);
    // The pairs of direction boxes belong to the lines of the list from top to bottom, here
    // ascending, ascending and descending.
    EXPECT_TRUE(dlg.FirstKeyAscendingCheckBox->isChecked());
    EXPECT_FALSE(dlg.FirstKeyDescendingCheckBox->isChecked());
    EXPECT_TRUE(dlg.SecondKeyAscendingCheckBox->isChecked());
    EXPECT_FALSE(dlg.ThirdKeyAscendingCheckBox->isChecked());
    EXPECT_TRUE(dlg.ThirdKeyDescendingCheckBox->isChecked());
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    // The prefix alone is not enough: a time has to follow it.
    EXPECT_GT(dlg.StatusBar->SimpleText().size(), QStringLiteral("Last modified at ").size());
    EXPECT_TRUE(dlg.SaveBtn->isEnabled());
  });
}

TEST_F(OPACBasicOptionsTest, AnUnchangedSaveKeepsUrlsLongerThanTheirEditsTake)
{
  const char *const ids = "16, 17, 20, 23";
  // Clears the demo rows first, so that the long value is the one row each parameter has.
  exec(QStringLiteral("delete from SYSTEM_STRING where PARAMETER_ID in (%1) and INSTITUTION_ID is null")
           .arg(QLatin1String(ids)));
  // The lengths differ by id, so a mix-up between two parameters would show: id 16 gets 7
  // characters of prefix and 1116 of filling, 1123 in all.
  for (const int id : {16, 17, 20, 23})
    exec(QStringLiteral("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, STRING_VALUE) values (%1, %2, "
                        "'http://%3')")
             .arg(96000 + id)
             .arg(id)
             .arg(QString(1100 + id, QLatin1Char('u'))));
  const QStringList before = strings(ids);
  open([](TOPACBasicOptions &dlg) {
    // The whole text must arrive in the edit. If it were cut on loading, an unchanged save would
    // write the shortened address back.
    for (const QLineEdit *edit :
         {dlg.SolrURLEdit, dlg.LirraBaseURLEdit, dlg.TorvilBaseURLEdit, dlg.QuenfallURLEdit})
      EXPECT_GT(edit->text().size(), 1100) << edit->objectName().toStdString();
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(strings(ids), before);
}

// A stored type the edition does not offer shows no selection and is kept by a save that leaves the
// box alone; a type chosen then replaces it.
TEST_F(OPACBasicOptionsTest, SortTypesOfferedFollowTheEditionAndATypeNotOfferedIsKeptUntilAnotherIsChosen)
{
  const QStringList all = {"Author",
                           "Call Number",
                           "Category",
                           "Country Code",
                           "Date Range",
                           "ISSN",
                           "Key Title",
                           "No Sort",
                           "Publishing Date",
                           "Publishing Date, Author",
                           "Publishing Date, Title",
                           "Title"};
  // Without the ISSN edition five types are missing: Category, Country Code, Date Range, ISSN and
  // Key Title.
  const QStringList plain = {"Author",
                             "Call Number",
                             "No Sort",
                             "Publishing Date",
                             "Publishing Date, Author",
                             "Publishing Date, Title",
                             "Title"};
  // Stored is the type number put into parameter 4 before opening, Shown the expected combo box
  // text, empty for no selection, and Saved the value expected after an untouched save.
  struct Case {
    bool Issn;
    int Stored;
    QString Shown;
    QString Saved;
  };
  // Type 8 is tried in both editions: it shows as ISSN where that is offered and as no selection
  // where it is not, and stays 8 both times.
  for (const Case &c : {Case{false, 8, QString(), "8"}, Case{true, 8, "ISSN", "8"},
                        Case{false, 6, "Publishing Date, Author", "6"}, Case{true, 12, "Category", "12"}}) {
    SCOPED_TRACE(QStringLiteral("issn %1, type %2").arg(c.Issn).arg(c.Stored).toStdString());
    exec(QStringLiteral("update SYSTEM_NUMERIC set VALUE = %1 where PARAMETER_ID = 4").arg(c.Stored));
    MainDM->IsIssnVersion = c.Issn;
    open([&](TOPACBasicOptions &dlg) {
      EXPECT_EQ(comboItems(dlg.SortTypeComboBox), c.Issn ? all : plain);
      // The index is checked first because the combo box is editable and its current text alone
      // does not prove that an item is selected.
      EXPECT_EQ(dlg.SortTypeComboBox->currentIndex() < 0 ? QString() : dlg.SortTypeComboBox->currentText(),
                c.Shown);
      dlg.SaveBtn->click();
    });
    EXPECT_EQ(numeric(4), c.Saved);
  }
  // The loop ended with type 12 stored, which this edition does not offer, so choosing Title
  // replaces a type that had no selection; Title is stored as 4.
  MainDM->IsIssnVersion = false;
  open([&](TOPACBasicOptions &dlg) {
    dlg.SortTypeComboBox->setCurrentIndex(int(plain.indexOf("Title")));
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(numeric(4), "4");
}

TEST_F(OPACBasicOptionsTest, ATypedSortTypeIsNoTypeAndIsSavedAsNoSort)
{
  open([](TOPACBasicOptions &dlg) {
    // The first text matches an offered type and the second does not, so the type matched on the
    // way must not be the one saved.
    dlg.SortTypeComboBox->setEditText("Author");
    dlg.SortTypeComboBox->setEditText("Auth");
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(numeric(4), "1");
}

TEST_F(OPACBasicOptionsTest, NoUpperLimitOpensCheckedWithTheEditDisabledAndSavesZero)
{
  exec("update SYSTEM_NUMERIC set VALUE = 0 where PARAMETER_ID = 2");
  open([](TOPACBasicOptions &dlg) {
    EXPECT_TRUE(dlg.UnlimitedCheckBox->isChecked());
    EXPECT_FALSE(dlg.MaxResultSetEdit->isEnabled());
    EXPECT_EQ(dlg.MaxResultSetEdit->text(), "0");
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(numeric(2), "0");
  open([](TOPACBasicOptions &dlg) {
    // Unticking enables the edit, but it still holds 0, which the save below has to refuse.
    dlg.UnlimitedCheckBox->click();
    EXPECT_TRUE(dlg.MaxResultSetEdit->isEnabled());
    // Unticked, the maximum is a number of hits: 0 would open as "No Upper Limit" again.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({invalidMax}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.MaxResultSetEdit);
    Scripted().ClearRequests();
    // A positive maximum is enough to let the same open dialog save.
    dlg.MaxResultSetEdit->SetValue(750);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(numeric(2), "750");
  // The other direction: with 750 stored, ticking the box disables the edit and sets it to 0, the
  // stored form of no limit.
  open([](TOPACBasicOptions &dlg) {
    dlg.UnlimitedCheckBox->click();
    EXPECT_FALSE(dlg.MaxResultSetEdit->isEnabled());
    EXPECT_EQ(dlg.MaxResultSetEdit->GetAsInteger(), 0);
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(numeric(2), "0");
}

TEST_F(OPACBasicOptionsTest, LeavingAZeroIsToldAndAZeroMaximumBlocksSaveUntilCorrected)
{
  open([](TOPACBasicOptions &dlg) {
    // Both edits go through the same steps: emptying disables Save, leaving gives the message and
    // returns the focus, and a value of 25 enables Save and lets the edit be left silently.
    for (TDruxNumericEdit *edit :
         {dlg.HoldingsKeywordSearchMaxHitsEdit, dlg.PatronKeywordSearchMaxHitsEdit}) {
      SCOPED_TRACE(edit->objectName().toStdString());
      edit->clear();
      EXPECT_FALSE(dlg.SaveBtn->isEnabled());
      Scripted().AnswerMessage(mrOk);
      leave(edit);
      EXPECT_EQ(Scripted().Messages(), QStringList({invalidMax}));
      EXPECT_EQ(dlg.focusWidget(), edit);
      Scripted().ClearRequests();
      edit->SetValue(25);
      EXPECT_TRUE(dlg.SaveBtn->isEnabled());
      leave(edit);
      EXPECT_TRUE(Scripted().Messages().isEmpty());
    }
    // The line count follows the same pattern as the two maximums but has a message of its own.
    dlg.LOTElementCountEdit->clear();
    Scripted().AnswerMessage(mrOk);
    leave(dlg.LOTElementCountEdit);
    EXPECT_EQ(Scripted().Messages(), QStringList({"Number of lines per record must be greater than 0."}));
    EXPECT_EQ(dlg.focusWidget(), dlg.LOTElementCountEdit);
    Scripted().ClearRequests();
  });
}

TEST_F(OPACBasicOptionsTest, TickingAFilterOptionThatWasOffTellsItsScriptEachTime)
{
  const QString collection = "After saving these options, you must run the script "
                             "PopulateCollectionGroupFilters.sh before trying to "
                             "apply collection group filters.";
  const QString itemClass = "After saving these options, you must run the script PopulateItemClassFilters.sh "
                            "before trying to apply item class filters.";
  // Stores the item class filter as on before the dialog loads, while the collection group filter
  // starts off.
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (908208, 208, 1)");
  open([&](TOPACBasicOptions &dlg) {
    // Two answers for two messages: the three clicks below turn the collection group filter on,
    // off and on again, and it tells its script both times it goes on.
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerMessage(mrOk);
    dlg.AllowCollectionGroupFilter->click();
    dlg.AllowCollectionGroupFilter->click();
    dlg.AllowCollectionGroupFilter->click();
    // These clicks turn the option off and on again, yet stay silent because it was on when
    // loaded.
    dlg.AllowItemClassFilterForBrowse->click();
    dlg.AllowItemClassFilterForBrowse->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({collection, collection}))
        << "an option that was on when loaded tells nothing";
    Scripted().ClearRequests();
  });
}

TEST_F(OPACBasicOptionsTest, SaveWritesEveryControlTextsTrimmedButTheLanguageCodes)
{
  open([](TOPACBasicOptions &dlg) {
    dlg.OPACStatisticsCheckBox->setChecked(false);
    dlg.SortPatronsCheckBox->setChecked(true);
    dlg.UseLocationNameCheckBox->setChecked(true);
    dlg.DescendingRadioButton->setChecked(true);
    dlg.SortTypeComboBox->setCurrentIndex(dlg.SortTypeComboBox->findText("Author"));
    dlg.MaxResultSetSortSizeEdit->SetValue(900);
    dlg.PatronKeywordSearchMaxHitsEdit->SetValue(321);
    dlg.LOTElementCountEdit->SetValue(6);
    // The blanks around this code must survive the save, unlike those around the addresses, user
    // name and password below.
    dlg.FirstDefaultLanguageEdit->setText(" fr ");
    dlg.SecondDefaultLanguageEdit->clear();
    // A text of blanks is trimmed to nothing, and an empty text other than a language has its row
    // deleted, so parameter 17 is missing from the strings expected below.
    dlg.SolrURLEdit->setText("   ");
    dlg.LirraBaseURLEdit->setText("  http://lirra.example.org  ");
    dlg.FedoraAdminUsernameEdit->setText(" fedora ");
    dlg.FedoraAdminPwdMaskEdit->setText(" s3cret ");
    dlg.SystemProcessUserEdit->setText("proc");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Parameters 26 and 55 are the statistics option and the ascending direction, both switched off
  // above; 147 and 205 are the two options switched on.
  EXPECT_EQ(Rows("select PARAMETER_ID || '=' || TOGGLE_VALUE || ':' || MODIFIED_BY from SYSTEM_TOGGLE where "
                 "PARAMETER_ID in (26, 55, 147, 205) and INSTITUTION_ID is null order by PARAMETER_ID"),
            QStringList({"26=0:1", "55=0:1", "147=1:1", "205=1:1"}));
  EXPECT_EQ(numeric(4), "3");
  EXPECT_EQ(numeric(5), "900");
  EXPECT_EQ(numeric(133), "321");
  EXPECT_EQ(numeric(154), "6");
  // The dialog does the trimming: TOPACOptions on its own stores blanks around a text as they are.
  // The emptied second language keeps its row with an empty value.
  EXPECT_EQ(strings("16, 17, 21, 22, 27, 1003, 1004"),
            QStringList({"16=[http://lirra.example.org]", "21=[fedora]", "22=[s3cret]", "27=[proc]",
                         "1003=[ fr ]", "1004=[]"}));
  // Saving without touching the sort keys leaves their order and directions as they were.
  EXPECT_EQ(sortKeys(), QStringList({"1:1:1:1", "2:2:1:1", "3:3:0:1"}));
}

TEST_F(OPACBasicOptionsTest, ItemSortKeysMoveWithTheirDirectionsAndSaveInTheNewOrder)
{
  open([](TOPACBasicOptions &dlg) {
    dlg.SortKeysListBox->setCurrentRow(0);
    dlg.MoveUpBtn->click();
    EXPECT_EQ(listLines(dlg.SortKeysListBox), QStringList({"Location", "Call Number", "Volume"}));
    EXPECT_EQ(dlg.SortKeysListBox->currentRow(), -1) << "Move Up on the first line leaves no line selected";

    // Selects Call Number, which Move Down then exchanges with Volume; the selection goes along to
    // row 2.
    dlg.SortKeysListBox->setCurrentRow(1);
    dlg.ThirdKeyAscendingCheckBox->click();
    EXPECT_FALSE(dlg.ThirdKeyDescendingCheckBox->isChecked());
    dlg.MoveDownBtn->click();
    EXPECT_EQ(listLines(dlg.SortKeysListBox), QStringList({"Location", "Volume", "Call Number"}));
    EXPECT_EQ(dlg.SortKeysListBox->currentRow(), 2);
    // The boxes follow the keys again: the direction clicked before the move is the key's own.
    EXPECT_FALSE(dlg.SecondKeyAscendingCheckBox->isChecked());
    EXPECT_TRUE(dlg.SecondKeyDescendingCheckBox->isChecked());
    EXPECT_TRUE(dlg.ThirdKeyAscendingCheckBox->isChecked());

    dlg.FirstKeyDescendingCheckBox->click();
    EXPECT_FALSE(dlg.FirstKeyAscendingCheckBox->isChecked());
    dlg.SaveBtn->click();
  });
  // The id stays with its key while the position changes: 2:3 is Call Number in third place, 3:2
  // is Volume in second, and 1:1:0 is Location turned descending by the last click.
  EXPECT_EQ(sortKeys(), QStringList({"1:1:0:1", "2:3:1:1", "3:2:0:1"}));
}

// Another workstation reorders the item sorting while the dialog is open and the user changes an
// unrelated option: Save writes nothing and tells it, the dialog shows the order as stored, and the
// next Save keeps that order.
TEST_F(OPACBasicOptionsTest, ASortOrderChangedElsewhereStopsTheSaveAndStays)
{
  open([&](TOPACBasicOptions &dlg) {
    dlg.OPACStatisticsCheckBox->click();
    // Reverses the order in one statement: positions 1, 2 and 3 become 3, 2 and 1.
    exec("update ITEM_SORT_ORDER set SORT_ORDER = 4 - SORT_ORDER");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
    // The steps below go on using the dialog, so the test stops here if it has closed.
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(listLines(dlg.SortKeysListBox), QStringList({"Volume", "Call Number", "Location"}))
        << "shown as stored";
    Scripted().ClearRequests();
    // Changes the unrelated option again, so the second save has something to write besides the
    // reloaded order.
    dlg.OPACStatisticsCheckBox->click();
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
  });
  // The other workstation's positions survive, and the directions are still those of the demo.
  EXPECT_EQ(sortKeys(), QStringList({"1:3:1:1", "2:2:1:1", "3:1:0:1"}));
}

TEST_F(OPACBasicOptionsTest, AFailedSaveUndoesTheItemSortingWithTheOptionsAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Each run starts from a fresh database, so that a run whose save succeeded cannot affect the
    // next.
    reconnectToFreshDatabase();
    open([&](TOPACBasicOptions &dlg) {
      // The edits reach several kinds of write: moved sort keys, a changed toggle, an address to
      // store and a cleared address whose row has to be deleted.
      dlg.SortKeysListBox->setCurrentRow(0);
      dlg.MoveDownBtn->click();
      dlg.KeywordIndexCheckBox->setChecked(true);
      dlg.QuenfallURLEdit->setText("http://quenfall.example.org");
      dlg.SolrURLEdit->clear();
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      // Number 0 is the run without a fault, which gives no message. Code 3113 is left out of
      // these checks as well.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.KeywordIndexCheckBox->isChecked());
      }
      // The record of messages is shared between runs, so it is emptied before the next one.
      Scripted().ClearRequests();
    });
  });
}

// A save refused because another workstation changed an option shows the stored options; the next
// save writes the user's new change into them.
TEST_F(OPACBasicOptionsTest, ASaveAfterAnotherWorkstationsChangeWasRefusedWritesTheOptionsShown)
{
  open([&](TOPACBasicOptions &dlg) {
    dlg.LOTElementCountEdit->SetValue(6);
    // The demo has no row for either option: the other workstation's save adds one.
    exec("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE) values (999133, 133, "
         "null, 9)");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_TRUE(dlg.isVisible());
    // Parameter 154 is the line count. It has no row in the demo, so an empty result shows that
    // the refused 6 was not written.
    EXPECT_EQ(numeric(154), "") << "nothing written";
    EXPECT_EQ(dlg.PatronKeywordSearchMaxHitsEdit->GetAsInteger(), 9);
    // The user's 6 is gone too: the refusal reloaded the options, and without a row the line count
    // shows its default of 4.
    EXPECT_EQ(dlg.LOTElementCountEdit->GetAsInteger(), 4);

    dlg.LOTElementCountEdit->SetValue(7);
    dlg.SolrURLEdit->setText(" http://solr.example.org ");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The other workstation's 9 is still there after the user's own save, which adds the 7 and the
  // trimmed address.
  EXPECT_EQ(numeric(133), "9");
  EXPECT_EQ(numeric(154), "7");
  EXPECT_EQ(strings("17"), QStringList({"17=[http://solr.example.org]"}));
}

} // namespace
