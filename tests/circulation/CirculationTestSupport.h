// The fixture of the circulation record tests: a data module installed as the program's one, its
// main session on a database with an institution, two libraries, two item classes, two patron
// types and two block codes, and reads of what the database holds for everybody else.
#pragma once

#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace circulationtest {

using testsupport::Scripted;

// A row as column name -> value text ("NULL" for NULL).
using TRow = QMap<QString, QString>;

class CirculationTest : public testing::Test {
protected:
  CirculationTest()
  {
    MainDM = &Module;
    Module.UserId = 7;
    Scripted().ClearRequests();
    Reconnect();
  }
  ~CirculationTest() override
  {
    if (Module.MainSession->Connected())
      Module.MainSession->LogOff();
    Scripted().EndTest();
    MainDM = nullptr;
  }

  // A fresh database with the fixture's rows, the main session logged on to it.
  void Reconnect()
  {
    if (Module.MainSession->Connected())
      Module.MainSession->LogOff();
    Module.MainSession->ClearBreak();
    Database = std::make_unique<testsupport::TTestDatabase>();
    Database->Execute({
        "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')",
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (10000, 'Central', 1)",
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, ALLOW_FLOATING_ITEMS_MIN, "
        "ACCEPT_FLOATING_ITEMS_MAX) values (20000, 'Branch', 1, 2, 40)",
        "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID) values (1, 'Book', 1)",
        "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID) values (2, 'Video', 1)",
        "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME, INSTITUTION_ID) values ('AD', 'Adult', 1)",
        "insert into PATRON_TYPE (PATRON_TYPE_ID, NAME, INSTITUTION_ID) values ('CH', 'Child', 1)",
        "insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION) values ('B7', 'Unpaid fine')",
        "insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION) values ('XB', 'Address unknown')",
    });
    Database->LogOn(*Module.MainSession);
  }

  TOracleSession *Session() { return Module.MainSession; }
  const QString &Path() const { return Database->Path(); }

  // The rows of the query, read on a session of its own (committed work only), each row's values
  // in the order selected, joined by commas.
  QStringList Committed(const QString &sql)
  {
    QStringList rows;
    read(sql, [&](const TOracleQuery &query) {
      QStringList values;
      for (int i = 0; i < query.FieldCount(); ++i)
        values << text(query, i);
      rows << values.join(',');
    });
    return rows;
  }

  // The same rows by column name.
  QList<TRow> CommittedRows(const QString &sql)
  {
    QList<TRow> rows;
    read(sql, [&](const TOracleQuery &query) {
      TRow row;
      for (int i = 0; i < query.FieldCount(); ++i)
        row.insert(query.FieldName(i), text(query, i));
      rows << row;
    });
    return rows;
  }

  // Runs the statements on a session of their own and commits them.
  void Execute(const QStringList &statements) { Database->Execute(statements); }

  TMainDM Module;
  std::unique_ptr<testsupport::TTestDatabase> Database;

private:
  static QString text(const TOracleQuery &query, int i)
  {
    return query.FieldIsNull(i) ? QStringLiteral("NULL") : query.FieldAsString(i);
  }
  void read(const QString &sql, const std::function<void(const TOracleQuery &)> &take)
  {
    TOracleSession other;
    Database->LogOn(other);
    TOracleQuery query;
    query.SetSession(&other);
    query.SQL().Add(sql);
    for (query.Execute(); !query.Eof(); query.Next())
      take(query);
  }
};

} // namespace circulationtest
