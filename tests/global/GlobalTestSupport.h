// The main window on the demo database (of the ISSN edition) for the tests of the global code
// lists, with reading of the committed rows.
#pragma once

#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <QStringList>
#include <QTest>

class TGlobalDialogTest : public TDemoMainWindowTest {
protected:
  // The committed rows of the query, each as its fields joined by ":".
  QStringList stored(const QString &sql)
  {
    TOracleSession session;
    Database.LogOn(session);
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add(sql);
    QStringList rows;
    for (query.Execute(); !query.Eof(); query.Next()) {
      QStringList fields;
      for (int i = 0; i < query.FieldCount(); ++i)
        fields << query.FieldAsString(i);
      rows << fields.join(u':');
    }
    return rows;
  }

  static PVirtualNode nthNode(TVirtualStringTree *tree, int index)
  {
    PVirtualNode node = tree->GetFirst();
    while (node && index-- > 0)
      node = tree->GetNextSibling(node);
    return node;
  }

  // The texts of a column, in tree order.
  static QStringList column(TVirtualStringTree *tree, int column = 0)
  {
    QStringList texts;
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node))
      texts << tree->GetText(node, column);
    return texts;
  }

  static QStringList selected(TVirtualStringTree *tree)
  {
    QStringList texts;
    for (PVirtualNode node = tree->GetFirstSelected(); node; node = tree->GetNextSelected(node))
      texts << tree->GetText(node, 0);
    return texts;
  }

  // A click with the mouse on the row's first cell.
  static void click(TVirtualStringTree *tree, int row)
  {
    PVirtualNode node = nthNode(tree, row);
    ASSERT_NE(node, nullptr);
    tree->ScrollIntoView(node, false);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CellRect(node, 0).center());
    if (tree->IsEditing())
      tree->CancelEditNode();
  }
};
