/*
 * Drives the login location frame through its tree and buttons against a demo database, and checks
 * which locations a user may log in at and which one is the default. The fixture adds a second
 * institution. Each test then calls Initialize, changes ticks or presses a button, and compares
 * the tree as text, the list of denied locations and the messages shown. A message box is answered
 * from a script, so its answer has to be queued before the action that raises it.
 */
#include "users/LoginLocationFrame.h"
#include "foundation/StdTypedList.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "core/MainDataModule.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// The demo library (the current institution) with Central Library, Children's Corner, Closed
// Stacks, North Branch and Reference Room, and a second institution with two locations.
class LoginLocationFrameTest : public TDemoMainWindowTest {
protected:
  // Frame, a member, is already constructed when this body runs. The rows inserted here reach the
  // tree through the Initialize call that each test makes first.
  LoginLocationFrameTest()
  {
    connectAdmin();
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values "
         "(2, 'ZZ', 'Zeta College', 0)");
    // The ids 70000 and 70001 appear as plain numbers in the template tests, so they must stay in
    // step with these rows.
    exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (70000, 'Annex', 2)");
    exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (70001, 'Bindery', 2)");
    // Makes the demo library the current institution. The tests of the default location rest on
    // this: 10000 lies inside it, 70000 does not.
    MainDM->InstitutionId = 1;
  }

  TVirtualStringTree *tree() const { return Frame.InstitutionLocationFrame->LocationTree; }

  // The rows as the person sees them: "[x]" for a ticked row, the name and the default mark.
  QStringList rows()
  {
    // Walks two levels only, institutions and their locations. A location is indented by two
    // spaces, and its second column is appended only if it holds text, so an ordinary row ends
    // with its name.
    QStringList result;
    for (PVirtualNode root = tree()->GetFirst(); root; root = tree()->GetNextSibling(root)) {
      result << mark(root) + tree()->GetText(root, 0);
      for (PVirtualNode child = tree()->GetFirstChild(root); child; child = tree()->GetNextSibling(child))
        result << QStringLiteral("  ") + mark(child) + tree()->GetText(child, 0) +
                      (tree()->GetText(child, 1).isEmpty() ? QString()
                                                           : QStringLiteral(" ") + tree()->GetText(child, 1));
    }
    return result;
  }

  // A tick is the tree's own selection state, which is why the tests tick rows with SetSelected.
  // The trailing space is part of the mark, so two joined marks read "[ ] [x] ".
  QString mark(PVirtualNode node) const
  {
    return tree()->Selected(node) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
  }

  // Finds the first row with this name in tree order, an institution before its own locations. A
  // name that is not found fails the test without stopping it, and the caller goes on with a null
  // node.
  PVirtualNode row(const QString &name)
  {
    for (PVirtualNode root = tree()->GetFirst(); root; root = tree()->GetNextSibling(root)) {
      if (tree()->GetText(root, 0) == name)
        return root;
      for (PVirtualNode child = tree()->GetFirstChild(root); child; child = tree()->GetNextSibling(child))
        if (tree()->GetText(child, 0) == name)
          return child;
    }
    ADD_FAILURE() << "no row " << name.toStdString();
    return nullptr;
  }

  // Gives the names in the order in which the frame lists them, which the tests compare as well.
  // GetDeniedLocations fills the list through its argument.
  QStringList denied()
  {
    IListPtr list;
    Frame.GetDeniedLocations(list);
    QStringList names;
    for (const ILocation &location : TypedItems<ILocation>(list))
      names << location.GetName();
    return names;
  }

  // GoogleTest builds a new fixture object for each test, so no ticks or default carry over from
  // one test to the next.
  TLoginLocationsFrame Frame;
};

TEST_F(LoginLocationFrameTest, ANewUserIsAllowedTheCurrentInstitutionWithItsFirstLocationAsDefault)
{
  // The pair -1, -1 stands for a new user without a default of his own. The frame then picks
  // 10000, the first location of the current institution, and ticks all of that institution.
  Frame.Initialize(-1, -1);
  EXPECT_EQ(rows(),
            QStringList({"[x] Quarnell Demo Library", "  [x] Central Library DEFAULT",
                         "  [x] Children's Corner", "  [x] Closed Stacks", "  [x] North Branch",
                         "  [x] Reference Room", "[ ] Zeta College", "  [ ] Annex", "  [ ] Bindery"}));
  EXPECT_EQ(Frame.DefaultLocationId, 10000);
  // Stops the test on a null default, because the next check dereferences it.
  ASSERT_TRUE(Frame.DefaultLocation);
  EXPECT_EQ(Frame.DefaultLocation->GetName(), "Central Library");
  // Only locations are listed: Zeta College is unticked too, but its name is not in the result.
  EXPECT_EQ(denied(), QStringList({"Annex", "Bindery"}));
}

TEST_F(LoginLocationFrameTest, AnExistingUserIsAllowedEveryLocationThatIsNotDenied)
{
  // The administrator may not log in at Closed Stacks.
  Frame.Initialize(1, 10000);
  // An institution is ticked only while all its locations are. One denied location, Closed Stacks,
  // leaves the demo library unticked with four of its five ticked, while Zeta College with both is
  // ticked.
  EXPECT_EQ(rows(),
            QStringList({"[ ] Quarnell Demo Library", "  [x] Central Library DEFAULT",
                         "  [x] Children's Corner", "  [ ] Closed Stacks", "  [x] North Branch",
                         "  [x] Reference Room", "[x] Zeta College", "  [x] Annex", "  [x] Bindery"}));
  EXPECT_TRUE(tree()->Expanded(tree()->GetFirst()));
  EXPECT_EQ(denied(), QStringList({"Closed Stacks"}));

  // Ticking an institution allows all its locations; unticking it refuses the default once.
  tree()->SetSelected(tree()->GetFirst(), true);
  EXPECT_EQ(denied(), QStringList());
  // Queued first because the box comes up inside the SetSelected call below. Unticking the
  // institution reaches five locations, yet one answer is enough: the message comes once for the
  // whole change.
  Scripted().AnswerMessage(mrOk);
  tree()->SetSelected(tree()->GetFirst(), false);
  EXPECT_EQ(Scripted().Messages(), QStringList({"Cannot remove the default login location "}));
  EXPECT_EQ(Scripted().Beeps(), 1);
  // The four other locations lose their ticks and the default keeps its own, so Central Library is
  // missing from this list.
  EXPECT_EQ(denied(), QStringList({"Children's Corner", "Closed Stacks", "North Branch", "Reference Room"}));

  // A single location: unticking it unticks its institution and nothing else.
  tree()->SetSelected(row("Annex"), false);
  EXPECT_EQ(mark(row("Zeta College")) + mark(row("Bindery")), "[ ] [x] ");
  tree()->SetSelected(row("Annex"), true);
  EXPECT_EQ(mark(row("Zeta College")), "[x] ") << "all its locations are ticked again";
}

TEST_F(LoginLocationFrameTest, ClearAllKeepsOnlyTheDefaultAndSelectAllAllowsEverything)
{
  Frame.Initialize(-1, -1);
  Frame.SelectAllBtn->click();
  // SelectAllBtn reaches beyond the current institution: Annex and Bindery, denied to a new user,
  // are allowed now.
  EXPECT_EQ(denied(), QStringList());
  EXPECT_EQ(mark(row("Zeta College")), "[x] ");
  // Clearing meets the default location on its way, so one message has to be answered here as
  // well.
  Scripted().AnswerMessage(mrOk);
  Frame.ClearAllBtn->click();
  EXPECT_EQ(Scripted().Messages(), QStringList({"Cannot remove the default login location "}));
  EXPECT_EQ(rows(),
            QStringList({"[ ] Quarnell Demo Library", "  [x] Central Library DEFAULT",
                         "  [ ] Children's Corner", "  [ ] Closed Stacks", "  [ ] North Branch",
                         "  [ ] Reference Room", "[ ] Zeta College", "  [ ] Annex", "  [ ] Bindery"}));
  EXPECT_EQ(denied(), QStringList({"Children's Corner", "Closed Stacks", "North Branch", "Reference Room",
                                   "Annex", "Bindery"}));
  // A change of many rows at once gives the default its tick back; it is never denied.
  tree()->SetSelected(row("Annex"), true);
  // Unlike the button, this clears the tree's selection directly. The default gets its tick back
  // without a message: the count below is still 1, the one from ClearAllBtn.
  tree()->ClearSelection();
  EXPECT_EQ(mark(row("Central Library")) + mark(row("Annex")), "[x] [ ] ");
  EXPECT_EQ(Scripted().Messages().size(), 1);
  EXPECT_FALSE(denied().contains("Central Library"));
}

TEST_F(LoginLocationFrameTest, TheDefaultMustLieInTheCurrentInstitution)
{
  Frame.Initialize(1, 10000);
  // The button works on the focused row, not on the ticked ones. Annex is ticked for this user, so
  // being allowed is not enough to become the default.
  tree()->SetFocusedNode(row("Annex"));
  Scripted().AnswerMessage(mrOk);
  Frame.SetDefaultLocationBtn->click();
  EXPECT_EQ(Scripted().Messages(),
            QStringList({"Sorry, the default login location must be within the current Institution"}));
  EXPECT_EQ(Frame.DefaultLocationId, 10000);
  // Forgets the refusal above, so that the empty message list at the end of the test speaks for
  // the two later steps alone.
  Scripted().ClearRequests();

  // An institution row: nothing.
  tree()->SetFocusedNode(tree()->GetFirst());
  // No answer is queued for this click, since a focused institution row changes nothing and raises
  // no message.
  Frame.SetDefaultLocationBtn->click();
  EXPECT_EQ(Frame.DefaultLocationId, 10000);

  // A denied location of the current institution becomes the default and is allowed.
  tree()->SetFocusedNode(row("Closed Stacks"));
  Frame.SetDefaultLocationBtn->click();
  EXPECT_EQ(Frame.DefaultLocationId, 20001);
  // Closed Stacks was the only denied location, so ticking it completes the demo library and its
  // institution row becomes ticked too. The old default loses its mark but stays allowed.
  EXPECT_EQ(rows().mid(0, 4), QStringList({"[x] Quarnell Demo Library", "  [x] Central Library",
                                           "  [x] Children's Corner", "  [x] Closed Stacks DEFAULT"}));
  EXPECT_EQ(denied(), QStringList());
  EXPECT_EQ(Scripted().Messages(), QStringList());
}

TEST_F(LoginLocationFrameTest, ATemplatePutsItsDefaultAndItsLocations)
{
  Frame.Initialize(1, 10000);
  // The template replaces the ticks instead of adding to them. Central Library was allowed and the
  // default, but 10000 is not in the list, so it loses both. Of seven locations two stay ticked
  // and five are denied.
  Frame.ApplyTemplate(10001, {10001, 70000});
  EXPECT_EQ(rows(),
            QStringList({"[ ] Quarnell Demo Library", "  [ ] Central Library", "  [ ] Children's Corner",
                         "  [ ] Closed Stacks", "  [ ] North Branch", "  [x] Reference Room DEFAULT",
                         "[ ] Zeta College", "  [x] Annex", "  [ ] Bindery"}));
  EXPECT_EQ(Frame.DefaultLocationId, 10001);
  EXPECT_EQ(denied(), QStringList({"Central Library", "Children's Corner", "Closed Stacks", "North Branch",
                                   "Bindery"}));
}

// A template whose default login location is gone, or is another institution's (which Set Default
// refuses), leaves the user his own default, ticked, and says why.
TEST_F(LoginLocationFrameTest, ATemplateWhoseDefaultCannotBeTheUsersKeepsHisAndSaysWhy)
{
  // Two ways for a template's default to be unusable: 10009 matches no location, and 70000 is
  // Annex, which exists but belongs to institution 2. Each has its own message.
  const struct {
    int loginLocation;
    QString told;
  } cases[] = {
      {10009, "The template's default login location no longer exists. The user keeps his default login "
              "location."},
      {70000, "Sorry, the default login location must be within the current Institution"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.loginLocation);
    // The same frame serves both passes, so this puts back the user's ticks and default before the
    // next template is applied.
    Frame.Initialize(1, 10000);
    Scripted().AnswerMessage(mrOk);
    Frame.ApplyTemplate(c.loginLocation, {10001, 70001});
    EXPECT_EQ(Scripted().Messages(), QStringList({c.told}));
    EXPECT_EQ(Frame.DefaultLocationId, 10000);
    // Refusing the default does not refuse the template: its locations 10001 and 70001 are ticked
    // as given. Central Library is ticked although the template does not name it, because it stays
    // the default.
    EXPECT_EQ(rows(),
              QStringList({"[ ] Quarnell Demo Library", "  [x] Central Library DEFAULT", "  [ ] Children's Corner",
                           "  [ ] Closed Stacks", "  [ ] North Branch", "  [x] Reference Room",
                           "[ ] Zeta College", "  [ ] Annex", "  [x] Bindery"}));
    // Each pass compares the whole message list, so the message of this one must be gone before
    // the next.
    Scripted().ClearRequests();
  }
}

} // namespace
