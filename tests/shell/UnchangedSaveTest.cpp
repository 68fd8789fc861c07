// Every built dialog, the staff user and group dialogs among them, opened from its node on the edge
// database (the demo with every column pushed to its edge, numbers past 32 bits where a column takes
// them, rows of another institution among them), shows no number wrapped to 32 bits, and saved as
// shown leaves the database as it was: every table, row and column, the audit columns aside (when a
// row was written and by whom, which the system's statements set whenever they store a row, changed
// or not); so it does where the home currency shows the amounts rounded, on the demo as it ships,
// and on the edge database with its nullable columns empty. A dialog its save opens is saved as
// shown too. A dialog that adds rows or works a column out again on every save by design is listed
// with the reason in the support's list of what dialogs write on every save (WritesOnSave).
#include "tests/support/db/EdgeDatabase.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QRadioButton>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using testsupport::Scripted;
using testsupport::TTestDatabase;

// What the dialogs still write over the columns the database with empty columns leaves empty, by
// class: a table ("TABLE": any row of it) or a column ("TABLE.COLUMN") that such a save writes a
// value into, or whose row it drops, where the column was empty. The run with empty columns passes
// these over and fails on anything else, and on an entry whose dialog no longer writes anything: its
// empty columns are kept, and the entry goes.
const std::map<QString, QStringList> &emptyColumnsWritten()
{
  static const std::map<QString, QStringList> dialogs = {
      // By design: its statement joins a tag's two rules on their tags, so rules without one are
      // no entries, and "When there is no row, the list gets the one default entry", which the
      // save writes in place of the tables' rows.
      {"TCallNumberPrioritiesDlg", {"CALL_NUMBER_PRIORITY", "INDEX_RULES"}},
      // By design, as the printouts' saves build new records: "Columns that the page does not show
      // stay empty, false or 0".
      {"TLoanPageSetupForm", {"CIRC_PRINTOUT_CONFIG"}},
      // By design: its save writes each ticked standard thesaurus's codes, name, label and search
      // whole ("update SUBJECT_THESAURUS set  INDICATOR_VALUE = :IndicatorValue, FIXED_FIELD_VALUE
      // = :FixedField, NAME = :Name, ..."), numbers the library's thesauri ("the k-th (from 0)
      // always has UseAttribute 12200 + k") and "always stores System_Toggle 31 = 1".
      {"TMultipleSubjectHeadingsDlg", {"SUBJECT_THESAURUS", "SYSTEM_TOGGLE"}},
      // By design, as the loan page's.
      {"TReceiptSlipSetupForm", {"CIRC_PRINTOUT_CONFIG"}},
      // By design, as their save replaces the index's rows: "A record with an empty tag and empty
      // indicators does not block Save and is not written".
      {"TTagsIndexedForUDCSearchDlg", {"INDEX_RULES"}},
      {"TTagsIndexedForZSearchDlg", {"INDEX_RULES"}},
  };
  return dialogs;
}

// The edits that hold an entry for the dialog's Add button, by class: what they hold is stored only
// once added, never by the save.
const std::map<QString, QStringList> &entriesForAdd()
{
  static const std::map<QString, QStringList> edits = {
      // The barcode of a patron to add to the list of ILL patrons ("Add" looks the patron up).
      {"TILLOptionsForm", {"PatronBarcodeEdit"}},
      // The name of a closed date definition to add ("Add" enabled while it is not empty).
      {"TClosedDatesForm", {"NewDefinitionEdit"}},
  };
  return edits;
}

// The change that makes a dialog's save open a dialog of its own, by class, for the step that pastes
// into every edit: the dialog opened is pasted into and saved as well.
const std::map<QString, std::function<void(TForm &)>> &changesOpeningDialogs()
{
  static const std::map<QString, std::function<void(TForm &)>> changes = {
      // Switching renewals to the due date asks, in the renewal warning, for the window of the rules
      // that have none (the demo's book rule).
      {"TCircBasicOptionsDlg",
       [](TForm &form) {
         if (auto *dueDate = form.findChild<QRadioButton *>(QStringLiteral("UseDueDateForRenewRadio")))
           dueDate->setChecked(true);
       }},
  };
  return changes;
}

// The differences a dialog's design does not account for.
QStringList unexplained(QStringList differences, const testsupport::TWritesOnSave &writes, const QString &key)
{
  differences.removeIf([&](const QString &line) {
    return (writes.InsertsInto.contains(line.section(QLatin1Char(' '), 0, 0)) &&
            line.section(QLatin1Char(' '), 1, 1) == QLatin1String("+")) ||
           (writes.AlsoWrites && writes.AlsoWrites(key, line));
  });
  return differences;
}

// The answer a person gives to go on with the save.
TModalResult goOn(const testsupport::Request &request)
{
  return (request.buttons & mbYes) ? mrYes : mrOk;
}

class UnchangedSaveTest
    : public TEveryDialogTest,
      public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {
protected:
  explicit UnchangedSaveTest(TTestDatabase::TKind kind = TTestDatabase::Edge)
      : TEveryDialogTest(kind), FEmptyColumns(kind == TTestDatabase::EdgeNulls)
  {}

  // Opens each dialog of the tree from its node on a fresh copy, `prepare`d once the node is found,
  // presses its save button and fails on what the save changed that its design does not account
  // for.
  void saveEveryDialogAsShown(const std::function<void()> &prepare = {});

private:
  // On the database with empty columns: what the dialogs still write there is listed.
  const bool FEmptyColumns;
};

void UnchangedSaveTest::saveEveryDialogAsShown(const std::function<void()> &prepare)
{
  // The rows by the digests of the database that holds them: most dialogs start from the same.
  std::map<QString, QMap<QString, testsupport::TTableRows>> startingRows;
  for (const std::string &keyText : GetParam().second) {
    const QString key = QString::fromStdString(keyText);
    SCOPED_TRACE(keyText);
    const QString id = freshNodeIdOnSomeVariant(key);
    if (id.isEmpty()) {
      ADD_FAILURE() << "neither the database nor a variant of it shows the node";
      continue;
    }
    // The administrator reaches every group and user, also where his group's name, which makes him
    // root, was left empty.
    Form->RootUser = true;
    if (prepare)
      prepare();
    const QString digests = Database.Digests();
    if (!startingRows.count(digests))
      startingRows[digests] = testsupport::DatabaseRows(FPath);
    const auto &before = startingRows[digests];
    Scripted().AnswerUnscriptedMessages(goOn);
    // A dialog the save opens is saved as it shows too.
    QStringList modals;
    Scripted().AnswerUnscriptedModals([&modals](TForm &form) {
      modals << QString::fromLatin1(form.metaObject()->className());
      testsupport::PressSaveButton(form);
      if (form.isVisible())
        form.SetModalResult(mrCancel);
    });
    QString className;
    QString pressed;
    QStringList wrapped;
    bool opened = false;
    // A dialog that cannot show its rows fails its node, and the sweep goes on with the next.
    try {
      opened = openNode(key, id, [&](TForm &form) {
        className = QString::fromLatin1(form.metaObject()->className());
        wrapped = testsupport::NumbersShownWrapped(form, before);
        pressed = testsupport::PressSaveButton(form);
        if (form.isVisible())
          form.Close();
      });
    } catch (const std::exception &error) {
      // The dialog the node's answer was for never showed.
      Scripted().ClearAnswers();
      ADD_FAILURE() << "opening the node raised: " << error.what();
      Scripted().ClearRequests();
    }
    const QStringList messages = Scripted().Messages();
    Scripted().EndTest();
    EXPECT_TRUE(opened) << "the node opened no dialog";
    // The edge database holds numbers past 32 bits wherever a column takes them: every dialog reads
    // them as wide as their columns.
    for (const QString &number : wrapped)
      ADD_FAILURE() << className.toStdString() << " (" << keyText << "): " << number.toStdString();
    if (messages.join(QLatin1Char(' ')).contains(QLatin1String("ORA-01455")))
      ADD_FAILURE() << className.toStdString() << " (" << keyText
                    << ") read a number narrower than its column: "
                    << messages.join(QStringLiteral(" / ")).toStdString();
    if (!messages.isEmpty())
      std::printf("[ told     ] %s %s: %s\n", keyText.c_str(), qPrintable(className),
                  qPrintable(messages.join(QStringLiteral(" / "))));
    if (pressed.isEmpty())
      std::printf("[ no save  ] %s %s\n", keyText.c_str(), qPrintable(className));
    if (!modals.isEmpty())
      std::printf("[ opened   ] %s %s: %s\n", keyText.c_str(), qPrintable(className),
                  qPrintable(modals.join(QStringLiteral(", "))));
    const auto listed = FEmptyColumns ? emptyColumnsWritten().find(className) : emptyColumnsWritten().end();
    const bool emptyColumnsListed = listed != emptyColumnsWritten().end();
    if (Database.Digests() == digests) {
      if (emptyColumnsListed)
        ADD_FAILURE() << className.toStdString() << " (" << keyText
                      << ") keeps the empty columns now: take it off the list";
      continue;
    }
    const auto after = testsupport::DatabaseRowsSince(FPath, before, digests);
    const testsupport::TWritesOnSave *exemption = testsupport::WritesOnSave(className);
    const bool exempt = exemption != nullptr;
    const auto differencesBut = [&](const QSet<QString> &columns) {
      const QStringList differences =
          testsupport::RowDifferences(before, after,
                                      testsupport::AuditColumns(after) + columns +
                                          (exempt ? exemption->Recomputed : QSet<QString>()));
      return exempt ? unexplained(differences, *exemption, key) : differences;
    };
    QStringList differences = differencesBut({});
    if (emptyColumnsListed) {
      if (differences.isEmpty())
        ADD_FAILURE() << className.toStdString() << " (" << keyText
                      << ") keeps the empty columns now: take it off the list";
      QSet<QString> columns;
      for (const QString &entry : listed->second)
        if (entry.contains(QLatin1Char('.')))
          columns.insert(entry);
      differences = differencesBut(columns);
      differences.removeIf(
          [&](const QString &line) { return listed->second.contains(line.section(QLatin1Char(' '), 0, 0)); });
      std::printf("[ not kept ] %s %s writes over empty columns: %s\n", keyText.c_str(),
                  qPrintable(className), qPrintable(listed->second.join(QStringLiteral(", "))));
    }
    if (!differences.isEmpty())
      ADD_FAILURE() << className.toStdString() << " (" << keyText << ", " << pressed.toStdString()
                    << ") changed the database:\n  "
                    << differences.mid(0, 30).join(QStringLiteral("\n  ")).toStdString();
  }
}

TEST_P(UnchangedSaveTest, SavingEveryDialogOfTheTreeAsShownWritesNothing)
{
  saveEveryDialogAsShown();
}

// The same where the home currency shows no decimals and every amount of the database holds 2.55,
// shown "3": an amount the dialog shows rounded and the user left alone is stored as it was read.
TEST_P(UnchangedSaveTest, SavingEveryDialogAsShownKeepsTheAmountsItsCurrencyShowsRounded)
{
  saveEveryDialogAsShown([this] {
    testsupport::ShowAmountsRounded(Database.Session());
    Module.LoadHomeCurrency();
  });
}

// The second step: each edit a person could paste into gets a text one past its limit (a number
// past any column where it takes only digits, one decimal more than it shows where it shows
// decimals; before it, a sign and a letter with a digit, which every edit takes pasted only where
// it takes them typed, an edit the dialog shows disabled too, as once the control that enables it is
// set), the first row of each number column of a list or of a tree the dialog fills itself
// a number of one digit more before the point than its column keeps, which must be refused as
// typed with a word, then one of one decimal more than it keeps, then the dialog is saved. What
// each edit and cell then shows is stored as shown, or the user was told (a cell that refuses the
// number as typed tells it and keeps its value).
// Grids left out: the cell grids (components/SelvarGrids.h: library members, keyword index rules,
// currencies), whose number cells bound the digits typed themselves (TNumericCell's length,
// decimals and maximum, within their columns); the tree columns of whole numbers that their
// dialogs convert to 32 bits and bound within their columns themselves (check-out limits, notices,
// fine periods, item class codes, the block and alert counts); the fines' amounts, typed in a
// currency edit, whose band refuses more decimals than hundredths itself; a grid with no first row.
TEST_P(UnchangedSaveTest, PastingPastEveryLimitStoresNothingUnseen)
{
  forEachFreshNode(GetParam().second, [&](const QString &key, const QString &id) {
    Scripted().AnswerUnscriptedMessages(goOn);
    std::vector<testsupport::TPastedEdit> pasted;
    // A dialog the save opens is pasted into and saved as well.
    QStringList modals;
    Scripted().AnswerUnscriptedModals([&pasted, &modals](TForm &form) {
      modals << QString::fromLatin1(form.metaObject()->className());
      for (testsupport::TPastedEdit &edit : testsupport::PastePastEveryLimit(form))
        pasted.push_back(std::move(edit));
      testsupport::PressSaveButton(form);
      if (form.isVisible())
        form.SetModalResult(mrCancel);
    });
    QString className;
    QString pressed;
    openNode(key, id, [&](TForm &form) {
      className = QString::fromLatin1(form.metaObject()->className());
      pasted = testsupport::PastePastEveryLimit(form);
      for (const testsupport::TPastedEdit &edit : pasted)
        if (!edit.TookUntyped.isEmpty())
          ADD_FAILURE() << className.toStdString() << " (" << key.toStdString()
                        << "): " << edit.Name.toStdString() << " took \""
                        << edit.TookUntyped.join("\", \"").toStdString() << "\" pasted, which typing refuses";
      for (const QString &cell : testsupport::NumbersPastPrecisionTaken(form))
        ADD_FAILURE() << form.metaObject()->className() << " (" << key.toStdString()
                      << "): " << cell.toStdString();
      for (testsupport::TPastedEdit &cell : testsupport::TypeOneDecimalPastEveryScale(form))
        pasted.push_back(std::move(cell));
      if (const auto change = changesOpeningDialogs().find(className);
          change != changesOpeningDialogs().end())
        change->second(form);
      Scripted().ClearRequests();
      pressed = testsupport::PressSaveButton(form);
      if (form.isVisible())
        form.Close();
    });
    const QStringList messages = Scripted().Messages();
    const int beeps = Scripted().Beeps();
    Scripted().EndTest();
    if (!modals.isEmpty())
      std::printf("[ opened   ] %s %s: %s\n", qPrintable(key), qPrintable(className),
                  qPrintable(modals.join(QStringLiteral(", "))));
    if (const auto entries = entriesForAdd().find(className); entries != entriesForAdd().end())
      std::erase_if(
          pasted, [&](const testsupport::TPastedEdit &edit) { return entries->second.contains(edit.Name); });
    if (pressed.isEmpty() || !messages.isEmpty() || beeps > 0 || pasted.empty())
      return;
    const QStringList lost = testsupport::TextsNotStored(pasted, testsupport::DatabaseRows(FPath));
    if (!lost.isEmpty())
      ADD_FAILURE() << className.toStdString() << " (" << key.toStdString()
                    << ") saved without a word, but stored "
                    << "otherwise than shown:\n  " << lost.join(QStringLiteral("\n  ")).toStdString();
  });
}

// The demo as it ships, whose rows leave many columns empty and hold 0 for "none" in others.
class UnchangedSaveOnDemoTest : public UnchangedSaveTest {
protected:
  UnchangedSaveOnDemoTest() : UnchangedSaveTest(TTestDatabase::Demo) {}
};

TEST_P(UnchangedSaveOnDemoTest, SavingEveryDialogOfTheTreeAsShownWritesNothing)
{
  saveEveryDialogAsShown();
}

// The edge database with its nullable columns empty (EmptyNullableColumns), as another program of
// the library system may leave its rows: what a dialog shows for an empty column and the user leaves
// alone stays empty, but where the list of what dialogs still write there says otherwise.
class UnchangedSaveOnEmptyColumnsTest : public UnchangedSaveTest {
protected:
  UnchangedSaveOnEmptyColumnsTest() : UnchangedSaveTest(TTestDatabase::EdgeNulls) {}
};

TEST_P(UnchangedSaveOnEmptyColumnsTest, SavingEveryDialogOfTheTreeAsShownWritesNothing)
{
  saveEveryDialogAsShown();
}

const auto treeName = [](const auto &info) { return info.param.first; };

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, UnchangedSaveTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree(true)), treeName);
INSTANTIATE_TEST_SUITE_P(BuiltDialogs, UnchangedSaveOnDemoTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree(true)), treeName);
INSTANTIATE_TEST_SUITE_P(BuiltDialogs, UnchangedSaveOnEmptyColumnsTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree(true)), treeName);

} // namespace
