/*
 * Checks the editable list pane through a small dialog that saves two lists together: shelves,
 * kept by a manager with hand-written queries, and codes, kept by a generic source built from
 * statements. Most tests open the dialog through the registry, drive the grids as a user would,
 * press Save and compare the tables and the scripted message log with what is expected. Answers to
 * message boxes are queued before the action that raises them, and the log is cleared between
 * cases that compare it afresh. Rows are addressed by position, so the order in which the queries
 * return them matters. Three tests need no dialog and work on a bare form or on plain functions.
 */
#include "core/ListPane.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogRegistry.h"
#include "core/DialogTexts.h"
#include "core/ListChoices.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/NumberScale.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Both texts are raised by the code under test and compared literally with the message log, so
// they are shared constants instead of repeated strings.
const QString tooLong = QStringLiteral("A label has at most 8 bytes.");
const QString closedStays = QStringLiteral("A closed shelf stays.");

// A manager keeping the statements of the shelves.
class TTestShelfManager : public IListSource {
public:
  explicit TTestShelfManager(TOracleSession *session) : FSession(session) {}

  // The fields are taken by position, so the order of the select list and the Field indexes must
  // change together. The names given here are the keys that the columns, the binds and the red
  // marking look up.
  std::vector<TListRow> Load() override
  {
    // The order by is part of what the tests rely on: they address Stack, Vault and Cart as rows
    // 0, 1 and 2.
    auto query = newQuery("select SHELF_ID, LABEL, KIND, IS_DEFAULT from TEST_SHELF order by SHELF_ID");
    std::vector<TListRow> rows;
    for (query->Execute(); !query->Eof(); query->Next())
      rows.push_back({.Fields = {{"SHELF_ID", query->Field(0)},
                                 {"LABEL", query->Field(1)},
                                 {"KIND", query->Field(2)},
                                 {"IS_DEFAULT", query->Field(3)}}});
    return rows;
  }
  std::vector<TListRow> Stored() override { return Load(); }
  std::optional<TListRow> NewRow() override
  {
    // The id is drawn from the sequence when the row is added, not when it is saved, so a database
    // failure surfaces at the add. The row starts as a blank, open shelf that is not the default.
    auto query = newQuery("select TEST_SHELF_ID_SEQ.NEXTVAL from dual");
    query->Execute();
    return TListRow{
        .Fields = {{"SHELF_ID", query->Field(0)}, {"LABEL", ""}, {"KIND", "Open"}, {"IS_DEFAULT", 0}}};
  }
  // A closed shelf is refused, told here.
  bool Delete(const TListRow &row) override
  {
    // The message comes before the exception because EDeleteRefused carries no text: it stops the
    // delete, and the pane is expected to add no message of its own. Throwing before the query is
    // built leaves the table untouched.
    if (row.Fields.value("KIND").toString() == "Closed") {
      MessageDlg(closedStays, mtError, mbOK, 0);
      throw EDeleteRefused();
    }
    auto query = newQuery("delete from TEST_SHELF where SHELF_ID = :Id");
    Bind(*query, {{"Id", row.Fields.value("SHELF_ID").toInt()}});
    query->Execute();
    return true;
  }
  // Writes the rows it is given one at a time with a single block that updates by id and inserts
  // when the update matched no row. New and existing shelves therefore need no flag to tell them
  // apart: a row with a freshly drawn id misses the update and is inserted.
  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &current) override
  {
    auto query = newQuery("begin update TEST_SHELF set LABEL = :Label, KIND = :Kind, IS_DEFAULT = :IsDefault "
                          "where SHELF_ID = :Id; if SQL%NOTFOUND then insert into TEST_SHELF (SHELF_ID, "
                          "LABEL, KIND, IS_DEFAULT) values (:Id, :Label, :Kind, :IsDefault); end if; end;");
    // One query serves all rows and only its binds change. Each name is bound once although the
    // block mentions it in both the update and the insert.
    for (size_t r = 0; r < rows.size(); ++r) {
      // Set before Execute so that, if the statement throws, the caller's variable already holds
      // the index of the row that failed.
      current = int(r);
      Bind(*query, {{"Id", rows[r].Fields.value("SHELF_ID").toInt()},
                    {"Label", rows[r].Fields.value("LABEL").toString()},
                    {"Kind", rows[r].Fields.value("KIND").toString()},
                    {"IsDefault", rows[r].Fields.value("IS_DEFAULT").toInt()}});
      query->Execute();
    }
  }

private:
  std::unique_ptr<TSafeOracleQuery> newQuery(const char *sql) const
  {
    auto query = std::make_unique<TSafeOracleQuery>();
    query->SetConnectOnExecute(true);
    query->SetSession(FSession);
    query->SQL().Add(QString::fromLatin1(sql));
    return query;
  }

  // Borrowed, not owned: the session must outlive this manager and the queries it creates.
  TOracleSession *FSession;
};

// Two lists saved together: the shelves from their manager, the codes from the dialog's
// statements.
class TTestShelvesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  // Builds columns, marking and the save handler, but loads nothing. The codes get their source
  // here, since it takes the dialog itself; the shelves' manager takes a session pointer and so
  // waits for SyncWithDb.
  explicit TTestShelvesDlg(QWidget *owner)
      : TQuarnellForm(owner), Shelves(new TListPane(*this)), Codes(new TListPane(*this)),
        SaveButton(ui::Named(new TButton("Save", this), "SaveButton"))
  {
    SetCaption("Test Shelves");
    // The label limit counts UTF-8 bytes, not characters: "Bücherei" has 8 characters but 9 bytes,
    // as ü takes two, and is refused.
    Shelves->SetColumns({
        {.Caption = "Label",
         .Field = "LABEL",
         .Required = true,
         .Unique = true,
         .MaxLength = 8,
         .LengthUnit = TLengthUnit::Utf8Bytes,
         .TooLong = tooLong},
        {.Caption = "Kind", .Field = "KIND", .Kind = TListColumnKind::Choice, .Choices = {"Open", "Closed"}},
        {.Caption = "Default", .Field = "IS_DEFAULT", .Kind = TListColumnKind::RadioDefault},
    });
    // The rule reads KIND but colours column 0 alone, so a closed shelf has a red label beside a
    // plain kind. It looks at the row as it stands in the list, so a kind just picked counts
    // before it is saved.
    Shelves->MarkRed(
        [](const TListRow &row, int column) {
          return column == 0 && row.Fields.value("KIND").toString() == "Closed";
        },
        "Closed shelves");
    Codes->SetColumns({{.Caption = "Code", .Field = "CODE"}});
    // The aliases in NewRow give a drawn row the same field names as Select, which the column and
    // the binds look up. Each bind entry pairs a statement's placeholder with a field, so :Id is
    // filled from TEST_CODE_ID, as an integer.
    Codes->SetSource(std::make_shared<TStatementListSource>(
        *this,
        TListStatements{.Select = "select TEST_CODE_ID, CODE from TEST_CODE order by TEST_CODE_ID",
                        .NewRow = "select TEST_CODE_ID_SEQ.NEXTVAL as TEST_CODE_ID, ' ' as CODE from dual",
                        .Save = "update TEST_CODE set CODE = :Code where TEST_CODE_ID = :Id",
                        .Delete = "delete from TEST_CODE where TEST_CODE_ID = :Id",
                        .SaveBinds = {{"Code", "CODE"}, {"Id", "TEST_CODE_ID", otInteger}},
                        .DeleteBinds = {{"Id", "TEST_CODE_ID", otInteger}}}));
    // Blank or duplicate labels stop the click before any statement is run. After that both lists
    // write inside one RunSave scope, so a failure in the codes also undoes the shelves already
    // written. Both panes are then told the same outcome, success or not; leaving one out would
    // let its rows and edited state drift from the database.
    SaveButton->SetOnClick([this] {
      if (!Shelves->CheckRows("Blank", "Duplicate"))
        return;
      const bool saved = RunSave(
          [this](TSaveScope &scope) {
            Shelves->Save(scope);
            Codes->Save(scope);
          },
          {.Other = "Not saved"});
      Shelves->SaveEnded(saved);
      Codes->SaveEnded(saved);
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Shelves);
    layout->addWidget(Codes);
    layout->addWidget(SaveButton);
  }

  // A source has to be in place before its pane loads, so the manager is made first, with the
  // session the dialog has by now. Each call replaces the manager and reads both lists anew.
  void SyncWithDb() override
  {
    Shelves->SetSource(std::make_shared<TTestShelfManager>(GetSession()));
    Shelves->Load();
    Codes->Load();
  }

  // The members are public so that the tests can reach the grids and the button directly. They are
  // initialised in the order declared here.
  TListPane *const Shelves;
  TListPane *const Codes;
  TButton *const SaveButton;
};

class ListPaneTest : public TDemoMainWindowTest {
protected:
  // The two scripts provide the tables, sequences and starting rows that the expectations below
  // spell out.
  ListPaneTest()
      : TDemoMainWindowTest({QStringLiteral("tests/shell/schema/test-codes.sql"),
                             QStringLiteral("tests/shell/schema/test-shelves.sql")})
  {
    // The node key merely serves as a slot for the test dialog; open() has to use the same one to
    // get it.
    TDialogRegistry::Instance().Register(NodeKey::GlobalPostalCodes, FormClassOf<TTestShelvesDlg>());
  }
  // The registry is a single shared instance, so an entry left behind would still be there for the
  // next test in the process.
  ~ListPaneTest() override { TDialogRegistry::Instance().Clear(); }

  // The drive function runs while the dialog is open. An ASSERT inside it leaves only that lambda,
  // so checks written after open() still run.
  void open(const std::function<void(TTestShelvesDlg &)> &drive)
  {
    Open<TTestShelvesDlg>(NodeKey::GlobalPostalCodes, drive);
  }

  // Each row comes back as one string with its fields joined by a bar, such as "1|Stack|Open|1",
  // which lets a whole table be compared at once.
  QStringList shelves()
  {
    return Rows("select SHELF_ID, LABEL, KIND, IS_DEFAULT from TEST_SHELF order by 1");
  }

  // Calls the grid's paint hook directly on a small white image, with no need for a visible
  // window. The centre pixel then tells whether the hook filled the cell with pure red; a cell it
  // leaves alone stays white.
  static bool paintedRed(TListPane &pane, int row, int column)
  {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pane.Grid->OnBeforeCellPaint(painter, TListDriver(pane.Grid).Node(row), column, image.rect());
    // The painter is ended before the pixel is read, so that its drawing is finished and the image
    // is no longer being painted on.
    painter.end();
    return image.pixelColor(5, 5) == QColor(Qt::red);
  }
};

// The limit is 8 in both units. "Büchereien" is 10 characters, too long either way, while "ÄÖÜÄ"
// is 4 characters and exactly 8 bytes, which fits. "€€€" is only 3 characters but 9 bytes, three
// for each sign, and does not.
TEST(ListPaneLength, CountsCharactersOrUtf8Bytes)
{
  struct Case {
    TLengthUnit unit;
    const char *text;
    bool fits;
  } cases[] = {
      {TLengthUnit::Characters, "Bücher", true},  {TLengthUnit::Characters, "Büchereien", false},
      {TLengthUnit::Utf8Bytes, "Regal 12", true}, {TLengthUnit::Utf8Bytes, "Bücherei", false},
      {TLengthUnit::Utf8Bytes, "ÄÖÜÄ", true},     {TLengthUnit::Utf8Bytes, "€€€", false},
  };
  TQuarnellForm form;
  TListPane pane(form);
  // The first column names no unit and is expected to count characters. The third has no
  // MaxLength, which means no limit, so each text of the table must fit it.
  pane.SetColumns({{.Caption = "Chars", .Field = "A", .MaxLength = 8},
                   {.Caption = "Bytes", .Field = "B", .MaxLength = 8, .LengthUnit = TLengthUnit::Utf8Bytes},
                   {.Caption = "Free", .Field = "C"}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pane.Fits(c.unit == TLengthUnit::Characters ? 0 : 1, QString::fromUtf8(c.text)), c.fits);
    EXPECT_TRUE(pane.Fits(2, QString::fromUtf8(c.text)));
  }
}

TEST_F(ListPaneTest, ShowsTheDefaultAsTheRowsRadioAndClosedShelvesRed)
{
  open([&](TTestShelvesDlg &dlg) {
    TListDriver shelves(dlg.Shelves->Grid);
    EXPECT_EQ(shelves.Column(0), QStringList({"Stack", "Vault", "Cart"}));
    EXPECT_EQ(shelves.Column(1), QStringList({"Open", "Closed", "Open"}));
    // The default is shown as the row's radio button, not as cell text, so it is read from the
    // node's check state. Only row 1, Vault, is closed; its label is red while its kind cell is
    // not.
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(dlg.Shelves->Grid->CheckType(shelves.Node(row)), ctRadioButton);
      EXPECT_EQ(dlg.Shelves->Grid->CheckState(shelves.Node(row)) == csCheckedNormal, row == 0);
      EXPECT_EQ(paintedRed(*dlg.Shelves, row, 0), row == 1);
      EXPECT_FALSE(paintedRed(*dlg.Shelves, row, 1));
      EXPECT_FALSE(dlg.Shelves->Grid->EditNode(shelves.Node(row), 2)) << "the radio is clicked, not typed";
    }
    EXPECT_EQ(TListDriver(dlg.Codes->Grid).Column(), QStringList({"ARC", "MUS", "REF"}));
  });
}

// The limit is applied when the edit ends, not at Save. "Regal 12" is exactly 8 bytes and is
// stored; "Regal 123" is 9 bytes and refused.
TEST_F(ListPaneTest, ALabelOverEightBytesIsRefusedAsTypedAndItsEditorStaysOpen)
{
  struct Case {
    const char *typed;
    bool taken;
  } cases[] = {{"Regal 12", true}, {"ÄÖÜÄ", true}, {"Bücherei", false}, {"Regal 123", false}};
  open([&](TTestShelvesDlg &dlg) {
    TListDriver shelves(dlg.Shelves->Grid);
    for (const Case &c : cases) {
      SCOPED_TRACE(c.typed);
      const QString typed = QString::fromUtf8(c.typed);
      // Read anew for each case, since an accepted text stays in the cell: when "Bücherei" is
      // refused, the cell must still show "ÄÖÜÄ" from the case before.
      const QString before = shelves.Column()[2];
      // The answer is queued first because the message box opens, and must be closed, inside the
      // Type call below.
      if (!c.taken)
        Scripted().AnswerMessage(mrOk);
      EXPECT_EQ(shelves.Type(2, 0, typed), c.taken);
      EXPECT_EQ(Scripted().Messages(), c.taken ? QStringList() : QStringList({tooLong}));
      EXPECT_EQ(shelves.Column()[2], c.taken ? typed : before);
      EXPECT_EQ(shelves.Editing(), !c.taken);
      if (!c.taken) {
        EXPECT_EQ(shelves.EditedRow(), 2);
        EXPECT_EQ(shelves.EditorText(), typed) << "the text as typed, to shorten";
        // The refused text is still in the open editor; cancelling drops it, so that the editor
        // found open after SetText was opened by that call.
        dlg.Shelves->Grid->CancelEditNode();
        // Set without the editor (as a paste does), it is refused the same way.
        Scripted().ClearRequests();
        Scripted().AnswerMessage(mrOk);
        dlg.Shelves->Grid->SetText(shelves.Node(2), 0, typed);
        EXPECT_EQ(Scripted().Messages(), QStringList({tooLong}));
        EXPECT_EQ(shelves.EditorText(), typed);
        dlg.Shelves->Grid->CancelEditNode();
        EXPECT_EQ(shelves.Column()[2], before);
      }
      // The log accumulates, so without this a case would also see the messages of the ones before
      // it.
      Scripted().ClearRequests();
    }
  });
}

// Counts the decimals of the value, not of the spelling: "7.1230" gives 3, "1e-3" is 0.001 and
// gives 3, "1.5e1" is 15 and gives 0. Text that is no number, including "7,5" with a comma and the
// empty string, gives no value at all, which is distinct from 0.
TEST(ListPaneDecimals, ATypedNumberCarriesTheDecimalsItShowsTrailingZerosAside)
{
  const std::pair<const char *, std::optional<int>> cases[] = {
      {"12", 0},  {"-7.5", 1}, {"7.1230", 3}, {" 60.125 ", 3}, {"1e-3", 3},       {"1.5e1", 0},
      {".25", 2}, {"3.", 0},   {"+2.50", 1},  {"abc", {}},     {"7,5", {}},       {"1.2.3", {}},
      {"", {}},   {"-", {}},   {"1e", {}},    {"12 3", {}},    {"1.00000000", 0},
  };
  for (const auto &[text, decimals] : cases)
    EXPECT_EQ(DecimalsOf(QString::fromLatin1(text)), decimals) << text;
  // A scale of -1 means no limit. Text that is no number has no decimals to exceed, so "half"
  // passes even at scale 0 and is left to other checks.
  EXPECT_FALSE(HasMoreDecimals("7.12346", -1)) << "a column of any scale";
  EXPECT_TRUE(HasMoreDecimals("7.12346", 4));
  EXPECT_FALSE(HasMoreDecimals("7.1234", 4));
  EXPECT_FALSE(HasMoreDecimals("half", 0));
}

// A number column's digits come from the dictionary: a number with more decimals, or more digits
// before the point, is refused as typed (or set) with a message naming the column, the editor open
// with it, rather than rounded by the database or refused by it at the save.
TEST_F(ListPaneTest, ANumberWithMoreDecimalsThanItsColumnKeepsIsRefusedAsTyped)
{
  // No dialog is opened here, so the test connects by itself and hands the session to the bare
  // form before the pane loads through it.
  connectAdmin();
  TQuarnellForm form;
  form.SetSession(MainDM->MainSession);
  TListPane pane(form);
  pane.SetColumns({{.Caption = "Rate", .Field = "TAX_PERCENT"},
                   {.Caption = "Default", .Field = "IS_DEFAULT"},
                   {.Caption = "Name", .Field = "TAX_NAME"},
                   {.Caption = "Stated", .Field = "EDI_TAX_ID", .Scale = 1}});
  pane.SetSource(std::make_shared<TStatementListSource>(
      form, TListStatements{.Select = "select TAX_ID, TAX_PERCENT, IS_DEFAULT, TAX_NAME, EDI_TAX_ID from "
                                      "INVOICE_TAX_TYPE where INSTITUTION_ID = 1 order by TAX_ID",
                            .NewRow = {},
                            .Save = "update INVOICE_TAX_TYPE set TAX_PERCENT = :Rate where TAX_ID = :Id",
                            .Delete = {}}));
  pane.Load();
  // The first three columns state no scale, and by the time Load returns they have the database's;
  // the fourth keeps the scale it was given. Precision counts all digits, so Rate with 7 digits, 4
  // of them decimals, leaves 7 - 4 = 3 before the point: 999.9999 is taken and 1234 refused.
  EXPECT_EQ(pane.Columns()[0].Scale, 4);
  EXPECT_EQ(pane.Columns()[1].Scale, 0);
  EXPECT_EQ(pane.Columns()[2].Scale, -1) << "a text column";
  EXPECT_EQ(pane.Columns()[3].Scale, 1) << "a scale of its own";
  EXPECT_EQ(pane.Columns()[0].Precision, 7);
  EXPECT_EQ(pane.Columns()[1].Precision, 1);
  // "7.123400" is taken because its trailing zeros do not count, leaving 4 decimals. "much" is
  // taken too: the digit check concerns numbers only. The message's wording changes with the
  // limit: whole numbers for 0, the singular for 1.
  struct Case {
    int column;
    const char *typed;
    const char *refusal; // null: taken
  } cases[] = {
      {0, "7.12346", "Rate takes at most 4 decimals."},
      {0, "0.00001", "Rate takes at most 4 decimals."},
      {0, "7.1234", nullptr},
      {0, "7.123400", nullptr},
      {1, "1.5", "Default takes whole numbers only."},
      {1, "1", nullptr},
      {2, "1.23456", nullptr},
      {3, "2.25", "Stated takes at most 1 decimal."},
      {0, "much", nullptr},
      {0, "1234", "Rate takes at most 3 digits before the decimal point."},
      {0, "1234.5", "Rate takes at most 3 digits before the decimal point."},
      {0, "999.9999", nullptr},
      {1, "10", "Default takes at most 1 digit before the decimal point."},
  };
  const TListDriver grid(pane.Grid);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Accepted values stay in row 0 for later cases, so the text to return to is read for each
    // case. The test never saves, so the table keeps its values.
    const QString before = grid.Column(c.column).value(0);
    if (c.refusal)
      Scripted().AnswerMessage(mrOk);
    EXPECT_EQ(grid.Type(0, c.column, c.typed), !c.refusal);
    EXPECT_EQ(Scripted().Messages(), c.refusal ? QStringList{c.refusal} : QStringList());
    Scripted().ClearRequests();
    if (!c.refusal) {
      EXPECT_EQ(grid.Column(c.column).value(0), c.typed);
      continue;
    }
    EXPECT_EQ(grid.EditorText(), c.typed) << "the editor stays open with the number";
    pane.Grid->CancelEditNode();
    EXPECT_EQ(grid.Column(c.column).value(0), before);
    // Set without the editor, it is refused the same way.
    Scripted().AnswerMessage(mrOk);
    pane.SetCell(0, c.column, c.typed);
    EXPECT_EQ(Scripted().Messages(), QStringList{c.refusal});
    Scripted().ClearRequests();
    pane.Grid->CancelEditNode();
    EXPECT_EQ(grid.Column(c.column).value(0), before);
  }
}

// Both edits are made to Cart, row 2: it becomes the default and is closed. The save must write
// the row that lost the default as well, or Stack would keep its 1.
TEST_F(ListPaneTest, TheDefaultMovesToTheClickedRowAndAChoiceIsPicked)
{
  open([&](TTestShelvesDlg &dlg) {
    TListDriver shelves(dlg.Shelves->Grid);
    // One click has two effects: the clicked row gets the mark and the row that had it loses it,
    // since the radios form one group over the list.
    dlg.Shelves->Grid->ToggleCheck(shelves.Node(2));
    EXPECT_EQ(dlg.Shelves->Grid->CheckState(shelves.Node(0)), csUncheckedNormal);
    ASSERT_TRUE(dlg.Shelves->Grid->EditNode(shelves.Node(2), 1));
    const auto combo = std::dynamic_pointer_cast<TComboEditLink>(dlg.Shelves->Grid->EditLink());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetItems(), QStringList({"Open", "Closed"}));
    // Choosing an item only changes the combo; the row takes the value when EndEditNode closes the
    // editor. The label is then red at once, before Save.
    combo->Combo()->setCurrentIndex(1);
    ASSERT_TRUE(dlg.Shelves->Grid->EndEditNode());
    EXPECT_TRUE(paintedRed(*dlg.Shelves, 2, 0));
    dlg.SaveButton->click();
  });
  EXPECT_EQ(shelves(), QStringList({"1|Stack|Open|0", "2|Vault|Closed|0", "3|Cart|Closed|1"}));
}

// A choice among items with ids stores the chosen item's id, also where another item shows the
// same text; an item without an id changes nothing.
TEST_F(ListPaneTest, AChoiceOfItemsWithIdsStoresTheIdOfTheItemChosen)
{
  open([&](TTestShelvesDlg &dlg) {
    // Each pair is the text shown and the id stored. Two items show "Closed" but store "Closed"
    // and "Shut", so matching by text could not tell them apart, and "None" has an empty id.
    ChooseByIds(*dlg.Shelves, 1, [](const TListRow &) {
      return std::vector<TListChoice>{
          {"Open", "Open"}, {"Closed", "Closed"}, {"Closed", "Shut"}, {"None", {}}};
    });
    TListDriver shelves(dlg.Shelves->Grid);
    EXPECT_TRUE(shelves.Type(0, 0, "Stacks")) << "the other columns store their texts as before";
    for (const int row : {1, 2}) {
      ASSERT_TRUE(dlg.Shelves->Grid->EditNode(shelves.Node(row), 1));
      const auto combo = std::dynamic_pointer_cast<TComboEditLink>(dlg.Shelves->Grid->EditLink());
      ASSERT_NE(combo, nullptr);
      EXPECT_EQ(combo->GetItems(), QStringList({"Open", "Closed", "Closed", "None"}));
      // Vault holds the id "Closed" and opens on item 1; Cart holds "Open" and opens on item 0.
      // Picking item 2 then stores "Shut" for both.
      EXPECT_EQ(combo->Combo()->currentIndex(), row == 1 ? 1 : 0) << "the item of the cell's id";
      combo->Combo()->setCurrentIndex(2);
      ASSERT_TRUE(dlg.Shelves->Grid->EndEditNode());
    }
    // Stack gets the item without an id, so its kind must still be "Open" in the table after the
    // save.
    ASSERT_TRUE(dlg.Shelves->Grid->EditNode(shelves.Node(0), 1));
    std::dynamic_pointer_cast<TComboEditLink>(dlg.Shelves->Grid->EditLink())->Combo()->setCurrentIndex(3);
    ASSERT_TRUE(dlg.Shelves->Grid->EndEditNode());
    dlg.SaveButton->click();
  });
  EXPECT_EQ(shelves(), QStringList({"1|Stacks|Open|1", "2|Vault|Shut|0", "3|Cart|Shut|0"}));
}

// A new row whose id cannot be drawn is refused and told; nothing joins the list.
TEST_F(ListPaneTest, AnAddWithoutANewIdIsRefusedAndTold)
{
  open([&](TTestShelvesDlg &dlg) {
    // The two panes draw their ids differently, one through the manager and one through the
    // statement source, and both must refuse the add in the same way.
    for (TListPane *pane : {dlg.Shelves, dlg.Codes}) {
      const int rows = pane->RowCount();
      // The fault is set for the first execution, so the count restarts right before the add whose
      // only purpose is to draw an id. It is switched off again after the add, so that the next
      // pane starts without it.
      MainDM->MainSession->ResetExecutionCount();
      MainDM->MainSession->InjectFault(1, 8002);
      Scripted().AnswerMessage(mrOk);
      EXPECT_NO_THROW(pane->AddRow());
      MainDM->MainSession->InjectFault(0, 0);
      EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
      Scripted().ClearRequests();
      EXPECT_EQ(pane->RowCount(), rows);
    }
  });
}

// A delete the source refuses and tells itself keeps its row, told once; the other rows go.
// A list counts as edited, and its dialog as changed, from the first text typed into a cell's
// editor, before the editor closes; so it does with a cell stored, a row added or a delete pending,
// until the rows are loaded or saved again.
TEST_F(ListPaneTest, AListIsEditedFromTheFirstTextTypedIntoACell)
{
  open([&](TTestShelvesDlg &dlg) {
    TListPane &codes = *dlg.Codes;
    EXPECT_FALSE(codes.Edited());
    EXPECT_FALSE(dlg.Modified());
    // Four separate ways for a list to become edited. The first sends a key to the open editor and
    // stores nothing, which shows that the cell need not have changed yet.
    const struct {
      const char *change;
      std::function<void()> make;
    } changes[] = {
        {"a text typed, the editor open",
         [&] {
           codes.EditCell(0, 0);
           QTest::keyClicks(codes.Grid->EditLink()->Control(), "X");
         }},
        {"a cell stored", [&] { TListDriver(codes.Grid).Type(0, 0, "ARX"); }},
        {"a row added", [&] { codes.AddRow(); }},
        {"a delete pending",
         [&] {
           TListDriver(codes.Grid).Select({2});
           codes.DeleteSelectedRows({.Other = "Not deleted"});
         }},
    };
    for (const auto &change : changes) {
      SCOPED_TRACE(change.change);
      change.make();
      EXPECT_TRUE(codes.Edited());
      EXPECT_TRUE(dlg.Modified());
      // Reset between the cases: an editor still open is cancelled, pending work such as the
      // delete is dropped, and then the rows are read again. Both the pane and the dialog must be
      // back to unchanged, or the next case would prove nothing.
      if (codes.Grid->IsEditing())
        codes.Grid->CancelEditNode();
      dlg.DiscardPendingWork();
      codes.Load();
      EXPECT_FALSE(codes.Edited());
      EXPECT_FALSE(dlg.Modified());
    }
    // Opening an editor and closing it unchanged is no edit; a save leaves the rows unedited.
    codes.EditCell(1, 0);
    codes.Grid->EndEditNode();
    EXPECT_FALSE(codes.Edited());
    TListDriver(codes.Grid).Type(1, 0, "MUX");
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(codes.Edited());
    EXPECT_FALSE(dlg.Modified());
  });
}

TEST_F(ListPaneTest, ARowTheSourceRefusesToDeleteStaysToldByTheSourceAlone)
{
  open([&](TTestShelvesDlg &dlg) {
    // Vault is closed and Cart is open, so one delete in the selection is refused and the other
    // goes through. The log must hold the manager's message alone, without the "Not deleted"
    // passed to the pane.
    TListDriver(dlg.Shelves->Grid).Select({1, 2});
    Scripted().AnswerMessage(mrOk);
    dlg.Shelves->DeleteSelectedRows({.Other = "Not deleted"});
    EXPECT_EQ(Scripted().Messages(), QStringList({closedStays}));
    EXPECT_EQ(TListDriver(dlg.Shelves->Grid).Column(), QStringList({"Stack", "Vault"}));
    dlg.SaveButton->click();
  });
  EXPECT_EQ(shelves(), QStringList({"1|Stack|Open|1", "2|Vault|Closed|0"}));
}

TEST_F(ListPaneTest, BothListsSaveAsOneUnitAndAFailureBringsBothDeletesBack)
{
  const QStringList codesBefore{"1|ARC", "2|MUS", "3|REF"};
  // The sweep is given the steps as functions: open on a fresh database, edit, save, and check
  // what is left. A fresh database is needed for each opening, because a save that succeeds
  // changes the rows the next run starts from.
  testsupport::SweepListSave<TTestShelvesDlg>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TTestShelvesDlg &)> &drive) {
             reconnectToFreshDatabase();
             open(drive);
           },
       .Edit =
           [](TTestShelvesDlg &dlg) {
             // Cart is deleted and Vault renamed; then ARC is deleted, which moves MUS up to row
             // 0, so the text typed there lands on id 2. Both lists thus have a delete and an
             // update to save.
             TListDriver(dlg.Shelves->Grid).Select({2});
             dlg.Shelves->DeleteSelectedRows({});
             TListDriver(dlg.Shelves->Grid).Type(1, 0, "Safe");
             TListDriver(dlg.Codes->Grid).Select({0});
             dlg.Codes->DeleteSelectedRows({});
             TListDriver(dlg.Codes->Grid).Type(0, 0, "MUSIC");
           },
       .Save = [](TTestShelvesDlg &dlg) { dlg.SaveButton->click(); },
       .After =
           [&](TTestShelvesDlg &dlg, const testsupport::TFaultPoint &point) {
             // Number 0 stands for the run without a fault, in which both lists must be written
             // completely.
             if (!point.Number) {
               EXPECT_EQ(shelves(), QStringList({"1|Stack|Open|1", "2|Safe|Closed|0"}));
               EXPECT_EQ(Rows("select TEST_CODE_ID, CODE from TEST_CODE order by 1"),
                         QStringList({"2|MUSIC", "3|REF"}));
               return;
             }
             if (point.ErrorCode == 3113)
               return;
             // After a failure the deleted rows Cart and ARC are back in their old places, while
             // the typed texts "Safe" and "MUSIC" are kept, so the user can save again without
             // retyping. The codes table itself is as before.
             EXPECT_EQ(Scripted().Messages(), QStringList({"Not saved"}));
             EXPECT_EQ(TListDriver(dlg.Shelves->Grid).Column(), QStringList({"Stack", "Safe", "Cart"}));
             EXPECT_EQ(TListDriver(dlg.Codes->Grid).Column(), QStringList({"ARC", "MUSIC", "REF"}));
             EXPECT_EQ(Rows("select TEST_CODE_ID, CODE from TEST_CODE order by 1"), codesBefore);
           }});
}

// Another workstation's change since the list was read is neither overwritten nor brought back:
// the save writes nothing of either list, says why and shows the rows as stored; the user's own
// deletes and saves are no such change.
TEST_F(ListPaneTest, ASaveDoesNotOverwriteWhatAnotherWorkstationChanged)
{
  // The three ways a stored list can differ from the one read: a row changed, a row gone, a row
  // added. The changed row is the one the user edits too; in the other two cases the user's row is
  // untouched by the other side.
  struct Case {
    const char *change;
    QStringList stored;
  } cases[] = {
      {"update TEST_CODE set CODE = 'THEIRS' where TEST_CODE_ID = 2", {"1|ARC", "2|THEIRS", "3|REF"}},
      {"delete from TEST_CODE where TEST_CODE_ID = 3", {"1|ARC", "2|MUS"}},
      {"insert into TEST_CODE (TEST_CODE_ID, CODE) values (7, 'NEW')", {"1|ARC", "2|MUS", "3|REF", "7|NEW"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.change);
    reconnectToFreshDatabase();
    Scripted().ClearRequests();
    open([&](TTestShelvesDlg &dlg) {
      const QStringList shelvesBefore = shelves();
      // Both lists are edited although only the codes are changed elsewhere, so that the unchanged
      // shelves table shows the refusal covers both.
      TListDriver(dlg.Codes->Grid).Type(1, 0, "MINE");
      TListDriver(dlg.Shelves->Grid).Type(0, 0, "Mine");
      // Must run after the dialog has read its lists and before Save, since the conflict is the
      // difference between those two moments.
      exec(QString::fromLatin1(c.change));
      Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
      EXPECT_EQ(Rows("select TEST_CODE_ID, CODE from TEST_CODE order by 1"), c.stored);
      EXPECT_EQ(shelves(), shelvesBefore);
      // The grid shows the code without its id, so the part after the first bar is compared:
      // "2|THEIRS" becomes "THEIRS".
      QStringList shown;
      for (const QString &row : c.stored)
        shown << row.section('|', 1);
      EXPECT_EQ(TListDriver(dlg.Codes->Grid).Column(), shown);

      // Read again, the list saves; so do a second save of the same dialog and a delete.
      TListDriver(dlg.Codes->Grid).Type(0, 0, "ARCH");
      dlg.SaveButton->click();
      EXPECT_EQ(Rows("select CODE from TEST_CODE where TEST_CODE_ID = 1"), QStringList{"ARCH"});
      TListDriver(dlg.Codes->Grid).Select({0});
      dlg.Codes->DeleteSelectedRows({});
      dlg.SaveButton->click();
      // The log was not cleared since the refused save, so finding a single message still there
      // proves that the two later saves raised none. The table then lacks just its first row, id
      // 1.
      EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
      EXPECT_EQ(Rows("select TEST_CODE_ID, CODE from TEST_CODE order by 1"), c.stored.mid(1));
    });
  }
}

// A delete waits for Save; another workstation changes the row meanwhile. Whenever the pending
// delete is replayed (by the next delete's check, by the save) the row is compared with the one read
// first, while it is still stored: the save writes nothing of either list, says why and shows the
// rows as stored, the other workstation's change kept. Unchanged, the delete is saved.
TEST_F(ListPaneTest, APendingDeleteIsComparedEachTimeItIsReplayed)
{
  const QString codes = "select TEST_CODE_ID, CODE from TEST_CODE order by 1";
  // Runs the four combinations of a row changed or not and a second delete made or not, each on a
  // fresh database.
  for (const bool changed : {false, true})
    for (const bool deleteAgain : {false, true}) {
      SCOPED_TRACE(std::string(changed ? "changed elsewhere" : "unchanged") +
                   (deleteAgain ? ", another row deleted after the change" : ""));
      reconnectToFreshDatabase();
      Scripted().ClearRequests();
      open([&](TTestShelvesDlg &dlg) {
        TListDriver(dlg.Codes->Grid).Select({2});
        dlg.Codes->DeleteSelectedRows({});
        TListDriver(dlg.Shelves->Grid).Type(0, 0, "Mine");
        // The delete's check ends before the dialog waits for the user.
        QCoreApplication::processEvents();
        // A transaction still open here would hold the lock on the deleted row while the dialog
        // waits for the user.
        ASSERT_FALSE(MainDM->MainSession->InTransaction());
        if (changed)
          exec("update TEST_CODE set CODE = 'THEIRS' where TEST_CODE_ID = 3");
        if (deleteAgain) {
          // The next delete's check replays the first: the change stops it, and the row stays.
          if (changed)
            Scripted().AnswerMessage(mrOk);
          TListDriver(dlg.Codes->Grid).Select({0});
          dlg.Codes->DeleteSelectedRows({});
          QCoreApplication::processEvents();
          // With the change, the second delete is refused and ARC stays, while REF, deleted first,
          // is still hidden; without it both are gone and MUS is left.
          EXPECT_EQ(TListDriver(dlg.Codes->Grid).Column(),
                    changed ? QStringList({"ARC", "MUS"}) : QStringList{"MUS"});
        }
        if (changed)
          Scripted().AnswerMessage(mrOk);
        dlg.SaveButton->click();
        const QStringList messages = Scripted().Messages();
        if (!changed) {
          EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
          EXPECT_EQ(Rows(codes), deleteAgain ? QStringList{"2|MUS"} : QStringList({"1|ARC", "2|MUS"}));
          EXPECT_EQ(shelves().value(0), "1|Mine|Open|1");
          // Leaves the lambda for this combination only; the loops go on with the next one.
          return;
        }
        // With a second delete the user is told twice, once by that delete's check and once by the
        // save; otherwise by the save alone.
        EXPECT_EQ(messages, QStringList(deleteAgain ? 2 : 1, DialogText::ChangedElsewhere))
            << messages.join('|').toStdString();
        // Row 3 is back with the other side's text, and ARC is still stored because its delete was
        // never accepted.
        EXPECT_EQ(Rows(codes), QStringList({"1|ARC", "2|MUS", "3|THEIRS"}));
        EXPECT_EQ(shelves().value(0), "1|Stack|Open|1") << "nothing of either list is written";
        EXPECT_EQ(TListDriver(dlg.Codes->Grid).Column(), QStringList({"ARC", "MUS", "THEIRS"}));
        EXPECT_FALSE(MainDM->MainSession->InTransaction());
      });
    }
}

} // namespace

#include "ListPaneTest.moc"
