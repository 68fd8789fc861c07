// The six parameter trees of the copy dialog: their nodes, the questions about the nodes one
// needs, Check All / Uncheck All and the data-load mode.
#include "copyparams/CPGenericParam.h"
#include "copyparams/CPMainForm.h"
#include "copyparams/CPParameterTrees.h"
#include "core/ImageModule.h"
#include "platform/oracle/Query.h"
#include "platform/ui/Components.h"
#include "platform/ui/TreeView.h"
#include "tests/copyparams/CopyDialogTest.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QTest>
#include <set>

using testsupport::Scripted;

namespace {

const QString checkOutLimitsQuestion = QStringLiteral("Check-Out Limits requires that Location\n"
                                                      "Names, Item Class Definitions, Patron Types\n"
                                                      "and Item Class Groups be copied.  Would you\n"
                                                      "like to copy these parameters?");
const QString locationNamesQuestion = QStringLiteral("Location Names requires that Institutions,\n"
                                                     "Preservation and Conservation Codes (PAC),\n"
                                                     "Printers, Patterns, Request Slip Codes and\n"
                                                     "Library Calendars be copied.  Would you like\n"
                                                     "to copy these parameters?");
const QString uncheckItemClassesQuestion = QStringLiteral("This will uncheck all parameters that require\n"
                                                          "Item Class Definitions. Continue?");

class ParameterTreesTest : public TCopyDialogTest {
protected:
  TQuarnellImageModule Images;

  static TTreeNode *node(TCPMainFormDlg &dialog, const char *key)
  {
    TTreeNode *found = dialog.ParameterNode(QLatin1String(key));
    EXPECT_NE(found, nullptr) << key;
    return found;
  }
  static bool ticked(TCPMainFormDlg &dialog, const char *key)
  {
    return TCPMainFormDlg::IsTicked(node(dialog, key));
  }
  // The keys of the ticked nodes among `keys`.
  static QStringList tickedOf(TCPMainFormDlg &dialog, std::initializer_list<const char *> keys)
  {
    QStringList result;
    for (const char *key : keys)
      if (ticked(dialog, key))
        result << QLatin1String(key);
    return result;
  }
  // The node selected in its tree, which has the focus, and Space pressed.
  static void space(TCPMainFormDlg &dialog, const char *key)
  {
    TTreeNode *target = node(dialog, key);
    TTreeView *tree = target->TreeView();
    tree->setFocus();
    tree->SetSelected(target);
    QTest::keyClick(tree, Qt::Key_Space);
  }
};

TEST(WrapText, BreaksAfterTheLastBlankHyphenOrTabThatFits)
{
  struct TCase {
    QString Text;
    int Width;
    QString Wrapped;
  };
  const TCase cases[] = {
      {"short enough", 12, "short enough"},
      // The blank at the break goes; one of two blanks stays at the start of the next line.
      {"abc def ghi", 7, "abc def\nghi"},
      {"abc.  def", 4, "abc.\n def"},
      // A hyphen stays at the end of its line; a leading hyphen is no break.
      {"well-known words", 8, "well-\nknown\nwords"},
      {"-abcdef ghi", 4, "-abcdef\nghi"},
      {"abc\tdef", 5, "abc\ndef"},
      // A word longer than a line stays whole and breaks at its first chance after.
      {"abcdefghij klm", 4, "abcdefghij\nklm"},
      {"abcdefghij", 4, "abcdefghij"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(WrapText(c.Text, c.Width).toStdString(), c.Wrapped.toStdString()) << c.Text.toStdString();
}

TEST_F(ParameterTreesTest, TheTreesShowEveryNodeWithItsStartTick)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    // Root and group nodes show no image; parameter nodes start ticked but for the data load
    // (Tags to be Added excepted) and Source of Selection.
    const std::set<QString> unticked = {"K1",  "K9",  "K10", "K12", "K14", "K18",
                                        "K28", "K29", "K30", "K31", "Q19"};
    const std::set<QString> groups = {"G0", "O0", "O1",  "K0", "K3", "K8", "C0",
                                      "C6", "Q0", "Q12", "A0", "A7", "A11"};
    const std::pair<TTreeView *, int> sizes[] = {{dialog.GlobalTree, 23},       {dialog.OPACTree, 6},
                                                 {dialog.CataloguingTree, 33},  {dialog.CirculationTree, 31},
                                                 {dialog.AcquisitionsTree, 23}, {dialog.ASRTree, 17}};
    int nodes = 0;
    for (const auto &[tree, size] : sizes) {
      EXPECT_EQ(tree->Count(), size) << tree->objectName().toStdString();
      nodes += size;
    }
    ASSERT_EQ(ParameterNodeDefs().size(), size_t(nodes));
    for (const TCPNodeDef &def : ParameterNodeDefs()) {
      const QString key = QLatin1String(def.Key);
      SCOPED_TRACE(key.toStdString());
      TTreeNode *shown = dialog.ParameterNode(key);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->Text(), def.Caption);
      EXPECT_EQ(shown->Level(), def.Level);
      const int image = groups.count(key)     ? -1
                        : unticked.count(key) ? TCPMainFormDlg::UntickedImage
                                              : TCPMainFormDlg::TickedImage;
      EXPECT_EQ(shown->ImageIndex(), image);
      EXPECT_EQ(shown->SelectedIndex(), image);
      EXPECT_EQ(TCPMainFormDlg::IsParameterNode(shown), image >= 0);
    }
    EXPECT_TRUE(ticked(dialog, "K32"));
    EXPECT_EQ(dialog.CheckAllBtn->text(), QStringLiteral("Uncheck All"));
    EXPECT_FALSE(dialog.DataLoad->isChecked());
    // Every entry of the menu has its access key.
    EXPECT_EQ(dialog.ConnectMenu->title(), QStringLiteral("&Connect"));
    EXPECT_EQ(dialog.SourceConnect->text(), QStringLiteral("&Source"));
    EXPECT_EQ(dialog.TargetConnect->text(), QStringLiteral("&Target"));
    EXPECT_EQ(dialog.DataLoadMenu->title(), QStringLiteral("&Data Load?"));
    EXPECT_EQ(dialog.DataLoad->text(), QStringLiteral("&Migrate data load parameters"));
    // The captions the tree shows as they are, blanks and ampersands included.
    EXPECT_EQ(node(dialog, "C1")->Text(), QStringLiteral("Location + Item "));
    EXPECT_EQ(node(dialog, "A4")->Text(), QStringLiteral("Location + Patron "));
    EXPECT_EQ(node(dialog, "G22")->Text(), QStringLiteral("Users & Groups"));
    // Every tree is expanded when the dialog shows.
    for (TTreeView *tree : {dialog.GlobalTree, dialog.CataloguingTree, dialog.AcquisitionsTree})
      for (TTreeNode *each = tree->GetFirstNode(); each; each = each->GetNext())
        EXPECT_TRUE(!each->HasChildren() || each->Expanded()) << each->Text().toStdString();
  });
}

TEST_F(ParameterTreesTest, EveryCopyOfANodeNamesItsParameterAndATableOfTheSchema)
{
  struct TCase {
    const char *Key;
    QStringList Copies; // report name | table or parameter id | counts
  };
  const TCase cases[] = {
      {"G16",
       {"Log NCOA Updates|169|1", "Log NCOA Updates Period|142|1", "Log NCOA Updates Period Type|143|1"}},
      {"C4",
       {"Library Defined Date Categories|LIBRARY_DATE_CATEGORY|0",
        "Library Defined Dates|LIBRARY_DEFINED_DATE|1"}},
      {"C9", {"Billed Patron Note|1005|1"}},
      {"Q3",
       {"Binding Attributes|WYN.BINDING_ATTRIBUTE|1", "Binding Colors|WYN.BINDING_COLOR|1",
        "Binding Sizes|WYN.BINDING_SIZE|1", "Binding Types|WYN.BINDING_TYPE|1", "Binding Options||1"}},
      {"K23",
       {"ISBN Book Industry|KIV.ISBN_BOOK_INDUSTRY|1", "ISBN Country Code|KIV.ISBN_COUNTRY_CODE|1",
        "ISBN Publisher ID Range|KIV.ISBN_PUBLISHER_ID_RANGE|1"}},
      {"G22", {"Users and Groups||1"}},
  };
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    const auto describe = [&](const TCPCopy &copy) {
      std::unique_ptr<TCPGenericParam> copier = copy.MakeCopier(dialog);
      QString what = copier->TableName;
      if (auto *toggle = dynamic_cast<TCPSystemToggleParameter *>(copier.get()))
        what = QString::number(toggle->ParameterId);
      if (auto *numeric = dynamic_cast<TCPSystemNumericParameter *>(copier.get()))
        what = QString::number(numeric->ParameterId);
      if (auto *string = dynamic_cast<TCPSystemStringParameter *>(copier.get()))
        what = QString::number(string->ParameterId);
      return copier->Name + QLatin1Char('|') + what + QLatin1Char('|') + QString::number(copy.Counts);
    };
    for (const TCase &c : cases) {
      const auto &copies = std::any_cast<const std::vector<TCPCopy> &>(node(dialog, c.Key)->Data());
      QStringList described;
      for (const TCPCopy &copy : copies)
        described << describe(copy);
      EXPECT_EQ(described, c.Copies) << c.Key;
    }
    // Each table a node copies is a table of the schema.
    TOracleQuery query;
    query.SetSession(MainDM->MainSession);
    for (const TCPNodeDef &def : ParameterNodeDefs()) {
      for (const TCPCopy &copy : def.Copies) {
        const QString table = copy.MakeCopier(dialog)->TableName;
        if (table.isEmpty())
          continue;
        query.Clear();
        query.SQL().Add(QStringLiteral("select count(*) from ") + table);
        EXPECT_NO_THROW(query.Execute()) << def.Key << " " << table.toStdString();
      }
    }
  });
}

TEST_F(ParameterTreesTest, TickingANodeAsksForTheNodesItNeedsAndNoUndoesTheChain)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    dialog.CheckAllBtn->click();
    ASSERT_EQ(dialog.TickedCount(), 0);

    // No: nothing changes.
    Scripted().AnswerMessage(mrNo);
    space(dialog, "C11");
    EXPECT_EQ(Scripted().Messages(), QStringList{checkOutLimitsQuestion});
    EXPECT_EQ(dialog.TickedCount(), 0);

    // Yes, then Yes to Location Names and to its own needs, then No to Patron Types: C11 and the
    // four it needs end unticked, the nodes ticked further down keep their tick.
    Scripted().ClearRequests();
    for (TModalResult answer : {mrYes, mrYes, mrYes, mrYes, mrNo})
      Scripted().AnswerMessage(answer);
    space(dialog, "C11");
    const QStringList asked = Scripted().Messages();
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[0], checkOutLimitsQuestion);
    EXPECT_EQ(asked[1], locationNamesQuestion);
    EXPECT_EQ(asked[2], QStringLiteral("Institutions requires that Status Displays be\n"
                                       "copied.  Would you like to copy this\nparameter?"));
    EXPECT_EQ(asked[3],
              QStringLiteral("Library Calendars requires that Library Hours\n"
                             "and Closed Dates be copied.  Would you like\nto copy these parameters?"));
    EXPECT_EQ(asked[4], QStringLiteral("Patron Types requires that Users & Groups be\n"
                                       "copied.  Would you like to copy this\nparameter?"));
    EXPECT_EQ(tickedOf(dialog, {"C11", "G11", "C17", "C5", "C18"}), QStringList());
    EXPECT_EQ(tickedOf(dialog, {"G5", "G21", "K22", "A6", "A8", "A15", "C19", "C20", "C13"}),
              (QStringList{"G5", "G21", "K22", "A6", "A8", "A15", "C19", "C20", "C13"}));
    EXPECT_EQ(dialog.TickedCount(), 9);

    // Yes to every question: the chain ticks what it asked about; the rest is ticked already.
    Scripted().ClearRequests();
    for (int i = 0; i < 3; ++i)
      Scripted().AnswerMessage(mrYes);
    space(dialog, "C11");
    EXPECT_EQ(Scripted().Messages().size(), 3);
    EXPECT_EQ(Scripted().Messages().value(1),
              QStringLiteral("Patron Types requires that Users & Groups be\n"
                             "copied.  Would you like to copy this\nparameter?"));
    EXPECT_EQ(
        Scripted().Messages().value(2),
        QStringLiteral("Item Class Groups requires that Request\nGroups be copied.  Would you like to copy\n"
                       "this parameter?"));
    EXPECT_EQ(tickedOf(dialog, {"C11", "G11", "C17", "C5", "C18", "G22", "C29"}),
              (QStringList{"C11", "G11", "C17", "C5", "C18", "G22", "C29"}));

    // A node whose needs are all ticked is ticked without a question.
    Scripted().ClearRequests();
    space(dialog, "C1");
    EXPECT_TRUE(ticked(dialog, "C1"));
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
}

TEST_F(ParameterTreesTest, UsersAndGroupsIsNamedWithOneAmpersandInTheQuestion)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    dialog.CheckAllBtn->click();
    Scripted().AnswerMessage(mrNo);
    space(dialog, "G22");
    EXPECT_EQ(Scripted().Messages(),
              QStringList{QStringLiteral("Users & Groups requires that Location Names\n"
                                         "be copied.  Would you like to copy this\n"
                                         "parameter?")});
    EXPECT_FALSE(ticked(dialog, "G22"));
  });
}

TEST_F(ParameterTreesTest, UntickingANodeAsksOnlyWhileANodeThatNeedsItIsTicked)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    // No keeps both.
    Scripted().AnswerMessage(mrNo);
    space(dialog, "C17");
    EXPECT_EQ(Scripted().Messages(), QStringList{uncheckItemClassesQuestion});
    EXPECT_EQ(tickedOf(dialog, {"C17", "C11", "C3", "C1", "C18", "A5"}),
              (QStringList{"C17", "C11", "C3", "C1", "C18", "A5"}));

    // Yes unticks those that need it; Check-Out Limits, which needs Item Class Groups, is
    // unticked already when they come to it.
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrYes);
    space(dialog, "C17");
    EXPECT_EQ(Scripted().Messages(), QStringList{uncheckItemClassesQuestion});
    EXPECT_EQ(tickedOf(dialog, {"C17", "C11", "C3", "C1", "C18", "A5"}), QStringList());
    EXPECT_TRUE(ticked(dialog, "G11"));

    // With none of them ticked nothing is asked, either way; with one ticked, the question comes.
    Scripted().ClearRequests();
    space(dialog, "C17");
    space(dialog, "C17");
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(ticked(dialog, "C17"));
    space(dialog, "C17");
    dialog.ApplyTick(node(dialog, "A5"), true);
    Scripted().AnswerMessage(mrNo);
    space(dialog, "C17");
    EXPECT_EQ(Scripted().Messages(), QStringList{uncheckItemClassesQuestion});
    EXPECT_EQ(tickedOf(dialog, {"C17", "A5"}), (QStringList{"C17", "A5"}));
  });
}

TEST_F(ParameterTreesTest, APressOnANodesImageTogglesItAndOneOnItsTextDoesNot)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    dialog.TabSheet->setCurrentWidget(dialog.ASRTab);
    TTreeView *tree = dialog.ASRTree;
    TTreeNode *cancelReasons = node(dialog, "A1");
    const QRect image = TCPMainFormDlg::ImageRect(tree, cancelReasons);
    ASSERT_FALSE(image.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, image.center());
    EXPECT_FALSE(ticked(dialog, "A1"));
    EXPECT_EQ(tree->Selected(), cancelReasons);
    EXPECT_EQ(dialog.CurrentTree, tree);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, image.center());
    EXPECT_TRUE(ticked(dialog, "A1"));
    const QRect row = tree->visualItemRect(cancelReasons);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(image.right() + 20, row.center().y()));
    EXPECT_TRUE(ticked(dialog, "A1"));
    // Groups and roots show no image and stay so.
    for (const char *key : {"A0", "A7"}) {
      space(dialog, key);
      EXPECT_EQ(node(dialog, key)->ImageIndex(), -1) << key;
    }
  });
}

TEST_F(ParameterTreesTest, CheckAllAndUncheckAllLeaveTheDataLoadUnticked)
{
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    // 120 parameter nodes, 11 of them unticked at start.
    const int all = dialog.TickedCount();
    EXPECT_EQ(all, 109);
    dialog.CheckAllBtn->click();
    EXPECT_EQ(dialog.TickedCount(), 0);
    EXPECT_EQ(dialog.CheckAllBtn->text(), QStringLiteral("Check All"));
    dialog.CheckAllBtn->click();
    EXPECT_EQ(dialog.CheckAllBtn->text(), QStringLiteral("Uncheck All"));
    // Tags to be Added is unticked now, with the rest of the data load; Source of Selection is ticked.
    EXPECT_EQ(dialog.TickedCount(), 109);
    EXPECT_EQ(tickedOf(dialog, {"K32", "K1", "K18", "Q19", "G1"}), (QStringList{"Q19", "G1"}));
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    // Outside the data-load mode Space leaves a data-load node alone.
    for (const char *key : {"K32", "K9"}) {
      space(dialog, key);
      EXPECT_FALSE(ticked(dialog, key)) << key;
    }
  });
}

TEST_F(ParameterTreesTest, TheDataLoadModeTicksOnlyTheDataLoadAndLocksTheOtherTrees)
{
  const char *const dataLoad[] = {"K18", "K9", "K12", "K10", "K1", "K28", "K31", "K29", "K30", "K14", "K32"};
  openCopyDialog([&](TCPMainFormDlg &dialog) {
    TTreeView *const others[] = {dialog.GlobalTree, dialog.OPACTree, dialog.CirculationTree,
                                 dialog.AcquisitionsTree, dialog.ASRTree};
    dialog.DataLoad->trigger();
    EXPECT_TRUE(dialog.DataLoad->isChecked());
    for (TTreeView *tree : others)
      EXPECT_FALSE(tree->isEnabled()) << tree->objectName().toStdString();
    EXPECT_TRUE(dialog.CataloguingTree->isEnabled());
    EXPECT_EQ(dialog.TickedCount(), 11);
    for (const char *key : dataLoad)
      EXPECT_TRUE(ticked(dialog, key)) << key;

    // Space on a Cataloging node outside the data load does nothing; on one of it, it toggles.
    space(dialog, "K2");
    EXPECT_FALSE(ticked(dialog, "K2"));
    space(dialog, "K1");
    EXPECT_FALSE(ticked(dialog, "K1"));
    // Tags Indexed for UDC Search needs Call Number Index & Priority, which is ticked.
    space(dialog, "K29");
    EXPECT_FALSE(ticked(dialog, "K29"));
    space(dialog, "K29");
    EXPECT_TRUE(ticked(dialog, "K29"));
    EXPECT_TRUE(Scripted().Messages().isEmpty());

    // Uncheck All, then Check All, in the mode: only the data load comes back.
    dialog.CheckAllBtn->click();
    EXPECT_EQ(dialog.TickedCount(), 0);
    dialog.CheckAllBtn->click();
    EXPECT_EQ(dialog.TickedCount(), 11);

    // Switched off: the trees work again, the data load is unticked and nothing else comes back.
    dialog.DataLoad->trigger();
    EXPECT_FALSE(dialog.DataLoad->isChecked());
    for (TTreeView *tree : others)
      EXPECT_TRUE(tree->isEnabled()) << tree->objectName().toStdString();
    EXPECT_EQ(dialog.TickedCount(), 0);
    space(dialog, "K2");
    EXPECT_TRUE(ticked(dialog, "K2"));
  });
}

} // namespace
