/*
 * Runs a query in a session of its own, logged on to the test database, and returns each row as
 * one string of colon-joined fields, a null field as "null".
 */
#include "tests/global/GlobalDialogTest.h"

#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"

QStringList TGlobalDialogTest::rows(const QString &sql) const
{
  TOracleSession session;
  Database.LogOn(session);
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(sql);
  QStringList result;
  for (query.Execute(); !query.Eof(); query.Next()) {
    QStringList fields;
    for (int i = 0; i < query.FieldCount(); ++i)
      fields << (query.FieldIsNull(i) ? QStringLiteral("null") : query.Field(i).toString());
    result << fields.join(u':');
  }
  return result;
}
