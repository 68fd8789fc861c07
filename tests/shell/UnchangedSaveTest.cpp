// Every built dialog, opened from its node on the edge database (the demo with every column pushed
// to its edge, rows of another institution among them) and saved as shown, leaves the database as
// it was: every table, row and column. A dialog that stores rows again on every save by design is
// listed below with the reason: their audit columns may change, and rows it adds where they are
// missing may come.
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <cstdio>
#include <map>

namespace {

using testsupport::Scripted;
using testsupport::TTestDatabase;

// What a dialog's save writes by design, by its class.
struct TWritesOnSave {
  // The tables whose rows it stores again on every save, with its user and time.
  QStringList AuditedTables;
  // The tables it adds a row to on every save where the row is missing.
  QStringList InsertsInto;
  // Why.
  const char *Reason;
};

// A dialog on the switch dialog's parameter set.
const TWritesOnSave parameterDialog{
    {"SYSTEM_TOGGLE", "SYSTEM_NUMERIC", "SYSTEM_STRING"},
    {"SYSTEM_TOGGLE", "SYSTEM_NUMERIC", "SYSTEM_STRING"},
    "saves each of its parameters with the system's statement, which updates the value with the user "
    "and the time, or inserts the row of a parameter that has none"};

const std::map<QString, TWritesOnSave> &writesOnSave()
{
  static const std::map<QString, TWritesOnSave> dialogs = {
      {"TCheckinLocationDefaultForm", parameterDialog},
      {"TLoginLocationDefaultForm", parameterDialog},
      {"TLocationListSortForm", parameterDialog},
      {"TOverrideUserLevelLocationForm", parameterDialog},
      {"TSessionHistoryForm", parameterDialog},
      {"TEmailConfigurationForm", parameterDialog},
      {"TPatronNCOAUpdates", parameterDialog},
      {"TBilledPatronNote", parameterDialog},
      {"TPatronBlockHistory", parameterDialog},
      {"TPatronSystemBlockScopeForm", parameterDialog},
      {"TPatronDepositAccountForm", parameterDialog},
      {"TAdditionalAccessPointsDlg", parameterDialog},
      {"TToggleChoiceDlg", parameterDialog},
      {"TCatItemCallNumberFlagDlg", parameterDialog},
      {"TAuthorityMessageDlg", parameterDialog},
      {"THeadingReplacementFlagDlg", parameterDialog},
      {"TMARCHeadingConflictFlagDlg", parameterDialog},
      {"TCallNumberIndexingTypeDlg", parameterDialog},
      {"TAcqsTaxesDlg", parameterDialog},
      {"TAcqsInvoiceLineItemDisplayDlg", parameterDialog},
      {"TAcqsDistributionGroupsDlg", parameterDialog},
      {"TAcqsSAPCodesDlg", parameterDialog},
  };
  return dialogs;
}

// The differences a dialog's design does not account for.
QStringList unexplained(QStringList differences, const TWritesOnSave &writes)
{
  differences.removeIf([&](const QString &line) {
    return writes.InsertsInto.contains(line.section(QLatin1Char(' '), 0, 0)) &&
           line.section(QLatin1Char(' '), 1, 1) == QLatin1String("+");
  });
  return differences;
}

// The answer a person gives to go on with the save.
TModalResult goOn(const testsupport::Request &request)
{
  return (request.buttons & mbYes) ? mrYes : mrOk;
}

class UnchangedSaveTest : public TEveryDialogTest,
                          public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {
protected:
  UnchangedSaveTest() : TEveryDialogTest(TTestDatabase::Edge) {}
};

TEST_P(UnchangedSaveTest, SavingEveryDialogOfTheTreeAsShownWritesNothing)
{
  // The rows by the digests of the database that holds them: most dialogs start from the same.
  std::map<QString, QMap<QString, testsupport::TTableRows>> startingRows;
  for (const std::string &keyText : GetParam().second) {
    const QString key = QString::fromStdString(keyText);
    SCOPED_TRACE(keyText);
    const QString id = freshNodeIdOnSomeVariant(key);
    if (id.isEmpty()) {
      std::printf("[ skipped  ] %s: no variant shows the node\n", keyText.c_str());
      continue;
    }
    const QString digests = Database.Digests();
    if (!startingRows.count(digests))
      startingRows[digests] = testsupport::DatabaseRows(FPath);
    const auto &before = startingRows[digests];
    Scripted().AnswerUnscriptedMessages(goOn);
    Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
    QString className;
    QString pressed;
    const bool opened = openNode(key, id, [&](TForm &form) {
      className = QString::fromLatin1(form.metaObject()->className());
      pressed = testsupport::PressSaveButton(form);
      if (form.isVisible())
        form.Close();
    });
    const QStringList messages = Scripted().Messages();
    Scripted().EndTest();
    EXPECT_TRUE(opened) << "the node opened no dialog";
    if (!messages.isEmpty())
      std::printf("[ told     ] %s %s: %s\n", keyText.c_str(), qPrintable(className),
                  qPrintable(messages.join(QStringLiteral(" / "))));
    if (pressed.isEmpty())
      std::printf("[ no save  ] %s %s\n", keyText.c_str(), qPrintable(className));
    if (Database.Digests() == digests)
      continue;
    const auto after = testsupport::DatabaseRows(FPath);
    const auto exemption = writesOnSave().find(className);
    QStringList differences;
    if (exemption == writesOnSave().end())
      differences = testsupport::RowDifferences(before, after);
    else
      differences = unexplained(testsupport::RowDifferences(
                                    before, after, testsupport::AuditColumns(after, exemption->second.AuditedTables)),
                                exemption->second);
    if (!differences.isEmpty())
      ADD_FAILURE() << className.toStdString() << " (" << keyText << ", " << pressed.toStdString()
                    << ") changed the database:\n  "
                    << differences.mid(0, 30).join(QStringLiteral("\n  ")).toStdString();
  }
}

// The second step: each edit a person could paste into gets a text one past its limit (a number
// past any column where it takes only digits), then the dialog is saved. What each edit then
// shows is stored as shown, or the user was told.
TEST_P(UnchangedSaveTest, PastingPastEveryLimitStoresNothingUnseen)
{
  for (const std::string &keyText : GetParam().second) {
    const QString key = QString::fromStdString(keyText);
    SCOPED_TRACE(keyText);
    const QString id = freshNodeIdOnSomeVariant(key);
    if (id.isEmpty())
      continue;
    Scripted().AnswerUnscriptedMessages(goOn);
    Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
    QString className;
    QString pressed;
    std::vector<testsupport::TPastedEdit> pasted;
    openNode(key, id, [&](TForm &form) {
      className = QString::fromLatin1(form.metaObject()->className());
      pasted = testsupport::PastePastEveryLimit(form);
      Scripted().ClearRequests();
      pressed = testsupport::PressSaveButton(form);
      if (form.isVisible())
        form.Close();
    });
    const QStringList messages = Scripted().Messages();
    const int beeps = Scripted().Beeps();
    Scripted().EndTest();
    if (pressed.isEmpty() || !messages.isEmpty() || beeps > 0 || pasted.empty())
      continue;
    const QStringList lost = testsupport::TextsNotStored(pasted, testsupport::DatabaseRows(FPath));
    if (!lost.isEmpty())
      ADD_FAILURE() << className.toStdString() << " (" << keyText << ") saved without a word, but stored "
                    << "otherwise than shown:\n  " << lost.join(QStringLiteral("\n  ")).toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, UnchangedSaveTest, testing::ValuesIn(testsupport::BuiltDialogKeysByTree()),
                         [](const auto &info) { return info.param.first; });

} // namespace
