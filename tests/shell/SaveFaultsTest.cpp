// Every built dialog's save under faults: the dialog is opened from its node on a fresh database,
// changed as a person changes it (a text cell of a list pane, else an option control), and saved
// once cleanly, then again failing at every statement and at the commit. Each time the database
// holds exactly what it held before the save or after the clean one, nothing is pending, the user
// was told (an error no dialog has a text of its own for in the form every dialog shares, never
// by the database's own message), and a dialog left open saves the change again cleanly.
#include "tests/shell/DialogDrives.h"
#include "tests/support/db/FaultSweep.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using dialogdrives::goOn;
using dialogdrives::TDrive;
using testsupport::Scripted;

// An error no dialog has a text of its own for: a check constraint violated.
constexpr int unexpectedFault = 2290;

// Whether the texts tell a failed save in the form every dialog shares: a text that says the
// database was not updated (the dialog's own spelling, what is wrong after it where the error
// names it), and no text that shows the database's own message ("ORA-...").
bool toldInSharedForm(const QStringList &told)
{
  static const QRegularExpression databaseMessage(QStringLiteral("ORA-\\d{5}"));
  bool notUpdated = false;
  for (const QString &text : told) {
    if (text.contains(databaseMessage))
      return false;
    notUpdated = notUpdated || text.contains(QLatin1String("not updated"), Qt::CaseInsensitive);
  }
  return notUpdated;
}

class SaveFaultsTest : public dialogdrives::TDrivenDialogTest {
protected:
  // Every statement of the save of the change fails in turn, on a fresh copy each.
  void sweepFaults(const QString &key, int variant, const QString &className, const TDrive &drive);
};

TEST_P(SaveFaultsTest, EveryFailureOfTheSaveOfAChangeLeavesTheDatabaseBeforeOrAfterAndIsTold)
{
  const QString key = QString::fromStdString(GetParam());
  if (freshNodeIdOnSomeVariant(key).isEmpty())
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
  const int variant = nodeVariant();
  Scripted().AnswerUnscriptedMessages(goOn);
  Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });

  // The change: the first of the dialog's changes that its save writes.
  QString className;
  QStringList passedOver;
  const std::optional<TDrive> drive = firstWrittenDrive(key, variant, className, passedOver);
  if (!drive && dialogdrives::writesNothingSwept(className))
    GTEST_SKIP() << className.toStdString() << ": " << dialogdrives::writesNothingSwept(className);
  if (!drive)
    FAIL() << className.toStdString() << ": no change the save writes; "
           << (passedOver.isEmpty() ? QStringLiteral("no list cell or option control to change")
                                    : passedOver.join("; "))
                  .toStdString();
  // Every other change given for the dialog writes rows of its own: swept the same way.
  std::vector<TDrive> changes{*drive};
  for (const TDrive &further : furtherGivenDrives(className, *drive))
    changes.push_back(further);
  for (const TDrive &each : changes)
    sweepFaults(key, variant, className, each);
}

void SaveFaultsTest::sweepFaults(const QString &key, int variant, const QString &className, const TDrive &drive)
{
  SCOPED_TRACE(className.toStdString() + ": " + drive.Describe());

  // What the clean save stored; the next save after a failure is compared with it but for the audit
  // columns and the columns a sequence fills (a failed save may have drawn numbers, which are not
  // given back, so the next save stores new ids).
  QString cleanAfter;
  QMap<QString, testsupport::TTableRows> cleanRows;
  QSet<QString> sequenced;
  QSet<QString> ignored;
  for (const QString &column : Rows("select TABLE_NAME || '.' || COLUMN_NAME from QUARNELL_SEQUENCE_COLUMN"))
    sequenced << column;
  // Every statement and the commit fail once, the errors in turn: the dialog's own tests sweep each
  // error at every one. A save of two executions or more also meets an error no dialog has a text
  // of its own for, which every dialog tells in the shared form.
  const std::vector<int> faults{3113, unexpectedFault, 2292, 1};
  testsupport::SweepSaveFaultsInTurn([&](testsupport::TFaultPoint &point) {
    openFresh(key, variant, [&](TForm &form) {
      ASSERT_TRUE(change(form, drive));
      Scripted().ClearRequests();
      point.Arm(MainDM->MainSession, FPath);
      save(form, drive);
      const QStringList told = testsupport::ToldMessages();
      point.Told = !told.isEmpty();
      point.Saved();
      if (point.ErrorCode == unexpectedFault && point.Told) {
        EXPECT_TRUE(toldInSharedForm(told)) << "told: " << told.join(" / ").toStdString();
      }
      if (!point.Number) {
        cleanAfter = point.After;
        cleanRows = testsupport::DatabaseRows(FPath);
        ignored = sequenced + testsupport::AuditColumns(cleanRows);
        return;
      }
      // A dialog left open keeps the change: its next save stores it cleanly, at the same time as
      // the clean one. (After a lost connection a dialog disables its controls: it cannot save.)
      if (!form.isVisible())
        return;
      MainDM->MainSession->SetClock([clock = point.Clock] { return clock; });
      const bool pressed = save(form, drive);
      MainDM->MainSession->SetClock({});
      if (!pressed)
        return;
      EXPECT_EQ(testsupport::ToldMessages().join(" / ").toStdString(), "") << "the save after the failure";
      EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "the save after the failure left work pending";
      const QString again = testsupport::DatabaseDigests(FPath);
      if (again != cleanAfter) {
        const QStringList differences = testsupport::RowDifferences(
            cleanRows, testsupport::DatabaseRowsSince(FPath, cleanRows, cleanAfter), ignored);
        EXPECT_EQ(differences.mid(0, 10).join("\n").toStdString(), "")
            << "the save after the failure stores what the clean save stores (tables "
            << testsupport::TablesWritten(cleanAfter, again) << ")";
      }
    });
    Scripted().ClearRequests();
  }, faults);
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, SaveFaultsTest, testing::ValuesIn(testsupport::BuiltDialogKeys()));

} // namespace
