// Every command of the trees that deletes a record, against every key of the schema
// that refers to the record's table (read from the dictionary) and the referring columns that keep
// 0 or -1 for none and so carry no key: a row is made to refer to the record, the command runs,
// and either the record and its referrer stay and the user is told, or the record goes and no row
// refers to it any more (its referrers gone with it where the key cascades, or carried along to the
// new code). A success that leaves a row naming a record that is gone fails.
//
// Left out, with the reason:
// - The trees have no Cut command; their Paste writes a copied category's days or hours onto
//   another category and deletes no record: it is swept as a command that keeps its target, whose
//   own rows (a key that cascades) it rewrites.
// - The dialogs' own deletes: swept by DialogDeleteReferencesTest below.
// - A request group's new code in its dialog: not yet driven here; RequestGroupsTest has a new code
//   while a location names the group.
// - A key of several columns (none refers to a table a command here deletes from), and a referring
//   table with no row in the demo to make refer (printed).
// - Rows of a group's own table made to name it as their parent: the group would then be its own
//   parent or its parents' child, and drop out of the tree it is deleted from; a spare subgroup
//   is made to name it instead.
#include "calendar/CategoryCopyPaste.h"
#include "core/DataNode.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using testsupport::Scripted;

// A node of a tree: a static one by its key, a record by key and id.
struct TNodeRef {
  QString key;
  QString id;
};

struct TCommand {
  const char *name;
  // The rows the record and the nodes above it need, beyond the demo's.
  std::vector<const char *> setup;
  // The record: its table, key column and key value.
  const char *table;
  const char *column;
  const char *id;
  // Clicked in turn; the last is the record's node.
  std::vector<TNodeRef> path;
  std::function<void(TMainForm &)> run;
  // The rows of a referring table that may be made to refer to the record, where not every row may.
  std::vector<std::pair<const char *, const char *>> referring = {};
};

// Referring columns that keep 0 or -1 for none, so carry no key: the command checks them itself.
const std::pair<const char *, const char *> withoutKey[] = {
    {"LOCATION_VALUES.DEFAULT_RESERVE_LOCATION", "LOCATION"},
    {"LOCATION_ITEM.CALENDAR_ID", "CALENDAR"},
    {"LOCATION_VALUES.DEFAULT_ITEM_CLASS", "ITEM_CLASS"},
    {"LOCATION_VALUES.DEFAULT_RESERVE_ITEM_CLASS", "ITEM_CLASS"},
    {"USERS.PRIMARY_GROUP", "GROUPS"},
    {"USER_TEMPLATE.PRIMARY_GROUP", "GROUPS"},
    {"GROUPS.PRIMARY_GROUP", "GROUPS"},
};

const std::vector<TCommand> &commands()
{
  static const std::vector<TCommand> all = {
      {"library",
       {"insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'East "
        "Branch', "
        "1, 30000)"},
       "LOCATION",
       "LOCATION_ID",
       "30000",
       {{NodeKey::GlobalLocationNames, {}}, {NodeKey::GlobalLocationNames, "30000"}},
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"item status",
       {"insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, CHECKOUT_ALLOWED, CHECKIN_ALLOWED, "
        "RENEWAL_ALLOWED, HOLD_ALLOWED, RECALL_ALLOWED, LOAN_ALLOWED, PAGE_ALLOWED, ASR_ALLOWED, MASKED, "
        "UNSERVICEABLE, SUPPRESS_WARNING, AGE_THRESHOLD, AGE_THRESHOLD_PERIOD, INSTITUTION_ID) values (201, "
        "2750, 'Spare', 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1)"},
       "ITEM_STATUS",
       "ITEM_STATUS_ID",
       "201",
       {{NodeKey::GlobalStatusDisplays, {}}, {NodeKey::GlobalStatusDisplays, "201"}},
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"ISSN center",
       {},
       "ISSN_CENTER_CODES",
       "ISSN_CENTER_ID",
       "2",
       {{NodeKey::GlobalISSNCenters, {}}, {NodeKey::GlobalISSNCenters, "2"}},
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"client view",
       {},
       "SELVAR_VIEW",
       "VIEW_ID",
       "2",
       {{NodeKey::OPACClientViews, {}}, {NodeKey::OPACClientViews, "2"}},
       [](TMainForm &f) { f.OPACDeletePopupItem->trigger(); }},
      {"request group",
       {"insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) values (2, "
        "'Spare "
        "Route', 1, 0)"},
       "REQUEST_GROUP",
       "GROUP_ID",
       "2",
       {{NodeKey::CircRequestGroups, {}}, {NodeKey::CircRequestGroupRecord, "2"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"staff group",
       {"insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values (6, "
        "'Spare "
        "Staff', 1, 1, 1)",
        "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values (7, "
        "'Spare "
        "Subgroup', 1, 1, 1)"},
       "GROUPS",
       "GROUP_ID",
       "6",
       {{NodeKey::GlobalUserProfiles, {}}, {NodeKey::GroupRecord, "6"}},
       [](TMainForm &f) { f.DeleteGroupPopupItemClick(); },
       {{"GROUPS", "GROUP_ID = 7"}}},
      {"patron type",
       {"insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('SPARE', 1, 'Spare')"},
       "PATRON_TYPE",
       "PATRON_TYPE_ID",
       "SPARE",
       {{NodeKey::CircPatronTypes, {}},
        {NodeKey::CircPatronTypeInstitution, "1"},
        {NodeKey::CircPatronTypeRecord, "SPARE"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"closed-date category",
       {"insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare Days', 1)"},
       "CLOSED_DATE_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircClosedDates, {}}, {NodeKey::ClosedDateCategoryRecord, "103"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"closed-date category pasted onto",
       {"insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare Days', 1)"},
       "CLOSED_DATE_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircClosedDates, {}}, {NodeKey::ClosedDateCategoryRecord, "101"}},
       [](TMainForm &f) {
         f.CircCopyAction->Execute();
         TTreeNode *target = nullptr;
         for (TTreeNode *node = f.CirculationTree->GetFirstNode(); node && !target; node = node->GetNext())
           if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
               data && data->GetTypeKey() == NodeKey::ClosedDateCategoryRecord && data->GetId() == "103")
             target = node;
         ASSERT_TRUE(target);
         f.CirculationTree->SetSelected(target);
         f.CircPasteAction->Execute();
       }},
      {"library hours category",
       {"insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare Hours', "
        "1)"},
       "LIBRARY_HOURS_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircLibraryHours, {}}, {NodeKey::LibraryHoursCategoryRecord, "103"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"library-defined date category",
       {"insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (103, 10000, 'Spare "
        "Dates')"},
       "LIBRARY_DATE_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircLibraryDefinedDates, {}},
        {NodeKey::CircLibraryDateLibrary, "10000"},
        {NodeKey::CircLibraryDateCategory, "103"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"item class group",
       {"insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (200, 1, 'Spare Stock')"},
       "ITEM_CLASS_GROUP",
       "GROUP_ID",
       "200",
       {{NodeKey::CircItemClassGroups, {}}, {NodeKey::CircItemClassGroupRecord, "200"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"calendar",
       {"insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (102, 'Spare Year', 1)"},
       "CALENDAR",
       "CALENDAR_ID",
       "102",
       {{NodeKey::CircLibraryCalendars, {}}, {NodeKey::CircCalendarRecord, "102"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"collection code group",
       {"insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Spare Collections')"},
       "COLLECTION_CODE_GROUP",
       "GROUP_ID",
       "3",
       {{NodeKey::CatCollectionCodeGroups, {}}, {NodeKey::CatCollectionCodeGroupRecord, "3"}},
       [](TMainForm &f) { f.CatDeleteActionExecute(); }},
      {"enriched data field type",
       {"insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (3, 'Spare Field')"},
       "PO_ENRICHED_TYPE",
       "PO_ENRICHED_TYPE_ID",
       "3",
       {{NodeKey::AcqEnrichedDataFields, {}}, {NodeKey::AcqEnrichedTypeRecord, "3"}},
       [](TMainForm &f) { f.DeleteAction->Execute(); }},
  };
  return all;
}

// A column that refers to the record's table: by a key (with its delete rule) or without one; the
// record's column it names.
struct TReferrer {
  QString table;
  QString column;
  bool cascades = false;
  QString parentColumn;
  QString describe() const
  {
    return table + u'.' + column + (cascades ? QStringLiteral(" (cascades)") : QString());
  }
};

class TReferencesSweep : public TEveryDialogTest {
protected:
  QString value(const QString &sql) const
  {
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QString() : rows.first();
  }

  // The one-column keys that refer to the table, and the columns without a key that do.
  std::vector<TReferrer> referrers(const QString &table) const
  {
    std::vector<TReferrer> found;
    for (const QString &row :
         Rows(QStringLiteral(
                  "select c.TABLE_NAME, c.COLUMN_NAME, r.DELETE_RULE, k.COLUMN_NAME from "
                  "ALL_CONSTRAINTS r, ALL_CONS_COLUMNS c, ALL_CONSTRAINTS p, ALL_CONS_COLUMNS k where "
                  "r.CONSTRAINT_TYPE = 'R' and c.CONSTRAINT_NAME = r.CONSTRAINT_NAME and "
                  "p.CONSTRAINT_NAME = r.R_CONSTRAINT_NAME and k.CONSTRAINT_NAME = p.CONSTRAINT_NAME "
                  "and p.TABLE_NAME = '%1' and (select count(*) from ALL_CONS_COLUMNS n where "
                  "n.CONSTRAINT_NAME = r.CONSTRAINT_NAME) = 1 order by 1, 2")
                  .arg(table)))
      found.push_back({row.section(u'|', 0, 0), row.section(u'|', 1, 1),
                       row.section(u'|', 2, 2) == QLatin1String("CASCADE"), row.section(u'|', 3, 3)});
    for (const auto &[column, parent] : withoutKey)
      if (table == QLatin1String(parent)) {
        const QString name = QString::fromLatin1(column);
        found.push_back({name.section(u'.', 0, 0), name.section(u'.', 1, 1), false, primaryKeyOf(table)});
      }
    return found;
  }

  // The column of the table's primary key, when it has one of one column.
  QString primaryKeyOf(const QString &table) const
  {
    const QStringList columns =
        Rows(QStringLiteral("select c.COLUMN_NAME from ALL_CONSTRAINTS p, ALL_CONS_COLUMNS c where "
                            "p.TABLE_NAME = '%1' and p.CONSTRAINT_TYPE = 'P' and c.CONSTRAINT_NAME = "
                            "p.CONSTRAINT_NAME")
                 .arg(table));
    return columns.size() == 1 ? columns.first() : QString();
  }

  // Makes rows of the referrer's table name the record: those of `rows` (a condition) when given,
  // else every row where the table's keys and checks allow it, else the first row. Answers false
  // when no row can be made to refer.
  bool makeRefer(const TReferrer &referrer, const QString &id, const QString &rows = {})
  {
    const bool text =
        value(
            QStringLiteral("select DATA_TYPE from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and COLUMN_NAME = "
                           "'%2'")
                .arg(referrer.table, referrer.column))
            .startsWith(QLatin1String("VARCHAR"));
    const QString literal = text ? u'\'' + id + u'\'' : id;
    if (value(QStringLiteral("select count(*) from %1").arg(referrer.table)) == QLatin1String("0"))
      return false;
    if (!rows.isEmpty()) {
      try {
        exec(QStringLiteral("update %1 set %2 = %3 where %4")
                 .arg(referrer.table, referrer.column, literal, rows));
        return true;
      } catch (const std::exception &) {
        return false;
      }
    }
    for (const QString &where : {QString(), QStringLiteral(" where rownum = 1")}) {
      try {
        exec(QStringLiteral("update %1 set %2 = %3%4").arg(referrer.table, referrer.column, literal, where));
        return true;
      } catch (const std::exception &) {
        // The table's keys refuse it: one row then.
      }
    }
    return false;
  }

  int referring(const TReferrer &referrer, const QString &id) const
  {
    return value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'")
                     .arg(referrer.table, referrer.column, id))
        .toInt();
  }

  int rowCount(const QString &table) const
  {
    return value(QStringLiteral("select count(*) from %1").arg(table)).toInt();
  }

  // Whether the user was told something beyond the question.
  static bool told()
  {
    for (const testsupport::Request &request : Scripted().Requests(testsupport::Request::Message))
      if (request.type != mtConfirmation)
        return true;
    return false;
  }
};

class DeleteReferencesTest : public TReferencesSweep, public testing::WithParamInterface<size_t> {
protected:
  bool recordStays(const TCommand &command, const QString &id) const
  {
    return value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'")
                     .arg(QLatin1String(command.table), QLatin1String(command.column), id)) !=
           QLatin1String("0");
  }

  // A fresh database with the command's rows, its record's node selected.
  void prepare(const TCommand &command)
  {
    reconnectToFreshDatabase();
    for (const char *statement : command.setup)
      exec(QString::fromLatin1(statement));
  }

  void run(const TCommand &command)
  {
    Scripted().ClearRequests();
    Scripted().AnswerUnscriptedMessages(
        [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
    for (const TNodeRef &node : command.path) {
      TTreeNode *found = findNode(node.key, node.id.isEmpty() ? node.key : node.id);
      ASSERT_TRUE(found) << node.key.toStdString() << " " << node.id.toStdString();
      found->TreeView()->SetSelected(found);
      Form->TreeViewClick(found->TreeView());
    }
    command.run(*Form);
  }

  // The rows of the referrer's table the command lets refer, where not every row may.
  static QString referringRows(const TCommand &command, const TReferrer &referrer)
  {
    for (const auto &[table, rows] : command.referring)
      if (referrer.table == QLatin1String(table))
        return QString::fromLatin1(rows);
    return {};
  }
};

TEST_P(DeleteReferencesTest, NoCommandLeavesARowNamingARecordThatIsGone)
{
  const TCommand &command = commands()[GetParam()];
  const QString id = QString::fromLatin1(command.id);
  const bool keeps = QLatin1String(command.name).endsWith(QLatin1String("pasted onto"));
  // The command does its work when nothing refers to the record.
  prepare(command);
  run(command);
  EXPECT_EQ(recordStays(command, id), keeps) << "the command works on a record nothing refers to";
  Scripted().EndTest();
  for (const TReferrer &referrer : referrers(QString::fromLatin1(command.table))) {
    SCOPED_TRACE(referrer.describe().toStdString());
    // The rows that belong to a record the command keeps are the command's to rewrite.
    if (keeps && referrer.cascades)
      continue;
    prepare(command);
    if (!makeRefer(referrer, id, referringRows(command, referrer))) {
      std::printf("[ left out  ] %s, %s: no row of the table can be made to refer\n", command.name,
                  qPrintable(referrer.describe()));
      continue;
    }
    const int rows = rowCount(referrer.table);
    const int before = referring(referrer, id);
    run(command);
    if (recordStays(command, id)) {
      EXPECT_EQ(referring(referrer, id), before) << "the referrer stays with the record";
      if (!keeps) {
        EXPECT_TRUE(told()) << "the refusal is told";
      }
    } else {
      EXPECT_EQ(referring(referrer, id), 0) << "a row names the record that is gone";
      if (!referrer.cascades) {
        EXPECT_EQ(rowCount(referrer.table), rows) << "only a key that cascades takes its rows along";
      }
    }
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing is left pending";
    Scripted().EndTest();
  }
}

INSTANTIATE_TEST_SUITE_P(TreeCommands, DeleteReferencesTest, testing::Range(size_t(0), commands().size()),
                         [](const auto &info) {
                           QString name = QString::fromLatin1(commands()[info.param].name);
                           name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
                           return name.toStdString();
                         });

// The visible button of one of the captions.
QPushButton *buttonOf(TForm &form, std::initializer_list<const char *> captions)
{
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const QString text = QString(button->text()).remove(u'&').trimmed();
    if (button->isVisible())
      for (const char *caption : captions)
        if (text.compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
          return button;
  }
  return nullptr;
}

// The dialogs the trees open whose list deletes rows of a table that a column refers to: for each
// key that refers to the table (and each referring column without a key), on a fresh copy, a row
// the list shows is made to be referred to, the user deletes it in the dialog and saves. Either the
// row and its referrer stay and the user is told, or the row goes and no row names it any more (its
// referrers gone with it where the key cascades). The row deleted is one nothing refers to on the
// demo, and a first run without a referrer shows that the dialog's delete and save take it. A list
// that keeps a row in use marked deleted (IS_DELETED) without a word refuses it as well.
//
// Left out, with the reason (printed per dialog):
// - Deletes outside a list pane (a grid of the dialog's own, a record's Delete button): their rows
//   are not read as the table's, so the row to make referred to is not known here. Their statements
//   are checked against the schema's keys in tests/schema/InUseTest.cpp, and their refusals by
//   tests/shell/RefusedDeleteTest.cpp.
// - A dialog showing several lists at once: which Delete button serves which list is the dialog's.
// - A list whose source names no table, or whose rows do not hold the key the referrers name.
// - A list whose delete and save keep the row (a row kept marked deleted, or one the dialog
//   refuses to let go even when nothing refers to it).
class DialogDeleteReferencesTest
    : public TReferencesSweep,
      public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {
protected:
  // The list and the row of it to delete, and the columns that refer to the row.
  struct TTarget {
    int pane = -1;
    QString table;
    QString keyColumn;
    QString id;
    std::vector<TReferrer> referrers;
  };

  static std::vector<TListPane *> panesOf(TForm &form)
  {
    std::vector<TListPane *> panes;
    for (TListPane *pane : form.findChildren<TListPane *>())
      if (pane->isVisible() && pane->Source())
        panes.push_back(pane);
    return panes;
  }

  static void answerEverything()
  {
    Scripted().ClearRequests();
    Scripted().AnswerUnscriptedMessages(
        [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
    Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
  }

  // Finds the list and row to drive in the dialog; answers why there is none ("" with no target
  // when nothing refers to the list's table).
  QString findTarget(TForm &form, TTarget &target) const
  {
    const std::vector<TListPane *> panes = panesOf(form);
    if (panes.empty())
      return buttonOf(form, {"Delete", "Remove"}) ? QStringLiteral("its deletes are not a list pane's")
                                                  : QString();
    if (panes.size() > 1)
      return QStringLiteral("it shows several lists");
    TListPane *pane = panes.front();
    if (!buttonOf(form, {"Delete", "Remove"}))
      return {};
    const QString table = pane->Source()->Table().toUpper();
    if (table.isEmpty())
      return QStringLiteral("its list's source names no table");
    const std::vector<TReferrer> all = referrers(table);
    if (all.empty())
      return {};
    QStringList keys;
    for (const TReferrer &referrer : all) {
      keys << referrer.parentColumn;
      for (int row = 0; row < pane->RowCount() && target.pane < 0; ++row) {
        const QVariant key = pane->Row(row).Fields.value(referrer.parentColumn);
        if (!key.isValid() || key.isNull() || key.toString().isEmpty())
          continue;
        target = {0, table, referrer.parentColumn, key.toString(), {}};
        for (const TReferrer &other : all)
          if (other.parentColumn == referrer.parentColumn) {
            target.referrers.push_back(other);
            // A row the demo already refers to is no row to start from.
            if (referring(other, target.id) > 0)
              target.pane = -1;
          }
      }
      if (target.pane >= 0)
        return {};
    }
    keys.removeDuplicates();
    return QStringLiteral("no row of its list holds %1 without a referrer on the demo").arg(keys.join(u'/'));
  }

  // Deletes the target's row in the dialog and saves; closes the dialog when it stays open. Answers
  // why the row could not be deleted, or "".
  static QString deleteAndSave(TForm &form, const TTarget &target)
  {
    const std::vector<TListPane *> panes = panesOf(form);
    if (int(panes.size()) <= target.pane) {
      form.Close();
      return QStringLiteral("the list is not shown");
    }
    TListPane *pane = panes[size_t(target.pane)];
    int row = 0;
    while (row < pane->RowCount() && pane->Row(row).Fields.value(target.keyColumn).toString() != target.id)
      ++row;
    if (row == pane->RowCount()) {
      form.Close();
      return QStringLiteral("the row is not shown");
    }
    testsupport::TListDriver(pane->Grid).Select({row});
    QPushButton *remove = buttonOf(form, {"Delete", "Remove"});
    if (!remove || !remove->isEnabled()) {
      form.Close();
      return QStringLiteral("its Delete is not offered for the row");
    }
    remove->click();
    QCoreApplication::processEvents();
    if (QPushButton *save = form.isVisible() ? buttonOf(form, {"Save", "OK"}) : nullptr) {
      save->click();
      QCoreApplication::processEvents();
    }
    if (form.isVisible())
      form.Close();
    return {};
  }

  // Whether the row stays marked deleted.
  bool retired(const TTarget &target) const
  {
    return value(QStringLiteral(
                     "select count(*) from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and COLUMN_NAME = "
                     "'IS_DELETED'")
                     .arg(target.table)) != QLatin1String("0") &&
           value(QStringLiteral("select IS_DELETED from %1 where to_char(%2) = '%3'")
                     .arg(target.table, target.keyColumn, target.id)) == QLatin1String("1");
  }

  bool recordStays(const TTarget &target) const
  {
    return value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'")
                     .arg(target.table, target.keyColumn, target.id)) != QLatin1String("0");
  }
};

TEST_P(DialogDeleteReferencesTest, NoDialogDeleteLeavesARowNamingARecordThatIsGone)
{
  forEachFreshNode(GetParam().second, [&](const QString &key, const QString &id) {
    const int variant = nodeVariant();
    TTarget target;
    QString className;
    QString leftOut;
    answerEverything();
    openNode(key, id, [&](TForm &form) {
      className = QString::fromLatin1(form.metaObject()->className());
      leftOut = findTarget(form, target);
      if (form.isVisible())
        form.Close();
    });
    Scripted().EndTest();
    if (!leftOut.isEmpty()) {
      std::printf("[ left out   ] %s %s: %s\n", qPrintable(key), qPrintable(className), qPrintable(leftOut));
      return;
    }
    if (target.pane < 0)
      return;
    SCOPED_TRACE(QStringLiteral("%1 %2.%3 = %4")
                     .arg(className, target.table, target.keyColumn, target.id)
                     .toStdString());
    // Nothing refers to the row: the delete and save take it.
    answerEverything();
    openNode(key, freshNodeIdOnVariant(key, variant),
             [&](TForm &form) { leftOut = deleteAndSave(form, target); });
    Scripted().EndTest();
    if (!leftOut.isEmpty()) {
      std::printf("[ left out   ] %s %s: %s\n", qPrintable(key), qPrintable(className), qPrintable(leftOut));
      return;
    }
    if (recordStays(target)) {
      std::printf("[ left out   ] %s %s: its delete and save keep the row %s.%s = %s\n", qPrintable(key),
                  qPrintable(className), qPrintable(target.table), qPrintable(target.keyColumn),
                  qPrintable(target.id));
      return;
    }
    for (const TReferrer &referrer : target.referrers) {
      SCOPED_TRACE(referrer.describe().toStdString());
      const QString nodeId = freshNodeIdOnVariant(key, variant);
      // A row of the list's own table refers to another row than itself: one other row.
      const QString rows = referrer.table == target.table
                               ? QStringLiteral("%1 = (select min(%1) from %2 where to_char(%1) <> '%3')")
                                     .arg(target.keyColumn, target.table, target.id)
                               : QString();
      if (!makeRefer(referrer, target.id, rows)) {
        std::printf("[ left out   ] %s %s, %s: no row of the table can be made to refer\n", qPrintable(key),
                    qPrintable(className), qPrintable(referrer.describe()));
        continue;
      }
      const int rowsBefore = rowCount(referrer.table);
      const int before = referring(referrer, target.id);
      answerEverything();
      openNode(key, nodeId, [&](TForm &form) { EXPECT_EQ(deleteAndSave(form, target).toStdString(), ""); });
      if (recordStays(target)) {
        EXPECT_EQ(referring(referrer, target.id), before) << "the referrer stays with the record";
        // A list that keeps a row in use marked deleted says nothing.
        EXPECT_TRUE(told() || retired(target)) << "the refusal is told";
      } else {
        EXPECT_EQ(referring(referrer, target.id), 0) << "a row names the record that is gone";
        if (!referrer.cascades) {
          EXPECT_EQ(rowCount(referrer.table), rowsBefore - (referrer.table == target.table ? 1 : 0))
              << "only a key that cascades takes its rows along";
        }
      }
      EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing is left pending";
      Scripted().EndTest();
    }
    std::printf("[ driven     ] %s %s: %s.%s, %zu referrers\n", qPrintable(key), qPrintable(className),
                qPrintable(target.table), qPrintable(target.keyColumn), target.referrers.size());
  });
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, DialogDeleteReferencesTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree()),
                         [](const auto &info) { return info.param.first; });

} // namespace
