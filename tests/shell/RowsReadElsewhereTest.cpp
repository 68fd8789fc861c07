// Two administrators on every built dialog that writes back the rows it read outside a list pane and
// a parameter set (TRowsRead): while the dialog is open, another workstation changes a text of a row
// the dialog read. Save is refused with the changed-elsewhere text and writes nothing, the dialog
// reads the rows as stored, and the next Save goes through without reverting the other
// workstation's change.
// Not checked: whether the change stays after the next Save, for the dialogs' tables of
// rewrittenBySave, whose save writes the rows anew by design.
#include "core/DialogTexts.h"
#include "core/RowsRead.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DialogChanges.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/UnchangedSave.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <optional>

namespace {

using testsupport::ChangedText;
using testsupport::Scripted;
using testsupport::SqlLiteral;

// The tables a dialog's save writes anew from what it shows, by design, by class and table, and why
// a text changed elsewhere may not stay after the next Save.
const std::map<QString, const char *> rewrittenBySave = {
    {"TCallNumberPrioritiesDlg.CALL_NUMBER_PRIORITY",
     "the priorities are numbered by the entries shown, each entry an existence and an index rule of one "
     "tag; a priority of another tag is none"},
    {"TCallNumberPrioritiesDlg.INDEX_RULES",
     "the rules are numbered by the entries shown; a rule whose tag no longer pairs an existence rule "
     "with an index rule is no entry"},
};

bool isNumber(const QVariant &value)
{
  return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
}

bool isText(const QVariant &value)
{
  return value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty();
}

// Another workstation's change of a text of a row the dialog read.
struct TChange {
  QString Table;
  QString Column;
  int Select;
  QString Text;
  QString Where; // the row's other numbers and texts

  QString Found() const
  {
    return "select count(*) from " + Table + Where + " and " + Column + " = " + SqlLiteral(Text);
  }
};

class RowsReadElsewhereTest : public TEveryDialogTest, public testing::WithParamInterface<std::string> {
protected:
  // Changes, on a session of its own, the first text of a read row that is no part of its table's
  // primary key, that the table holds once (found by the row's other numbers and texts) and that the
  // table takes changed.
  std::optional<TChange> changeARowRead(const TRowsRead &read)
  {
    for (size_t s = 0; s < read.Selects().size(); ++s) {
      const TRowsRead::TRows &rows = read.Rows()[s];
      const QString table = read.Selects()[s].Table;
      const QStringList key = Rows(QStringLiteral("select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k "
                                                  "where k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'P' and "
                                                  "c.CONSTRAINT_NAME = k.CONSTRAINT_NAME")
                                       .arg(table));
      for (const QVariantList &row : rows.Rows)
        for (qsizetype c = 0; c < rows.Columns.size(); ++c) {
          if (!isText(row[c]) || key.contains(rows.Columns[c]))
            continue;
          QStringList keys;
          for (qsizetype k = 0; k < rows.Columns.size(); ++k)
            if (k != c && (isNumber(row[k]) || isText(row[k])) && rows.Columns[k] != QLatin1String("MODIFIED_BY"))
              keys << rows.Columns[k] + " = " + SqlLiteral(row[k]);
          const QString where = " where " + (keys.isEmpty() ? QStringLiteral("1 = 1") : keys.join(" and "));
          const TChange change{table, rows.Columns[c], int(s), ChangedText(row[c].toString()), where};
          if (Rows("select count(*) from " + table + where + " and " + change.Column + " = " +
                   SqlLiteral(row[c])) != QStringList{"1"})
            continue;
          try {
            exec("update " + table + " set " + change.Column + " = " + SqlLiteral(change.Text) + where + " and " +
                 change.Column + " = " + SqlLiteral(row[c]));
          } catch (const std::exception &) {
            continue; // a text the table refuses changed (a key, a check)
          }
          return change;
        }
    }
    return std::nullopt;
  }

  static bool shows(const TRowsRead &read, const TChange &change)
  {
    const TRowsRead::TRows &rows = read.Rows()[size_t(change.Select)];
    const qsizetype column = rows.Columns.indexOf(change.Column);
    return std::any_of(rows.Rows.begin(), rows.Rows.end(),
                       [&](const QVariantList &row) { return row.value(column).toString() == change.Text; });
  }

  static bool toldAFailure(const QStringList &told)
  {
    return std::any_of(told.begin(), told.end(), [](const QString &text) {
      return text == DialogText::ChangedElsewhere || text.contains("not updated", Qt::CaseInsensitive);
    });
  }
};

TEST_P(RowsReadElsewhereTest, SaveIsRefusedWritesNothingReadsTheStoredRowsAndTheNextSaveGoesThrough)
{
  const QString key = QString::fromStdString(GetParam());
  const QString id = nodeIdOnSomeVariant(key);
  if (id.isEmpty())
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
  // A question or a check's message on the way (a reminder, a schedule that cannot be made) is
  // answered to go on with the save.
  Scripted().AnswerUnscriptedMessages(
      [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
  bool changed = false;
  bool saves = true;
  const bool opened = openNode(key, id, [&](TForm &form) {
    const QList<TRowsRead *> blocks = form.findChildren<TRowsRead *>();
    std::optional<TChange> change;
    const TRowsRead *read = nullptr;
    for (const TRowsRead *block : blocks)
      if ((change = changeARowRead(*block))) {
        read = block;
        break;
      }
    // A dialog without Save reads its rows to guard a delete of its own (Un-Schedule).
    saves = !change || testsupport::SaveButton(form);
    if (!change || !saves) {
      form.Close();
      return;
    }
    changed = true;
    SCOPED_TRACE(form.metaObject()->className());
    SCOPED_TRACE((change->Table + "." + change->Column + " = " + change->Text).toStdString());
    const QString before = testsupport::DatabaseDigests(FPath);
    ASSERT_FALSE(testsupport::PressSaveButton(form).isEmpty()) << "the dialog has a save button";
    EXPECT_TRUE(testsupport::ToldMessages().contains(DialogText::ChangedElsewhere))
        << testsupport::ToldMessages().join("\n").toStdString();
    EXPECT_EQ(testsupport::DatabaseDigests(FPath).toStdString(), before.toStdString()) << "nothing written";
    ASSERT_TRUE(form.isVisible());
    EXPECT_TRUE(shows(*read, *change)) << "the dialog read the rows as stored";
    Scripted().ClearRequests();
    QCoreApplication::processEvents();
    testsupport::PressSaveButton(form);
    EXPECT_FALSE(toldAFailure(testsupport::ToldMessages()))
        << "the next save goes through: " << testsupport::ToldMessages().join("\n").toStdString();
    const QString table = QString::fromLatin1(form.metaObject()->className()) + "." + change->Table;
    if (!rewrittenBySave.count(table)) {
      EXPECT_EQ(Rows(change->Found()), QStringList{"1"}) << "the other workstation's change stays";
    }
    if (form.isVisible())
      form.Close();
  });
  EXPECT_TRUE(opened) << "the node opened no dialog";
  if (!saves)
    GTEST_SKIP() << "the dialog has no Save: the rows it reads guard its own delete, which compares them";
  if (!changed)
    GTEST_SKIP() << "the dialog writes back no text of a row it read outside a list pane";
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, RowsReadElsewhereTest, testing::ValuesIn(testsupport::BuiltDialogKeys()));

} // namespace
