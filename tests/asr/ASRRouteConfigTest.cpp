/*
 * Drives the ASR route dialog of the main window against a demo database and compares what it
 * shows with what it stores. Each test reaches the dialog through open(), which clicks down the
 * navigation tree and runs the test's lambda on the dialog; most of the checks on tables come
 * after open() has returned. Message boxes and modal pickers are answered by Scripted(), whose
 * answers have to be queued before the click that raises them, because that click does not return
 * until they are closed. Messages collect until ClearRequests, so tests that click Save or Delete
 * repeatedly clear them in between. The last three tests repeat one action under injected database
 * faults.
 */
#include "asr/ASRRouteConfig.h"
#include "components/DruxComboBox.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "shell/MainForm.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/UncheckedWrite.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The demo route runs from the North Branch (closed stack, institution 1) to the Central Library
// (reading room, institution 1); the test rows add the Quiet Room (reading room of institution 2)
// without a route and eight way stations of institution 2.
constexpr int northBranch = 20000;
constexpr int centralLibrary = 10000;
constexpr int quietRoom = 30000;

class ASRRouteConfigTest : public TDemoMainWindowTest {
protected:
  // The schema script adds the test rows described above to the demo data before a test runs its
  // own SQL.
  ASRRouteConfigTest() : TDemoMainWindowTest({QStringLiteral("tests/asr/schema/test-routes.sql")}) {}

  // Opens the route from the North Branch to the reading room, loading the ASR tree level by level
  // as the mouse does.
  void open(int readingRoom, const std::function<void(TASRRouteConfigForm &)> &drive)
  {
    // Connects only if nobody is logged on, so a test may open the dialog twice or call
    // connectAdmin itself beforehand and stay in the same session.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    click(NodeKey::ASRRouteConfiguration, NodeKey::ASRRouteConfiguration);
    // The order of these clicks is fixed: click() looks its node up in the tree, and a node is
    // there only after the click on its parent level has loaded it.
    click(NodeKey::AsrRouteInstitution, "1");
    click(NodeKey::AsrRouteClosedStackRecord, QString::number(northBranch));
    // The reading room's institution has to match the room: 30000 lies under institution 2, while
    // 10000 lies under institution 1.
    click(NodeKey::AsrRouteReadingRoomInstitution, readingRoom == quietRoom ? "2" : "1");
    Open<TASRRouteConfigForm>(NodeKey::AsrRouteReadingRoomRecord, QString::number(readingRoom), drive);
  }
  void click(const QString &key, const QString &id)
  {
    TTreeNode *node = findNode(key, id);
    // A fatal assertion returns only from click(), so open() still goes on to its next step; the
    // key and id printed here tell which level was missing.
    ASSERT_NE(node, nullptr) << key.toStdString() << " " << id.toStdString();
    // The handler receives just the tree, so the node has to be selected before the call for the
    // handler to know which one was clicked.
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
  }

  // Gives the texts from top to bottom, so comparing the result with a QStringList checks the
  // order of the rows as well as their content.
  static QStringList shown(TVirtualStringTree *tree) { return TListDriver(tree).Column(); }
  // Rows count from 0, and an empty list stands for no selection.
  static void select(TVirtualStringTree *tree, std::initializer_list<int> rows)
  {
    TListDriver(tree).Select(rows);
  }
  // Add with the way stations at these rows of the picker's one institution (-1: the institution).
  static void addWayStations(TASRRouteConfigForm &dlg, std::initializer_list<int> rows)
  {
    // Queued before the click on Add below, which runs this lambda while the picker is open.
    // Capturing rows by reference works because the lambda has finished before addWayStations
    // returns.
    Scripted().AnswerModal([&](TForm &form) {
      // The cast to a reference throws if some other form was opened, so a wrong dialog cannot
      // pass as the picker.
      auto &picker = dynamic_cast<TASRLocationForm &>(form);
      EXPECT_EQ(picker.Caption(), "WayStations");
      TVirtualStringTree *tree = picker.LocationSelection->LocationTree;
      // The first node is the institution and the way stations are its children, so row 0 is Way
      // A, row 1 is Way B and so on.
      PVirtualNode institution = tree->GetFirst();
      EXPECT_EQ(tree->GetText(institution, 0), "Other Library");
      for (int row : rows) {
        // Every call adds a node to the selection, so {0, 1, 2} ends with three nodes chosen
        // together.
        tree->SetSelected(row < 0 ? institution : TListDriver(tree).Child(institution, row), true);
      }
      picker.OKBtn->click();
    });
    dlg.AddWaystationButton->click();
  }
  // Gives every option a value, so that Save finds none missing. In the Yes/No boxes index 0 is No
  // and index 1 is Yes; the number is passed as text so that a test can also enter a negative one.
  static void setOptions(TASRRouteConfigForm &dlg, const QString &maxRequests)
  {
    dlg.ActiveRouteComboBox->setCurrentIndex(1);
    dlg.FastTrackShippingComboBox->setCurrentIndex(1);
    dlg.SuspendLimitChecksComboBox->setCurrentIndex(0);
    dlg.DisableRoutesComboBox->setCurrentIndex(1);
    dlg.SuspendedMessageComboBox->setCurrentIndex(0);
    dlg.RequestSlipCodeComboBox->setCurrentIndex(1);
    dlg.MaxNumRequestsEdit->setText(maxRequests);
  }
  // Each row comes back as one string with its columns joined by '|' and an empty column written
  // as NULL. Ordering by id puts the demo route 901 before a route numbered from the sequence.
  QStringList routes() const
  {
    return Rows(
        "select ROUTE_ID, STACK_ID, READING_ROOM_ID, IS_ACTIVE, IS_FAST_TRACK_SHIP, MAX_REQUESTS, "
        "SUSPENDED_MESSAGE_CODE_ID, SUSPEND_LIMIT_CHECKS, REQUEST_SLIP_CODE_ID, DISABLE_ROUTE_AT_LIMIT, "
        "MODIFIED_BY from ASR_ROUTE order by ROUTE_ID");
  }
  // Ordered by position, so a result such as "1|60000", "2|40000" shows both the numbering and the
  // order of the stations.
  QStringList wayStations(int routeId) const
  {
    return Rows(QStringLiteral("select POSITION, WAYSTATION_ID from ASR_ROUTE_WAYSTATION where ROUTE_ID = %1 "
                               "order by POSITION")
                    .arg(routeId));
  }
  QStringList patronTypes(int routeId) const
  {
    return Rows(
        QStringLiteral("select PATRON_TYPE_ID from ASR_ROUTE_PATRON_TYPE where ROUTE_ID = %1 order by 1")
            .arg(routeId));
  }
  // Reading the sequence uses a number up: whoever draws next gets a value one higher, which
  // callers have to allow for.
  int nextRouteId() const { return Rows("select ASR_ROUTE_ID_SEQ.NEXTVAL from dual").value(0).toInt(); }
};

TEST_F(ASRRouteConfigTest, APairWithoutARouteShowsANewRouteAndWritesNothing)
{
  // The call itself takes one number, so the dialog is expected to draw the one after it. If the
  // call returns 50, the new route should be 51.
  const int drawn = nextRouteId() + 1;
  open(quietRoom, [&](TASRRouteConfigForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Route North Branch [Quarnell Demo Library] *TO* Quiet Room [Other Library]");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.GeneralSheet);
    EXPECT_FALSE(dlg.DeleteButton->isEnabled());
    // The id is already drawn when the dialog opens, long before any Save.
    EXPECT_EQ(dlg.Route()->GetRouteId(), drawn);
    for (QComboBox *combo : {dlg.ActiveRouteComboBox, dlg.FastTrackShippingComboBox,
                             dlg.SuspendLimitChecksComboBox, dlg.DisableRoutesComboBox})
      EXPECT_EQ(combo->currentText(), "No") << combo->objectName().toStdString();
    EXPECT_EQ(dlg.MaxNumRequestsEdit->text(), "0");
    // The two code boxes start without a choice, unlike the Yes/No options, which start at No.
    // Save refuses the route until both are chosen.
    EXPECT_EQ(static_cast<QComboBox *>(dlg.SuspendedMessageComboBox)->currentIndex(), -1);
    EXPECT_EQ(static_cast<QComboBox *>(dlg.RequestSlipCodeComboBox)->currentIndex(), -1);
    EXPECT_EQ(static_cast<QComboBox *>(dlg.RequestSlipCodeComboBox)->count(), 2);
    EXPECT_EQ(shown(dlg.AvailablePatronTypesList), QStringList({"Adult", "Child"}));
    EXPECT_TRUE(shown(dlg.AllowedPatronTypesList).isEmpty());
    EXPECT_TRUE(shown(dlg.WayStationTree).isEmpty());
    EXPECT_EQ(dlg.StackLocationEdit->text(), "North Branch");
    EXPECT_EQ(dlg.StackActiveEdit->text(), "Yes");
    EXPECT_EQ(dlg.StackDateEdit->text(), "3/2/2026");
    EXPECT_EQ(dlg.ReadingRoomLocationEdit->text(), "Quiet Room");
    EXPECT_EQ(dlg.ReadingRoomActiveEdit->text(), "No");
    // A location without a date leaves the field empty.
    EXPECT_EQ(dlg.ReadingRoomDateEdit->text(), "");
    dlg.CancelButton->click();
  });
  EXPECT_EQ(routes().size(), 1) << "only the demo route";
  // A value of drawn + 1 proves that opening and cancelling took exactly one number: with drawn at
  // 51, this call has to return 52.
  EXPECT_EQ(nextRouteId(), drawn + 1) << "the new route used up its number";
}

TEST_F(ASRRouteConfigTest, AStoredRouteShowsItsOptionsAndPatronTypes)
{
  // The stored route 901 fills the same controls that a new route leaves at their defaults.
  open(centralLibrary, [](TASRRouteConfigForm &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 3/2/2026 10:45:00 AM by Demo Administrator");
    EXPECT_TRUE(dlg.DeleteButton->isEnabled());
    EXPECT_EQ(dlg.ActiveRouteComboBox->currentText(), "Yes");
    EXPECT_EQ(dlg.FastTrackShippingComboBox->currentText(), "No");
    EXPECT_EQ(dlg.SuspendLimitChecksComboBox->currentText(), "No");
    EXPECT_EQ(dlg.DisableRoutesComboBox->currentText(), "Yes");
    EXPECT_EQ(dlg.MaxNumRequestsEdit->text(), "25");
    EXPECT_EQ(dlg.SuspendedMessageComboBox->currentText(), "Requests paused");
    EXPECT_EQ(dlg.RequestSlipCodeComboBox->currentText(), "RUSH");
    // The two lists split the patron types between them: Adult is allowed by the stored route and
    // is therefore missing from the available ones.
    EXPECT_EQ(shown(dlg.AllowedPatronTypesList), QStringList({"Adult"}));
    EXPECT_EQ(shown(dlg.AvailablePatronTypesList), QStringList({"Child"}));
    EXPECT_EQ(dlg.ReadingRoomActiveEdit->text(), "No");
  });
}

// Another workstation changes the route, takes its patron type away or adds a way station while the
// dialog is open: Save writes nothing and tells it, the dialog shows the route as stored, and the
// next Save of the user's change keeps the other workstation's.
TEST_F(ASRRouteConfigTest, ARouteChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  // The id is kept as text because it is joined straight into the SQL of the cases below.
  const QString route =
      Rows(QStringLiteral("select ROUTE_ID from ASR_ROUTE where READING_ROOM_ID = %1").arg(centralLibrary))
          .value(0);
  // Stops here if the demo route is missing, since an empty id would make every statement below
  // malformed.
  ASSERT_FALSE(route.isEmpty());
  const struct {
    QString elsewhere;
    QString stored; // a select of the other workstation's change
    QStringList value;
  } cases[] = {
      {"update ASR_ROUTE set IS_FAST_TRACK_SHIP = 1 where ROUTE_ID = " + route,
       "select IS_FAST_TRACK_SHIP from ASR_ROUTE where ROUTE_ID = " + route,
       {"1"}},
      {"delete from ASR_ROUTE_PATRON_TYPE where ROUTE_ID = " + route,
       "select count(*) from ASR_ROUTE_PATRON_TYPE where ROUTE_ID = " + route,
       {"0"}},
      {"insert into ASR_ROUTE_WAYSTATION (ROUTE_ID, WAYSTATION_ID, POSITION) values (" + route +
           ", 40000, 1)",
       "select count(*) from ASR_ROUTE_WAYSTATION where WAYSTATION_ID = 40000 and ROUTE_ID = " + route,
       {"1"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere.toStdString());
    // A fresh database for each case keeps one case's change from showing up in the next.
    reconnectToFreshDatabase();
    open(centralLibrary, [&](TASRRouteConfigForm &dlg) {
      // The user's edit comes first and the other workstation's change second, so the dialog holds
      // both an unsaved value and an outdated reading when Save is clicked.
      dlg.MaxNumRequestsEdit->setText("30");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      ASSERT_TRUE(dlg.isVisible());
      // The route as stored now.
      EXPECT_EQ(dlg.MaxNumRequestsEdit->text(), "25");
      // The expected values follow from the text of the case's own SQL: only the first case names
      // FAST_TRACK, so only there does the box turn to Yes.
      EXPECT_EQ(dlg.FastTrackShippingComboBox->currentText(),
                c.elsewhere.contains("FAST_TRACK") ? "Yes" : "No");
      EXPECT_EQ(
          shown(dlg.AllowedPatronTypesList).size(),
          Rows("select count(*) from ASR_ROUTE_PATRON_TYPE where ROUTE_ID = " + route).value(0).toInt());
      // The id 40000 is Way A and occurs only in the case that inserts a way station.
      EXPECT_EQ(shown(dlg.WayStationTree).contains("Way A"), c.elsewhere.contains("40000"));
      // Drops the messages of the refusal, so that the empty list expected after the second Save
      // speaks for that Save alone.
      Scripted().ClearRequests();
      // The refusal put the field back to 25, so the edit has to be entered again before the next
      // Save.
      dlg.MaxNumRequestsEdit->setText("30");
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select MAX_REQUESTS from ASR_ROUTE where ROUTE_ID = " + route), QStringList({"30"}));
    // The 30 was written by the second Save without overwriting what the other workstation had
    // changed.
    EXPECT_EQ(Rows(c.stored), c.value) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(ASRRouteConfigTest, SaveWritesTheOptionsTheWayStationsInListOrderAndThePatronTypes)
{
  const int id = nextRouteId() + 1;
  open(quietRoom, [&](TASRRouteConfigForm &dlg) {
    // A negative number is accepted and stored as it is; the check in Save is about being a whole
    // number, not about the range.
    setOptions(dlg, "-3");
    addWayStations(dlg, {0, 1, 2});
    EXPECT_EQ(shown(dlg.WayStationTree), QStringList({"Way A", "Way B", "Way C"}));
    // Row 2 is Way C. Two clicks on Up take the list from A, B, C to A, C, B and then to C, A, B,
    // which works because the selection moves along with the station.
    select(dlg.WayStationTree, {2});
    dlg.LocationUpBtn->click();
    dlg.LocationUpBtn->click();
    EXPECT_EQ(shown(dlg.WayStationTree), QStringList({"Way C", "Way A", "Way B"}));
    EXPECT_FALSE(dlg.LocationUpBtn->isEnabled()) << "the moved way station is first";
    // Row 1 of the available types is Child, and adding it takes it out of that list.
    select(dlg.AvailablePatronTypesList, {1});
    dlg.AddPatronTypeButton->click();
    EXPECT_EQ(shown(dlg.AllowedPatronTypesList), QStringList({"Child"}));
    EXPECT_EQ(shown(dlg.AvailablePatronTypesList), QStringList({"Adult"}));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The demo route is row 0 and the new one row 1. After the id, stack and reading room come
  // active 1, fast track 1, maximum -3, message code 1, limit checks 0, slip code 902, disable 1
  // and the user 1.
  EXPECT_EQ(routes().value(1), QStringLiteral("%1|20000|30000|1|1|-3|1|0|902|1|1").arg(id));
  EXPECT_EQ(
      Rows(QStringLiteral("select count(*) from ASR_ROUTE where ROUTE_ID = %1 and TIMESTAMP is not null")
               .arg(id)),
      QStringList({"1"}));
  // Positions are numbered from 1 in the order of the list: Way C is 60000, Way A is 40000 and Way
  // B is 50000.
  EXPECT_EQ(wayStations(id), QStringList({"1|60000", "2|40000", "3|50000"}));
  EXPECT_EQ(patronTypes(id), QStringList({"CHILD"}));

  // Saved again: the route keeps its id, the way stations are written anew and an empty allowed
  // list leaves no patron type.
  open(quietRoom, [&](TASRRouteConfigForm &dlg) {
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "));
    EXPECT_EQ(dlg.MaxNumRequestsEdit->text(), "-3");
    EXPECT_EQ(shown(dlg.WayStationTree), QStringList({"Way C", "Way A", "Way B"}));
    // Rows 0 and 2 are Way C and Way B. Way A remains and moves from position 2 to position 1 when
    // it is saved.
    select(dlg.WayStationTree, {0, 2});
    dlg.DeleteWaystationButton->click();
    select(dlg.AllowedPatronTypesList, {0});
    dlg.RemovePatronTypeButton->click();
    EXPECT_EQ(shown(dlg.AvailablePatronTypesList), QStringList({"Adult", "Child"}));
    dlg.SaveButton->click();
  });
  // Still two routes: the second Save updated the row of this pair instead of inserting another.
  EXPECT_EQ(routes().size(), 2);
  EXPECT_EQ(wayStations(id), QStringList({"1|40000"}));
  EXPECT_TRUE(patronTypes(id).isEmpty());
}

// Options another program left empty show as No and 0, and stay empty through a Save that leaves
// them; an option set is stored.
TEST_F(ASRRouteConfigTest, EmptyOptionsStayEmptyThroughASaveThatLeavesThem)
{
  // No where clause is needed, as the demo route is the only row at this point.
  exec("update ASR_ROUTE set IS_ACTIVE = null, IS_FAST_TRACK_SHIP = null, MAX_REQUESTS = null, "
       "SUSPEND_LIMIT_CHECKS = null, DISABLE_ROUTE_AT_LIMIT = null");
  const QString stored = QStringLiteral("select IS_ACTIVE, IS_FAST_TRACK_SHIP, MAX_REQUESTS, "
                                        "SUSPEND_LIMIT_CHECKS, DISABLE_ROUTE_AT_LIMIT from ASR_ROUTE");
  open(centralLibrary, [](TASRRouteConfigForm &dlg) {
    EXPECT_EQ(dlg.ActiveRouteComboBox->currentText(), "No");
    EXPECT_EQ(dlg.MaxNumRequestsEdit->text(), "0");
    // Saved without touching anything. The No and the 0 on display must not be taken for values
    // the user entered.
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(stored), QStringList({"NULL|NULL|NULL|NULL|NULL"}));
  open(centralLibrary, [](TASRRouteConfigForm &dlg) {
    dlg.ActiveRouteComboBox->setCurrentIndex(1);
    dlg.MaxNumRequestsEdit->setText("7");
    dlg.SaveButton->click();
  });
  // Only the two options that were set turn into values, 1 and 7; the other three are still NULL.
  EXPECT_EQ(Rows(stored), QStringList({"1|NULL|7|NULL|NULL"}));
}

TEST_F(ASRRouteConfigTest, OneAddTakesAtMostTheFirstFiveChosenAndTheSameStationMayComeTwice)
{
  open(quietRoom, [&](TASRRouteConfigForm &dlg) {
    // The whole institution stands for its eight way stations.
    addWayStations(dlg, {-1});
    EXPECT_EQ(shown(dlg.WayStationTree), QStringList({"Way A", "Way B", "Way C", "Way D", "Way E"}));
    // Six stations are chosen: B, D, E, F, G and H. The first five are added behind the existing
    // ones and Way H is dropped; Way B is now in the list twice.
    addWayStations(dlg, {1, 3, 4, 5, 6, 7});
    EXPECT_EQ(shown(dlg.WayStationTree).mid(5), QStringList({"Way B", "Way D", "Way E", "Way F", "Way G"}));
    // Row 1 is the first of the two Way B entries, so deleting goes by row and leaves the other
    // one in place.
    select(dlg.WayStationTree, {1});
    dlg.DeleteWaystationButton->click();
    EXPECT_EQ(shown(dlg.WayStationTree).count("Way B"), 1);
    Scripted().AnswerModal(mrCancel);
    dlg.AddWaystationButton->click();
    // Five and five stations less the deleted one make nine.
    EXPECT_EQ(shown(dlg.WayStationTree).size(), 9) << "a cancelled choice adds nothing";
  });
}

// One row of the table: how many stations to add, which of them to select and which buttons should
// then be enabled. An initializer_list only refers to its elements; they live as long as the
// states array because that array is initialised directly from braces, so a state must not be
// copied to somewhere that outlives it.
struct TButtonState {
  const char *name;
  int stations;
  std::initializer_list<int> selected;
  bool up, down, remove;
};

TEST_F(ASRRouteConfigTest, UpDownAndDeleteFollowTheSelection)
{
  // Up needs exactly one selected station that is not the first, Down exactly one that is not the
  // last, and Delete at least one. With a single station neither Up nor Down applies.
  const TButtonState states[] = {
      {"none selected", 3, {}, false, false, false}, {"one station", 1, {0}, false, false, true},
      {"the first", 3, {0}, false, true, true},      {"the middle", 3, {1}, true, true, true},
      {"the last", 3, {2}, true, false, true},       {"two selected", 3, {0, 1}, false, false, true},
  };
  open(quietRoom, [&](TASRRouteConfigForm &dlg) {
    EXPECT_FALSE(dlg.LocationUpBtn->isEnabled());
    EXPECT_FALSE(dlg.LocationDownBtn->isEnabled());
    for (const TButtonState &state : states) {
      SCOPED_TRACE(state.name);
      // Empties the list before the next state. It holds at most three stations, so rows 0 to 2
      // cover it; the first round meets an empty list and the third a single station.
      select(dlg.WayStationTree, {0, 1, 2});
      dlg.DeleteWaystationButton->click();
      if (state.stations == 1)
        addWayStations(dlg, {0});
      else
        addWayStations(dlg, {0, 1, 2});
      select(dlg.WayStationTree, state.selected);
      EXPECT_EQ(dlg.LocationUpBtn->isEnabled(), state.up);
      EXPECT_EQ(dlg.LocationDownBtn->isEnabled(), state.down);
      EXPECT_EQ(dlg.DeleteWaystationButton->isEnabled(), state.remove);
    }
  });
}

// One way to spoil a dialog that is otherwise complete, with the exact message Save has to give
// for it.
struct TRefusal {
  const char *name;
  std::function<void(TASRRouteConfigForm &)> edit;
  QString told;
};

TEST_F(ASRRouteConfigTest, SaveRefusesAMissingOptionOrAMaxRequestsThatIsNoWholeNumber)
{
  // A missing choice gives the same message for either code box, whereas a bad number is quoted in
  // its message, even when it is empty.
  const TRefusal refusals[] = {
      {"no suspended message",
       [](TASRRouteConfigForm &dlg) { dlg.SuspendedMessageComboBox->setCurrentIndex(-1); },
       "One or more route options do not have valid entries."},
      {"no request slip code",
       [](TASRRouteConfigForm &dlg) { dlg.RequestSlipCodeComboBox->setCurrentIndex(-1); },
       "One or more route options do not have valid entries."},
      {"letters", [](TASRRouteConfigForm &dlg) { dlg.MaxNumRequestsEdit->setText("abc"); },
       "'abc' is not a valid integer value"},
      {"empty", [](TASRRouteConfigForm &dlg) { dlg.MaxNumRequestsEdit->setText(""); },
       "'' is not a valid integer value"},
  };
  for (const TRefusal &refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    open(quietRoom, [&](TASRRouteConfigForm &dlg) {
      // All options are filled in first, so that the one broken by edit is the only reason for the
      // refusal.
      setOptions(dlg, "4");
      refusal.edit(dlg);
      Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({refusal.told}));
      // Index 0 is this round's message because the requests are cleared at the end of every
      // round.
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
      EXPECT_TRUE(dlg.isVisible());
      Scripted().ClearRequests();
    });
    // Only the demo route is there, so the next round opens the pair as a new route again.
    EXPECT_EQ(routes().size(), 1);
  }
}

TEST_F(ASRRouteConfigTest, WithoutSuspendedMessageCodesEverySaveIsRefused)
{
  // The route gives up its code before the codes are deleted, so that no row is left referring to
  // a missing one.
  exec("update ASR_ROUTE set SUSPENDED_MESSAGE_CODE_ID = NULL");
  exec("delete from SUSPENDED_MESSAGE_CODE");
  open(centralLibrary, [](TASRRouteConfigForm &dlg) {
    // With no entries in the box nothing can be chosen, so even an otherwise valid stored route
    // falls under the missing option rule.
    EXPECT_EQ(static_cast<QComboBox *>(dlg.SuspendedMessageComboBox)->count(), 0);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"One or more route options do not have valid entries."}));
    EXPECT_TRUE(dlg.isVisible());
  });
}

TEST_F(ASRRouteConfigTest, ApplyToGivesEachChosenRouteExactlyTheAllowedListAsShown)
{
  // Route 5 starts with Child alone and is going to be chosen; route 6 starts with no patron type
  // and is left out, to show that it stays untouched.
  exec("insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (5, 20000, 30000)");
  exec("insert into ASR_ROUTE_PATRON_TYPE (ROUTE_ID, PATRON_TYPE_ID) values (5, 'CHILD')");
  exec("insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (6, 10000, 30000)");
  open(centralLibrary, [&](TASRRouteConfigForm &dlg) {
    // An allowed list not yet saved is applied as it is.
    select(dlg.AvailablePatronTypesList, {0});
    dlg.AddPatronTypeButton->click();
    Scripted().AnswerModal([&](TForm &form) {
      auto &apply = dynamic_cast<TApplyASRRoutePatronTypesForm &>(form);
      EXPECT_EQ(apply.Caption(), "Apply ASR Route Patron Types");
      // By the stack's name: the Central Library's route first.
      EXPECT_EQ(shown(apply.RouteTree),
                QStringList({"Central Library *TO* Quiet Room", "North Branch *TO* Central Library",
                             "North Branch *TO* Quiet Room"}));
      // Rows 1 and 2 are the routes 901 and 5; row 0 is route 6.
      select(apply.RouteTree, {1, 2});
      apply.OKBtn->click();
      EXPECT_FALSE(apply.IsModal());
    });
    dlg.PatronTypesApplyToButton->click();
    // Nothing chosen: nothing written.
    Scripted().AnswerModal(
        [&](TForm &form) { dynamic_cast<TApplyASRRoutePatronTypesForm &>(form).OKBtn->click(); });
    dlg.PatronTypesApplyToButton->click();
    // The dialog is cancelled, never saved, so the patron types found below can only have been
    // written by Apply To.
    dlg.CancelButton->click();
  });
  EXPECT_EQ(patronTypes(901), QStringList({"ADULT", "CHILD"})) << "committed at once";
  // Route 5 already had Child and now has each type once: the list replaces what was there and is
  // not added on top.
  EXPECT_EQ(patronTypes(5), QStringList({"ADULT", "CHILD"}));
  EXPECT_TRUE(patronTypes(6).isEmpty());
  // No step raised a message, neither the empty choice nor the Cancel.
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

// Apply To with the dialog's own route among the targets commits the route's patron types: the
// dialog counts them as read, so its next Save goes through with the user's edits.
TEST_F(ASRRouteConfigTest, ApplyToTheOwnRouteLeavesTheNextSaveToGoThrough)
{
  open(centralLibrary, [&](TASRRouteConfigForm &dlg) {
    select(dlg.AvailablePatronTypesList, {0});
    dlg.AddPatronTypeButton->click();
    Scripted().AnswerModal([&](TForm &form) {
      auto &apply = dynamic_cast<TApplyASRRoutePatronTypesForm &>(form);
      // The demo route is the only one listed, so row 0 is the route this dialog is editing.
      select(apply.RouteTree, {0});
      apply.OKBtn->click();
    });
    dlg.PatronTypesApplyToButton->click();
    setOptions(dlg, "7");
    // Apply To has just changed the stored patron types of this route. If the dialog still
    // compared them with its first reading, this Save would be refused as a change made elsewhere.
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "no change of another workstation";
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(patronTypes(901), QStringList({"ADULT", "CHILD"}));
  EXPECT_EQ(Rows("select MAX_REQUESTS from ASR_ROUTE where ROUTE_ID = 901"), QStringList({"7"}));
}

TEST_F(ASRRouteConfigTest, DeleteAsksFirstAndARouteStillReferredToStays)
{
  // Gives the route a way station, so that the end of the test can show that its rows go with it.
  exec("insert into ASR_ROUTE_WAYSTATION (ROUTE_ID, WAYSTATION_ID, POSITION) values (901, 40000, 1)");
  // This row refers to route 901 and is what blocks the first confirmed delete.
  exec("insert into TEST_STACK_REQUEST (REQUEST_ID, ROUTE_ID) values (1, 901)");
  open(centralLibrary, [](TASRRouteConfigForm &dlg) {
    Scripted().AnswerMessage(mrNo);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Are you sure you want to delete this route?"}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtConfirmation);
    // Starts the count again, so that the second click gives message 0, the question, and message
    // 1, the refusal.
    Scripted().ClearRequests();
    // The answers are used in the order they are queued: Yes for the question, then OK for the
    // message that the route is in use.
    Scripted().AnswerMessage(mrYes);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages().value(1),
              "The selected route is in use by the system and cannot be deleted");
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(routes().size(), 1);

  // With the referring row gone, the same delete goes through and closes the dialog.
  exec("delete from TEST_STACK_REQUEST");
  open(centralLibrary, [](TASRRouteConfigForm &dlg) {
    Scripted().AnswerMessage(mrYes);
    dlg.DeleteButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(routes().isEmpty());
  EXPECT_TRUE(wayStations(901).isEmpty()) << "the way stations go with the route";
  EXPECT_TRUE(patronTypes(901).isEmpty());
}

// Another workstation changes the route while the dialog shows it (its Max Requests, a way station
// or a patron type added): Delete deletes nothing, says so and shows the route as stored; asked
// again it deletes the route as now shown. Rows deleted elsewhere would go with the route anyway.
TEST_F(ASRRouteConfigTest, DeleteRefusesARouteChangedElsewhereSinceItWasRead)
{
  const QString route =
      Rows(QStringLiteral("select ROUTE_ID from ASR_ROUTE where READING_ROOM_ID = %1").arg(centralLibrary))
          .value(0);
  ASSERT_FALSE(route.isEmpty());
  const struct {
    QString elsewhere;
    QString maxRequests; // shown after the refusal
  } cases[] = {
      {"update ASR_ROUTE set MAX_REQUESTS = 40 where ROUTE_ID = " + route, "40"},
      {"insert into ASR_ROUTE_WAYSTATION (ROUTE_ID, WAYSTATION_ID, POSITION) values (" + route +
           ", 40000, 1)",
       "25"},
      {"insert into ASR_ROUTE_PATRON_TYPE (ROUTE_ID, PATRON_TYPE_ID) values (" + route + ", 'CHILD')", "25"},
  };
  // Each case adds or alters something the dialog has not read; none of them removes rows.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere.toStdString());
    reconnectToFreshDatabase();
    open(centralLibrary, [&](TASRRouteConfigForm &dlg) {
      exec(c.elsewhere);
      // Taken after the other workstation's change and before the click, so that a difference
      // could come only from Delete.
      const QString before = testsupport::DatabaseDigests(FPath);
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrYes);
      Scripted().AnswerMessage(mrOk);
      dlg.DeleteButton->click();
      EXPECT_EQ(Scripted().Messages(),
                QStringList({"Are you sure you want to delete this route?", DialogText::ChangedElsewhere}));
      EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is deleted";
      ASSERT_TRUE(dlg.isVisible());
      // The reloaded field shows 40 where the other workstation changed it and the stored 25 in
      // the other two cases.
      EXPECT_EQ(dlg.MaxNumRequestsEdit->text(), c.maxRequests);
      EXPECT_EQ(shown(dlg.WayStationTree).contains("Way A"), c.elsewhere.contains("40000"));
      EXPECT_EQ(shown(dlg.AllowedPatronTypesList).contains("Child"), c.elsewhere.contains("CHILD"));
      Scripted().ClearRequests();
      // One answer is enough this time: the refusal has reloaded the route, so only the question
      // is expected.
      Scripted().AnswerMessage(mrYes);
      dlg.DeleteButton->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_TRUE(routes().isEmpty());
    Scripted().ClearRequests();
  }
}

TEST_F(ASRRouteConfigTest, RoutesListByStackNameAndAWayStationWithoutLocationIsKept)
{
  exec("insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (5, 10000, 30000)");
  // Rows another program wrote past the keys: a stack and a way station of no location.
  testsupport::WriteUnchecked(FPath, "insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (6, 12345, 30000)");
  testsupport::WriteUnchecked(FPath, "insert into ASR_ROUTE_WAYSTATION (ROUTE_ID, WAYSTATION_ID, POSITION) values (901, 77777, 1)");
  exec("insert into ASR_ROUTE_WAYSTATION (ROUTE_ID, WAYSTATION_ID, POSITION) values (901, 40000, 2)");
  // The manager below is built on the main session, so the connection has to exist first; open()
  // later finds the user logged on and does not connect again.
  connectAdmin();
  const IASRRouteManagerPtr manager = TASRRouteManagerFactory::CreateManager(MainDM->MainSession);
  QStringList listed;
  for (const IASRRoute &route : TypedItems<IASRRoute>(manager->GetRoutes()))
    listed << QString::number(route.GetRouteId());
  // Central Library sorts before North Branch, which puts route 5 ahead of 901. Route 6 has the
  // stack 12345, which no location row describes.
  EXPECT_EQ(listed, QStringList({"5", "901"})) << "a stack without a location row is left out";
  // Deleting an id that no route has reports false.
  EXPECT_FALSE(manager->DeleteRoute(-1));
  // Routes 5 and 6 also end in the Quiet Room but start from other stacks, so this pair has no
  // route and the lookup gives null.
  EXPECT_EQ(manager->GetRoute(northBranch, quietRoom), nullptr);

  open(centralLibrary, [](TASRRouteConfigForm &dlg) {
    // A way station without a location has no name to show, so its id stands in the list instead.
    EXPECT_EQ(shown(dlg.WayStationTree), QStringList({"77777", "Way A"}));
    // The keys refuse to write the way station of no location again; the save says which.
    Scripted().AnswerMessage(mrOk);
    // Save writes all way stations of the route anew, 77777 among them, and that is where it fails
    // although the user changed nothing.
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Error while Saving!  The database was not updated\n\n"
                                                  "WAYSTATION_ID: no row of LOCATION has the id 77777."}));
    Scripted().ClearRequests();
    dlg.CancelButton->click();
  });
  // Both rows are back as they were, so the failed Save also undid whatever it had done to the way
  // stations before the error.
  EXPECT_EQ(wayStations(901), QStringList({"1|77777", "2|40000"}));
}

TEST_F(ASRRouteConfigTest, AFailedSaveWritesNeitherRouteNorWayStationsNorPatronTypes)
{
  // The sweep runs this lambda once per fault point. Number 0 marks the round in which no fault
  // strikes and the save is expected to succeed.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(quietRoom, [&](TASRRouteConfigForm &dlg) {
      // Options, way stations and patron types are all filled in, so that a fault can strike
      // between the writes to the different tables.
      setOptions(dlg, "7");
      addWayStations(dlg, {0, 1});
      select(dlg.AvailablePatronTypesList, {0, 1});
      dlg.AddPatronTypeButton->click();
      // Created right before the save, so that it counts only the beeps of the failure.
      TBeepCounter beeps;
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      EXPECT_EQ(dlg.isVisible(), point.Number != 0);
      // The message, the beep and the kept list are checked for every fault except error code
      // 3113; the dialog staying open is checked for that one too.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Error while Saving!  The database was not updated"}));
        EXPECT_EQ(beeps.Count(), 1);
        // The edits survive the failure, so the user can try again without entering them anew.
        EXPECT_EQ(shown(dlg.WayStationTree), QStringList({"Way A", "Way B"}));
      }
      Scripted().ClearRequests();
    });
  });
}

TEST_F(ASRRouteConfigTest, AFailedDeleteIsUndoneAndToldWithItsReason)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(centralLibrary, [&](TASRRouteConfigForm &dlg) {
      Scripted().AnswerMessage(mrYes);
      // The question whether to delete is the first message, so the failure has been told only
      // when there is more than one; that is what the last argument tests.
      testsupport::SaveUnderFault(
          point, FPath, [&] { dlg.DeleteButton->click(); }, [] { return Scripted().Messages().size() > 1; });
      EXPECT_EQ(dlg.isVisible(), point.Number != 0);
      // The exact wording is checked for error code 1 only.
      if (point.ErrorCode == 1) {
        EXPECT_EQ(Scripted().Messages().value(1), "The database was not updated.");
      }
      Scripted().ClearRequests();
    });
  });
}

TEST_F(ASRRouteConfigTest, AFailedApplyIsUndoneToldAndKeepsTheChoice)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    // A second route from the North Branch gives the apply two targets, so a fault can strike when
    // the first has been written and the second has not.
    exec("insert into ASR_ROUTE (ROUTE_ID, STACK_ID, READING_ROOM_ID) values (5, 20000, 30000)");
    open(centralLibrary, [&](TASRRouteConfigForm &dlg) {
      select(dlg.AvailablePatronTypesList, {0});
      dlg.AddPatronTypeButton->click();
      Scripted().AnswerModal([&](TForm &form) {
        auto &apply = dynamic_cast<TApplyASRRoutePatronTypesForm &>(form);
        select(apply.RouteTree, {0, 1});
        testsupport::SaveUnderFault(point, FPath, [&] { apply.OKBtn->click(); });
        // A successful apply closes the form; a failed one leaves it open with both routes still
        // selected.
        EXPECT_EQ(apply.IsModal(), point.Number != 0);
        if (point.Number) {
          EXPECT_EQ(apply.RouteTree->SelectedCount(), 2u);
        }
        // After a failure the form is still modal and has to be closed here, or the click on Apply
        // To below would never return.
        if (apply.IsModal())
          apply.Close();
      });
      dlg.PatronTypesApplyToButton->click();
      Scripted().ClearRequests();
    });
  });
}

} // namespace
