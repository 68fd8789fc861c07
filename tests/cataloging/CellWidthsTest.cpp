// Typing past a column's width into a cell of the cataloging lists stops at the width: the width of
// the column the field is stored in (by its own name or another), or the limit the list states.
#include "cataloging/CallNumberPriorities.h"
#include "core/NodeKeys.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QTest>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString euro = QString::fromUtf8("€"); // three bytes

class CellWidthsTest : public TDemoMainWindowTest {};

TEST_F(CellWidthsTest, ACellStopsAtTheWidthOfItsColumnOrOfTheListsStatedLimit)
{
  const struct {
    const char *name;
    QString key;
    QString id; // the node's record; empty for a static node
    const char *grid;
    int column;
    QString typed;
    QString kept;
  } cases[] = {
      // INDEX_RULES.SUBFIELDS holds 50 bytes.
      {"a field stored in a column of another name",
       NodeKey::CatCallNumberIndexPriority,
       {},
       "CallNumberIndexGrid",
       3,
       euro.repeated(20),
       euro.repeated(16)},
      {"a list whose source names its table",
       NodeKey::CatTagsIndexedForUserDefinedSearch,
       {},
       "TagsGrid",
       3,
       euro.repeated(20),
       euro.repeated(16)},
      // ITEM_CALL_NUMBER_INCREMENT.PREFIX holds 40 bytes.
      {"a manager naming its table", NodeKey::CatItemCallNumberIncrement, "0", "IncrementTree", 0,
       QString(45, u'p'), QString(40, u'p')},
      // INTERMEDIA_STOPWORD.WORD holds 80 bytes; the dialog sets the rows itself.
      {"rows the dialog sets, on the pane's table",
       NodeKey::CatStopwords,
       {},
       "BibliographicGrid",
       0,
       euro.repeated(30),
       euro.repeated(26)},
      // SUBJECT_THESAURUS.NAME holds 20 bytes.
      {"a second list of the dialog",
       NodeKey::CatMultipleSubjectHeadings,
       {},
       "LibraryDefinedThesauriGrid",
       0,
       QString(25, u'n'),
       QString(20, u'n')},
      // Only the first ten characters of an other id are read.
      {"a limit the list states",
       NodeKey::CatCollectionCodeDefinitions,
       {},
       "CollectionCodeTree",
       5,
       QStringLiteral("123456789012"),
       QStringLiteral("1234567890")},
      // A tag is three characters.
      {"a limit of a list on a parameter",
       NodeKey::CatNewHeadingMessage,
       {},
       "HeadingMessageGrid",
       0,
       QStringLiteral("65012"),
       QStringLiteral("650")},
  };
  connectAdmin();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.id.isEmpty()) {
      Form->CatalogingTree->SetSelected(findNode(c.key));
      Form->TreeViewClick(Form->CatalogingTree);
    }
    EXPECT_TRUE(openNode(c.key, c.id, [&](TForm &form) {
      if (auto *grid = form.findChild<TVirtualStringTree *>(QString::fromLatin1(c.grid));
          grid && TListDriver(grid).RowCount() > 0) {
        const TListDriver cells(grid);
        const QString before = cells.Column(c.column).value(0);
        EXPECT_TRUE(cells.Type(0, c.column, c.typed));
        EXPECT_EQ(cells.Column(c.column).value(0), c.kept);
        // A cell cut back to what it held is no change: the way out asks only about a change.
        if (c.kept != before)
          Scripted().AnswerMessage(mrYes); // exit without saving
      } else {
        ADD_FAILURE() << "no row in " << c.grid;
      }
      form.Close();
      EXPECT_FALSE(form.isVisible());
    }));
  }
}

TEST_F(CellWidthsTest, SubfieldsCutToTheColumnsBytesAreSaved)
{
  Open<TCallNumberPrioritiesDlg>(NodeKey::CatCallNumberIndexPriority, [](TCallNumberPrioritiesDlg &dlg) {
    const TListDriver grid(dlg.CallNumberIndexGrid);
    EXPECT_TRUE(grid.Type(0, 4, euro.repeated(50)));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select SUBFIELDS from INDEX_RULES where ID_TYPE = 101 and RULE_NUMBER = 1 and IO = 'O'"),
            QStringList{euro.repeated(16)});
}

} // namespace
