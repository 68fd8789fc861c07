// Two administrators on every built dialog, driven by the database rather than by the blocks a
// dialog saves through: the dialog's change is saved once cleanly to learn the tables and rows its
// save writes back (the rows it changed, and the rows its updates and deletes named though it wrote
// them with the values they held). Then, for each such table, on a fresh copy with the dialog open,
// another workstation (a) inserts a row like one the save wrote back, (b) changes a column of that
// row (a text never to what the user types) or (c) deletes it; the user makes the same change and
// saves. A dialog whose change the driver does not find is driven by the change given for its
// class (GivenChanges.cpp); one passed over without a change fails, unless its class is listed
// there as writing nothing this sweep drives or as a dialog no change is given for yet. Either the save is
// refused with the changed-elsewhere text and writes nothing, and saved again the dialog is not refused (it
// shows what is stored) and keeps a row added or changed elsewhere; or the other workstation's change is
// still there after the save.
//
// The dialogs opened from another dialog that write are opened from their opener's buttons
// (nestedDialogs): item data and its Apply To, the Apply To dialogs of the circulation matrices
// (Location + Patron + Item, Location + Patron, Location + Item, alerts and blocks), of the ASR
// matrices and of the ASR route's patron types (its button on the page brought forward), the
// calendar's Apply To dialogs (ASR and location calendars, circulation calendar) and the scheduling
// window. The change made on an Apply To chooses the first target of each list, else the last: the
// first is often the opener's own record, which an apply writes no change to. Those targets often
// hold no rows yet, so that the apply only adds them: an Apply To is swept once more with every
// target of each list chosen, so that it writes over the rows of the targets that hold them. Where
// no target holds any (item data, the ASR route's patron types), every copy is first given the
// rows such an apply adds, as a first apply leaves them, and the apply writes over them again; the
// ASR routes are given a second route first (extraTargets), the demo's one route being the
// opener's own.
// A row like one written back is a copy with a key no row has; where the key's columns refer to
// other tables, a copy with one key column taking another value of the key it refers to.
// Not driven here, and why:
// - The staff group dialog (leftOut): its save writes its members' tag permissions anew by design.
// - Add IP Hosts, the way station picker, the journey legs' duplicates window, the format filter's
//   value lists and the user search write nothing themselves: they hand their choice to the opener,
//   whose save is driven.
// - Manage User Templates opens modeless beside the staff user dialog; its save compares its rows
//   read (TRowsRead) and is swept by RowsReadElsewhereTest and its own tests. The MARC view
//   editor's format and language lists, opened from its menu, write nothing themselves: they change
//   the view the editor's save writes, which is driven from a view's node.
// - The calendar's copy to institutions opens from the main window's popup menu, not from a
//   dialog's button, and only adds rows (a new calendar in each institution chosen).
// - The due date renewal window writes nothing itself: the circulation options' save that follows
//   fills only the renewal days still unset at that save, so a value another workstation set stays.
// - Whether a change is kept, for the tables of shownBeforeWrittenOver: the save reads their rows
//   as it begins, after the other workstation's change, and asks before writing over them, listing
//   them as stored; that it asked is checked instead.
// - The system parameter tables take no second row of a parameter (oneRowPerParameter).
// - A change of a row whose columns are all its key (a pair of records): it is a delete and an
//   insert, both driven.
// - Whether the change is kept after the refusal, for the dialogs' tables of rewrittenBySave: their
//   save writes the rows anew by design; and for the Apply To dialogs, which write their source's
//   values over the targets chosen, so that an apply made again after the refusal overwrites the
//   change as the user chose: only a change since the dialog read the targets is refused.
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "tests/shell/DialogDrives.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <map>
#include <set>

namespace {

using dialogdrives::goOn;
using dialogdrives::TDrive;
using testsupport::Scripted;
using testsupport::SqlLiteral;

// The tables a dialog's save writes anew by design, by class and table, so that a row another
// workstation added or changed, once shown after the refusal and saved again, is not found as it
// was stored: the refusal, nothing written and the save after it not refused are still checked.
const std::map<QString, const char *> rewrittenBySave = {
    {"TCircRequestGroupsDlg.REQUEST_GROUP_LINK",
     "a member's LOCATION_ORDER is its position in the group shown, 0 for the first, consecutive"},
    {"TCategoryMergeRulesForm.CATEGORY_MERGE_RULE",
     "every rule written takes a new RULE_ID from the sequence"},
    {"TOPACBasicOptions.ITEM_SORT_ORDER",
     "SORT_ORDER is the key's rank, numbered 1, 2, ... in the order shown"},
    {"TCatStopwordsDlg.INTERMEDIA_STOPWORD", "SORT_FORM is the word's sort key, mapped again from the word"},
    {"TCallNumberPrioritiesDlg.CALL_NUMBER_PRIORITY",
     "the priorities are numbered by the entries shown, each entry an existence and an index rule of one "
     "tag; a priority of another tag is none"},
    {"TSysUserGeneralDlg.USER_DENY_LOGIN_LOCATION",
     "the row like one read denies the user's default log-in location, which the dialog always shows "
     "allowed and never saves as denied (another location denied elsewhere is kept: SysUserGeneralTest)"},
    {"TCallNumberPrioritiesDlg.INDEX_RULES", "the rules are numbered by the entries shown; an existence rule "
                                             "whose tag no index rule has is no entry"},
};

// The tables a dialog's save reads only as the save begins, after another workstation's change, and
// lists in a window that asks before their rows are written over, by class and table: the name of
// that window. Written over, the change was seen: the window is expected in place of the change
// kept. A row stored between that read and the write is refused, as the dialog's own tests show.
const std::map<QString, const char *> shownBeforeWrittenOver = {
    {"TASRJourneyLegConfigForm.ASR_JOURNEY_LEG", "ASRViewDuplicateJourneyLegsForm"},
};

// The dialogs these sweeps leave out by design, by the key of their node, and why.
const std::map<QString, const char *> leftOut = {
    {NodeKey::GroupRecord,
     "the staff group's save writes its members' TAG_PERMISSIONS_USER rows of the group's tags anew (a "
     "member's own value of one kept), rows of other users the dialog does not show; its own rows are "
     "compared with those read, swept by its own tests"},
};

// Targets the demo database lacks, by the class of the Apply To dialog that offers no target but
// the opener's own record there, without which its apply writes nothing: given to every fresh copy
// before the dialog opens. The ASR routes: a second route from the demo route's stack, to the
// Reference Room.
const std::map<QString, QStringList> extraTargets = {
    {"TApplyASRRoutePatronTypesForm",
     {"insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID, IS_ACTIVE, IS_FAST_TRACK_SHIP, "
      "MAX_REQUESTS, SUSPENDED_MESSAGE_CODE_ID, SUSPEND_LIMIT_CHECKS, REQUEST_SLIP_CODE_ID, "
      "DISABLE_ROUTE_AT_LIMIT, TIMESTAMP, MODIFIED_BY) select (select max(ROUTE_ID) + 1 from ASR_ROUTE), "
      "STACK_ID, 10001, IS_ACTIVE, IS_FAST_TRACK_SHIP, MAX_REQUESTS, SUSPENDED_MESSAGE_CODE_ID, "
      "SUSPEND_LIMIT_CHECKS, REQUEST_SLIP_CODE_ID, DISABLE_ROUTE_AT_LIMIT, TIMESTAMP, MODIFIED_BY from "
      "ASR_ROUTE where ROUTE_ID = 901"}},
};

// The system parameter tables hold one row per parameter and institution, which another
// workstation sets, changes or deletes; a second row of a parameter is no state the system makes,
// so no row like one read is inserted into them.
const std::set<QString> oneRowPerParameter = {"SYSTEM_TOGGLE", "SYSTEM_NUMERIC", "SYSTEM_STRING"};

// Another workstation's change of a row.
enum class TKind { Insert, Change, Delete };

const char *kindName(TKind kind)
{
  return kind == TKind::Insert   ? "inserts a row like it"
         : kind == TKind::Change ? "changes it"
                                 : "deletes it";
}

// A row the clean save wrote back, as it was stored before: its cells by column.
struct TRowRead {
  QString Table;
  QStringList Columns;
  QStringList Cells;
};

// The other workstation's change as made: the statement, and the select that must still answer
// Expected after the user's save when the save was not refused.
struct TElsewhere {
  QString Statement;
  QString Check;
  QStringList Expected;
};

class SavedRowsElsewhereTest : public dialogdrives::TDrivenDialogTest {
protected:
  void SetUp() override
  {
    dialogdrives::TDrivenDialogTest::SetUp();
    if (const auto found = leftOut.find(dialogdrives::dialogPath(GetParam()).first); found != leftOut.end())
      GTEST_SKIP() << found->second;
  }

  // The rows of each table the clean save wrote back or deleted (stored before it, gone after
  // it), the first of each table; the layer's own tables left out.
  std::vector<TRowRead> rowsWrittenBack() const
  {
    std::vector<TRowRead> read;
    QSet<QString> changed;
    for (auto table = FBefore.begin(); table != FBefore.end(); ++table) {
      if (table.key().startsWith(QLatin1String("QUARNELL_")))
        continue;
      const testsupport::TTableRows after = FAfter.value(table.key());
      if (after.Rows == table->Rows || after.Columns != table->Columns)
        continue;
      changed << table.key();
      QStringList remaining = after.Rows;
      for (const QString &row : table->Rows) {
        if (remaining.removeOne(row))
          continue;
        const QStringList cells = row.split(QLatin1Char('|'));
        if (cells.size() == table->Columns.size()) {
          read.push_back({table.key(), table->Columns, cells});
          break;
        }
      }
    }
    // The tables whose rows the save wrote back as they were: the first row its statements named
    // that was stored so before it.
    for (auto written = FWrittenRows.begin(); written != FWrittenRows.end(); ++written) {
      const testsupport::TTableRows before = FBefore.value(written.key());
      if (changed.contains(written.key()) || written.key().startsWith(QLatin1String("QUARNELL_")))
        continue;
      for (const QString &row : *written)
        if (const QStringList cells = row.split(QLatin1Char('|'));
            before.Rows.contains(row) && cells.size() == before.Columns.size()) {
          read.push_back({written.key(), before.Columns, cells});
          break;
        }
    }
    return read;
  }

  // The rows the clean save stored that were not stored before it, every one, by table; the
  // layer's own tables left out.
  std::vector<TRowRead> rowsAdded() const
  {
    std::vector<TRowRead> added;
    for (auto table = FAfter.begin(); table != FAfter.end(); ++table) {
      const testsupport::TTableRows before = FBefore.value(table.key());
      if (table.key().startsWith(QLatin1String("QUARNELL_")) || before.Columns != table->Columns)
        continue;
      QStringList stored = before.Rows;
      for (const QString &row : table->Rows)
        if (!stored.removeOne(row))
          if (const QStringList cells = row.split(QLatin1Char('|')); cells.size() == table->Columns.size())
            added.push_back({table.key(), table->Columns, cells});
    }
    return added;
  }

  // The statement that stores the row as read; "" when a cell is of a type no literal here gives
  // (a date).
  QString insertOf(const TRowRead &row) const
  {
    QStringList values;
    for (qsizetype c = 0; c < row.Columns.size(); ++c) {
      const QString type = typeOf(row.Table, row.Columns[c]);
      if (row.Cells[c] == QLatin1String("NULL"))
        values << QStringLiteral("null");
      else if (type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER"))
        values << row.Cells[c];
      else if (type.contains(QLatin1String("CHAR")))
        values << SqlLiteral(row.Cells[c]);
      else
        return {};
    }
    return "insert into " + row.Table + " (" + row.Columns.join(", ") + ") values (" + values.join(", ") +
           ")";
  }

  // The column's type as the dictionary names it.
  QString typeOf(const QString &table, const QString &column) const
  {
    return Rows(QStringLiteral(
                    "select DATA_TYPE from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and COLUMN_NAME = '%2'")
                    .arg(table, column))
        .value(0);
  }

  // The primary key's columns of the table; all its columns when it has none.
  QStringList keyOf(const TRowRead &row) const
  {
    const QStringList key =
        Rows(QStringLiteral("select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k "
                            "where k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'P' and "
                            "c.CONSTRAINT_NAME = k.CONSTRAINT_NAME")
                 .arg(row.Table));
    return key.isEmpty() ? row.Columns : key;
  }

  // The condition that finds the row by the columns; empty when a column cannot be compared as
  // text or number (a date).
  QString where(const TRowRead &row, const QStringList &columns) const
  {
    QStringList terms;
    for (const QString &column : columns) {
      const QString cell = row.Cells.value(row.Columns.indexOf(column));
      const QString type = typeOf(row.Table, column);
      if (cell == QLatin1String("NULL"))
        terms << column + " is null";
      else if (type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER"))
        terms << column + " = " + cell;
      else if (type.contains(QLatin1String("CHAR")))
        terms << column + " = " + SqlLiteral(cell);
      else
        return {};
    }
    return " where " + terms.join(" and ");
  }

  // A value of the column that no row of the table has, as an SQL literal: a number past the
  // largest, a text changed; "" for a column of another type, or a number when `textOnly`.
  QString newValue(const TRowRead &row, const QString &column, bool textOnly) const
  {
    const QString type = typeOf(row.Table, column);
    const QString cell = row.Cells.value(row.Columns.indexOf(column));
    if (!textOnly && (type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER")))
      return Rows("select nvl(max(" + column + "), 0) + 1000 from " + row.Table).value(0);
    if (type.contains(QLatin1String("CHAR")) && cell != QLatin1String("NULL") && !cell.trimmed().isEmpty())
      return SqlLiteral(testsupport::ElsewhereText(cell));
    return {};
  }

  // Runs the statement on another session; false when the database refuses it (a key, a check, a
  // child row).
  bool tryExec(const QString &sql)
  {
    try {
      exec(sql);
      return true;
    } catch (const std::exception &) {
      return false;
    }
  }

  // Selects the pane's row and presses the Delete (or Remove) button that takes it out of the list,
  // the buttons nearest the pane first; the event loop runs after each. Answers whether the row left.
  static bool deleteRow(TForm &form, TListPane &pane, int row)
  {
    std::vector<std::pair<int, QPushButton *>> buttons;
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
      const QString text = QString(button->text()).remove(u'&').trimmed();
      if (!button->isVisibleTo(&form) || !(text.startsWith(QLatin1String("Delete"), Qt::CaseInsensitive) ||
                                           text.startsWith(QLatin1String("Remove"), Qt::CaseInsensitive)))
        continue;
      // How far above the button the widget that holds the pane too is.
      int distance = 0;
      for (QWidget *above = button->parentWidget(); above && !above->isAncestorOf(&pane);
           above = above->parentWidget())
        ++distance;
      buttons.emplace_back(distance, button);
    }
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const int rows = pane.RowCount();
    const QPointer<TListPane> shown(&pane);
    for (const auto &[distance, button] : buttons) {
      if (!shown || !form.isVisible())
        return false;
      testsupport::TListDriver(pane.Grid).Select({row});
      QCoreApplication::processEvents();
      if (!button->isEnabled())
        continue;
      button->click();
      QCoreApplication::processEvents();
      if (shown && pane.RowCount() < rows)
        return true;
    }
    return false;
  }

  // Makes the other workstation's change of the row; none when the database refuses every form of
  // it.
  std::optional<TElsewhere> changeElsewhere(const TRowRead &row, TKind kind)
  {
    const QStringList key = keyOf(row);
    const QString found = where(row, key);
    if (found.isEmpty())
      return std::nullopt;
    const QSet<QString> audit = testsupport::AuditColumns(FBefore);
    if (kind == TKind::Delete) {
      const QString sql = "delete from " + row.Table + found;
      if (!tryExec(sql))
        return std::nullopt;
      return TElsewhere{sql, "select count(*) from " + row.Table + found, {"0"}};
    }
    if (kind == TKind::Change) {
      // A text or number of the row that is no part of its key, changed as the table takes it.
      for (qsizetype c = 0; c < row.Columns.size(); ++c) {
        const QString &column = row.Columns[c];
        const QString cell = row.Cells[c];
        if (key.contains(column) || audit.contains(row.Table + "." + column) || cell == QLatin1String("NULL"))
          continue;
        const QString type = typeOf(row.Table, column);
        // A text changed as neither the driver nor a typed edit changes it, so that a save
        // writing the user's text over it is seen; a number flipped between 0 and another value.
        QString value;
        if (type.contains(QLatin1String("CHAR")) && !cell.trimmed().isEmpty())
          value = SqlLiteral(testsupport::ElsewhereText(cell));
        else if (type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER"))
          value = QString::number(cell.toLongLong() == 0 ? 1 : 0);
        else
          continue;
        const QString sql = "update " + row.Table + " set " + column + " = " + value + found;
        if (!tryExec(sql))
          continue;
        const QString check = "select " + column + " from " + row.Table + found;
        return TElsewhere{sql, check, Rows(check)};
      }
      return std::nullopt;
    }
    if (oneRowPerParameter.count(row.Table))
      return std::nullopt;
    // A row like it: a copy whose key takes values no row has, with the texts of the table's unique
    // keys changed too; else a copy whose key columns take such a value each in turn.
    const QStringList unique =
        Rows(QStringLiteral("select unique c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k "
                            "where k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'U' and "
                            "c.CONSTRAINT_NAME = k.CONSTRAINT_NAME")
                 .arg(row.Table));
    std::vector<QStringList> copies;
    QStringList whole = row.Columns;
    QStringList wholeCheck;
    for (qsizetype c = 0; c < row.Columns.size(); ++c)
      if (const QString value = newValue(row, row.Columns[c], !key.contains(row.Columns[c]));
          !value.isEmpty() && (key.contains(row.Columns[c]) || unique.contains(row.Columns[c]))) {
        whole[c] = value;
        wholeCheck << row.Columns[c] + " = " + value;
      }
    for (const QString &column : key)
      if (const QString value = newValue(row, column, false); !value.isEmpty()) {
        QStringList one = row.Columns;
        one[row.Columns.indexOf(column)] = value;
        copies.push_back(one);
      }
    if (!wholeCheck.isEmpty())
      copies.insert(copies.begin(), whole);
    for (const QStringList &selected : copies) {
      QStringList terms;
      for (qsizetype c = 0; c < row.Columns.size(); ++c)
        if (selected[c] != row.Columns[c])
          terms << row.Columns[c] + " = " + selected[c];
      const QString check = "select count(*) from " + row.Table + " where " + terms.join(" and ");
      const QString sql = "insert into " + row.Table + " (" + row.Columns.join(", ") + ") select " +
                          selected.join(", ") + " from " + row.Table + found;
      if (tryExec(sql) && Rows(check) == QStringList{"1"})
        return TElsewhere{sql, check, {"1"}};
    }
    // Where the key's columns refer to other tables (a pair of records) the database refuses a key
    // no row has: a copy whose key column takes the least value of the key it refers to that no row
    // pairs with the row's other key columns. The later columns first: the first is mostly the
    // record the rows belong to, which the copy then belongs to too.
    for (qsizetype k = key.size() - 1; k >= 0; --k) {
      const QString &column = key[k];
      const QStringList referred = Rows(
          QStringLiteral("select p.TABLE_NAME, k.COLUMN_NAME from ALL_CONSTRAINTS r, ALL_CONS_COLUMNS c, "
                         "ALL_CONSTRAINTS p, ALL_CONS_COLUMNS k where r.TABLE_NAME = '%1' and "
                         "r.CONSTRAINT_TYPE = 'R' and c.CONSTRAINT_NAME = r.CONSTRAINT_NAME and "
                         "c.COLUMN_NAME = '%2' and p.CONSTRAINT_NAME = r.R_CONSTRAINT_NAME and "
                         "k.CONSTRAINT_NAME = p.CONSTRAINT_NAME and (select count(*) from ALL_CONS_COLUMNS n "
                         "where n.CONSTRAINT_NAME = r.CONSTRAINT_NAME) = 1")
              .arg(row.Table, column));
      if (referred.isEmpty() || !row.Columns.contains(column))
        continue;
      QStringList others = key;
      others.removeOne(column);
      const QString pairedWith = others.isEmpty() ? QString() : where(row, others);
      if (!others.isEmpty() && pairedWith.isEmpty())
        continue;
      const QString parent = referred.first().section(u'|', 0, 0);
      const QString parentKey = referred.first().section(u'|', 1, 1);
      const QString value = Rows("select min(" + parentKey + ") from " + parent + " where " + parentKey +
                                 " not in (select " + column + " from " + row.Table + pairedWith + ")")
                                .value(0);
      if (value.isEmpty() || value == QLatin1String("NULL"))
        continue;
      TRowRead copy = row;
      copy.Cells[row.Columns.indexOf(column)] = value;
      const QString check = where(copy, key);
      const QString type = typeOf(row.Table, column);
      const bool number = type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER");
      if (check.isEmpty() || (!number && !type.contains(QLatin1String("CHAR"))))
        continue;
      QStringList selected = row.Columns;
      selected[row.Columns.indexOf(column)] = number ? value : SqlLiteral(value);
      const QString sql = "insert into " + row.Table + " (" + row.Columns.join(", ") + ") select " +
                          selected.join(", ") + " from " + row.Table + found;
      if (tryExec(sql) && Rows("select count(*) from " + row.Table + check) == QStringList{"1"})
        return TElsewhere{sql, "select count(*) from " + row.Table + check, {"1"}};
    }
    return std::nullopt;
  }

  // The sweep of rows the save of the change writes over (those the clean save wrote back,
  // rowsWrittenBack): for each, on a fresh copy with the dialog open, another workstation inserts a
  // row like it, changes it or deletes it, and the user makes the change and saves.
  // Answers why nothing was swept (the save only adds rows, the database refuses every change of
  // them); empty when swept.
  std::string overRowsWrittenBack(const QString &key, int variant, const QString &className,
                                  const TDrive &drive, const std::vector<TRowRead> &rows)
  {
    SCOPED_TRACE(className.toStdString() + ": " + drive.Describe());
    if (rows.empty())
      return className.toStdString() + ": the save only adds rows";

    int driven = 0;
    for (const TRowRead &row : rows)
      for (const TKind kind : {TKind::Insert, TKind::Change, TKind::Delete}) {
        SCOPED_TRACE(
            QStringLiteral("%1: another workstation %2").arg(row.Table, kindName(kind)).toStdString());
        openFresh(key, variant, [&](TForm &form) {
          const std::optional<TElsewhere> elsewhere = changeElsewhere(row, kind);
          if (!elsewhere)
            return;
          ++driven;
          SCOPED_TRACE(elsewhere->Statement.toStdString());
          ASSERT_TRUE(change(form, drive)) << "the user's change";
          const QString before = testsupport::DatabaseDigests(FPath);
          save(form, drive);
          const QStringList told = testsupport::ToldMessages();
          if (told.contains(DialogText::ChangedElsewhere)) {
            EXPECT_EQ(testsupport::DatabaseDigests(FPath).toStdString(), before.toStdString())
                << "refused: nothing written";
            // Refused, the dialog shows what is stored: saved again, it is not refused, and a row
            // added or changed elsewhere stays as stored. (A row deleted elsewhere may come back
            // from a record's dialog that now shows what a missing row means, as the user saved it.)
            if (!form.isVisible() || !save(form, drive))
              return;
            EXPECT_FALSE(testsupport::ToldMessages().contains(DialogText::ChangedElsewhere))
                << "the save after the refusal is refused again: the dialog still shows what it read first";
            // An apply writes its source's values over the targets chosen: applied again once
            // the dialog read what is stored, it overwrites the other workstation's change as
            // the user chose; a delete pressed again deletes the record as now stored.
            if (kind != TKind::Delete && !rewrittenBySave.count(className + "." + row.Table) &&
                !qobject_cast<TApplyToDialog *>(&form) && !deletesAtOnce(className, drive)) {
              EXPECT_EQ(Rows(elsewhere->Check).join(" / ").toStdString(),
                        elsewhere->Expected.join(" / ").toStdString())
                  << "the save after the refusal undid the other workstation's change";
            }
            return;
          }
          if (const auto shown = shownBeforeWrittenOver.find(className + "." + row.Table);
              shown != shownBeforeWrittenOver.end() && kind != TKind::Delete) {
            const std::vector<testsupport::Request> asked = Scripted().Requests(testsupport::Request::Modal);
            EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const testsupport::Request &r) {
              return r.text == shown->second;
            })) << "written over without the window that lists the stored rows and asks first";
            return;
          }
          EXPECT_EQ(Rows(elsewhere->Check).join(" / ").toStdString(),
                    elsewhere->Expected.join(" / ").toStdString())
              << "saved over the other workstation's change without a word (told: "
              << told.join(" / ").toStdString() << ")";
        });
        Scripted().ClearRequests();
      }
    return driven
               ? std::string()
               : className.toStdString() + ": the database refuses every change of the rows its save writes";
  }
};

TEST_P(SavedRowsElsewhereTest, ASaveOverARowChangedElsewhereIsRefusedOrKeepsTheChange)
{
  const QString key = dialogdrives::dialogPath(GetParam()).first;
  Openers = dialogdrives::dialogPath(GetParam()).second;
  if (freshNodeIdOnSomeVariant(key).isEmpty())
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
  const int variant = nodeVariant();
  Scripted().AnswerUnscriptedMessages(goOn);
  Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });

  QString className;
  QStringList passedOver;
  const std::optional<TDrive> drive = firstWrittenDrive(key, variant, className, passedOver);
  if (!drive) {
    if (const char *reason = dialogdrives::writesNothingSwept(className))
      GTEST_SKIP() << className.toStdString() << ": " << reason;
    FAIL()
        << className.toStdString()
        << ": no change of the dialog is written by its save; give one (givenChanges) or say why it writes "
           "nothing swept here (writesNothingSwept). Passed over: "
        << passedOver.join(" / ").toStdString();
  }
  const std::string skipped = overRowsWrittenBack(key, variant, className, *drive, rowsWrittenBack());
  // Every other change given for the dialog writes rows of its own: swept the same way.
  bool sweptFurther = false;
  for (const TDrive &further : furtherGivenDrives(className, *drive)) {
    QString why;
    ASSERT_TRUE(writtenOnFresh(key, variant, further, why))
        << further.Describe() << ": " << why.toStdString();
    sweptFurther =
        overRowsWrittenBack(key, variant, className, further, rowsWrittenBack()).empty() || sweptFurther;
  }
  if (!skipped.empty() && !sweptFurther)
    GTEST_SKIP() << skipped;
}

// An Apply To over targets that hold rows: every target of each list chosen, the apply writes over
// the rows stored of those that hold them, and another workstation changes one of those rows (or
// adds one like it, or deletes it) after the dialog read them. An apply overwrites what it writes of
// its targets as the user chose, but not unseen what was stored after the dialog read it.
TEST_P(SavedRowsElsewhereTest, AnApplyOverATargetRowChangedElsewhereIsRefusedOrKeepsTheChange)
{
  const QString key = dialogdrives::dialogPath(GetParam()).first;
  Openers = dialogdrives::dialogPath(GetParam()).second;
  if (Openers.isEmpty())
    GTEST_SKIP() << "a dialog opened from a node: no apply-to dialog";
  if (freshNodeIdOnSomeVariant(key).isEmpty())
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
  const int variant = nodeVariant();
  Scripted().AnswerUnscriptedMessages(goOn);
  Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });

  const TDrive every{.Targets = true, .EveryTarget = true};
  QString className;
  bool applyTo = false;
  bool writtenOver = false;
  QString why = "the change cannot be made";
  const auto cleanApply = [&] {
    openFresh(key, variant, [&](TForm &form) {
      className = form.metaObject()->className();
      applyTo = !dialogdrives::targetLists(form).isEmpty();
      writtenOver = applyTo && change(form, every) && written(form, every, why);
    });
    Scripted().ClearRequests();
  };
  cleanApply();
  if (const auto extra = extraTargets.find(className); extra != extraTargets.end()) {
    Seed = extra->second;
    FBeforeDigests.clear();
    cleanApply();
  }
  if (!applyTo)
    GTEST_SKIP() << className.toStdString() << ": no apply-to dialog";
  if (!writtenOver)
    FAIL() << className.toStdString()
           << ": the apply to every target could not be saved: " << why.toStdString();
  std::vector<TRowRead> rows = rowsWrittenBack();
  if (rows.empty()) {
    // The targets held none of the rows the apply writes, so that it only added them. Every fresh
    // copy is then given them first, as that first apply stored them, and the apply writes over
    // them again: the first of each table is driven.
    const std::vector<TRowRead> added = rowsAdded();
    for (const TRowRead &row : added) {
      const QString insert = insertOf(row);
      if (insert.isEmpty())
        GTEST_SKIP() << className.toStdString() << ": a row the apply adds to " << row.Table.toStdString()
                     << " is not stored beforehand (a date)";
      Seed << insert;
      if (rows.empty() || rows.back().Table != row.Table)
        rows.push_back(row);
    }
    // Given them, the apply is not refused and leaves them as stored.
    openFresh(key, variant, [&](TForm &form) {
      ASSERT_TRUE(change(form, every));
      const QString before = testsupport::DatabaseDigests(FPath);
      save(form);
      EXPECT_TRUE(testsupport::ToldMessages().isEmpty())
          << "the apply over the rows a first apply stored told "
          << testsupport::ToldMessages().join(" / ").toStdString();
      EXPECT_EQ(testsupport::TablesWritten(before, testsupport::DatabaseDigests(FPath)), "")
          << "the apply over the rows a first apply stored stored other rows";
    });
    Scripted().ClearRequests();
  }
  if (const std::string skipped = overRowsWrittenBack(key, variant, className, every, rows); !skipped.empty())
    GTEST_SKIP() << skipped;
}

// The user deletes a row of a list pane (its text cell found in the pane's table, the row selected
// and the Delete or Remove button that takes it out of the list pressed) that another workstation
// changed, or deleted, since the dialog read it, and saves. A row changed elsewhere: the save is
// refused with the changed-elsewhere text and writes nothing, and saved again the dialog keeps the
// change; else the change is still stored. A row deleted elsewhere: the delete is taken as done, or
// refused as changed elsewhere, and nothing else is told. A delete committed at once compares the
// row itself: refused, the row stays in the list with nothing written, and the save that follows
// is not refused. Beside the delete the user has typed over another row: a delete committed at
// once, done or refused, loses no such pending change. One pane of each dialog is driven: the
// first whose Delete takes the row out.
// Dialogs without a list pane whose cell is found in its table (their own grids, lists of a manager
// without a table) are passed over.
TEST_P(SavedRowsElsewhereTest, ADeleteOfARowChangedElsewhereIsRefusedOrKeepsTheChange)
{
  const QString key = dialogdrives::dialogPath(GetParam()).first;
  Openers = dialogdrives::dialogPath(GetParam()).second;
  if (freshNodeIdOnSomeVariant(key).isEmpty())
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
  const int variant = nodeVariant();
  Scripted().AnswerUnscriptedMessages(goOn);
  Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });

  QString className;
  std::vector<TDrive> cells;
  openFresh(key, variant, [&](TForm &form) {
    className = form.metaObject()->className();
    for (const TDrive &drive : drives(form))
      if (drive.Pane >= 0)
        cells.push_back(drive);
  });
  Scripted().ClearRequests();

  // The row of the pane's cell (the cell's column), found in the pane's table and its condition.
  const auto cellOf = [&](TForm &form, const TDrive &cell,
                          int row) -> std::optional<testsupport::TCellChange> {
    TListPane &pane = *form.findChildren<TListPane *>().at(cell.Pane);
    if (row >= pane.RowCount())
      return std::nullopt;
    return testsupport::CellChange(Database, form, pane, testsupport::PaneTable(pane), row, cell.Column);
  };
  int driven = 0;
  for (const TDrive &cell : cells) {
    // The row to delete: from the last, the first whose delete is saved without a word when no one
    // else works (the first row is often one the list must keep, its default). Three are tried.
    std::optional<int> chosen;
    // Whether the chosen row's delete waits for Save (it writes nothing before the save).
    bool waits = false;
    int next = -1; // the row tried next and down from it; -1: the last
    for (int tried = 0; !chosen && tried < 3; ++tried) {
      bool more = false;
      openFresh(key, variant, [&](TForm &form) {
        TListPane &pane = *form.findChildren<TListPane *>().at(cell.Pane);
        std::optional<testsupport::TCellChange> found;
        for (int r = next < 0 ? pane.RowCount() - 1 : next; r >= 0 && !found; --r)
          found = cellOf(form, cell, r);
        if (!found)
          return;
        next = found->Row - 1;
        more = next >= 0;
        const QString unwritten = testsupport::DatabaseDigests(FPath);
        if (!deleteRow(form, pane, found->Row))
          return;
        const bool written = testsupport::DatabaseDigests(FPath) != unwritten;
        if (save(form) && testsupport::ToldMessages().isEmpty() &&
            Rows("select count(*) from " + found->Table + found->Where) == QStringList{"0"}) {
          chosen = found->Row;
          waits = !written;
        }
      });
      Scripted().ClearRequests();
      if (!more)
        break;
    }
    if (!chosen)
      continue;
    for (const TKind kind : {TKind::Change, TKind::Delete}) {
      SCOPED_TRACE(className.toStdString() + ": " + cell.Describe() +
                   QStringLiteral(", row %1 deleted: another workstation ").arg(*chosen).toStdString() +
                   kindName(kind) + (waits ? " between the delete and the save" : " before the delete"));
      openFresh(key, variant, [&](TForm &form) {
        TListPane &pane = *form.findChildren<TListPane *>().at(cell.Pane);
        const std::optional<testsupport::TCellChange> found = cellOf(form, cell, *chosen);
        ASSERT_TRUE(found) << "the row is not found again";
        const QString count = "select count(*) from " + found->Table + found->Where;
        // The other workstation's turn: as late as the delete lets it come, between the delete and
        // the save where the delete waits for Save (the save's replay of it must see the change).
        const auto elsewhere = [&] {
          return kind == TKind::Change ? tryExec(found->Update())
                                       : tryExec("delete from " + found->Table + found->Where);
        };
        if (!waits && !elsewhere())
          return;
        QStringList stored = Rows(count);
        // Beside the delete the user has typed over another row of the list, the first whose
        // cell is found in the table: a delete committed at once, refused or done, keeps it
        // pending, and the save that follows stores it.
        std::optional<testsupport::TCellChange> typed;
        for (int r = 0; r < pane.RowCount() && !typed; ++r)
          if (r != found->Row)
            typed = cellOf(form, cell, r);
        if (typed) {
          pane.SetCell(typed->Row, cell.Column, typed->Text);
          QCoreApplication::processEvents();
        }
        const auto keptTyped = [&](const char *after) {
          if (typed) {
            EXPECT_EQ(Rows(typed->Select()).join(" / ").toStdString(), typed->Text.toStdString())
                << "the text typed over another row before the delete is not stored by the save " << after;
          }
        };
        // A delete pending until the save writes nothing before it either.
        QString before = testsupport::DatabaseDigests(FPath);
        Scripted().ClearRequests();
        bool atOnce = false;
        if (waits) {
          ASSERT_TRUE(deleteRow(form, pane, found->Row));
          ASSERT_EQ(testsupport::DatabaseDigests(FPath), before) << "the delete waits for Save";
          if (!elsewhere()) {
            EXPECT_FALSE(MainDM->MainSession->InTransaction())
                << "the other workstation cannot store: a lock is held while the delete waits for Save";
            return;
          }
          stored = Rows(count);
          before = testsupport::DatabaseDigests(FPath);
          save(form);
        } else if (!deleteRow(form, pane, found->Row)) {
          // A delete committed at once is refused as it runs (after the question whether to delete).
          ASSERT_TRUE(testsupport::ToldMessages().contains(DialogText::ChangedElsewhere))
              << "the row is not deleted again (told: "
              << testsupport::ToldMessages().join(" / ").toStdString() << ")";
          atOnce = true;
        } else {
          atOnce = testsupport::DatabaseDigests(FPath) != before;
          save(form);
        }
        ++driven;
        const QStringList told = testsupport::ToldMessages();
        EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "the save left work pending";
        if (kind == TKind::Delete) {
          EXPECT_EQ(Rows(count).join(" / ").toStdString(), "0") << "the row deleted elsewhere came back";
          EXPECT_TRUE(told.isEmpty() || told == QStringList{DialogText::ChangedElsewhere})
              << "the delete of a row deleted elsewhere told " << told.join(" / ").toStdString();
          if (told.isEmpty())
            keptTyped("beside the delete");
          else if (atOnce && form.isVisible() && save(form))
            keptTyped("after the delete refused at once");
          return;
        }
        if (!told.contains(DialogText::ChangedElsewhere)) {
          EXPECT_EQ(Rows(count).join(" / ").toStdString(), stored.join(" / ").toStdString())
              << "deleted the row another workstation changed without a word (told: "
              << told.join(" / ").toStdString() << ")";
          keptTyped("beside the delete");
          return;
        }
        EXPECT_EQ(testsupport::DatabaseDigests(FPath).toStdString(), before.toStdString())
            << "refused: nothing written";
        // Refused, the dialog shows what is stored, the row as changed elsewhere.
        if (!form.isVisible() || !save(form))
          return;
        EXPECT_FALSE(testsupport::ToldMessages().contains(DialogText::ChangedElsewhere))
            << "the save after the refusal is refused again: the dialog still shows what it read first";
        EXPECT_EQ(Rows(count).join(" / ").toStdString(), stored.join(" / ").toStdString())
            << "the save after the refusal deleted the row changed elsewhere";
        if (atOnce)
          keptTyped("after the delete refused at once");
      });
      Scripted().ClearRequests();
    }
    break;
  }
  if (!driven)
    GTEST_SKIP() << className.toStdString()
                 << ": no list pane whose row is found in its table, taken out by a Delete and saved so";
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, SavedRowsElsewhereTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeys(true)));
INSTANTIATE_TEST_SUITE_P(NestedDialogs, SavedRowsElsewhereTest,
                         testing::ValuesIn(dialogdrives::nestedDialogs()));

} // namespace
