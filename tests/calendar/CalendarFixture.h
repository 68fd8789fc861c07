// The main window on the demo database, connected as the administrator, with a table that keeps
// the closed-date category 102 and the library-hours category 102 in use.
#pragma once

#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "core/DataNode.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QStringList>

class CalendarFixture : public TDemoMainWindowTest {
protected:
  CalendarFixture() : TDemoMainWindowTest({QStringLiteral("tests/calendar/schema/category-use.sql")}) {}

  void SetUp() override { connectAdmin(); }

  // The rows of a query as "a|b|c", read on a session of their own (committed work only).
  QStringList rows(const QString &sql)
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
        fields << (query.Field(i).typeId() == QMetaType::QDateTime
                       ? query.FieldAsDate(i).toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                       : query.FieldAsString(i));
      result << fields.join(u'|');
    }
    return result;
  }

  // Clicks the static node of the Circulation tree, which loads its record nodes.
  void click(const QString &key)
  {
    TTreeNode *node = findNode(key);
    ASSERT_TRUE(node) << key.toStdString();
    Form->CirculationTree->SetSelected(node);
    Form->TreeViewClick(Form->CirculationTree);
  }
};
