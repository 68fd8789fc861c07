// The main window on the demo database (of the ISSN edition) for the tests of the global code
// lists.
#pragma once

#include "platform/ui/VirtualTree.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QStringList>
#include <QTest>

// The country lists' trees, read and clicked as a person does.
class TCountryListTest : public TGlobalDialogTest {
protected:
  static PVirtualNode nthNode(TVirtualStringTree *tree, int index)
  {
    return testsupport::TListDriver(tree).Node(index);
  }

  // The texts of a column, in tree order.
  static QStringList column(TVirtualStringTree *tree, int column = 0)
  {
    return testsupport::TListDriver(tree).Column(column);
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
