#include "marc/ViewEditor.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/ViewTypes.h"
#include "marc/ColumnDisplayPage.h"
#include "marc/GeneralDisplayPage.h"
#include "marc/PrimaryDisplayPage.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <map>

using testsupport::Scripted;

namespace {

using TDrive = std::function<void(TMARCViewEditForm &)>;

class ViewEditorTest : public TDemoMainWindowTest {
protected:
  // The editor of a stored view, opened as a double-click on its node opens it.
  void openView(int viewId, const TDrive &drive)
  {
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    TTreeNode *views = findNode(NodeKey::OPACClientViews);
    ASSERT_NE(views, nullptr);
    Form->OPACTree->SetSelected(views);
    Form->TreeViewClick(Form->OPACTree);
    Open<TMARCViewEditForm>(NodeKey::OPACClientViews, QString::number(viewId), drive);
  }
  // The editor of a new view: from the Add of the "Client Views" node (for the current
  // institution) or from the File menu with no node selected (no institution).
  void openNew(bool fromNode, const TDrive &drive)
  {
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    if (fromNode) {
      Form->OPACTree->SetSelected(findNode(NodeKey::OPACClientViews));
      Form->TreeViewClick(Form->OPACTree);
    } else {
      Form->OPACTree->SetSelected(nullptr);
    }
    bool shown = false;
    Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      drive(dynamic_cast<TMARCViewEditForm &>(form));
      if (form.isVisible())
        form.Close();
    });
    (fromNode ? Form->OPACAddPopupItem : Form->MARCViewEditorMenuItem)->trigger();
    EXPECT_TRUE(shown);
  }
  // A view file with the tag 999 of the type (none for 0) and the tags given.
  QString viewFile(const QString &name, int type, const QList<std::pair<QString, QByteArray>> &tags = {})
  {
    TMARCView view;
    for (const auto &[number, text] : tags)
      view.AddViewTag(number, "", false, text);
    if (type)
      view.AddViewTag("999", "", false, "\\a " + QByteArray::number(type));
    const QString fileName = FDir.filePath(name);
    view.SaveToFile(fileName);
    return fileName;
  }
  void openFile(TMARCViewEditForm &editor, const QString &fileName)
  {
    Scripted().AnswerFile(fileName);
    editor.OpenMenuItem->trigger();
  }
  static QStringList shownPages(const TMARCViewEditForm &editor)
  {
    QStringList pages;
    for (int page = 0; page < editor.PageControl->count(); ++page)
      if (editor.PageControl->isTabVisible(page))
        pages.append(editor.PageControl->tabText(page));
    return pages;
  }
  // The main list of each shown page, as "<page>: <entries joined by |>".
  static QStringList shownLists(const TMARCViewEditForm &editor)
  {
    QStringList lists;
    const auto add = [&](TViewPage page, const QListWidget *list) {
      if (!editor.PageShown(page) || !editor.Page(page)->isAncestorOf(list))
        return;
      QStringList entries;
      for (int n = 0; n < list->count(); ++n)
        entries << list->item(n)->text();
      lists << editor.PageControl->tabText(int(page)) + ": " + entries.join('|');
    };
    add(TViewPage::Primary, editor.findChild<TPrimaryDisplayPage *>()->PrimaryTagLabelListBox);
    add(TViewPage::General, editor.findChild<TGeneralDisplayPage *>()->GeneralColumnListBox);
    for (const TColumnDisplayPage *page : editor.findChildren<TColumnDisplayPage *>())
      for (const TViewPage kind : {TViewPage::Items, TViewPage::Patron})
        add(kind, page->ColumnListBox);
    return lists;
  }
  QString storedRecord(int viewId) const
  {
    auto query = SessionQuery(MainDM->MainSession);
    query->SQL().Add(QStringLiteral("select marc_record from selvar_view where view_id = ") +
                     QString::number(viewId));
    query->Execute();
    return query->FieldAsString(0);
  }
};

TEST_F(ViewEditorTest, WithoutAViewNothingIsSavedUntilAViewFileWithItsTypeIsOpened)
{
  const QString titles = viewFile("titles.REC", 20001);
  const QString untyped = viewFile("untyped.REC", 0);
  openNew(false, [&](TMARCViewEditForm &editor) {
    EXPECT_EQ(editor.Caption(), "MARC View Editor");
    EXPECT_FALSE(editor.SaveButton->isEnabled());
    EXPECT_FALSE(editor.SaveToFileMenuItem->isEnabled());
    EXPECT_FALSE(editor.PageControl->isEnabled());
    EXPECT_FALSE(editor.EditFormatListMenuItem->isEnabled());
    EXPECT_EQ(shownPages(editor), (QStringList{"Primary Display", "General Tabular Display",
                                               "Items Tabular Display", "Patron Display"}));

    openFile(editor, untyped);
    EXPECT_EQ(editor.Caption(), "MARC View Editor");
    EXPECT_FALSE(editor.SaveButton->isEnabled());

    openFile(editor, titles);
    EXPECT_EQ(editor.ViewType(), 20001);
    EXPECT_EQ(editor.ViewName(), "List of Titles");
    EXPECT_EQ(editor.Caption(), "MARC View Editor - List of Titles");
    EXPECT_EQ(editor.ViewId(), -1);
    EXPECT_TRUE(editor.SaveButton->isEnabled());
    EXPECT_TRUE(editor.SaveToFileMenuItem->isEnabled());
    EXPECT_TRUE(editor.PageControl->isEnabled());
    EXPECT_EQ(shownPages(editor), QStringList{"Primary Display"});
  });
}

TEST_F(ViewEditorTest, AViewFileCarriesOneViewTagAndOpeningItRestoresTheType)
{
  const QString fileName = FDir.filePath("holdings.REC");
  const QString untyped = viewFile("untyped.REC", 0);
  openView(2, [&](TMARCViewEditForm &editor) {
    EXPECT_EQ(editor.Caption(), "MARC View Editor - View Record: Holdings Header/Item Details");
    EXPECT_TRUE(editor.EditFormatListMenuItem->isEnabled());
    editor.SetModified();
    Scripted().AnswerFile(fileName);
    editor.SaveToFileMenuItem->trigger();
    EXPECT_EQ(Scripted().Requests(testsupport::Request::SaveFile).back().folder, DocumentsFolder())
        << "a view file is offered in the documents folder";
    EXPECT_FALSE(editor.Modified());
    // Saved again to its file without a question.
    editor.SaveToFileMenuItem->trigger();
    const std::unique_ptr<TMARCView> saved = TMARCView::CreateFromFile(fileName);
    ASSERT_EQ(saved->GetTagCount(999), 1);
    EXPECT_EQ(saved->GetTag(999, 0)->GetSubfield('a', 0), "20002");

    // A file without a view tag is a new view of the type the editor had.
    openFile(editor, untyped);
    EXPECT_EQ(editor.ViewId(), -1);
    EXPECT_EQ(editor.ViewType(), 20002);
  });
  openNew(false, [&](TMARCViewEditForm &editor) {
    openFile(editor, fileName);
    EXPECT_EQ(editor.ViewType(), 20002);
    EXPECT_EQ(editor.Caption(), "MARC View Editor - View Record: Holdings Header/Item Details");
    EXPECT_EQ(editor.View()->GetGeneralColumnNames(), (QList<QByteArray>{"Location", "Status"}));
  });
}

TEST_F(ViewEditorTest, AFileThatCannotBeWrittenIsToldAsSuchAndARecordTooLongAsTooLong)
{
  openView(1, [&](TMARCViewEditForm &editor) {
    editor.SetModified();
    Scripted().AnswerFile(FDir.filePath("missing/view.REC"));
    Scripted().AnswerMessage(mrOk);
    editor.SaveToFileMenuItem->trigger();
    ASSERT_EQ(Scripted().Messages().size(), 1);
    EXPECT_TRUE(Scripted().Messages().front().startsWith("The view record could not be saved: "))
        << Scripted().Messages().front().toStdString();
    EXPECT_TRUE(editor.Modified());

    Scripted().ClearRequests();
    editor.View()->AddViewTag("100", "", false, "\\a Long \\b 245**00 \\f %a* \\d " + QByteArray(10000, 'x'));
    Scripted().AnswerFile(FDir.filePath("view.REC"));
    Scripted().AnswerMessage(mrOk);
    editor.SaveToFileMenuItem->trigger();
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"The view record could not be saved - record size exceeded."});
    EXPECT_TRUE(editor.Modified());
    EXPECT_FALSE(QFile::exists(FDir.filePath("view.REC")));
    Scripted().AnswerMessage(mrYes);
  });
}

TEST_F(ViewEditorTest, StoringANewViewReplacesTheViewsOfItsTypeAndInstitution)
{
  exec("insert into selvar_view (view_id, type, institution_id, name, marc_record) values (40, 20001, null, "
       "'Shared', 'x')");
  exec("insert into selvar_view (view_id, type, institution_id, name, marc_record) values (41, 20001, 2, "
       "'Elsewhere', 'x')");
  const QString titles = viewFile("titles.REC", 20001, {{"100", "\\a Title \\b 245**00 \\f %a*"}});
  for (const bool fromNode : {true, false}) {
    SCOPED_TRACE(fromNode ? "institution 1" : "no institution");
    openNew(fromNode, [&](TMARCViewEditForm &editor) {
      openFile(editor, titles);
      editor.SaveButton->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty());
      EXPECT_FALSE(QList<int>({-1, 1, 40}).contains(editor.ViewId())) << editor.ViewId();
      EXPECT_TRUE(editor.isVisible());
      EXPECT_EQ(storedRecord(editor.ViewId()), QString::fromUtf8(editor.View()->GetRecordText()));
    });
  }
  const QStringList rows = Rows("select type, institution_id, name, modified_by from selvar_view "
                                "where type = 20001 order by institution_id");
  EXPECT_EQ(rows, (QStringList{"20001|1|List of Titles|1", "20001|2|Elsewhere|NULL",
                               "20001|NULL|List of Titles|1"}));
  EXPECT_EQ(Rows("select count(*) from selvar_view where view_id in (1, 40)"), QStringList{"0"});
}

// A view of the List of Titles type whose primary rows have these labels and, where given, begin
// punctuation of that many bytes of UTF-8 text.
std::unique_ptr<TMARCView> TitlesView(const QList<QByteArray> &labels, const QList<int> &paddings = {})
{
  auto view = std::make_unique<TMARCView>();
  for (int n = 0; n < labels.size(); ++n) {
    QByteArray text = "\\a " + labels[n] + " \\b " + QByteArray::number(500 + n) + "**00 \\f %a*";
    if (const int padding = paddings.value(n); padding > 0)
      text += " \\d " + QByteArray("\xC3\xA9t\xC3\xA9x").repeated(padding / 6) + QByteArray(padding % 6, 'x');
    view->AddViewTag("100", "", false, text);
  }
  view->AddViewTag("999", "", false, "\\a 20001");
  return view;
}

// The largest view: eleven rows, the last lengthened to end the record a few bytes below the
// 99,999 a record may have.
std::unique_ptr<TMARCView> LargestView()
{
  QList<QByteArray> labels;
  QList<int> paddings;
  for (int n = 1; n <= 11; ++n) {
    labels << "T\xC3\xADtulo " + QByteArray::number(n);
    paddings << (n < 11 ? 9000 : 0);
  }
  // The padding comes with its delimiter and code.
  paddings.last() = int(99990 - TitlesView(labels, paddings)->GetRecordText().size() - 2);
  return TitlesView(labels, paddings);
}

QByteArray Bytes(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A view file goes to the database and back to a file byte for byte when its text is UTF-8, and
// as UTF-8 when its labels are one-byte characters (Windows-1252); the largest view included.
TEST_F(ViewEditorTest, AViewFileIsStoredAndSavedAgainAsItsBytes)
{
  const struct {
    const char *name;
    std::unique_ptr<TMARCView> file;
    QByteArray stored; // the record the database keeps
  } cases[] = {
      {"one-byte labels", TitlesView({"Caf\xE9", "Na\xEFve \x80"}),
       TitlesView({"Caf\xC3\xA9", "Na\xC3\xAFve \xE2\x82\xAC"})->GetRecordText()},
      {"UTF-8 labels", TitlesView({"Caf\xC3\xA9", "\xE6\x9B\xB8\xE5\x90\x8D"}),
       TitlesView({"Caf\xC3\xA9", "\xE6\x9B\xB8\xE5\x90\x8D"})->GetRecordText()},
      {"the largest view", LargestView(), LargestView()->GetRecordText()},
  };
  ASSERT_EQ(cases[2].stored.size(), 99990);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString fileName = FDir.filePath("round.REC");
    c.file->SaveToFile(fileName);
    const QString again = FDir.filePath("again.REC");
    QFile::remove(again);
    openNew(false, [&](TMARCViewEditForm &editor) {
      openFile(editor, fileName);
      editor.SaveButton->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
      ASSERT_NE(editor.ViewId(), -1);
      EXPECT_EQ(storedRecord(editor.ViewId()).toUtf8(), c.stored);

      // The stored view opens as it was stored, and goes to a file as the same bytes.
      editor.InitializeEditorForm(editor.ViewId(), -1);
      EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
      Scripted().AnswerFile(again);
      editor.SaveToFileMenuItem->trigger();
    });
    EXPECT_EQ(Bytes(again), c.stored);
  }
}

TEST_F(ViewEditorTest, AViewThatWouldNotReadBackIsNotStored)
{
  const std::unique_ptr<TMARCView> view = TitlesView({"Title"});
  // Indicators of one-byte characters: the record has no UTF-8 text of the same bytes.
  view->AddViewTag("400", "\xE9\xE8", false, "\\a x");
  const QString fileName = FDir.filePath("indicators.REC");
  view->SaveToFile(fileName);
  const QStringList before = Rows("select view_id, marc_record from selvar_view order by view_id");
  openNew(false, [&](TMARCViewEditForm &editor) {
    openFile(editor, fileName);
    Scripted().AnswerMessage(mrOk);
    editor.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{"The database was not updated"});
    EXPECT_EQ(editor.ViewId(), -1);
  });
  EXPECT_EQ(Rows("select view_id, marc_record from selvar_view order by view_id"), before);
}

TEST_F(ViewEditorTest, StoringAStoredViewWritesItAgainUnderItsId)
{
  openView(2, [&](TMARCViewEditForm &editor) {
    editor.View()->SetGeneralColumnWidth(0, "70");
    editor.View()->SetGeneralColumnWidth(1, "30");
    editor.SetModified();
    editor.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(editor.ViewId(), 2);
  });
  EXPECT_EQ(Rows("select view_id, type, institution_id, name from selvar_view where type = 20002"),
            QStringList{"2|20002|1|View Record: Holdings Header/Item Details"});
  const TMARCView stored(storedRecord(2).toUtf8());
  EXPECT_EQ(stored.GetGeneralColumnWidth(0), "70");
}

// A view stored empty, as another program may leave it, opens as a blank view rather than failing
// to read; saved still blank it stays empty, and a tag added stores the view.
TEST_F(ViewEditorTest, AViewStoredEmptyOpensBlankAndStaysEmptyUntilChanged)
{
  exec("update selvar_view set marc_record = NULL where view_id = 2");
  openView(2, [&](TMARCViewEditForm &editor) {
    ASSERT_NE(editor.View(), nullptr);
    editor.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join(" / ").toStdString();
  });
  EXPECT_EQ(Rows("select marc_record from selvar_view where view_id = 2"), QStringList{"NULL"});
  openView(2, [&](TMARCViewEditForm &editor) {
    editor.View()->AddViewTag("500", "", false, "\\a Note");
    editor.SetModified();
    editor.SaveButton->click();
  });
  EXPECT_EQ(TMARCView(storedRecord(2).toUtf8()).GetTagCount(500), 1);
}

// A view file opened over a stored view: of the stored view's type it is stored under the stored
// view's id; of another type it takes the place of the stored view of its own type and institution
// (the List of Titles view 1), and the view that was open stays as stored. Every Save stores it.
TEST_F(ViewEditorTest, AViewFileOpenedOverAStoredViewReplacesTheViewOfItsType)
{
  const QString titles = viewFile("titles.REC", 20001, {{"100", "\\a Title \\b 245**00 \\f %a*"}});
  const struct {
    const char *name;
    int opened;   // the stored view open when the file is opened
    bool keepsId; // the file's view is stored under the id of the view open
  } cases[] = {{"the same type", 1, true}, {"another type", 2, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    reconnectToFreshDatabase();
    const QStringList others =
        Rows("select view_id, type, name, marc_record from selvar_view where type <> 20001 "
             "order by view_id");
    int stored = -1;
    openView(c.opened, [&](TMARCViewEditForm &editor) {
      openFile(editor, titles);
      EXPECT_EQ(editor.ViewType(), 20001);
      for (int save = 0; save < 2; ++save) {
        editor.SetModified();
        editor.SaveButton->click();
        EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join('|').toStdString();
        EXPECT_FALSE(editor.Modified());
      }
      stored = editor.ViewId();
      EXPECT_EQ(storedRecord(stored), QString::fromUtf8(editor.View()->GetRecordText()));
    });
    if (c.keepsId)
      EXPECT_EQ(stored, c.opened);
    else
      EXPECT_FALSE(QList<int>({-1, 1, 2}).contains(stored)) << stored;
    EXPECT_EQ(Rows("select view_id, institution_id, name from selvar_view where type = 20001"),
              QStringList{QString::number(stored) + "|1|List of Titles"});
    EXPECT_EQ(
        Rows("select view_id, type, name, marc_record from selvar_view where type <> 20001 order by view_id"),
        others);
  }
}

TEST_F(ViewEditorTest, AFailedStoreIsUndoneAndToldAndANewViewStaysNew)
{
  const QString titles = viewFile("titles.REC", 20001, {{"100", "\\a Title \\b 245**00 \\f %a*"}});
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "a stored view" : "a new view");
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      reconnectToFreshDatabase();
      const auto store = [&](TMARCViewEditForm &editor) {
        Scripted().ClearRequests();
        testsupport::SaveUnderFault(point, FPath, [&] { editor.SaveButton->click(); });
        if (point.Number && point.ErrorCode != 3113) {
          EXPECT_EQ(Scripted().Messages(), QStringList{"The database was not updated"});
        }
        if (point.Told) {
          EXPECT_EQ(editor.ViewId(), stored ? 1 : -1);
        }
      };
      if (stored) {
        openView(1, store);
      } else {
        openNew(true, [&](TMARCViewEditForm &editor) {
          openFile(editor, titles);
          store(editor);
        });
      }
    });
  }
}

// Another workstation changes the view, stores a view of its type and institution, or deletes it,
// after the editor read it: Save writes nothing and tells it, the editor shows on all its pages the
// view stored now (the one of its type and institution where its own is gone, none when there is
// none), and the next Save of a change keeps the other workstation's.
TEST_F(ViewEditorTest, AViewChangedElsewhereStopsTheStoreAndTheEditorShowsTheViewAsStored)
{
  const QString items = viewFile(
      "items.REC", 20009, {{"100", "\\a Mine \\b 245**00 \\f %a*"}, {"300", "\\a Mine \\b 25 \\i 100"}});
  const QString titles = viewFile("titles.REC", 20001, {{"100", "\\a Mine \\b 245**00 \\f %a*"}});
  TMARCView holdings(Rows("select marc_record from selvar_view where view_id = 2").value(0).toUtf8());
  holdings.SetGeneralColumnName(1, "Statut");
  const QString statut = QString::fromUtf8(holdings.GetRecordText()).replace("'", "''");
  const struct {
    const char *name;
    int viewId; // the stored view opened; -1 a new view of the items file, of no institution
    QStringList elsewhere;
    int shown; // the view shown after the refusal; -1 none
    QString caption;
    QStringList lists;  // the pages' lists then
    QStringList stored; // the views of the type after the next Save: id|institution|name
    QStringList after;  // the pages' lists of the view then stored
  } cases[] = {
      {"the view changed elsewhere", 2,
       {"update selvar_view set name = 'Holdings', marc_record = '" + statut + "' where view_id = 2"},
       2, "MARC View Editor - Holdings",
       {"Primary Display: Call Number", "General Tabular Display: Location|Statut"},
       {"2|1|Holdings"},
       {"Primary Display: Call Number|Again", "General Tabular Display: Location|Statut"}},
      {"another view of the type and institution added elsewhere", -1,
       {"insert into selvar_view (view_id, type, institution_id, name, marc_record, modified_by, timestamp) "
        "select 50, 20009, null, 'Shared Items', marc_record, 1, sysdate from selvar_view where view_id = 3"},
       50, "MARC View Editor - Shared Items",
       {"Primary Display: Title", "Items Tabular Display: Barcode|Collection|Status"},
       {"3|1|View Record/View Holdings Record: Items Header/Items Display", "50|NULL|Shared Items"},
       {"Primary Display: Title|Again", "Items Tabular Display: Barcode|Collection|Status"}},
      {"the view replaced elsewhere by a new view of its type", 1,
       {"insert into selvar_view (view_id, type, institution_id, name, marc_record, modified_by, timestamp) "
        "select 50, type, null, 'Titles', marc_record, 1, sysdate from selvar_view where view_id = 1",
        "delete from selvar_view where view_id = 1",
        "update selvar_view set institution_id = 1 where view_id = 50"},
       50, "MARC View Editor - Titles",
       {"Primary Display: Title|Author|Publication"},
       {"50|1|Titles"},
       {"Primary Display: Title|Author|Publication|Again"}},
      {"the view deleted elsewhere", 1,
       {"delete from selvar_view where view_id = 1"},
       -1, "MARC View Editor",
       {"Primary Display: ", "Items Tabular Display: "},
       {"NEW|1|List of Titles"},
       {"Primary Display: Mine|Again"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    reconnectToFreshDatabase();
    const auto drive = [&](TMARCViewEditForm &editor) {
      if (c.viewId == -1)
        openFile(editor, items);
      editor.View()->AddViewTag("100", "", false, "\\a Lost \\b 500**00 \\f %a*");
      editor.SetModified();
      for (const QString &statement : c.elsewhere)
        exec(statement);
      testsupport::ExpectChangedElsewhereRefusal(FPath, editor.SaveButton);
      ASSERT_TRUE(editor.isVisible());
      EXPECT_EQ(editor.ViewId(), c.shown);
      EXPECT_EQ(editor.Caption(), c.caption);
      EXPECT_EQ(shownLists(editor), c.lists);
      EXPECT_FALSE(editor.Modified());
      EXPECT_EQ(editor.SaveButton->isEnabled(), c.shown != -1);

      // The next Save of a change goes through; without a view, a view file is a new view.
      Scripted().ClearRequests();
      if (c.shown == -1)
        openFile(editor, titles);
      editor.View()->AddViewTag("100", "", false, "\\a Again \\b 500**00 \\f %a*");
      editor.SetModified();
      editor.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(editor.Modified());
      if (c.shown != -1) {
        EXPECT_EQ(editor.ViewId(), c.shown);
      } else {
        EXPECT_NE(editor.ViewId(), 1) << "a view deleted elsewhere stays deleted";
      }
      QStringList stored = c.stored;
      stored.replaceInStrings("NEW", QString::number(editor.ViewId()));
      EXPECT_EQ(Rows(QStringLiteral("select view_id, institution_id, name from selvar_view where type = %1 "
                                    "order by view_id")
                         .arg(editor.ViewType())),
                stored);
      editor.InitializeEditorForm(editor.ViewId(), -1);
      EXPECT_EQ(shownLists(editor), c.after) << "the other workstation's view with the change";
    };
    if (c.viewId == -1)
      openNew(false, drive);
    else
      openView(c.viewId, drive);
    Scripted().ClearRequests();
  }
}

TEST_F(ViewEditorTest, TheViewTypeChoosesThePages)
{
  const struct {
    int type;
    QStringList pages;
    int active;
  } cases[] = {
      {20001, {"Primary Display"}, 0},
      {20002, {"Primary Display", "General Tabular Display"}, 0},
      {20009, {"Primary Display", "Items Tabular Display"}, 0},
      {20019, {"Patron Account Display"}, 3},
      {20010, {"Patron Activity Display"}, 3},
      {20023, {"Patron Check Out/Renew Display"}, 3},
      {20024, {"Patron Check In Display"}, 3},
  };
  openNew(false, [&](TMARCViewEditForm &editor) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.type);
      openFile(editor, viewFile(QString::number(c.type) + ".REC", c.type));
      EXPECT_EQ(shownPages(editor), c.pages);
      EXPECT_EQ(editor.PageControl->currentIndex(), c.active);
    }
    // The activity fields of the type first filled stay.
    ASSERT_NE(editor.PatronFieldHandler(), nullptr);
    EXPECT_EQ(editor.PatronFieldHandler()->ViewType(), 20010);
  });
}

// What of the window does not fit a screen of 1024 x 768 pixels, or is cut by its own size.
QStringList OutOfBounds(const QWidget &window)
{
  QStringList faults;
  const QSize size = window.frameGeometry().size();
  if (size.width() > 1024 || size.height() > 768)
    faults << QStringLiteral("%1 is %2 x %3").arg(window.objectName()).arg(size.width()).arg(size.height());
  const QSize needed = window.minimumSizeHint();
  if (window.width() < needed.width() || window.height() < needed.height())
    faults << QStringLiteral("%1 needs %2 x %3").arg(window.objectName()).arg(needed.width()).arg(needed.height());
  // The window's own buttons (Save, Cancel): the pages' scroll with their pages.
  for (const auto *button : window.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
    if (button->isVisible() && !window.rect().contains(button->geometry()))
      faults << QStringLiteral("%1 lies outside %2").arg(button->objectName(), window.objectName());
  return faults;
}

// The editor fits 1024 x 768 with the pages of every view type, and so do its list editors.
TEST_F(ViewEditorTest, TheEditorAndItsListEditorsFitTheSmallestScreen)
{
  // One editor for the view types of each set of pages.
  std::map<QString, std::vector<int>> kinds;
  for (const TViewTypeInfo &type : ViewTypeInfos())
    kinds[type.Kind].push_back(type.ViewId);
  for (const auto &[kind, types] : kinds)
    openNew(false, [&, &types = types](TMARCViewEditForm &editor) {
      EXPECT_EQ(OutOfBounds(editor), QStringList()) << "no view";
      for (const int type : types) {
        openFile(editor, viewFile(QStringLiteral("%1.REC").arg(type), type));
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(OutOfBounds(editor), QStringList()) << type;
      }
    });
  openView(2, [&](TMARCViewEditForm &editor) {
    for (QAction *item : {editor.EditFormatListMenuItem, editor.EditLanguageListMenuItem}) {
      bool shown = false;
      Scripted().AnswerModal([&](TForm &form) {
        shown = true;
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(OutOfBounds(form), QStringList());
        form.Close();
      });
      item->trigger();
      EXPECT_TRUE(shown) << item->objectName().toStdString();
    }
  });
}

TEST_F(ViewEditorTest, TheMARCFormatMenuIsOfferedOnlyForSeveralFormats)
{
  const struct {
    const char *toggle;
    bool enabled;
  } cases[] = {{nullptr, true}, {"9", true}, {"1", false}, {"0", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.toggle ? c.toggle : "no row");
    exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 8");
    if (c.toggle)
      exec(QStringLiteral("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) "
                          "values (800, 8, null, %1)")
               .arg(c.toggle));
    openView(1, [&](TMARCViewEditForm &editor) {
      EXPECT_EQ(editor.MARCFormatMenu->isEnabled(), c.enabled);
      EXPECT_TRUE(editor.MARC21MenuItem->isChecked());
      EXPECT_EQ(editor.View()->MarcVariant, 0);
    });
  }
}

TEST_F(ViewEditorTest, AViewWithUNIMARCRowsOnlyIsShownInUNIMARC)
{
  const QString unimarc = viewFile("unimarc.REC", 20001, {{"100", "\\a Titre \\b 200**00 \\f %a* \\9 1"}});
  openNew(false, [&](TMARCViewEditForm &editor) {
    openFile(editor, unimarc);
    EXPECT_TRUE(editor.UNIMARCMenuItem->isChecked());
    EXPECT_FALSE(editor.MARC21MenuItem->isChecked());
    EXPECT_EQ(editor.View()->MarcVariant, 1);
    EXPECT_EQ(editor.View()->GetTagLabels(), QList<QByteArray>{"Titre"});
  });
}

TEST_F(ViewEditorTest, TheChecksBeforeSavingRefuseInTheirOrder)
{
  const struct {
    const char *name;
    int viewId;
    std::function<void(TMARCView &)> change;
    const char *refusal; // none: stored
  } cases[] = {
      {"General widths of 30 and 60", 2,
       [](TMARCView &view) {
         view.SetGeneralColumnWidth(0, "30");
         view.SetGeneralColumnWidth(1, "60");
       },
       "Cannot save changes because the item column width percentages of the General Tabular Display do not "
       "add "
       "up to 100%."},
      {"a General column without a width comes first", 2,
       [](TMARCView &view) {
         view.SetGeneralColumnWidth(0, "");
         view.SetGeneralColumnWidth(1, "60");
       },
       "Cannot save changes because there exists a General Tabular Display column with no specified width."},
      {"a row without elements before its width", 2,
       [](TMARCView &view) {
         view.AddViewTag("100", "", false, "\\a Empty \\b 245**00");
         view.SetGeneralColumnWidth(0, "");
       },
       "Cannot save changes because there exists a Primary Display tag label specified as \"Normal Tag\" or "
       "\"Leader\" with no fixed fields or subfields"},
      {"items columns are not checked without the Items page", 2,
       [](TMARCView &view) { view.AddViewTag("300", "", false, "\\a Column"); }, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    openView(c.viewId, [&](TMARCViewEditForm &editor) {
      Scripted().ClearRequests();
      c.change(*editor.View());
      if (c.refusal)
        Scripted().AnswerMessage(mrOk);
      editor.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), c.refusal ? QStringList{c.refusal} : QStringList{});
      EXPECT_EQ(Scripted().Beeps(), c.refusal ? 1 : 0);
    });
  }
}

TEST_F(ViewEditorTest, UnsupportedActivityFieldsAreSavedOnlyWhenTheUserSaysSo)
{
  const QString booked = viewFile(
      "booked.REC", 20021, {{"300", "\\a Booked \\b 501 \\i 50"}, {"300", "\\a Loaned \\b 150 \\i 50"}});
  openNew(true, [&](TMARCViewEditForm &editor) {
    openFile(editor, booked);
    const QString question =
        "The following patron field source value(s) are not supported for this activity "
        "type: Checked Out Date.  In the Selvar Client, data will not be displayed for these "
        "field(s).  Save anyway?";
    Scripted().AnswerMessage(mrNo);
    editor.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    EXPECT_EQ(Scripted().Beeps(), 1);
    EXPECT_EQ(editor.ViewId(), -1);

    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrYes);
    editor.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    EXPECT_GT(editor.ViewId(), 0);
  });
  EXPECT_EQ(Rows("select count(*) from selvar_view where type = 20021"), QStringList{"1"});
}

TEST_F(ViewEditorTest, ClosingAfterAChangeAsksAndRollsTheSessionBack)
{
  const QString question = "The view has been modified.  Do you wish to exit without saving your changes?";
  openView(1, [&](TMARCViewEditForm &editor) {
    // Unchanged, it closes at once.
    editor.CancelButton->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
  openView(1, [&](TMARCViewEditForm &editor) {
    SetStatement(*editor.Query, "update selvar_view set name = 'Changed' where view_id = 1");
    editor.Query->Execute();
    editor.SetModified();
    Scripted().AnswerMessage(mrNo);
    editor.ExitMenuItem->trigger();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    Scripted().AnswerMessage(mrYes);
    editor.CancelButton->click();
    EXPECT_FALSE(editor.isVisible());
    auto query = SessionQuery(MainDM->MainSession);
    query->SQL().Add("select name from selvar_view where view_id = 1");
    query->Execute();
    EXPECT_EQ(query->FieldAsString(0), "List of Titles");
  });
}

// A view file opened over changes not saved takes their place only when the user says so, with the
// question closing asks; an unchanged view is replaced without one.
TEST_F(ViewEditorTest, OpeningAViewFileOverChangesAsksFirst)
{
  const QString question = "The view has been modified.  Do you wish to exit without saving your changes?";
  const QString holdings = viewFile("holdings.REC", 20002);
  openView(1, [&](TMARCViewEditForm &editor) {
    editor.SetModified();
    Scripted().AnswerMessage(mrNo);
    editor.OpenMenuItem->trigger();
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    EXPECT_TRUE(Scripted().Requests(testsupport::Request::OpenFile).empty()) << "no file is asked for";
    EXPECT_EQ(editor.ViewType(), 20001);
    EXPECT_EQ(editor.ViewId(), 1);
    EXPECT_TRUE(editor.Modified());

    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrYes);
    openFile(editor, holdings);
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    EXPECT_EQ(editor.ViewType(), 20002);
    // The file's view is not stored either: closing asks as well.
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrYes);
    editor.CancelButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{question});
    EXPECT_FALSE(editor.isVisible());
  });
}

// The record's delimiters in an entry would store another entry and a bogus tag: no free-text
// entry of the editor or of its list editors takes one, pasted or typed; other text passes.
TEST_F(ViewEditorTest, NoEntryTakesTheRecordsDelimiters)
{
  const auto refusesDelimiters = [](QWidget &form) {
    int edits = 0;
    for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
      // A read-only edit (a width total) shows a value and takes no text from the user.
      if (qobject_cast<QComboBox *>(edit->parentWidget()) || edit->isReadOnly())
        continue;
      ++edits;
      const QString shown = edit->text();
      for (const char16_t delimiter : {u'\x1D', u'\x1E', u'\x1F'}) {
        edit->selectAll();
        edit->insert(QStringLiteral("Title") + QChar(delimiter) + QStringLiteral("a245"));
        EXPECT_EQ(edit->text(), shown) << edit->objectName().toStdString();
      }
    }
    return edits;
  };
  openView(1, [&](TMARCViewEditForm &editor) {
    EXPECT_GT(refusesDelimiters(editor), 10);
    auto *label = editor.findChild<QLineEdit *>("TagLabelEdit");
    ASSERT_NE(label, nullptr);
    label->selectAll();
    label->insert("Title");
    EXPECT_EQ(label->text(), "Title") << "other text passes";
    int listEdits = 0;
    Scripted().AnswerModal([&](TForm &form) {
      listEdits = refusesDelimiters(form);
      form.Close();
    });
    editor.EditLanguageListMenuItem->trigger();
    EXPECT_GT(listEdits, 0);
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrYes; });
  });
}

TEST_F(ViewEditorTest, TheListEditorsChangeTheMenusAndTheView)
{
  openView(1, [&](TMARCViewEditForm &editor) {
    EXPECT_EQ(editor.LanguageCount(), 2);
    editor.LanguageMenu->actions().at(1)->trigger();
    ASSERT_EQ(editor.View()->CurrentLanguage, 1);
    Scripted().AnswerModal([](TForm &form) {
      form.findChild<TButton *>("NewLanguageButton")->click();
      form.Close();
    });
    editor.EditLanguageListMenuItem->trigger();
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.LanguageCount(), 3);
    // The checked language stays checked.
    EXPECT_TRUE(editor.LanguageMenu->actions().at(1)->isChecked());
    EXPECT_EQ(editor.View()->CurrentLanguage, 1);
    Scripted().AnswerMessage(mrYes);
  });
}

} // namespace
