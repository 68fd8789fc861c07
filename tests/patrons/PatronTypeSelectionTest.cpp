/*
 * Checks how patron types are read by institution and by code, and how the selection tree turns
 * selected rows into a list of types. SetUp stores two more institutions and logs on; each test
 * then reads through the shared Manager, either directly or by giving it to a frame's LoadTree.
 * Results are compared as "code@institution" texts, which show both the order and the owner of
 * each type.
 */
#include "foundation/StdTypedList.h"
#include "patrons/InstitutionPatronTypeSelectionFrame.h"
#include "platform/ui/VirtualTree.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"

namespace {

// The demo institution 1 (Quarnell Demo Library: Adult, Child) with two more: 2 North (Staff,
// Guest, guest) and 3 West without patron types.
class PatronTypeSelectionTest : public TPatronsDialogTest {
protected:
  void SetUp() override
  {
    // The ids run 1, 2, 3 while the names sort as 2, 1, 3, so the tree test can tell sorting by
    // name from sorting by id.
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'North')");
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'West')");
    exec(
        "insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME, GUARANTOR_REQUIRED, TOLVID_REQUIRED, "
        "PASSPORT_REQUIRED, BIRTH_CERTIFICATE_REQUIRED, OTHER_DOCUMENT_REQUIRED) "
        "values ('STAFF', 2, 'Staff', 1, 2, null, 0, 1)");
    exec("insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('GUEST', 2, 'Guest')");
    // The lower-case name tests the sort: in binary order G (71) comes before S (83) and S before
    // g (103), so this type follows Staff instead of standing beside Guest.
    exec("insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('GUEST2', 2, 'guest')");
    connectAdmin();
  }

  static QStringList codes(const IListPtr &list)
  {
    QStringList result;
    for (const IPatronType &patronType : TypedItems<IPatronType>(list))
      result << patronType.GetId() + u'@' + QString::number(patronType.GetInstitutionId());
    return result;
  }

  // Created with the fixture and so before SetUp logs on; its reads happen only later, in the
  // tests.
  const IPatronTypeManagerPtr Manager = TPatronTypeManagerFactory::CreateManager();
};

TEST_F(PatronTypeSelectionTest, TheManagerReadsAnInstitutionsTypesByNameAndOneTypeByCode)
{
  EXPECT_EQ(codes(Manager->GetPatronTypes(1)), QStringList({"ADULT@1", "CHILD@1"}));
  // Names that differ only in case come in the database's (binary) order.
  EXPECT_EQ(codes(Manager->GetPatronTypes(2)), QStringList({"GUEST@2", "STAFF@2", "GUEST2@2"}));
  // No types means an empty list and not a null one, so callers can count it without a check. An
  // unknown code is different: GetPatronType answers null for it.
  const IListPtr none = Manager->GetPatronTypes(3);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->Count(), 0);

  EXPECT_FALSE(Manager->GetPatronType("NOSUCH"));
  const IPatronTypePtr staff = Manager->GetPatronType("STAFF");
  ASSERT_TRUE(staff);
  EXPECT_EQ(staff->GetName(), "Staff");
  EXPECT_EQ(staff->GetInstitutionId(), 2) << "its own institution";
  // Any number but 0 is set; NULL is not.
  EXPECT_TRUE(staff->GetGuarantorRequired());
  EXPECT_TRUE(staff->GetTolvidRequired());
  EXPECT_FALSE(staff->GetPassportRequired());
  EXPECT_FALSE(staff->GetBirthCertificateRequired());
  EXPECT_TRUE(staff->GetOtherDocumentRequired());

  // A snapshot: changing it writes nothing.
  staff->SetName("Renamed");
  staff->SetGuarantorRequired(false);
  EXPECT_EQ(Rows("select NAME, GUARANTOR_REQUIRED from PATRON_TYPE where PATRON_TYPE_ID = 'STAFF'"),
            QStringList({"Staff|1"}));
}

TEST_F(PatronTypeSelectionTest, TheFrameShowsInstitutionsWithTheirTypesAndNoButtonWithoutTypes)
{
  TInstitutionPatronTypeSelection frame;
  frame.LoadTree(TInstitutionManagerFactory::CreateManager(), Manager);
  TVirtualStringTree *tree = frame.PatronTypeTree;
  EXPECT_EQ(tree->Header().Column(0)->Text(), "Patron Type");
  EXPECT_TRUE(tree->MultiSelect());
  ASSERT_EQ(tree->RootNodeCount(), 3u);
  PVirtualNode north = tree->GetFirst();
  PVirtualNode demo = tree->GetNextSibling(north);
  PVirtualNode west = tree->GetNextSibling(demo);
  EXPECT_EQ(tree->GetText(north, 0), "North");
  EXPECT_EQ(tree->GetText(demo, 0), "Quarnell Demo Library");
  EXPECT_EQ(tree->GetText(tree->GetFirstChild(demo), 0), "Adult (ADULT)");
  // An institution reports children when it has types, which the frame must know without building
  // their nodes; one without types gets no expand button.
  EXPECT_TRUE(tree->HasChildren(demo));
  EXPECT_FALSE(tree->HasChildren(west));
  EXPECT_TRUE(codes(frame.GetSelectedPatronTypes()).isEmpty());
}

TEST_F(PatronTypeSelectionTest, TheSelectedRowsGiveEachPatronTypeOnceInTreeOrder)
{
  TInstitutionPatronTypeSelection frame;
  frame.LoadTree(TInstitutionManagerFactory::CreateManager(), Manager);
  TVirtualStringTree *tree = frame.PatronTypeTree;
  PVirtualNode north = tree->GetFirst();
  PVirtualNode demo = tree->GetNextSibling(north);
  PVirtualNode west = tree->GetNextSibling(demo);

  // An institution never expanded stands for all its types; one without types adds nothing.
  tree->SetSelected(north, true);
  tree->SetSelected(west, true);
  // Checked before the selection is read: no child nodes exist yet, so the types must come from
  // the institution itself. North gives 3 and West none, which makes 3.
  EXPECT_EQ(north->ChildCount(), 0u);
  EXPECT_EQ(codes(frame.GetSelectedPatronTypes()).size(), 3);

  // The institution with one of its types: each type once.
  tree->ClearSelection();
  tree->SetSelected(demo, true);
  // Child counts from 0, so this is the second type, Child. It is selected both by itself and
  // through its institution, yet may appear only once.
  tree->SetSelected(testsupport::TListDriver(tree).Child(demo, 1), true);
  EXPECT_EQ(codes(frame.GetSelectedPatronTypes()), QStringList({"ADULT@1", "CHILD@1"}));

  // Types of two institutions without their institutions: the upper one first.
  tree->ClearSelection();
  tree->SetSelected(testsupport::TListDriver(tree).Child(demo, 1), true);
  // Selected after the demo institution's type but listed before it, since the result follows the
  // tree from top to bottom and not the order of selecting.
  tree->SetSelected(testsupport::TListDriver(tree).Child(north, 1), true);
  EXPECT_EQ(codes(frame.GetSelectedPatronTypes()), QStringList({"STAFF@2", "CHILD@1"}));
}

} // namespace
