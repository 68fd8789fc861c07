// The fixture of the copiers' tests: a source and a target database made from the schema (or with
// the demo rows) and the copiers' test tables, a session on each, and a copy context that knows
// the target's constraints and writes user 77 into user columns.
#pragma once

#include "copyparams/CPCopyContext.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

class TCopierTest : public ::testing::Test {
protected:
  explicit TCopierTest(testsupport::TTestDatabase::TKind sourceKind = testsupport::TTestDatabase::Schema,
                       testsupport::TTestDatabase::TKind targetKind = testsupport::TTestDatabase::Schema)
      : FSource(sourceKind, QStringLiteral("source.db"), testTables()),
        FTarget(targetKind, QStringLiteral("target.db"), testTables())
  {}
  void SetUp() override
  {
    FSource.LogOn(FSourceSession);
    FTarget.LogOn(FTargetSession);
    TOracleQuery query;
    query.SetSession(&FTargetSession);
    FForm.LoadConstraints(query);
    FForm.DefaultUserId = 77;
    FForm.UseDefaultUserId = true;
  }

  testsupport::TTestDatabase FSource;
  testsupport::TTestDatabase FTarget;
  TOracleSession FSourceSession;
  TOracleSession FTargetSession;
  TCPCopyContext FForm;

private:
  static QStringList testTables() { return {QStringLiteral("tests/copyparams/CopyTables.sql")}; }
};
