// The dispatchers of the six trees: every key of their tables opens the class its row names, in
// its edit mode, with its mode calls; the Add variants, the staff user and group gating, the view
// editor entry and what is reloaded after a dialog.
#include "shell/NodeDispatch.h"
#include "components/DruxCurrencyEdit.h"
#include "components/DruxNumericEdit.h"
#include "core/ColumnWidths.h"
#include "core/DataNode.h"
#include "core/DialogRegistry.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "core/QuarnellForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextLimit.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <iostream>
#include <map>
#include <set>

namespace {

using namespace NodeDispatch;
using testsupport::Scripted;

// What a recording dialog saw: its class, the context it was opened with, its mode calls in order.
struct TOpened {
  QString ClassName;
  TDialogContext Context;
  QStringList Calls;
};
std::vector<TOpened> opened;

// A dialog that stands in for one that is not built: it records how it was opened.
class TRecordingDlg : public TQuarnellForm {
public:
  explicit TRecordingDlg(QWidget *owner) : TQuarnellForm(owner) { SetName("RecordingDlg"); }
  void SyncWithDb() override { opened.push_back({FClassName, Context(), {}}); }

  static inline QString FClassName;
};

// The class under the name, taking every call of `calls` (name and number of arguments).
TFormClass recordingClass(const QString &className, const std::map<QString, int> &calls)
{
  TFormClass formClass{className, [className](QWidget *owner) -> TForm * {
                         TRecordingDlg::FClassName = className;
                         return CreateForm<TRecordingDlg>(owner);
                       }};
  for (const auto &[name, arity] : calls)
    formClass.ModeCalls[name] = {arity, [name = name](TForm &, const QVariantList &arguments) {
                                   QStringList texts;
                                   for (const QVariant &argument : arguments)
                                     texts << argument.toString();
                                   opened.back().Calls << name + "(" + texts.join(", ") + ")";
                                 }};
  return formClass;
}

const std::vector<TTable> allTables{
    TTable::GlobalDispatch,       TTable::GlobalAdd,           TTable::OpacDispatch,
    TTable::CatalogingDispatch,   TTable::CirculationDispatch, TTable::CirculationAdd,
    TTable::AcquisitionsDispatch, TTable::AcquisitionsAdd,     TTable::AsrDispatch};

class NodeDispatchTest : public TDemoMainWindowTest {
protected:
  NodeDispatchTest()
  {
    opened.clear();
    // The classes the subsystems registered are the built dialogs.
    for (TTable table : allTables)
      for (const TDispatchRow &row : NodeDispatch::Rows(table))
        if (TDialogRegistry::Instance().FindClass(row.ClassName))
          FBuilt.insert(row.ClassName);
  }
  ~NodeDispatchTest() override { TDialogRegistry::Instance().Clear(); }

  // Recording dialogs for every class of the tables (and of the gated and menu entries) that is
  // not built, taking every mode call the tables make on it.
  void registerRecordingDialogs()
  {
    std::map<QString, std::map<QString, int>> calls{{"TSysUserGeneralDlg", {{"UserId", 1}}},
                                                    {"TSysGroupsDlg", {}},
                                                    {"TScheduleItemStatusMonitorForm", {}},
                                                    {"TMARCViewEditForm", {{"InitializeEditorForm", 2}}}};
    for (TTable table : allTables)
      for (const TDispatchRow &row : NodeDispatch::Rows(table)) {
        auto &classCalls = calls[row.ClassName];
        for (const TModeCallSpec &call : row.ModeCalls)
          classCalls[call.Name] = static_cast<int>(call.Arguments.size());
      }
    for (const auto &[className, classCalls] : calls)
      if (!FBuilt.contains(className))
        TDialogRegistry::Instance().RegisterClass(recordingClass(className, classCalls));
  }

  TTreeView *treeOf(TTable table) const
  {
    switch (table) {
    case TTable::GlobalDispatch:
    case TTable::GlobalAdd:
      return Form->GlobalSettingsTree;
    case TTable::OpacDispatch:
      return Form->OPACTree;
    case TTable::CatalogingDispatch:
      return Form->CatalogingTree;
    case TTable::CirculationDispatch:
    case TTable::CirculationAdd:
      return Form->CirculationTree;
    case TTable::AcquisitionsDispatch:
    case TTable::AcquisitionsAdd:
      return Form->AcquisitionsTree;
    case TTable::AsrDispatch:
      return Form->ASRTree;
    }
    return nullptr;
  }

  // A node of the kind under a parent node with the id "20000", both under the tree's root; the
  // node is selected.
  TTreeNode *addNode(TTreeView *tree, const QString &key, const QString &id,
                     const QString &caption = "Test Node")
  {
    IDataNodePtr parentData = TDataNodeFactory::CreateEmptyDataNode();
    parentData->SetId("20000");
    parentData->SetTypeKey("test parent");
    TTreeNode *parent = tree->AddChild(tree->GetFirstNode(), "Test Parent",
                                       QuarnellTreeUtil::NewQuarnellDataNode(parentData));
    IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
    data->SetId(id);
    data->SetTypeKey(key);
    TTreeNode *node = tree->AddChild(parent, caption, QuarnellTreeUtil::NewQuarnellDataNode(data));
    tree->SetSelected(node);
    return node;
  }

  // Runs the dispatcher (or the Add variant) of the table on the selected node of its tree.
  void run(TTable table)
  {
    switch (table) {
    case TTable::GlobalDispatch:
      return Form->GlobalDispatch();
    case TTable::GlobalAdd:
      return Form->GlobalAddPopupItemClick();
    case TTable::OpacDispatch:
      return Form->OpacDispatch();
    case TTable::CatalogingDispatch:
      return Form->CatalogingDispatch();
    case TTable::CirculationDispatch:
      return Form->CirculationDispatch();
    case TTable::CirculationAdd:
      return Form->CirculationAddDispatch();
    case TTable::AcquisitionsDispatch:
      return Form->AcquisitionsDispatch();
    case TTable::AcquisitionsAdd:
      return Form->AddActionExecute();
    case TTable::AsrDispatch:
      return Form->AsrDispatch();
    }
  }

  // "Class EditMode Call(args) ..." of the one dialog the dispatcher opened, EditMode being
  // Delete before; "" when none opened (then no modal may be shown).
  QString dispatchAndRecord(TTable table, bool expectDialog = true)
  {
    opened.clear();
    EditMode = EditModeDelete;
    if (expectDialog)
      Scripted().AnswerModal(mrCancel);
    run(table);
    if (Scripted().AnswersLeft()) {
      Scripted().EndTest(); // fails the test: no dialog was shown
      return {};
    }
    if (opened.empty())
      return {};
    const TOpened &dialog = opened.front();
    return (QStringList{dialog.ClassName, QString::number(dialog.Context.EditMode)} + dialog.Calls).join(' ');
  }

  // What a walk over the built dialogs met: every key of the tables, those that opened a built
  // dialog, and the built ones whose node the demo database does not show.
  struct TWalk {
    std::set<QString> Keys;
    std::set<QString> BuiltKeys;
    QStringList NotShown;
  };

  // Opens every built dialog from its node on the demo database and hands it to `inspect` before it
  // is closed; each static node is clicked first, so that the nodes its click handler loads are
  // there.
  TWalk openEveryBuiltDialog(const std::function<void(const QString &key, TForm &form)> &inspect = {})
  {
    TWalk walk;
    for (TTable table : DispatchTables()) {
      TTreeView *tree = treeOf(table);
      std::vector<TTreeNode *> staticNodes;
      for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
        if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
            data && data->GetId() == data->GetTypeKey())
          staticNodes.push_back(node);
      for (TTreeNode *node : staticNodes) {
        tree->SetSelected(node);
        Form->TreeViewClick(tree);
      }
      for (const TDispatchRow &row : NodeDispatch::Rows(table))
        for (const QString &key : row.Keys) {
          walk.Keys.insert(key);
          if (!FBuilt.contains(row.ClassName))
            continue;
          TTreeNode *node = nullptr;
          for (TTreeNode *candidate = tree->GetFirstNode(); candidate && !node;
               candidate = candidate->GetNext()) {
            const IDataNode *data = QuarnellTreeUtil::DataNodeOf(candidate);
            if (data && data->GetTypeKey() == key && Match(table, key, data->GetId() != key) == &row)
              node = candidate;
          }
          if (!node) {
            walk.NotShown << key;
            continue;
          }
          tree->SetSelected(node);
          Scripted().AnswerModal([&](TForm &form) {
            if (inspect)
              inspect(key, form);
            form.Close();
          });
          Form->DispatchSelectedNode(tree);
          EXPECT_FALSE(Scripted().AnswersLeft()) << "the built dialog " << row.ClassName.toStdString()
                                                 << " did not open from " << key.toStdString();
          Scripted().EndTest();
          walk.BuiltKeys.insert(key);
        }
    }
    return walk;
  }

  QSet<QString> FBuilt;
};

// The mode calls and edit modes the tables give a node with the id 4711 under the parent 20000,
// EditMode being 1 before; "" stands for the class's own name. Keys not listed get no call and
// keep the mode (2 in Global Settings, whose dispatcher sets Modify first).
const std::map<QString, QString> expectedCalls{
    {NodeKey::GlobalLocationNames, "2 SetMode(2) LoadLocation(4711)"},
    {NodeKey::SubLocationRecord, "2 SetMode(3) LoadLocation(4711)"},
    {NodeKey::GlobalISSNCenters, "2 Mode(1)"},
    {NodeKey::UserRecord, "2 UserId(4711)"},
    {NodeKey::OPACClientViews, "1 InitializeEditorForm(4711, 1)"},
    {NodeKey::CatCollectionCodeGroups, "0"},
    {NodeKey::CatCollectionCodeGroupRecord, "2"},
    {NodeKey::CircPatronTypeRecord, "1 Mode(1)"},
    {NodeKey::LibraryHoursCategoryRecord, "1 SetCategoryId(4711)"},
    {NodeKey::CircLibraryDateCategory, "1 SetCategory(20000, 4711)"},
    {NodeKey::CircRequestGroupRecord, "2"},
    {NodeKey::CircItemClassGroupRecord, "2"},
    {NodeKey::ClosedDateCategoryRecord, "1 SetCategoryId(4711)"},
    {NodeKey::CircCalendarRecord, "1 SetCalendarId(4711)"},
    {NodeKey::CircScheduleBlockPat, "1 SetProcess(3)"},
    {NodeKey::CircScheduleBlackList, "1 SetProcess(1)"},
    {NodeKey::CircScheduleWhiteList, "1 SetProcess(2)"},
    {NodeKey::AcqPurchaseOrder, "1 SetStatusKind(99999995111)"},
    {NodeKey::AcqReceipt, "1 SetStatusKind(99999995211)"},
    {NodeKey::AcqInvoice, "1 SetStatusKind(99999995311)"},
    {NodeKey::AcqPayment, "1 SetStatusKind(99999995411)"},
    {NodeKey::AcqCredit, "1 SetStatusKind(99999995511)"},
    {NodeKey::AcqEnrichedTypeRecord, "1 LoadType(4711)"},
};

TEST_F(NodeDispatchTest, EveryKeyOfTheSixTablesOpensItsClassWithItsModeAndModeCalls)
{
  // A subsystem registers a key with the class the tables name for it.
  std::map<QString, QSet<QString>> classesOfKey;
  for (TTable table : allTables)
    for (const TDispatchRow &row : NodeDispatch::Rows(table))
      for (const QString &key : row.Keys)
        classesOfKey[key].insert(row.ClassName);
  for (const auto &[key, classNames] : classesOfKey)
    if (const TFormClass registered = TDialogRegistry::Instance().Find(key)) {
      EXPECT_TRUE(classNames.contains(registered.ClassName))
          << key.toStdString() << " is registered with " << registered.ClassName.toStdString();
    }

  connectAdmin();
  const TWalk walk = openEveryBuiltDialog();
  const std::set<QString> &keys = walk.Keys;
  const std::set<QString> &builtKeys = walk.BuiltKeys;
  const QStringList &notShown = walk.NotShown;
  std::cout << "node keys opening a built dialog: " << builtKeys.size() << " of " << keys.size() << std::endl;
  if (!notShown.isEmpty())
    std::cout << "built, but no node on the demo database: " << notShown.join(' ').toStdString() << std::endl;

  // Every key, with recording dialogs for what is not built.
  registerRecordingDialogs();
  Form->InstitutionWideUser = true;
  MainDM->PrimaryGroupAccess = 1;
  for (TTable table : DispatchTables())
    for (const TDispatchRow &row : NodeDispatch::Rows(table)) {
      if (FBuilt.contains(row.ClassName))
        continue;
      for (const QString &key : row.Keys) {
        SCOPED_TRACE(key.toStdString());
        TTreeView *tree = treeOf(table);
        TTreeNode *node = addNode(tree, key, row.Nodes == TNodes::Static ? key : "4711");
        TTreeNode *parent = node->Parent();
        const auto expected = expectedCalls.find(key);
        const QString mode = table == TTable::GlobalDispatch ? "2" : "1";
        EXPECT_EQ(dispatchAndRecord(table),
                  row.ClassName + " " + (expected != expectedCalls.end() ? expected->second : mode));
        tree->Delete(parent);
      }
    }
}

// The edits and list fields of built dialogs that take no width from their column, each with why:
// "<dialog class> <edit name or field>", or "<dialog class> *" for all of a dialog's edits.
const std::map<QString, QString> unlimitedEdits{
    {"TMARCViewEditForm *", "a view is kept in its view file, not in a table"},
    {"TLanguageCodes LANGUAGE_CODE", "its own message: Language code \"...\" is too long."},
    {"TLanguageCodes LANGUAGE_DESCRIPTION",
     "its own message: The description of language code ... is too long."},
    {"TOrderPrefixesForm PREFIX", "its own message: \"Prefix exceeds maximum length.\""},
    {"TSourceOfSelectionForm SOURCE_OF_SELECTION",
     "its own message: \"Source of selection name exceeds maximum length.\""},
    {"TEdifactNoteCodes EDI_CODE", "its own message: the note code's maximum length is 3 characters"},
    {"TEdifactNoteCodes CODE_QUALIFIER", "its own message: the qualifier's maximum length is 3 characters"},
    {"TEdifactNoteCodes DESCRIPTION", "its own message: the description's maximum length is 100 characters"},
    {"TPurchaseRequestStatusForm STATUS",
     "its own message: the status name's maximum length is 80 characters"},
    {"TPurchaseRequestStatusForm DESCRIPTION",
     "its own message: the description's maximum length is 250 characters"},
    {"TPurchaseRequestStatusForm EMAIL_TEMPLATE",
     "its own message: the template's maximum length is 250 characters"},
    {"TReaderSuggestionStatusForm STATUS",
     "its own message: the description's maximum length is 80 characters"},
    {"TPatronDiagnosticMessagesForm MESSAGE",
     "its own message: the message's maximum length is 200 characters, a longer text is cut"},
    {"TPatronDiagnosticMessagesForm TRANSLATION",
     "its own message: the translation's maximum length is 80 characters"},
    {"TLCCountryCodesForm LC_COUNTRY_CODE", "its own message: Country code must be 4 characters or less."},
    {"TLCCountryCodesForm LC_COUNTRY_NAME", "its own message: Country Name must be 50 characters or less ."},
    {"TCategoryMergeRulesForm INCOMING_CATEGORY", "shown by its category's name, stored as its character"},
    {"TCategoryMergeRulesForm EXISTING_CATEGORY", "shown by its category's name, stored as its character"},
    {"TAuthCharactersForm ALPHABET", "its own message: an alphabet of more than one character is refused"},
    {"TPatronControlledValuesDlg CODE", "its own message: the code, prefix included, is at most 10 characters"},
    {"TAcqsSAPCodesDlg SAP_CODE", "its own message: the entry check refuses a code of more than 15 characters"},
    {"TAcqsSAPCodesDlg SAP_DESCRIPTION",
     "its own message: the entry check refuses a description of more than 35 characters"},
    {"TCollectionCodeDefinitions COLLECTION_CODE", "its own message: codes are limited to 20 bytes"},
    {"TCollectionCodeDefinitions DESCRIPTION", "its own message: descriptions are limited to 500 bytes"},
    {"TCollectionCodeDefinitions PREFIX", "its own message: prefixes are limited to 60 bytes"},
    {"TBilledPatronNote NoteMemo", "its own message: \"Sorry, the note is limited to 1000 chars.\""},
    {"TILLOptionsForm PatronBarcodeEdit", "the barcode a patron is looked up by; it is not stored"},
    {"TScheduleCancelExpiredStackRequestsForm UserEdit",
     "one of the job's arguments, stored joined with the others"},
    {"TScheduleCancelExpiredStackRequestsForm ReportEdit",
     "one of the job's arguments, stored joined with the others"},
    {"TAddedTagsForm TAG_VALUE", "its own message: \"Tag number must consist of 3 or less numbers.\""},
    {"TScheduleCircBackupProcessesForm ScheduleMemo",
     "shows the job's schedule; nothing typed there is stored"},
    {"TScheduleAutoClaimForm ScheduleMemo", "shows the job's schedule; nothing typed there is stored"},
    {"TScheduleCancelExpiredStackRequestsForm ScheduleMemo",
     "shows the job's schedule; nothing typed there is stored"},
};

// The edits of numbers that are plain line edits or text columns of lists, and the list fields
// of ids shown by name: what is stored goes to a NUMBER column.
const std::set<QString> numberEdits{
    "TASRGlobalDlg ExpiryPeriodEdit",
    "TASRGlobalDlg HistoryPeriodEdit",
    "TASRProcessPatternConfigForm ProcessTimeEdit",
    "TASRProcessPatternConfigForm DurationEdit",
    "TASRJourneyLegConfigForm InspectTimeEdit",
    "TPasswordManagementForm MinPassLengthEdit",
    "TPasswordManagementForm NumberPreviousPassNotRepeatedEdit",
    "TPasswordManagementForm LogInAttemptsBeforeLockEdit",
    "TNotificationOptionsForm ResendNotificationEdit",
    "TNotificationOptionsForm PeriodEdit",
    "TSysLocNamesDlg FullLocationCode",
    "TItemCallNumberDlg NUMBER",
    "TItemCallNumberDlg UPPER_LIMIT",
    "THoldingsCallNumberDlg NUMBER",
    "THoldingsCallNumberDlg UPPER_LIMIT",
    "TCatTagsToBeDeletedDlg TAG",
    "TCatPACCodesDlg PAC_CODE_ID",
    "TSysStatusesDlg FullStatusCodeEdit",
    "TAcqsTaxesDlg TAX_PERCENT",
    "TAcqsDistributionGroupsDlg DEFAULT_QTY_ORDERED",
    "TAcqsDistributionGroupsDlg DEFAULT_QTY_DISTRIBUTED",
    "TPatronDiagnosticMessagesForm CODE",
};

// Whether the line edit holds free text: not a number's edit, nor the editor inside a spin box or
// a combo box, nor read only.
bool holdsFreeText(const QLineEdit *edit)
{
  if (edit->isReadOnly() || qobject_cast<const TDruxNumericEdit *>(edit) ||
      qobject_cast<const TDruxCurrencyEdit *>(edit))
    return false;
  for (const QObject *above = edit->parent(); above; above = above->parent())
    if (qobject_cast<const QAbstractSpinBox *>(above) || qobject_cast<const QComboBox *>(above))
      return false;
  return true;
}

// What is wrong with the limit of an edit of the dialog: "" when it has the width of the column it
// names, or a stated limit of its own.
std::string limitFault(TForm &form, QWidget *edit)
{
  const TTextLimit *limit = TextLimitOf(edit);
  if (!limit) {
    const auto *line = qobject_cast<const QLineEdit *>(edit);
    return line && line->maxLength() < 32767 ? "" : "no limit";
  }
  if (limit->Column().isEmpty())
    return limit->Width() ? "" : "a limit without a width";
  const QStringList column = limit->Column().split('.');
  const auto *quarnellForm = dynamic_cast<const TQuarnellForm *>(&form);
  const std::optional<TTextWidth> width =
      ColumnTextWidth(quarnellForm ? quarnellForm->GetSession() : nullptr, column.value(0), column.value(1));
  if (!width)
    return "a limit naming " + limit->Column().toStdString() + ", which is no character column";
  if (limit->Width() != width)
    return "a limit other than the width of " + limit->Column().toStdString();
  return "";
}

TEST_F(NodeDispatchTest, EveryEditAndTextColumnOfABuiltDialogStopsAtItsColumnsWidth)
{
  connectAdmin();
  QStringList faults;
  std::set<QString> excepted;
  openEveryBuiltDialog([&](const QString &key, TForm &form) {
    const QString dialog = form.metaObject()->className();
    std::vector<QWidget *> edits;
    for (QLineEdit *edit : form.findChildren<QLineEdit *>())
      if (holdsFreeText(edit))
        edits.push_back(edit);
    for (QPlainTextEdit *memo : form.findChildren<QPlainTextEdit *>())
      if (!memo->isReadOnly())
        edits.push_back(memo);
    for (QWidget *edit : edits) {
      const QString name = dialog + " " + edit->objectName();
      if (numberEdits.contains(name)) {
        excepted.insert(name);
        continue;
      }
      if (unlimitedEdits.contains(name) || unlimitedEdits.contains(dialog + " *")) {
        excepted.insert(unlimitedEdits.contains(name) ? name : dialog + " *");
        continue;
      }
      if (const std::string fault = limitFault(form, edit); !fault.empty())
        faults << name + " (" + key + "): " + QString::fromStdString(fault);
    }
    // A list's text column checks its length itself (a message of the dialog's) or stops at it.
    for (const TListPane *pane : form.findChildren<TListPane *>())
      for (const TListColumn &column : pane->Columns()) {
        if (column.Kind != TListColumnKind::Text || column.MaxLength > 0)
          continue;
        const QString name = dialog + " " + column.Field;
        if (numberEdits.contains(name))
          excepted.insert(name);
        else if (pane->OwnLengthChecks.contains(column.Field) && unlimitedEdits.contains(name))
          excepted.insert(name);
        else
          faults << name + " (" + key + "): " +
                        (pane->OwnLengthChecks.contains(column.Field) ? "its own length check is not listed"
                                                                      : "no limit");
      }
  });
  EXPECT_EQ(faults.join('\n').toStdString(), "");
  // Every exception is still met in a built dialog.
  for (const auto &[name, reason] : unlimitedEdits)
    EXPECT_TRUE(excepted.contains(name)) << name.toStdString() << " is no longer met";
  for (const QString &name : numberEdits)
    EXPECT_TRUE(excepted.contains(name)) << name.toStdString() << " is no longer met";
}

TEST_F(NodeDispatchTest, StaticNodesOfRecordRowsAndNodesNoTableNamesOpenNothing)
{
  connectAdmin();
  registerRecordingDialogs();
  // Location Names itself: nothing opens, the mode becomes Modify.
  Form->GlobalSettingsTree->SetSelected(findNode(NodeKey::GlobalLocationNames));
  EXPECT_EQ(dispatchAndRecord(TTable::GlobalDispatch, false), "");
  EXPECT_EQ(EditMode, EditModeModify);
  for (const QString &key : {NodeKey::GlobalStatusDisplays, NodeKey::GlobalISSNCenters}) {
    Form->GlobalSettingsTree->SetSelected(findNode(key));
    EXPECT_EQ(dispatchAndRecord(TTable::GlobalDispatch, false), "") << key.toStdString();
  }
  // A key that a table names with a condition opens nothing on the other kind of node, even when
  // a class is registered for the key itself.
  TDialogRegistry::Instance().Register(NodeKey::CircItemClassDefinitions, recordingClass("TSomeDlg", {}));
  TDialogRegistry::Instance().Register(NodeKey::CatItemCallNumberIncrement, recordingClass("TOtherDlg", {}));
  addNode(Form->CatalogingTree, NodeKey::CatItemCallNumberIncrement, NodeKey::CatItemCallNumberIncrement);
  EXPECT_EQ(dispatchAndRecord(TTable::CatalogingDispatch, false), "");
  // A key no table names opens the class registered for it, to modify the node.
  addNode(Form->CirculationTree, NodeKey::CircItemClassDefinitions, NodeKey::CircItemClassDefinitions);
  EXPECT_EQ(dispatchAndRecord(TTable::CirculationDispatch), "TSomeDlg 2");
  EXPECT_EQ(opened.front().Context.NodeKey, NodeKey::CircItemClassDefinitions);
  EXPECT_EQ(opened.front().Context.ParentId, "20000");
  const QList<TContextNode> &above = opened.front().Context.Ancestors;
  ASSERT_EQ(above.size(), 2);
  EXPECT_EQ(above[0].Id, "20000");
  EXPECT_EQ(above[0].Text, "Test Parent");
  EXPECT_EQ(above[1].Text, Form->CirculationTree->GetFirstNode()->Text());
  EXPECT_EQ(opened.front().Context.InstitutionId, MainDM->InstitutionId);
}

TEST(NodeDispatchTables, AKeyIsNamedByADispatchTableOrAnAddVariant)
{
  // Closed Dates opens only through Circulation's Add; Item Class Definitions no table names.
  const std::vector<std::pair<QString, bool>> cases{{NodeKey::GlobalCurrencies, true},
                                                    {NodeKey::CircClosedDates, true},
                                                    {NodeKey::CircItemClassDefinitions, false}};
  for (const auto &[key, named] : cases)
    EXPECT_EQ(NamedByTables(key), named) << key.toStdString();
  EXPECT_EQ(Match(TTable::CirculationDispatch, NodeKey::CircClosedDates, false), nullptr);
  EXPECT_NE(Match(TTable::CirculationAdd, NodeKey::CircClosedDates, false), nullptr);
}

TEST_F(NodeDispatchTest, ADialogThatIsNotBuiltOrLacksAModeCallIsNamedInTheStatusBar)
{
  connectAdmin();
  const QString connected = Form->StatusBar->SimpleText();
  // With nothing registered every row names a dialog that is not built.
  TDialogRegistry::Instance().Clear();
  Form->AcquisitionsTree->SetSelected(findNode(NodeKey::AcqTaxes));
  Form->DispatchSelectedNode(Form->AcquisitionsTree);
  EXPECT_EQ(Form->StatusBar->SimpleText(), "Taxes: the dialog TAcqsTaxesDlg is not in this version yet.");
  // A node of another tab that opens nothing takes the text away again.
  Form->GlobalSettingsTree->SetSelected(findNode(NodeKey::GlobalStatusDisplays));
  Form->DispatchSelectedNode(Form->GlobalSettingsTree);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Form->StatusBar->SimpleText(), connected);

  // Registered without the mode call its row makes.
  TDialogRegistry::Instance().RegisterClass(recordingClass("TEnrichedTypeForm", {}));
  exec("insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (5, 'Large Print')");
  addNode(Form->AcquisitionsTree, NodeKey::AcqEnrichedTypeRecord, "5", "Large Print");
  Form->DispatchSelectedNode(Form->AcquisitionsTree);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Form->StatusBar->SimpleText(),
            "Large Print: the dialog TEnrichedTypeForm takes no LoadType in this version yet.");
}

class TModeDlg : public TForm {
  Q_OBJECT

public:
  explicit TModeDlg(QWidget *owner) : TForm(owner) {}
  void SetCategory(QString location, int category)
  {
    Location = location;
    Category = category;
    if (category == 13)
      throw Exception("unlucky category");
  }
  int Mode = -5;
  QString Location;
  int Category = 0;
};

TEST_F(NodeDispatchTest, ModeCallsConvertTheirArgumentsAndAFailingCallReleasesTheDialog)
{
  const TFormClass formClass =
      FormClassOf<TModeDlg>({{"SetCategory", &TModeDlg::SetCategory}, {"Mode", &TModeDlg::Mode}});
  EXPECT_TRUE(formClass.Takes({"Mode", {1}}));
  EXPECT_FALSE(formClass.Takes({"Mode", {}}));
  EXPECT_FALSE(formClass.Takes({"SetMode", {1}}));
  QWidget owner;
  auto *form = dynamic_cast<TModeDlg *>(formClass.Create(&owner));
  formClass.Call(*form, {"SetCategory", {QString("120000"), -1}});
  formClass.Call(*form, {"Mode", {1}});
  EXPECT_EQ(form->Location, "120000");
  EXPECT_EQ(form->Category, -1);
  EXPECT_EQ(form->Mode, 1);
  EXPECT_THROW(formClass.Call(*form, {"SetMode", {1}}), Exception);

  // In the main window: the error reaches the caller and the dialog does not stay.
  connectAdmin();
  Scripted().ClearRequests();
  TFormClass standIn = FormClassOf<TModeDlg>({{"SetCategory", &TModeDlg::SetCategory}});
  standIn.ClassName = "TLibraryDefinedDatesForm";
  TDialogRegistry::Instance().Register(NodeKey::CircLibraryDateCategory, standIn);
  exec("insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (13, 10000, 'Unlucky Dates')");
  addNode(Form->CirculationTree, NodeKey::CircLibraryDateCategory, "13");
  EXPECT_THROW(Form->CirculationDispatch(), Exception);
  testsupport::processDeferredDeletes();
  EXPECT_TRUE(Form->findChildren<TModeDlg *>().isEmpty());
  EXPECT_TRUE(Scripted().Requests(testsupport::Request::Modal).empty());
}

TEST_F(NodeDispatchTest, AddOnLocationsNeedsItemClassesAndOpensSubLocationsUnderALibrary)
{
  connectAdmin();
  registerRecordingDialogs();
  // The mode calls are what this test looks at: a recording dialog stands in for the built one.
  const TFormClass recording =
      recordingClass("TSysLocNamesDlg", {{"SetMode", 1}, {"LoadLocation", 1}, {"ParentId", 1}});
  TDialogRegistry::Instance().Register(NodeKey::GlobalLocationNames, recording);
  TDialogRegistry::Instance().Register(NodeKey::SubLocationRecord, recording);
  exec("delete from LOCATION_PATRON_ITEM");
  exec("delete from LOCATION_ITEM");
  exec("delete from PATRON_ITEM_LIMIT");
  exec("delete from LOCATION_PATRON_ITEM_LIMIT");
  for (const char *table : {"LPI_NONRECALLED_NOTICE", "LPI_NONRECALLED_FINE", "ALLOW_LOCATION_ITEM_SETTING",
                            "ASR_LOCATION_PATRON_ITEM"})
    exec(QStringLiteral("delete from %1").arg(table));
  exec("update INTERLIBRARY_LOAN set ITEM_CLASS_ID = NULL");
  exec("delete from ITEM_CLASS");
  TTreeNode *locations = findNode(NodeKey::GlobalLocationNames);
  Form->GlobalSettingsTree->SetSelected(locations);
  Form->TreeViewClick(Form->GlobalSettingsTree);
  Scripted().AnswerMessage(mrOk);
  Form->GlobalAddPopupItemClick();
  EXPECT_EQ(Scripted().Messages(), QStringList{Form->NoItemClassesMessage->Caption()});
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(EditMode, EditModeAdd);

  exec("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID) values (1, 'Books', 1)");
  Form->GlobalSettingsTree->SetSelected(locations);
  EXPECT_EQ(dispatchAndRecord(TTable::GlobalAdd), "TSysLocNamesDlg 0 SetMode(0)");

  Form->GlobalSettingsTree->SetSelected(findNode(NodeKey::GlobalLocationNames, "20000"));
  EXPECT_EQ(dispatchAndRecord(TTable::GlobalAdd), "TSysLocNamesDlg 0 ParentId(20000) SetMode(1)");

  Form->GlobalSettingsTree->SetSelected(findNode(NodeKey::SubLocationRecord, "20001"));
  EXPECT_EQ(dispatchAndRecord(TTable::GlobalAdd, false), "");
}

TEST_F(NodeDispatchTest, TheUserAndGroupDialogsOpenOnlyForAUserAllowedTo)
{
  connectAdmin();
  registerRecordingDialogs();
  Form->InstitutionWideUser = false;
  Form->RootUser = false;
  MainDM->PrimaryGroupId = 7;
  // The groups and the user the nodes stand for, as a dialog opens only on a stored record.
  exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values (7, 'Desk', 1, "
       "1, 1)");
  exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values (8, 'Stacks', "
       "1, 1, 1)");
  exec("insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
       "LAST_NAME, ACTIVE) values (31, 'desk', 7, 1, 10000, 'Desk', 'Clerk', 1)");
  TTreeView *tree = Form->GlobalSettingsTree;
  struct TCase {
    QString parentId;
    int access;
    bool modifyUserEnabled;
    bool institutionWide;
    bool opens;
  };
  for (const TCase &c : {TCase{"7", 1, false, false, true}, TCase{"7", 0, false, false, false},
                         TCase{"8", 2, false, false, false}, TCase{"8", 0, true, false, true},
                         TCase{"8", 0, false, true, true}}) {
    SCOPED_TRACE(c.parentId.toStdString() + " " + std::to_string(c.access));
    MainDM->PrimaryGroupAccess = c.access;
    Form->InstitutionWideUser = c.institutionWide;
    // The user under his group.
    IDataNodePtr groupData = TDataNodeFactory::CreateEmptyDataNode();
    groupData->SetId(c.parentId);
    groupData->SetTypeKey(NodeKey::GroupRecord);
    TTreeNode *group =
        tree->AddChild(tree->GetFirstNode(), "Group", QuarnellTreeUtil::NewQuarnellDataNode(groupData));
    IDataNodePtr userData = TDataNodeFactory::CreateEmptyDataNode();
    userData->SetId("31");
    userData->SetTypeKey(NodeKey::UserRecord);
    tree->SetSelected(tree->AddChild(group, "User", QuarnellTreeUtil::NewQuarnellDataNode(userData)));
    // The entry as the case has it, over the one the selection configured.
    Form->ModifyUserPopupItem->setEnabled(c.modifyUserEnabled);
    // The built user dialog records nothing: that it was shown counts.
    EXPECT_EQ(dispatchAndRecord(TTable::GlobalDispatch, c.opens),
              c.opens && !FBuilt.contains("TSysUserGeneralDlg") ? "TSysUserGeneralDlg 2 UserId(31)" : "");
    // Modify Group on his own group.
    tree->SetSelected(group);
    opened.clear();
    const bool groupOpens = (c.parentId == "7" || c.institutionWide) && c.access >= 1;
    // The group dialog may be the built one, which records nothing: its showing counts.
    bool shown = false;
    if (groupOpens)
      Scripted().AnswerModal([&](TForm &form) {
        shown = true;
        form.Close();
      });
    Form->ModifyGroupPopupItemClick();
    EXPECT_EQ(shown, groupOpens);
    EXPECT_LE(opened.size(), 1u);
    tree->Delete(group);
  }
}

TEST_F(NodeDispatchTest, TheViewEditorOpensOnAViewOrANewOneAndTheViewsAreReadAgain)
{
  connectAdmin();
  registerRecordingDialogs();
  // What the shell calls is recorded here; the editor itself is tested with its subsystem.
  TDialogRegistry::Instance().RegisterClass(
      recordingClass("TMARCViewEditForm", {{"InitializeEditorForm", 2}}));
  Form->OPACTree->SetSelected(nullptr);
  opened.clear();
  Scripted().AnswerModal(mrCancel);
  Form->MARCViewEditorMenuItem->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front().Calls, QStringList{"InitializeEditorForm(-1, -1)"});
  EXPECT_TRUE(Form->OpacViewsStale);

  Form->OpacViewsStale = false;
  addNode(Form->OPACTree, NodeKey::OPACClientViews, "3");
  EXPECT_EQ(dispatchAndRecord(TTable::OpacDispatch), "TMARCViewEditForm 1 InitializeEditorForm(3, 1)");
  // Opened from a node, the views are read again at once.
  EXPECT_FALSE(Form->OpacViewsStale);
  // Add in the OPAC tree: a new view for the current institution.
  opened.clear();
  Scripted().AnswerModal(mrCancel);
  Form->OPACAddPopupItem->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front().Calls, QStringList{"InitializeEditorForm(-1, 1)"});
}

TEST_F(NodeDispatchTest, AddingACirculationCategorySortsTheTreeAndPatronTypesSelectTheirInstitution)
{
  connectAdmin();
  registerRecordingDialogs();
  // The calendar dialog is built; a recording one stands in for it here.
  TDialogRegistry::Instance().Register(NodeKey::CircLibraryCalendars,
                                       recordingClass("TCalendarForm", {{"SetCalendarId", 1}}));
  TTreeView *tree = Form->CirculationTree;
  // Captions out of order at the top level.
  TTreeNode *root = tree->GetFirstNode();
  tree->AddChild(root, "AAA first by caption");
  TTreeNode *calendars = findNode(NodeKey::CircLibraryCalendars);
  ASSERT_NE(calendars, nullptr);
  tree->SetSelected(calendars);
  EXPECT_EQ(dispatchAndRecord(TTable::CirculationAdd), "TCalendarForm 0 SetCalendarId(-1)");
  EXPECT_EQ(tree->Selected(), calendars);
  for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext()) {
    if (node->getNextSibling()) {
      EXPECT_LE(QString::localeAwareCompare(node->Text(), node->getNextSibling()->Text()), 0)
          << node->Text().toStdString();
    }
  }

  // Modifying a patron type makes its institution the selected node (the dispatcher's part, with a
  // recording dialog in place of the built one).
  TDialogRegistry::Instance().Register(NodeKey::CircPatronTypeRecord,
                                       recordingClass("TCircPatronMatrixDlg", {{"Mode", 1}}));
  TTreeNode *patronType = addNode(tree, NodeKey::CircPatronTypeRecord, "CHILD");
  TTreeNode *institution = patronType->Parent();
  EXPECT_EQ(dispatchAndRecord(TTable::CirculationDispatch), "TCircPatronMatrixDlg 1 Mode(1)");
  EXPECT_EQ(tree->Selected(), institution);
  EXPECT_EQ(institution->Count(), 0) << "its patron types are read again by the tree";
}

// However the tree reads the branch again once the dialog has closed, the node it was opened
// from stays selected (its branch clicked open as the person does; not the first of its branch).
TEST_F(NodeDispatchTest, TheNodeADialogWasOpenedFromStaysSelectedWhenItsBranchIsReadAgain)
{
  connectAdmin();
  const struct {
    std::vector<std::pair<QString, QString>> branch; // the nodes above, clicked in turn
    QString className;
    std::map<QString, int> calls;
    TTable table;
  } cases[] = {
      {{{NodeKey::GlobalISSNCenters, {}}}, "TISSNCenterCode", {{"Mode", 1}}, TTable::GlobalDispatch},
      {{{NodeKey::OPACClientViews, {}}},
       "TMARCViewEditForm",
       {{"InitializeEditorForm", 2}},
       TTable::OpacDispatch},
      {{{NodeKey::CircLibraryDefinedDates, {}}, {NodeKey::CircLibraryDateLibrary, "10000"}},
       "TLibraryDefinedDatesForm",
       {{"SetCategory", 2}},
       TTable::CirculationDispatch},
      {{{NodeKey::CircPatronTypes, {}}, {NodeKey::CircPatronTypeInstitution, "1"}},
       "TCircPatronMatrixDlg",
       {{"Mode", 1}},
       TTable::CirculationDispatch},
      {{{NodeKey::AcqEnrichedDataFields, {}}},
       "TEnrichedTypeForm",
       {{"LoadType", 1}},
       TTable::AcquisitionsDispatch},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.className.toStdString());
    TTreeNode *parent = nullptr;
    for (const auto &[key, id] : c.branch) {
      parent = findNode(key, id);
      ASSERT_TRUE(parent) << key.toStdString();
      parent->TreeView()->SetSelected(parent);
      Form->TreeViewClick(parent->TreeView());
    }
    ASSERT_GT(parent->Count(), 1);
    TTreeView *tree = parent->TreeView();
    const IDataNode *opened = QuarnellTreeUtil::DataNodeOf(parent->Item(1));
    const QString key = opened->GetTypeKey();
    const QString id = opened->GetId();
    // What the shell does around the dialog is what counts here: a recording dialog stands in.
    if (c.className == "TMARCViewEditForm")
      TDialogRegistry::Instance().RegisterClass(recordingClass(c.className, c.calls));
    else
      TDialogRegistry::Instance().Register(key, recordingClass(c.className, c.calls));
    tree->SetSelected(parent->Item(1));
    EXPECT_TRUE(dispatchAndRecord(c.table).startsWith(c.className));
    const IDataNode *selected = QuarnellTreeUtil::DataNodeOf(tree->Selected());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->GetTypeKey(), key);
    EXPECT_EQ(selected->GetId(), id);
  }
}

TEST_F(NodeDispatchTest, PatronCatalogingOptionsRebuildTheControlledValuesAndKeywordIndexWaits)
{
  connectAdmin();
  registerRecordingDialogs();
  TTreeNode *branch = findNode(NodeKey::CircControlledPatronValues);
  ASSERT_NE(branch, nullptr);
  const int children = branch->Count();
  Form->CirculationTree->Delete(branch->getFirstChild());
  // The dispatcher's part, with a recording dialog in place of the built one.
  TDialogRegistry::Instance().Register(NodeKey::CatPatronCatalogingOptions,
                                       recordingClass("TPatronEditorOptionsForm", {}));
  Form->CatalogingTree->SetSelected(findNode(NodeKey::CatPatronCatalogingOptions));
  EXPECT_EQ(dispatchAndRecord(TTable::CatalogingDispatch), "TPatronEditorOptionsForm 1");
  branch = findNode(NodeKey::CircControlledPatronValues);
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(branch->Count(), children);

  TCursor cursorWhenShown = crDefault;
  Form->CatalogingTree->SetSelected(findNode(NodeKey::CatKeywordIndexingCatalog));
  Scripted().AnswerModal([&](TForm &form) {
    cursorWhenShown = Screen().Cursor();
    form.Close();
  });
  Form->CatalogingDispatch();
  EXPECT_EQ(cursorWhenShown, crSQLWait);
  Screen().SetCursor(crDefault);
}

} // namespace

#include "NodeDispatchTest.moc"
