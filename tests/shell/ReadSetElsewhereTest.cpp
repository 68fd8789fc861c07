// Two administrators on every built dialog that writes, driven by what the dialog read rather than
// by what it writes back: the dialog is opened and changed as a person does (the first change its
// save writes), and for every table its reads name (its own rows, the lists it offers, the
// catalogues, the checks made when a box was ticked, a parameter it only reads) another
// workstation in turn (a) changes a row the dialog read, (b) adds a row a read of it would return,
// (c) deletes a row it read: each a change that makes one of the dialog's reads yield other rows,
// found by running the reads on the other workstation's session. Then the person saves. Either the
// save is refused with the changed-elsewhere text and writes nothing, or it stores what the person
// saw on top of the other change: the other change stands, and no more rows name a row deleted
// elsewhere than did before the save.
//
// One open serves a dialog's cases while its saves are refused: refused, the dialog shows what is
// stored, the person makes the change again, and the next case follows. A save that goes through
// ends the open; the cases left run on a fresh copy (a snapshot reset). The dialogs opened from
// another dialog that write are reached through their opener's buttons (dialogdrives::nestedDialogs).
// A dialog whose change is not found fails, unless its class writes nothing this drives
// (dialogdrives::writesNothingSwept says why).
#include "acquisitions/AcqAddressFrm.h"
#include "acquisitions/AcqsFiscalYear.h"
#include "asr/CancelReasons.h"
#include "cataloging/ItemBarcodeValidation.h"
#include "core/DialogTexts.h"
#include "core/ReadSet.h"
#include "tests/shell/DialogDrives.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <iostream>

namespace {

using dialogdrives::goOn;
using dialogdrives::TDrive;
using testsupport::Scripted;

enum class TKind { Change, Insert, Delete };

const char *kindName(TKind kind)
{
  return kind == TKind::Change   ? "changes a row read"
         : kind == TKind::Insert ? "adds a row like one read"
                                 : "deletes a row read";
}

// The columns that say when and by whom a row was written: no setting of their own.
const QSet<QString> auditColumns = {"TIMESTAMP", "MODIFIED_BY", "MODIFY_BY", "LAST_MODIFIED_DATE"};

// A row of a table as stored: its values by column.
struct TRow {
  QStringList Columns;
  QVariantList Values;

  QVariant value(const QString &column) const { return Values.value(Columns.indexOf(column)); }
};

// A statement with its binds, run on the other workstation's session.
struct TStatement {
  QString Sql;
  QVariantMap Binds;
};

// The other workstation's change, and what must hold after a save that was not refused: the check's
// single value, and the columns that would name a row deleted (with how many rows named it before).
struct TElsewhere {
  QString What;
  TStatement Check;
  QString Expected;
  std::vector<std::pair<TStatement, int>> Naming;
};

class ReadSetElsewhereTest : public dialogdrives::TDrivenDialogTest {
protected:
  TOracleSession &other() const { return Database.Session(); }

  std::unique_ptr<TOracleQuery> run(const TStatement &statement) const
  {
    auto query = std::make_unique<TOracleQuery>();
    query->SetSession(&other());
    query->SQL().SetText(statement.Sql);
    for (auto bind = statement.Binds.begin(); bind != statement.Binds.end(); ++bind) {
      const QVariant &value = bind.value();
      const TOracleVariableType type =
          value.typeId() == QMetaType::QDateTime                                      ? otDate
          : value.typeId() == QMetaType::Double                                       ? otFloat
          : value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ? otInteger
                                                                                      : otString;
      query->DeclareVariable(bind.key(), type);
      query->SetVariable(bind.key(), value);
    }
    query->Execute();
    return query;
  }

  QString single(const TStatement &statement) const
  {
    const auto query = run(statement);
    return query->Eof() ? QStringLiteral("<none>") : query->Field(0).toString();
  }

  // The tables of the database the dialog may read, by name.
  const QSet<QString> &tables()
  {
    if (FTables.isEmpty())
      for (const QString &table : Rows("select distinct TABLE_NAME from ALL_TAB_COLUMNS"))
        if (!table.startsWith(QLatin1String("QUARNELL_")))
          FTables.insert(table);
    return FTables;
  }

  // The tables a statement's text names.
  QStringList tablesOf(const QString &sql)
  {
    static const QRegularExpression words(QStringLiteral("[A-Za-z_][A-Za-z0-9_$#]*"));
    QStringList named;
    for (const QRegularExpressionMatch &word : words.globalMatch(sql))
      if (const QString name = word.captured(0).toUpper(); tables().contains(name) && !named.contains(name))
        named << name;
    return named;
  }

  QStringList keyOf(const QString &table) const
  {
    return Rows(
        QStringLiteral("select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k where k.TABLE_NAME = "
                       "'%1' and k.CONSTRAINT_TYPE = 'P' and c.CONSTRAINT_NAME = k.CONSTRAINT_NAME")
            .arg(table));
  }

  // The condition that finds the row by the columns, with its binds named after them.
  static QString where(const TRow &row, const QStringList &columns, QVariantMap &binds,
                       const QString &prefix = "K")
  {
    QStringList terms;
    for (int c = 0; c < columns.size(); ++c) {
      const QVariant value = row.value(columns[c]);
      if (value.isNull()) {
        terms << columns[c] + " is null";
        continue;
      }
      const QString bind = prefix + QString::number(c);
      terms << columns[c] + " = :" + bind;
      binds.insert(bind, value);
    }
    return " where " + terms.join(" and ");
  }

  // A value of the column's kind that differs from `value`: a text changed as neither the driver nor
  // a typed edit changes it, a number 0 or 1 (past the largest for a key), a date a day on.
  QVariant otherValue(const QString &table, const QString &column, const QVariant &value, bool key) const
  {
    if (value.isNull())
      return {};
    if (value.typeId() == QMetaType::QString)
      return value.toString().trimmed().isEmpty() ? QVariant()
                                                  : QVariant(testsupport::ElsewhereText(value.toString()));
    if (value.typeId() == QMetaType::QDateTime)
      return value.toDateTime().addDays(1);
    if (key)
      return Rows("select nvl(max(" + column + "), 0) + 1000 from " + table).value(0).toLongLong();
    return value.toLongLong() == 0 ? 1 : 0;
  }

  // The digests of the reads on the other workstation's session, as its own work stands.
  std::vector<QByteArray> digests(const std::vector<TOracleQuery *> &reads,
                                  QSet<QString> *values = nullptr) const
  {
    std::vector<QByteArray> all;
    for (TOracleQuery *read : reads) {
      read->Execute();
      all.push_back(read->ResultDigest());
      if (values)
        for (; !read->Eof(); read->Next())
          for (int f = 0; f < read->FieldCount(); ++f)
            if (!read->FieldIsNull(f))
              *values << read->Field(f).toString();
    }
    return all;
  }

  // Another workstation's change of the kind to a row of the table that makes a read of the dialog
  // yield other rows, committed; none when no such change is found or the database refuses each.
  std::optional<TElsewhere> changeElsewhere(const TReadSet &set, const QString &table, TKind kind)
  {
    // The reads naming the table, as the other workstation's session runs them; those it reads
    // otherwise than the dialog did (a bind of the dialog's session) are passed over.
    std::vector<std::unique_ptr<TOracleQuery>> copies;
    std::vector<TOracleQuery *> reads;
    std::vector<QByteArray> read;
    QSet<QString> values;
    QStringList fields;
    for (const TReadSet::TRead &noted : set.Reads()) {
      if (!tablesOf(noted.Query->SQL().Text()).contains(table))
        continue;
      auto copy = noted.Query->Copy();
      copy->SetSession(&other());
      try {
        copy->Execute();
      } catch (const std::exception &) {
        continue;
      }
      if (copy->ResultDigest() != noted.Digest)
        continue;
      for (int f = 0; f < copy->FieldCount(); ++f)
        fields << copy->FieldName(f);
      reads.push_back(copy.get());
      read.push_back(noted.Digest);
      copies.push_back(std::move(copy));
    }
    if (reads.empty())
      return std::nullopt;
    digests(reads, &values);
    QSet<QString> binds;
    for (const TOracleQuery *copy : reads)
      for (int v = 0; v < copy->VariableCount(); ++v)
        binds << copy->GetVariable(copy->VariableName(v)).toString();

    QStringList key = keyOf(table);
    std::vector<TRow> rows;
    {
      const auto all = run({"select * from " + table, {}});
      for (int scanned = 0; !all->Eof() && scanned < 5000; all->Next(), ++scanned) {
        TRow row;
        for (int f = 0; f < all->FieldCount(); ++f) {
          row.Columns << all->FieldName(f);
          row.Values << all->Field(f);
        }
        rows.push_back(std::move(row));
      }
    }
    if (rows.empty() && kind != TKind::Insert)
      return std::nullopt;
    if (key.isEmpty() && !rows.empty())
      key = rows.front().Columns;
    // The rows the dialog read first: those whose key the reads show, then those holding most of
    // the values the reads show or bind (a parameter read by its id).
    const auto score = [&](const TRow &row) {
      int held = std::all_of(key.begin(), key.end(),
                             [&](const QString &column) {
                               const QVariant value = row.value(column);
                               return !value.isNull() && values.contains(value.toString());
                             })
                     ? 100
                     : 0;
      for (const QVariant &value : row.Values)
        held += !value.isNull() && (values.contains(value.toString()) || binds.contains(value.toString()))
                    ? 1
                    : 0;
      return held;
    };
    std::vector<std::pair<int, size_t>> ranked;
    for (size_t r = 0; r < rows.size(); ++r)
      ranked.emplace_back(-score(rows[r]), r);
    std::stable_sort(ranked.begin(), ranked.end());
    std::vector<TRow> chosen;
    for (size_t r = 0; r < ranked.size() && r < 6; ++r)
      chosen.push_back(rows[ranked[r].second]);
    rows = std::move(chosen);

    // Runs the statement uncommitted; kept when a read now yields other rows.
    const auto tried = [&](const TStatement &statement) {
      try {
        run(statement);
        if (other().InTransaction() && digests(reads) != read) {
          other().Commit();
          return true;
        }
      } catch (const std::exception &) {
        // a key, a check or a child row refuses it
      }
      other().Rollback();
      return false;
    };

    for (const TRow &row : rows) {
      QVariantMap found;
      const QString at = where(row, key, found);
      if (kind == TKind::Delete) {
        // What names the row: the columns of the other tables named as its one key column, and
        // those whose foreign keys refer to it.
        std::vector<std::pair<TStatement, int>> naming;
        if (key.size() == 1 && !row.value(key[0]).isNull()) {
          QStringList referring;
          for (const QString &column :
               Rows("select TABLE_NAME || '.' || COLUMN_NAME from ALL_TAB_COLUMNS where COLUMN_NAME = '" +
                    key[0] + "' and TABLE_NAME <> '" + table + "'") +
                   Rows("select c.TABLE_NAME || '.' || c.COLUMN_NAME from ALL_CONSTRAINTS r, ALL_CONSTRAINTS "
                        "p, "
                        "ALL_CONS_COLUMNS c where p.TABLE_NAME = '" +
                        table +
                        "' and p.CONSTRAINT_TYPE = 'P' and r.R_CONSTRAINT_NAME = p.CONSTRAINT_NAME and "
                        "c.CONSTRAINT_NAME = r.CONSTRAINT_NAME"))
            if (!referring.contains(column) && tables().contains(column.section('.', 0, 0)))
              referring << column;
          for (const QString &column : referring)
            naming.push_back({{"select count(*) from " + column.section('.', 0, 0) + " where " +
                                   column.section('.', 1, 1) + " = :Id",
                               {{"Id", row.value(key[0])}}},
                              0});
        }
        const TStatement statement{"delete from " + table + at, found};
        if (!tried(statement))
          continue;
        for (auto &[count, before] : naming)
          before = single(count).toInt();
        return TElsewhere{
            statement.Sql, {"select count(*) from " + table + at, found}, "0", std::move(naming)};
      }
      if (kind == TKind::Change) {
        // The columns the reads show first.
        QStringList columns;
        for (const QString &column : row.Columns)
          if (!key.contains(column) && !auditColumns.contains(column))
            columns << column;
        std::stable_partition(columns.begin(), columns.end(),
                              [&](const QString &column) { return fields.contains(column); });
        for (int c = 0; c < columns.size() && c < 4; ++c) {
          const QVariant value = otherValue(table, columns[c], row.value(columns[c]), false);
          if (!value.isValid())
            continue;
          QVariantMap binds = found;
          binds.insert("V", value);
          if (!tried({"update " + table + " set " + columns[c] + " = :V" + at, binds}))
            continue;
          const TStatement check{"select " + columns[c] + " from " + table + at, found};
          return TElsewhere{"update " + table + " set " + columns[c] + " = " + value.toString() + at,
                            check,
                            single(check),
                            {}};
        }
        continue;
      }
      // A copy with a key no row has: every key column new, else one of them.
      std::vector<QStringList> renewed{key};
      for (const QString &column : key)
        if (key.size() > 1)
          renewed.push_back({column});
      for (const QStringList &fresh : renewed) {
        TRow copy = row;
        bool made = true;
        for (const QString &column : fresh) {
          const QVariant value = otherValue(table, column, row.value(column), true);
          made = made && value.isValid();
          copy.Values[copy.Columns.indexOf(column)] = value;
        }
        if (!made)
          continue;
        QStringList names;
        QVariantMap binds;
        for (int c = 0; c < copy.Columns.size(); ++c) {
          names << ":V" + QString::number(c);
          binds.insert("V" + QString::number(c), copy.Values[c]);
        }
        if (!tried({"insert into " + table + " (" + copy.Columns.join(", ") + ") values (" +
                        names.join(", ") + ")",
                    binds}))
          continue;
        QVariantMap newKey;
        const QString atCopy = where(copy, key, newKey);
        return TElsewhere{"insert into " + table + " a copy of a row with a new key",
                          {"select count(*) from " + table + atCopy, newKey},
                          "1",
                          {}};
      }
    }
    return std::nullopt;
  }

  QSet<QString> FTables;
};

TEST_P(ReadSetElsewhereTest, ASaveAfterAReadChangedElsewhereIsRefusedOrKeepsTheChange)
{
  const QString key = dialogdrives::dialogPath(GetParam()).first;
  Openers = dialogdrives::dialogPath(GetParam()).second;
  ASSERT_FALSE(freshNodeIdOnSomeVariant(key).isEmpty())
      << "neither the demo database nor a variant of it shows the node " << GetParam();
  const int variant = nodeVariant();
  Scripted().AnswerUnscriptedMessages(goOn);
  Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });

  QString className;
  QStringList passedOver;
  const std::optional<TDrive> drive = firstWrittenDrive(key, variant, className, passedOver);
  if (!drive) {
    const char *reason = dialogdrives::writesNothingSwept(className);
    ASSERT_TRUE(reason) << className.toStdString()
                        << ": no change of the dialog is written by its save. Passed over: "
                        << passedOver.join(" / ").toStdString();
    std::cout << className.toStdString() << ": " << reason << "\n";
    return;
  }
  SCOPED_TRACE(className.toStdString() + ": " + drive->Describe());

  // The tables the clean save of the change wrote: a refusal for a change elsewhere of a row of
  // another table is one for a change the save may not depend on (a list entry offered, not chosen).
  QSet<QString> writes;
  for (auto table = FAfter.begin(); table != FAfter.end(); ++table)
    if (table->Rows != FBefore.value(table.key()).Rows)
      writes << table.key();
  for (auto table = FWrittenRows.begin(); table != FWrittenRows.end(); ++table)
    writes << table.key();

  // The cases: every table the dialog's reads name, each kind; found on the first open.
  std::vector<std::pair<QString, TKind>> cases;
  bool listed = false;
  size_t next = 0;
  int refused = 0;
  int refusedOnlyRead = 0;
  int kept = 0;
  int opens = 0;
  while (!listed || next < cases.size()) {
    ++opens;
    ASSERT_LE(opens, 40) << "the cases need more opens than a sweep may take";
    openFresh(key, variant, [&](TForm &form) {
      const TReadSet *reads = form.findChild<TReadSet *>(QString(), Qt::FindDirectChildrenOnly);
      ASSERT_TRUE(reads) << form.metaObject()->className() << ": its reads are not noted";
      bool fresh = true;
      while (form.isVisible()) {
        // Shown again as stored after a refusal, the dialog may not offer the change as it did
        // when opened (a page or a row not shown again): the cases left go on on a fresh copy.
        if (!change(form, *drive)) {
          ASSERT_FALSE(fresh) << "the person's change cannot be made";
          return;
        }
        fresh = false;
        if (!listed) {
          listed = true;
          QStringList named;
          for (const TReadSet::TRead &read : reads->Reads())
            for (const QString &table : tablesOf(read.Query->SQL().Text()))
              if (!named.contains(table))
                named << table;
          named.sort();
          for (const QString &table : named)
            for (const TKind kind : {TKind::Change, TKind::Insert, TKind::Delete})
              cases.emplace_back(table, kind);
        }
        std::optional<TElsewhere> elsewhere;
        bool onlyRead = false;
        while (!elsewhere && next < cases.size()) {
          const auto &[table, kind] = cases[next++];
          try {
            elsewhere = changeElsewhere(*reads, table, kind);
          } catch (const std::exception &) {
            // a value the search cannot bind as the table takes it
            other().Rollback();
          }
          onlyRead = !writes.contains(table);
          if (elsewhere)
            elsewhere->What = table + ": another workstation " + kindName(kind) + ": " + elsewhere->What;
        }
        if (!elsewhere)
          return;
        SCOPED_TRACE(elsewhere->What.toStdString());
        const QString before = testsupport::DatabaseDigests(FPath);
        ASSERT_TRUE(save(form, *drive)) << "the dialog cannot be saved";
        const QStringList told = testsupport::ToldMessages();
        EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "the save left work pending";
        if (told.contains(DialogText::ChangedElsewhere)) {
          ++refused;
          refusedOnlyRead += onlyRead ? 1 : 0;
          EXPECT_EQ(testsupport::DatabaseDigests(FPath).toStdString(), before.toStdString())
              << "refused: nothing written";
          Scripted().ClearRequests();
          continue;
        }
        ++kept;
        EXPECT_EQ(single(elsewhere->Check).toStdString(), elsewhere->Expected.toStdString())
            << "saved over the other workstation's change without a word (told: "
            << told.join(" / ").toStdString() << ")";
        for (const auto &[naming, count] : elsewhere->Naming)
          EXPECT_LE(single(naming).toInt(), count)
              << "the save stored a row naming the row deleted elsewhere: " << naming.Sql.toStdString();
        return;
      }
    });
    Scripted().ClearRequests();
    if (HasFatalFailure())
      return;
  }
  if (cases.empty()) {
    // Every row it read is one it compares itself (an apply's targets, TRowsRead).
    std::cout << className.toStdString() << ": no read but those it compares itself\n";
    return;
  }
  std::cout << className.toStdString() << ": " << cases.size() << " cases, " << refused << " refused ("
            << refusedOnlyRead << " for a row of a table its save does not write), " << kept
            << " saved keeping the other change, " << opens << " opens\n";
}

// What a dialog only read and acted on, changed by another workstation while it was open: a
// parameter that decides what the save writes, a status offered, a use checked when a box was
// ticked. The save is refused with the changed-elsewhere text and writes nothing.
class ReadOnlyElsewhereTest : public TEveryDialogTest {};

TEST_F(ReadOnlyElsewhereTest, ASaveActingOnWhatWasReadIsRefusedWhenItWasChangedElsewhere)
{
  const struct {
    const char *name;
    QString key;
    std::function<void(TForm &)> change;
    QStringList elsewhere;
  } cases[] = {
      {"Keyword Index opened under MARC 21, the format set to UNIMARC elsewhere",
       NodeKey::CatKeywordIndexingCatalog,
       [](TForm &) {},
       {"insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE, MODIFIED_BY, "
        "TIMESTAMP) "
        "values (9008, 8, NULL, 9, 1, sysdate)"}},
      {"Item Barcode Validation, the barcode type changed elsewhere",
       NodeKey::CatItemBarcodeValidation,
       [](TForm &form) {
         dynamic_cast<TItemBarcodeValidationOptionsForm &>(form).MaxBarcodeLengthEdit->setText("20");
       },
       {"update SYSTEM_STRING set STRING_VALUE = 'BLM ' where PARAMETER_ID = 4"}},
      {"Fiscal Years, 2027 ticked Disabled while an account is made on it elsewhere",
       NodeKey::AcqFiscalYear,
       [](TForm &form) {
         auto &dlg = dynamic_cast<TAcqsFiscalYearDlg &>(form);
         dlg.FiscalTree->ToggleCheck(testsupport::TListDriver(dlg.FiscalTree).Node(2));
         EXPECT_EQ(dlg.FiscalTree->CheckState(testsupport::TListDriver(dlg.FiscalTree).Node(2)),
                   csCheckedNormal);
       },
       {"insert into FUND_ACCOUNT (INTERNAL_ACCT_ID, ACCOUNT_NAME, FISCAL_YEAR_ID, ENABLED_FLAG) values (30, "
        "'Other', 3, 1)"}},
      {"Acquisitions Addresses, North Branch unticked Valid while an order is billed to it elsewhere",
       NodeKey::AcqAcquisitionsAddresses,
       [](TForm &form) {
         auto &dlg = dynamic_cast<TAcqAddressFrm &>(form);
         dlg.AddressListView->setCurrentItem(
             dlg.AddressListView->findItems("North Branch", Qt::MatchExactly).value(0));
         ASSERT_TRUE(dlg.ValidCheckBox->isChecked());
         dlg.ValidCheckBox->click();
         EXPECT_FALSE(dlg.ValidCheckBox->isChecked());
       },
       {"update PO_HEADER set BILL_TO_ID = 9002"}},
      {"ASR Cancel Reasons, the status chosen renumbered elsewhere",
       NodeKey::ASRCancelReasons,
       [](TForm &form) {
         auto &dlg = dynamic_cast<TASRCancelReasonsDlg &>(form);
         EXPECT_TRUE(testsupport::TListDriver(dlg.ReasonTree).Choose(1, 2, "Available"));
       },
       {"update ITEM_STATUS set STATUS_CODE = 150 where STATUS_CODE = 100"}},
  };
  Scripted().AnswerUnscriptedMessages(goOn);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = freshNodeIdOnSomeVariant(c.key);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(openNode(c.key, id, [&](TForm &form) {
      c.change(form);
      for (const QString &statement : c.elsewhere)
        exec(statement);
      const QString before = testsupport::DatabaseDigests(FPath);
      Scripted().ClearRequests();
      ASSERT_FALSE(testsupport::PressSaveButton(form).isEmpty());
      EXPECT_TRUE(testsupport::ToldMessages().contains(DialogText::ChangedElsewhere))
          << testsupport::ToldMessages().join(" / ").toStdString();
      EXPECT_EQ(testsupport::DatabaseDigests(FPath).toStdString(), before.toStdString()) << "nothing written";
      if (form.isVisible())
        form.Close();
    }));
    Scripted().ClearRequests();
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, ReadSetElsewhereTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeys(true)));
INSTANTIATE_TEST_SUITE_P(NestedDialogs, ReadSetElsewhereTest,
                         testing::ValuesIn(dialogdrives::nestedDialogs()));

} // namespace
