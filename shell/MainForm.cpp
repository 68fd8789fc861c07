/*
 * Builds and runs the main window: its menus, the six module trees on their tabs, the log-on and
 * the state that changes with it. The constructor makes the components in a not-connected state,
 * FormCreate then reads the parameters and checks the database client, and a successful log-on
 * builds the trees. The visibility of a tab is the shared record of what the user may use: the
 * System entries and the tree builds go by it. Menu items are children of their menu from the
 * start and join it later, so the order of creation is the order in the menu.
 */
#include "shell/MainForm.h"

#include "components/ColumnGrid.h"
#include "components/DruxComboBox.h"
#include "core/DataNode.h"
#include "core/DialogFactory.h"
#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/QuarnellForm.h"
#include "foundation/CharMapper.h"
#include "foundation/LanguageAction.h"
#include "foundation/LanguageRegistry.h"
#include "foundation/LanguageTable.h"
#include "foundation/Translator.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextFont.h"
#include "shell/CommandLine.h"
#include "shell/TreeBuilders.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMultiHash>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

TMainForm *MainForm = nullptr;

namespace {

// CheckOracleClient compares the registry's value with this text exactly, capitals included, and
// writes this text back when the user agrees.
const QString RequiredNlsLang = QStringLiteral("AMERICAN_AMERICA.AL32UTF8");
// Where the window's size and place are kept for the user between runs.
const QString WindowPlaceKey = QStringLiteral("\\Software\\Quarnell\\MainWindow");
const QString WindowPlaceValue = QStringLiteral("Geometry");
const QString Oracle10gKey = QStringLiteral("\\Software\\Oracle\\KEY_OraClient10g_home1");
const QString Oracle11gKey = QStringLiteral("\\Software\\Oracle\\KEY_OraClient11g_home1");

// The languages of the Language menu, in menu order; item <name>MenuItem is bound to the action
// <name>LanguageAction.
const QString LanguageItemSuffix = QStringLiteral("MenuItem");
// Each name serves as it stands for the caption and, with a suffix, for the names of the item and
// its action. It must match the action's object name letter for letter, or the item stays unbound:
// "Greek" makes GreekMenuItem, which looks for GreekLanguageAction.
const char *const MenuLanguages[] = {
    "Arabic",   "Azeri",    "Catalan",       "Chinese",      "ChineseTrad", "Danish",  "Dutch",
    "English",  "Finnish",  "FrenchBelgium", "FrenchFrance", "French",      "German",  "Greek",
    "Hebrew",   "Hindi",    "Icelandic",     "Indonesian",   "Inuktitut",   "Irish",   "Italian",
    "Japanese", "Korean",   "Latvian",       "Malay",        "Norwegian",   "Polish",  "Portuguese",
    "Punjabi",  "Romanian", "Russian",       "Slovak",       "Spanish",     "Swedish", "Tamil",
    "Thai",     "Turkish",  "Ukranian",      "Urdu",         "Vietnamese",  "Welsh"};

// The client layer is part of this program: the "bin" folder of the installation prefix (the
// folder above the program's) is the program's own folder, and the client library in it the
// program file. Other paths are taken as they are.
QString clientPath(const QString &clientSidePath)
{
  // Slashes are made uniform first, as registry paths come with backslashes and the comparisons
  // below are made on text. With the program in C:/Tool/shell, a home of C:\Tool gives
  // C:/Tool/bin, which is answered with C:/Tool/shell.
  const QString path = QDir::cleanPath(QString(clientSidePath).replace(QLatin1Char('\\'), QLatin1Char('/')));
  const QString programDir = Application().ProgramDir();
  const QString bin = QDir::cleanPath(programDir + QStringLiteral("/../bin"));
  if (path.compare(bin, Qt::CaseInsensitive) == 0)
    return programDir;
  if (path.compare(bin + QStringLiteral("/oci.dll"), Qt::CaseInsensitive) == 0)
    return Application().ExeName();
  return path;
}

// An item of the menu; it joins the menu with the menu's other items (TMainForm::JoinItems).
QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &keys = {})
{
  // The menu is the parent, which makes it the owner and lets JoinItems find the item among the
  // menu's children, in the order they were made.
  auto *item = new QAction(caption, menu);
  item->setObjectName(name);
  if (!keys.isEmpty())
    item->setShortcut(keys);
  return item;
}

// The menus are windows of their own: they follow the window's font as its controls do.
void followWindowFont(QMenu *menu)
{
  menu->setAttribute(Qt::WA_WindowPropagation);
}

// A menu of the menu bar, which joins the bar at once, or a submenu, which joins its menu with that
// menu's items.
QMenu *addMenu(QWidget *parent, const QString &name, const QString &title)
{
  auto *menu = new QMenu(title, parent);
  menu->setObjectName(name);
  followWindowFont(menu);
  if (auto *bar = qobject_cast<QMenuBar *>(parent))
    bar->addMenu(menu);
  return menu;
}

// A separator of the menu; it joins the menu with the menu's other items.
QAction *addSeparator(QMenu *menu, const QString &name = {})
{
  auto *separator = new QAction(menu);
  separator->setObjectName(name);
  separator->setSeparator(true);
  return separator;
}

// The menu's items join it when it is first about to show. They exist from the start, for the code
// that uses them; joining a menu is most of what an item costs, and most menus stay closed in a run.
void joinItemsOnFirstShow(QMenu *menu)
{
  // The signal comes before the menu is laid out, so the items joined here are seen in that same
  // opening. The connection ends after one use: an item made later has to be joined by its maker.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { TMainForm::JoinItems(menu); },
                   Qt::SingleShotConnection);
}

// A menu item that shows an action: its caption, hint, state and shortcut follow the action, and
// choosing it executes the action.
void bindToAction(QAction *item, TAction *action)
{
  // The action's state replaces what the item was made with, its shortcut included, so an action
  // without a shortcut leaves its item without one. Change the action and not the item, as the
  // next change of the action overwrites the item.
  const auto follow = [item, action] {
    item->setText(action->text());
    item->setStatusTip(action->statusTip());
    item->setEnabled(action->isEnabled());
    item->setVisible(action->isVisible());
    item->setCheckable(action->isCheckable());
    item->setChecked(action->isChecked());
    item->setShortcut(action->shortcut());
  };
  // The changed signal tells only of later changes, so the present state is copied once by hand.
  follow();
  // The item is the context of the connection, which therefore ends with the item and cannot run
  // follow on a deleted one.
  QObject::connect(action, &QAction::changed, item, follow);
  QObject::connect(item, &QAction::triggered, action, [action] { action->Execute(); });
}

QAction *addBoundItem(QMenu *menu, const QString &name, TAction *action)
{
  QAction *item = addItem(menu, name, action->text());
  bindToAction(item, action);
  return item;
}

TAction *newAction(QObject *list, const QString &name, const QString &caption, const QKeySequence &keys = {})
{
  auto *action = new TAction(caption, list);
  action->setObjectName(name);
  action->SetShortCut(keys);
  return action;
}

// Shared by the Edit menu and the popup menus that give keys to Add, Delete and Modify, so that
// both show the same ones.
const QKeySequence CtrlA(Qt::CTRL | Qt::Key_A);
const QKeySequence CtrlD(Qt::CTRL | Qt::Key_D);
const QKeySequence CtrlM(Qt::CTRL | Qt::Key_M);

} // namespace

TMainForm::TMainForm(const QStringList &parameters, QWidget *owner) : TForm(owner), FParameters(parameters)
{
  SetName(QStringLiteral("MainForm"));
  SetCaption(QStringLiteral("Selvar Quarnell"));
  SetHelpContext(223);
  QFont windowFont(QStringLiteral("Arial"));
  windowFont.setPixelSize(11);
  // The window's font is the program's: its menus, dialogs and message boxes use it too. It lays
  // texts out without shaping where that draws them alike (the guard gives shaping back to what
  // comes to show a text that needs it).
  FSavedApplicationFont = QApplication::font();
  ui::ShapingGuard();
  windowFont = ui::WithoutShaping(windowFont);
  QApplication::setFont(windowFont);
  setFont(windowFont);
  setWindowFlags(Qt::Window);
  // The components are made after the font is set and before the window's place is restored, as
  // the first-run size relies on the layout being there to widen it.
  CreateComponents();
  RestoreWindowPlace();
  // The globals are set last, so that code reaching the window through them finds its components
  // made.
  MainForm = this;
  MainWindowServices = this;
  MainWindowConnection = this;
}

TMainForm::~TMainForm()
{
  // The trees go with the form: the selection they give up on the way configures no menu.
  for (TTreeView *tree : findChildren<TTreeView *>())
    disconnect(tree, &QTreeWidget::currentItemChanged, this, nullptr);
  // Each global is cleared only while it still points to this window, so a window made in the
  // meantime keeps its own entry.
  if (MainForm == this)
    MainForm = nullptr;
  if (MainWindowServices == this)
    MainWindowServices = nullptr;
  if (MainWindowConnection == this)
    MainWindowConnection = nullptr;
  // The constructor replaced the font of the whole application, not only of this window; here the
  // former one comes back.
  QApplication::setFont(FSavedApplicationFont);
}

// Makes the window's parts in the order they depend on each other: popup menus, main menu, tabs
// with their trees, actions, the items bound to those actions, and last the handlers. Moving a
// step up risks using a member that is not yet set, as the members are plain pointers filled on
// the way. The institution combo is not made here but at the first log-on, by ShowInstitution.
void TMainForm::CreateComponents()
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  // The pop-up menus come first: the trees name theirs.
  CreatePopupMenus();
  CreateMainMenu();
  layout->setMenuBar(PWBMainMenu);

  // The institution row, shown after a log-on.
  auto *institutionRow = new QHBoxLayout;
  institutionRow->setContentsMargins(8, 4, 8, 0);
  InstitutionLabel = new QLabel(QStringLiteral("Institution:"), this);
  InstitutionLabel->setObjectName(QStringLiteral("InstitutionLabel"));
  InstitutionDataLabel = new QLabel(this);
  InstitutionDataLabel->setObjectName(QStringLiteral("InstitutionDataLabel"));
  institutionRow->addWidget(InstitutionLabel);
  institutionRow->addWidget(InstitutionDataLabel);
  // The institution stands next to its label, whichever of the label and the combo shows it.
  institutionRow->addStretch(1);
  // Both labels stay hidden until ShowInstitution runs; it then shows the heading and either the
  // data label or the combo.
  InstitutionLabel->hide();
  InstitutionDataLabel->hide();
  layout->addLayout(institutionRow);
  // Kept for CreateInstitutionCombo, which puts the combo into this row later.
  FInstitutionRow = institutionRow;

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto *panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(8, 8, 8, 8);
  PageControl = new QTabWidget(Panel1);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // Every tab shows: the window is never narrower than the tabs.
  PageControl->setUsesScrollButtons(false);
  // It opens disabled, as the window opens not connected. Disabled before its pages are made, the
  // pages and trees are made disabled, rather than told one by one that they were disabled.
  PageControl->setEnabled(false);
  panelLayout->addWidget(PageControl, 1);
  // The tabs stand in the order of these calls. AddTreeTab fills the tab member through its
  // reference parameter and returns the tree. The number is the tree's help context.
  GlobalSettingsTree =
      AddTreeTab(GlobalSettingsTab, QStringLiteral("GlobalSettingsTab"), QStringLiteral("Global Settings"),
                 QStringLiteral("GlobalSettingsTree"), 224, WhatsThisPopupMenu);
  OPACTree = AddTreeTab(OPACTab, QStringLiteral("OPACTab"), QStringLiteral("OPAC"),
                        QStringLiteral("OPACTree"), 225, OPACPopupMenu);
  CatalogingTree = AddTreeTab(CatalogingTab, QStringLiteral("CatalogingTab"), QStringLiteral("Cataloging"),
                              QStringLiteral("CatalogingTree"), 226, WhatsThisPopupMenu);
  CirculationTree =
      AddTreeTab(CirculationTab, QStringLiteral("CirculationTab"), QStringLiteral("Circulation"),
                 QStringLiteral("CirculationTree"), 227, CirculationPopupMenu);
  AcquisitionsTree =
      AddTreeTab(AcquisitionsTab, QStringLiteral("AcquisitionsTab"), QStringLiteral("Acquisitions"),
                 QStringLiteral("AcquisitionsTree"), 228, AcquisitionsPopupMenu);
  ASRTree = AddTreeTab(ASRTab, QStringLiteral("ASRTab"), QStringLiteral("ASR"), QStringLiteral("ASRTree"),
                       1793, WhatsThisPopupMenu);
  StatusBar = new TStatusBar(Panel1);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  panelLayout->addWidget(StatusBar);
  layout->addWidget(Panel1, 1);

  auto *actionList = new QObject(this);
  actionList->setObjectName(QStringLiteral("ActionList"));
  HelpPermissionsAction =
      newAction(actionList, QStringLiteral("HelpPermissionsAction"), QStringLiteral("Permissions Help"));
  CircPasteAction = newAction(actionList, QStringLiteral("CircPasteAction"), QStringLiteral("Paste"),
                              QKeySequence(Qt::CTRL | Qt::Key_V));
  CircCopyAction = newAction(actionList, QStringLiteral("CircCopyAction"), QStringLiteral("Copy"),
                             QKeySequence(Qt::CTRL | Qt::Key_C));
  // Their keys work wherever the focus is in the window, as the popup menu shows them; an edit with
  // the focus keeps Ctrl+C and Ctrl+V for its text.
  addAction(CircCopyAction);
  addAction(CircPasteAction);
  auto *acquisitionsActions = new QObject(this);
  acquisitionsActions->setObjectName(QStringLiteral("AcquisitionsActionList"));
  AddAction = newAction(acquisitionsActions, QStringLiteral("AddAction"), QStringLiteral("Add"));
  ModifyAction = newAction(acquisitionsActions, QStringLiteral("ModifyAction"), QStringLiteral("Modify"));
  DeleteAction = newAction(acquisitionsActions, QStringLiteral("DeleteAction"), QStringLiteral("Delete"));
  auto *catalogingActions = new QObject(this);
  catalogingActions->setObjectName(QStringLiteral("CatalogingActionList"));
  CatAddAction = newAction(catalogingActions, QStringLiteral("CatAddAction"), QStringLiteral("Add"));
  CatModifyAction = newAction(catalogingActions, QStringLiteral("CatModifyAction"), QStringLiteral("Modify"));
  CatDeleteAction = newAction(catalogingActions, QStringLiteral("CatDeleteAction"), QStringLiteral("Delete"));

  // Items bound to actions, now that the actions exist.
  PermissionsMainMenuItem =
      addBoundItem(Help1, QStringLiteral("PermissionsMainMenuItem"), HelpPermissionsAction);
  CircCopyPopupItem = addBoundItem(CirculationPopupMenu, QStringLiteral("CircCopyPopupItem"), CircCopyAction);
  // Made between Copy and Paste because it shall stand between them; it has no action and gets its
  // click handler in connectDispatchEntries.
  CopyToInstitutionsPopupItem = addItem(CirculationPopupMenu, QStringLiteral("CopyToInstitutionsPopupItem"),
                                        QStringLiteral("Copy To Institutions"));
  CircPastePopUpMenuItem =
      addBoundItem(CirculationPopupMenu, QStringLiteral("CircPastePopUpMenuItem"), CircPasteAction);
  AcqAddMenuItem = addBoundItem(AcquisitionsPopupMenu, QStringLiteral("AcqAddMenuItem"), AddAction);
  AcqModifyMenuItem = addBoundItem(AcquisitionsPopupMenu, QStringLiteral("AcqModifyMenuItem"), ModifyAction);
  AcqDeleteMenuItem = addBoundItem(AcquisitionsPopupMenu, QStringLiteral("AcqDeleteMenuItem"), DeleteAction);
  CatAddMenuItem = addBoundItem(CatalogingPopupMenu, QStringLiteral("CatAddMenuItem"), CatAddAction);
  CatModifyMenuItem = addBoundItem(CatalogingPopupMenu, QStringLiteral("CatModifyMenuItem"), CatModifyAction);
  CatDeleteMenuItem = addBoundItem(CatalogingPopupMenu, QStringLiteral("CatDeleteMenuItem"), CatDeleteAction);

  // Edit's items join it now, for their shortcuts; the other menus' items join them when first opened.
  JoinItems(Edit1);
  // The language menu is missing from this list on purpose of order: MakeLanguageItems makes its
  // items at the first opening and joins them itself.
  for (QMenu *menu : std::initializer_list<QMenu *>{
           File1, System1, Options1, LocationSort, Help1, GlobalSettingsPopupMenu, OPACPopupMenu,
           UserGroupsPopupMenu, CirculationPopupMenu, AcquisitionsPopupMenu, CatalogingPopupMenu})
    joinItemsOnFirstShow(menu);

  CheckDBConnectionTimer = new QTimer(this);
  CheckDBConnectionTimer->setObjectName(QStringLiteral("CheckDBConnectionTimer"));
  // The interval is five seconds, in milliseconds. The timer is not started here but by
  // ConnectMainMenuItemClick after a log-on, as there is no connection to watch before.
  CheckDBConnectionTimer->setInterval(5000);
  ui::OnEvent(CheckDBConnectionTimer, &QTimer::timeout, this, [this] { CheckDBConnectionTimerTimer(); });
  FontDialog = new TFontDialog(this);
  FontDialog->setObjectName(QStringLiteral("FontDialog"));
  // A font applied while the dialog is still open and one confirmed with OK go through the same
  // method.
  FontDialog->OnApply = [this](const QFont &chosen) { FontDialogApply(chosen); };
  ui::OnEvent(ConnectMainMenuItem, &QAction::triggered, this, [this] { ConnectMainMenuItemClick(); });
  ui::OnEvent(ExitMainMenuItem, &QAction::triggered, this, [this] { ExitMainMenuItemClick(); });
  ui::OnEvent(UpdatePermissionsMainMenuItem, &QAction::triggered, this,
              [this] { UpdatePermissionsMainMenuItemClick(); });
  ui::OnEvent(CopyParametersMainMenuItem, &QAction::triggered, this,
              [this] { CopyParametersMainMenuItemClick(); });
  ui::OnEvent(MARCViewEditorMenuItem, &QAction::triggered, this, [this] { LaunchMARCViewEditor(); });
  ui::OnEvent(About1, &QAction::triggered, this, [this] { About1Click(); });
  ui::OnEvent(FontMenuItem, &QAction::triggered, this, [this] { FontMenuItemClick(); });
  ui::OnEvent(LocationsSortedByName, &QAction::triggered, this, [this] { LocationsSortedByNameClick(); });
  ui::OnEvent(LocationsSortedByNumber, &QAction::triggered, this, [this] { LocationsSortedByNumberClick(); });
  HelpPermissionsAction->SetOnExecute([this] { HelpPermissionsActionExecute(); });
  // Needs the menus, the page control and the actions made above. As the tabs were added before,
  // the change of page caused by the first one does not reach the handler connected in there.
  connectDispatchEntries();
  OpenFileDialog = new TOpenDialog(this);
  OpenFileDialog->setObjectName(QStringLiteral("OpenFileDialog"));

  CreateMessages();

  // The window opens in the not-connected state: nothing but Connect, the options, help and Exit
  // can be used before a log-on.
  SetStatusText(QStringLiteral("NOT CONNECTED"));
  // The same two items and two menus are switched together by SetConnectedMenusEnabled; an entry
  // that needs a connection has to be added in both places.
  UpdatePermissionsMainMenuItem->setEnabled(false);
  CopyParametersMainMenuItem->setEnabled(false);
  Edit1->setEnabled(false);
  System1->setEnabled(false);
}

// Makes the menu bar and its plain items. It runs before the tabs and the actions exist, so
// nothing here may read a tab member or bind an item to an action: the System entries keep
// addresses instead, and the bound items follow in CreateComponents.
void TMainForm::CreateMainMenu()
{
  PWBMainMenu = new QMenuBar(this);
  PWBMainMenu->setObjectName(QStringLiteral("PWBMainMenu"));

  File1 = addMenu(PWBMainMenu, QStringLiteral("File1"), QStringLiteral("&File"));
  ConnectMainMenuItem = addItem(File1, QStringLiteral("ConnectMainMenuItem"), QStringLiteral("&Connect"));
  UpdatePermissionsMainMenuItem = addItem(File1, QStringLiteral("UpdatePermissionsMainMenuItem"),
                                          QStringLiteral("&Import New Permissions"));
  CopyParametersMainMenuItem =
      addItem(File1, QStringLiteral("CopyParametersMainMenuItem"), QStringLiteral("Copy &Parameters"));
  MARCViewEditorMenuItem =
      addItem(File1, QStringLiteral("MARCViewEditorMenuItem"), QStringLiteral("&MARC View Editor"));
  ExitMainMenuItem = addItem(File1, QStringLiteral("ExitMainMenuItem"), QStringLiteral("E&xit"));

  Edit1 = addMenu(PWBMainMenu, QStringLiteral("Edit1"), QStringLiteral("&Edit"));
  AddMainMenuItem = addItem(Edit1, QStringLiteral("AddMainMenuItem"), QStringLiteral("&Add"), CtrlA);
  DeleteMainMenuItem = addItem(Edit1, QStringLiteral("DeleteMainMenuItem"), QStringLiteral("&Delete"), CtrlD);
  ModifyMainMenuItem = addItem(Edit1, QStringLiteral("ModifyMainMenuItem"), QStringLiteral("&Modify"), CtrlM);

  System1 = addMenu(PWBMainMenu, QStringLiteral("System1"), QStringLiteral("&System"));
  GeneralSettings1 = addItem(System1, QStringLiteral("GeneralSettings1"), QStringLiteral("&Global Settings"));
  OPAC1 = addItem(System1, QStringLiteral("OPAC1"), QStringLiteral("&OPAC"));
  Circulation1 = addItem(System1, QStringLiteral("Circulation1"), QStringLiteral("C&irculation"));
  Cataloging1 = addItem(System1, QStringLiteral("Cataloging1"), QStringLiteral("&Cataloging"));
  Acquisitions1 = addItem(System1, QStringLiteral("Acquisitions1"), QStringLiteral("&Acquisitions"));
  ASRMenuItem = addItem(System1, QStringLiteral("ASRMenuItem"), QStringLiteral("A&SR"));
  // Each System entry makes its module page the active one, when the user may use it.
  for (const auto &[item, tab] :
       {std::pair{GeneralSettings1, &GlobalSettingsTab}, std::pair{OPAC1, &OPACTab},
        std::pair{Circulation1, &CirculationTab}, std::pair{Cataloging1, &CatalogingTab},
        std::pair{Acquisitions1, &AcquisitionsTab}, std::pair{ASRMenuItem, &ASRTab}})
    ui::OnEvent(item, &QAction::triggered, this, [this, tab = tab] {
      // The tab members are not set yet when the menu is made, so each entry keeps the address of
      // its member and reads it only at the click. Keeping the pointer itself would keep an unset
      // one.
      if (ModulePermitted(*tab))
        PageControl->setCurrentWidget(*tab);
    });

  Options1 = addMenu(PWBMainMenu, QStringLiteral("Options1"), QStringLiteral("&Options"));
  FontMenuItem = addItem(Options1, QStringLiteral("FontMenuItem"), QStringLiteral("&Font"));
  // A submenu is made like an item, as a child of Options, and JoinItems puts its menu action in
  // the place given by the order of creation, here after Font.
  LocationSort = addMenu(Options1, QStringLiteral("LocationSort"), QStringLiteral("&Sort Locations By"));
  LocationsSortedByName =
      addItem(LocationSort, QStringLiteral("LocationsSortedByName"), QStringLiteral("&Name"));
  LocationsSortedByName->setCheckable(true);
  LocationsSortedByName->setChecked(true);
  LocationsSortedByNumber =
      addItem(LocationSort, QStringLiteral("LocationsSortedByNumber"), QStringLiteral("N&umber"));
  LocationsSortedByNumber->setCheckable(true);
  // One of the two orders is chosen at a time.
  auto *locationOrders = new QActionGroup(LocationSort);
  locationOrders->addAction(LocationsSortedByName);
  locationOrders->addAction(LocationsSortedByNumber);
  LanguageMenuItem = addMenu(Options1, QStringLiteral("LanguageMenuItem"), QStringLiteral("&Language"));
  // Its items are made when it first opens: few runs ever open it.
  ui::OnEvent(LanguageMenuItem, &QMenu::aboutToShow, this, [this] { MakeLanguageItems(); });

  Help1 = addMenu(PWBMainMenu, QStringLiteral("Help1"), QStringLiteral("&Help"));
  About1 = addItem(Help1, QStringLiteral("About1"), QStringLiteral("&About"));
}

// Makes the popup menus, each with its help entry first. The items that show an action are added
// in CreateComponents, because the actions do not exist yet; the acquisitions and cataloging menus
// hold only the help entry and a separator until then.
void TMainForm::CreatePopupMenus()
{
  const auto newPopup = [this](const QString &name, bool autoPopup, int helpContext) {
    auto *popup = new TPopupMenu(this);
    popup->setObjectName(name);
    followWindowFont(popup);
    popup->SetAutoPopup(autoPopup);
    // A help context of 0 means that the menu gets none.
    if (helpContext)
      ui::SetHelpContext(popup, helpContext);
    return popup;
  };
  // "What's This?", with its shortcut where the menu has one, then a separator.
  const auto addWhatsThis = [](TPopupMenu *popup, const QString &name, bool shortcut = true) {
    QAction *item = popup->AddWhatsThisItem(name);
    if (shortcut)
      item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    addSeparator(popup);
  };

  // The popup menus of the Global Settings, OPAC and Circulation trees carry the same help
  // contexts as those trees, 224, 225 and 227, so a number changed here has to be changed in
  // CreateComponents too.
  GlobalSettingsPopupMenu = newPopup(QStringLiteral("GlobalSettingsPopupMenu"), false, 224);
  addWhatsThis(GlobalSettingsPopupMenu, QStringLiteral("GlobalWhatsThisMenuItem"));
  GlobalAddPopupItem =
      addItem(GlobalSettingsPopupMenu, QStringLiteral("GlobalAddPopupItem"), QStringLiteral("&Add"), CtrlA);
  GlobalDeletePopupItem = addItem(GlobalSettingsPopupMenu, QStringLiteral("GlobalDeletePopupItem"),
                                  QStringLiteral("&Delete"), CtrlD);
  GlobalModifyPopupItem = addItem(GlobalSettingsPopupMenu, QStringLiteral("GlobalModifyPopupItem"),
                                  QStringLiteral("&Modify"), CtrlM);
  addSeparator(GlobalSettingsPopupMenu, QStringLiteral("N2"));
  GlobalScheduleStatusesPopUp = addItem(
      GlobalSettingsPopupMenu, QStringLiteral("GlobalScheduleStatusesPopUp"), QStringLiteral("Schedule"));
  GlobalScheduleStatusesPopUp->setEnabled(false);

  OPACPopupMenu = newPopup(QStringLiteral("OPACPopupMenu"), true, 225);
  addWhatsThis(OPACPopupMenu, QStringLiteral("OPACWhatsThisMenuItem"));
  OPACAddPopupItem = addItem(OPACPopupMenu, QStringLiteral("OPACAddPopupItem"), QStringLiteral("Add"), CtrlA);
  OPACDeletePopupItem =
      addItem(OPACPopupMenu, QStringLiteral("OPACDeletePopupItem"), QStringLiteral("Delete"), CtrlD);
  OPACModifyPopupItem =
      addItem(OPACPopupMenu, QStringLiteral("OPACModifyPopupItem"), QStringLiteral("Modify"), CtrlM);

  UserGroupsPopupMenu = newPopup(QStringLiteral("UserGroupsPopupMenu"), false, 224);
  UserGroupsPopupMenu->AddWhatsThisItem(QStringLiteral("UserGroupsWhatsThisMenuItem"));
  addSeparator(UserGroupsPopupMenu);
  AddGroupPopupItem =
      addItem(UserGroupsPopupMenu, QStringLiteral("AddGroupPopupItem"), QStringLiteral("Add Group"));
  DeleteGroupPopupItem =
      addItem(UserGroupsPopupMenu, QStringLiteral("DeleteGroupPopupItem"), QStringLiteral("Delete Group"));
  ModifyGroupPopupItem =
      addItem(UserGroupsPopupMenu, QStringLiteral("ModifyGroupPopupItem"), QStringLiteral("Modify Group"));
  AddUserPopupItem =
      addItem(UserGroupsPopupMenu, QStringLiteral("AddUserPopupItem"), QStringLiteral("Add User"));
  DeleteUserPopupItem =
      addItem(UserGroupsPopupMenu, QStringLiteral("DeleteUserPopupItem"), QStringLiteral("Delete User"));
  ModifyUserPopupItem =
      addItem(UserGroupsPopupMenu, QStringLiteral("ModifyUserPopupItem"), QStringLiteral("Modify User"));
  // All six start disabled, as no group or user is selected while the tree holds only its root.
  for (QAction *item : {AddGroupPopupItem, DeleteGroupPopupItem, ModifyGroupPopupItem, AddUserPopupItem,
                        DeleteUserPopupItem, ModifyUserPopupItem})
    item->setEnabled(false);

  CirculationPopupMenu = newPopup(QStringLiteral("CirculationPopupMenu"), false, 227);
  addWhatsThis(CirculationPopupMenu, QStringLiteral("CircWhatsThisMenuItem"));
  CircAddPopupItem =
      addItem(CirculationPopupMenu, QStringLiteral("CircAddPopupItem"), QStringLiteral("Add"), CtrlA);
  CircDeletePopupItem =
      addItem(CirculationPopupMenu, QStringLiteral("CircDeletePopupItem"), QStringLiteral("Delete"), CtrlD);
  CircModifyPopupItem =
      addItem(CirculationPopupMenu, QStringLiteral("CircModifyPopupItem"), QStringLiteral("Modify"), CtrlM);

  WhatsThisPopupMenu = newPopup(QStringLiteral("WhatsThisPopupMenu"), true, 0);
  WhatsThisPopupMenu->AddWhatsThisItem(QStringLiteral("WhatsThisMenuItem"));

  AcquisitionsPopupMenu = newPopup(QStringLiteral("AcquisitionsPopupMenu"), true, 0);
  addWhatsThis(AcquisitionsPopupMenu, QStringLiteral("AcqWhatsThisMenuItem"), false);
  CatalogingPopupMenu = newPopup(QStringLiteral("CatalogingPopupMenu"), true, 0);
  addWhatsThis(CatalogingPopupMenu, QStringLiteral("CatWhatsThisMenuItem"), false);
}

// Makes the window's messages as objects with an English text. The places that show them pass the
// object to TStringTranslator and not the bare text, which is how a message comes out in the
// chosen language. The objects belong to the form and go with it.
void TMainForm::CreateMessages()
{
  LocationDeletedMessage =
      new TMessageString(QStringLiteral("LocationDeletedMessage"),
                         QStringLiteral("Location has been successfully deleted:"), this);
  RecordInUseMessage = new TMessageString(
      QStringLiteral("RecordInUseMessage"),
      QStringLiteral("This parameter cannot be deleted there are records in the system that use it."), this);
  DatabaseNotUpdatedMessage = new TMessageString(QStringLiteral("DatabaseNotUpdatedMessage"),
                                                 QStringLiteral("The database was not updated."), this);
  DeleteParameterQuestion =
      new TMessageString(QStringLiteral("DeleteParameterQuestion"),
                         QStringLiteral("Do you really want to delete this parameter?"), this);
  UpdatePermissionsMessage =
      new TMessageString(QStringLiteral("UpdatePermissionsMessage"),
                         QStringLiteral("Updating permissions. This may take a  few minutes."), this);
  ImportReplacesCatalogueMessage = new TMessageString(
      QStringLiteral("ImportReplacesCatalogueMessage"),
      QStringLiteral("The permission file replaces the whole catalogue of visual permissions: a permission "
                     "the file does not hold is deleted, with every staff user's and group's setting of it."),
      this);
  DbConnectionClosedMessage = new TMessageString(QStringLiteral("DbConnectionClosedMessage"),
                                                 QStringLiteral("Database connection closed!"), this);
  DbConnectionLostMessage = new TMessageString(
      QStringLiteral("DbConnectionLostMessage"),
      QStringLiteral("Database connection lost. Please contact your system administrator."), this);
  // The text begins with a blank, as CheckOracleClient puts the folder in front of it.
  OracleNotFoundMessage =
      new TMessageString(QStringLiteral("OracleNotFoundMessage"),
                         QStringLiteral(" not found in Environment variable - Path."), this);
  // CheckOracleClient adds the path of the client library in brackets after this text.
  OracleNotInstalledMessage =
      new TMessageString(QStringLiteral("OracleNotInstalledMessage"),
                         QStringLiteral("Oracle is not installed on this computer."), this);
  OracleParametersNotSetMessage =
      new TMessageString(QStringLiteral("OracleParametersNotSetMessage"),
                         QStringLiteral("Oracle parameter NLS_LANG or ORACLE_HOME not set."), this);
  // The value is spelled out in the text, so it has to be changed together with RequiredNlsLang,
  // which is what gets written.
  OracleNLSLANGIncorrect = new TMessageString(
      QStringLiteral("OracleNLSLANGIncorrect"),
      QStringLiteral("The Oracle parameter NLS_LANG must be set to AMERICAN_AMERICA.AL32UTF8 for the "
                     "Quarnell to operate properly.  Do you want the NLS_LANG parameter to be updated to "
                     "AMERICAN_AMERICA.AL32UTF8?"),
      this);
  ConfirmDelete =
      new TMessageString(QStringLiteral("ConfirmDelete"),
                         QStringLiteral("Do you really want to delete the selected value?"), this);
  NoItemClassesMessage = new TMessageString(
      QStringLiteral("NoItemClassesMessage"),
      QStringLiteral(
          "Sorry, you may not continue with adding a new location until item classes have been defined. "
          "Please go to the Circulation tab, System Parameters to configure Item Class Definitions."),
      this);
}

// Makes one tab with its tree, wires the tree's events to the form and returns the tree. Each
// handler passes the tree along, so one set of methods serves all the trees. The tab is the direct
// parent of the tree, and buildModuleTree relies on that to find the tab from the tree.
TTreeView *TMainForm::AddTreeTab(QWidget *&tab, const QString &tabName, const QString &caption,
                                 const QString &treeName, int helpContext, TPopupMenu *popup)
{
  tab = new QWidget(PageControl);
  tab->setObjectName(tabName);
  auto *tabLayout = new QVBoxLayout(tab);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  auto *tree = new TTreeView(tab);
  tree->setObjectName(treeName);
  tree->setIndentation(19);
  ui::SetHelpContext(tree, helpContext);
  tree->SetPopupMenu(popup);
  tree->SetOnClick([this, tree] { TreeViewClick(tree); });
  tree->SetOnDblClick([this, tree] { TreeViewDblClick(tree); });
  // Return and the keypad's Enter open the selected node's dialog, the keyboard's way to what the
  // mouse does; other keys are left alone here.
  tree->SetOnKeyDown([this, tree](int &key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
      DispatchSelectedNode(tree);
  });
  tree->SetOnKeyUp([this, tree](int &key, Qt::KeyboardModifiers) { TreeViewKeyUp(tree, key); });
  tree->SetOnExpanding([this, tree](TTreeNode *node, bool &allow) { TreeExpanding(tree, node, allow); });
  tree->SetOnCollapsing([this, tree](TTreeNode *node, bool &allow) { TreeCollapsing(tree, node, allow); });
  // The destructor cuts this connection by tree, signal and form. Another handler of the same
  // signal with the form as receiver would be cut with it.
  connect(tree, &QTreeWidget::currentItemChanged, this,
          [this, tree] { ui::RunHandler([&] { TreeSelectionMoved(tree); }); });
  // Each tree starts with its root node; the builders fill it after a log-on.
  tree->AddChild(nullptr, caption);
  tabLayout->addWidget(tree);
  PageControl->addTab(tab, caption);
  return tree;
}

bool TMainForm::MarcDelimitersRequested(const QStringList &parameters)
{
  // The whole parameter has to match, capitals included. The option parser knows no such letter
  // and stops at this parameter, so an L option is read only when it stands before it.
  return parameters.contains(QStringLiteral("-KVEN48TIDE"), Qt::CaseSensitive);
}

// Prepares the window once it is built. The language table comes first, because the command line
// changes its settings and the client check shows translated messages. The language of the
// registry is applied at the end, after that check. No log-on happens here; it waits for the
// Connect entry.
void TMainForm::FormCreate()
{
  // The translation tables open with the language table.
  TSingleton::Instance<TLanguageTable>();
  ApplyCommandLine();
  FShowMarcDelimiters = MarcDelimitersRequested(FParameters);
  // The character-mapping file is looked up in the current folder.
  QDir::setCurrent(Application().ProgramDir());
  Application().SetHelpFile(QDir(Application().ProgramDir()).filePath(QStringLiteral("Quarnell.hlp")));
  // The check tells the user itself what is missing; here only the entries that need the client
  // are turned off. The window still opens, with its options and help.
  FOracleClientUsable = CheckOracleClient();
  if (!FOracleClientUsable) {
    ConnectMainMenuItem->setEnabled(false);
    UpdatePermissionsMainMenuItem->setEnabled(false);
    CopyParametersMainMenuItem->setEnabled(false);
  }
  // The root has no child nodes before a log-on; this marks it as having some, so that it can be
  // expanded.
  GlobalSettingsTree->GetFirstNode()->SetHasChildren(true);
  // Raised here, after each log-on and at each change of institution, the moments at which views
  // read earlier no longer fit.
  OpacViewsStale = true;
  ApplyRegistryLanguage();
  InstitutionWideUser = false;
  RootUser = false;
}

void TMainForm::ApplyCommandLine()
{
  // M stands alone and L takes a value. M has to be in the string, as the parser stops at a letter
  // it does not know and an L behind it would be lost. "/Lincontext" and "/L incontext" both give
  // L with "incontext", which is compared in capitals.
  const TCommandLine commandLine(QStringLiteral("ML:"), FParameters);
  for (quint16 i = 0; i < commandLine.OptionCount(); ++i) {
    QString value;
    if (commandLine.GetOption(i, value) == u'L' && value.toUpper() == QStringLiteral("INCONTEXT")) {
      TLanguageTable &table = TSingleton::Instance<TLanguageTable>();
      table.SetInContext(true);
      table.SetLanguage(QStringLiteral("NATIVE"));
    }
  }
}

void TMainForm::FormShow()
{
  PageControl->setCurrentWidget(GlobalSettingsTab);
}

void TMainForm::FormClose(TCloseAction &action)
{
  action = caFree;
  // The place is saved while the window still has it. A registry error on writing is caught
  // inside, so it does not keep the rollback below from running.
  SaveWindowPlace();
  // Whatever a dialog left uncommitted on the main session is discarded.
  if (MainDM && MainDM->MainSession->Connected())
    MainDM->MainSession->Rollback();
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
  // Escape alone ends here, so what the base class does with it cannot reach the main window. With
  // Shift, Ctrl or Alt it goes on as usual. The keypad flag is masked out, as it tells where a key
  // sits and is no modifier the user holds.
  if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
    event->accept();
    return;
  }
  TForm::keyPressEvent(event);
}

// Takes the window's place from the registry, or a default size when there is none. It runs in the
// constructor, before the window is shown, so the window does not jump.
void TMainForm::RestoreWindowPlace()
{
  TRegistry registry(KEY_READ);
  if (registry.OpenKeyReadOnly(WindowPlaceKey)) {
    try {
      // An absent value gives an empty array and a damaged one fails the check inside
      // restoreGeometry; both return false and lead to the default size below.
      if (restoreGeometry(QByteArray::fromBase64(registry.ReadString(WindowPlaceValue).toLatin1())))
        return;
    } catch (const ERegistryException &) {
      // A value of another type (put there by hand) reads as absent.
    }
  }
  // At first: tall enough for the first level of a module tree, within the screen; the layout
  // widens it to the window's minimum as it is shown.
  QSize size(480, 680);
  if (const QScreen *screen = this->screen())
    size = size.boundedTo(screen->availableGeometry().size());
  // On a screen with 1366 by 640 pixels free, the 480 by 680 becomes 480 by 640.
  resize(size);
}

void TMainForm::SaveWindowPlace()
{
  // The geometry is binary, while the value is written as a string, so it goes in as base64;
  // RestoreWindowPlace decodes it the same way. The two have to change together.
  TRegistry registry;
  try {
    if (registry.OpenKey(WindowPlaceKey, true))
      registry.WriteString(WindowPlaceValue, QString::fromLatin1(saveGeometry().toBase64()));
  } catch (const ERegistryException &) {
    // The place is a convenience: a configuration folder that cannot be written loses only it.
  }
}

TModalResult TMainForm::ShowMessage(const TMessageString *message, int dlgType, TMsgDlgButtons buttons)
{
  return TStringTranslator::ShowFormMessage(this, message, dlgType, buttons, 0);
}

// Finds the client's home in the registry, then checks its folder and its library, and offers to
// correct NLS_LANG. Missing parameters end the check at once, since the other steps build on them.
// The folder and library checks both run, so the user may get two messages, and either one makes
// the result false.
bool TMainForm::CheckOracleClient()
{
  bool result = true;
  bool found = false;
  QString lastHome;
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // The first key that opens stays open, and the reads below go to it; the order therefore decides
  // which home counts when several are there. The later branch is tried only when neither of the
  // two named keys opens.
  if (registry.OpenKeyReadOnly(Oracle10gKey) || registry.OpenKeyReadOnly(Oracle11gKey)) {
    found = true;
  } else if (registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Oracle")) &&
             registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Oracle\\ALL_HOMES"))) {
    // The number of the last home completes the name of its key: "0" leads to
    // \Software\Oracle\HOME0. It is kept outside the branch because the write below needs the same
    // key.
    lastHome = registry.ReadString(QStringLiteral("LAST_HOME"));
    registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Oracle\\HOME") + lastHome);
  }

  // A value of another type (put there by hand) reads as absent.
  const auto readNlsLang = [&registry] {
    try {
      return registry.ReadString(QStringLiteral("NLS_LANG"));
    } catch (const ERegistryException &) {
      return QString();
    }
  };
  const QString nlsLang = readNlsLang();
  const QString oracleHome = registry.ReadString(QStringLiteral("ORACLE_HOME"));
  // Both values are needed: the home leads to the folder and library checked next, and NLS_LANG is
  // compared at the end. An unreadable NLS_LANG came back empty and counts as missing.
  if (nlsLang.isEmpty() || oracleHome.isEmpty()) {
    ShowMessage(OracleParametersNotSetMessage, mtError, mbOK);
    return false;
  }

  const QString bin = oracleHome + QStringLiteral("\\bin");
  const QString binFolder = clientPath(bin);
  // The path goes through clientPath like the folder, so a client that is part of this program is
  // looked for as the program file and not as a separate library.
  const QString clientLibrary = clientPath(bin + QStringLiteral("\\oci.dll"));
  // The path is read into a buffer of 10,000 characters with its terminating null. The program's
  // own folder is searched before the PATH, so a client there is found without it.
  const QString path = qEnvironmentVariable("PATH").left(9999);
  if (binFolder != Application().ProgramDir() && !path.toUpper().contains(binFolder.toUpper())) {
    // The message names the folder it is about.
    MessageDlg(QDir::toNativeSeparators(binFolder) +
                   TStringTranslator::TranslateFormMessage(this, OracleNotFoundMessage),
               mtError, mbOK, 0);
    result = false;
  }
  if (!QFileInfo::exists(clientLibrary)) {
    MessageDlg(TStringTranslator::TranslateFormMessage(this, OracleNotInstalledMessage) +
                   QStringLiteral(" (") + QDir::toNativeSeparators(clientLibrary) + QStringLiteral(")"),
               mtError, mbOK, 0);
    result = false;
  }

  // The offer is made only when both checks passed. Its answer does not change the result: a user
  // who declines, or who lacks the rights to write, can still connect.
  if (result && readNlsLang() != RequiredNlsLang &&
      ShowMessage(OracleNLSLANGIncorrect, mtError, mbOKCancel) == mrOk) {
    // The key was opened for reading, and access is fixed when a key is opened. It has to be
    // closed and opened again with the wider access before a value can be written.
    registry.CloseKey();
    registry.SetAccess(KEY_ALL_ACCESS);
    // A key that cannot be opened or written for lack of rights is not reported.
    try {
      if (found) {
        // The keys are tried in the same order as for reading. The second argument is false, so a
        // key that is not there is not created.
        if (registry.OpenKey(Oracle10gKey, false) || registry.OpenKey(Oracle11gKey, false))
          registry.WriteString(QStringLiteral("NLS_LANG"), RequiredNlsLang);
      } else if (registry.OpenKey(QStringLiteral("\\Software\\Oracle\\HOME") + lastHome, true)) {
        registry.WriteString(QStringLiteral("NLS_LANG"), RequiredNlsLang);
      }
    } catch (const ERegistryException &) {
    }
  }
  return result;
}

void TMainForm::ApplyRegistryLanguage()
{
  // Before the general data module exists, changing the language translates the open forms.
  const TLanguageRegistryInterface languageRegistry;
  TFormTranslator(languageRegistry.GetLanguageName()).TranslateAllForms();
}

// Takes the actions and binds the items that exist. Before the language menu was first opened it
// has no items, and the binding then does nothing; MakeLanguageItems repeats it from the stored
// list. The two may therefore come in either order.
void TMainForm::BindLanguageActions(const QList<TLanguageAction *> &actions)
{
  FLanguageActions.assign(actions.cbegin(), actions.cend());
  bindLanguageItems();
}

void TMainForm::MakeLanguageItems()
{
  // The menu announces every opening, but its items are made only once; they keep their bindings
  // afterwards.
  if (!LanguageMenuItem->isEmpty())
    return;
  for (const char *language : MenuLanguages)
    addItem(LanguageMenuItem, QString::fromLatin1(language) + LanguageItemSuffix,
            QString::fromLatin1(language));
  // The items have to join before the binding, which walks the menu's actions and not its
  // children.
  JoinItems(LanguageMenuItem);
  bindLanguageItems();
}

void TMainForm::JoinItems(QMenu *menu)
{
  // Children already in the menu are skipped, so calling this again adds only what is new. The
  // menu's own action is a child of the menu as well and has to be left out, or the menu would
  // contain itself. A submenu is joined through its menu action, and children that are neither
  // menus nor actions are passed over.
  const QList<QAction *> joined = menu->actions();
  for (QObject *child : menu->children()) {
    auto *submenu = qobject_cast<QMenu *>(child);
    QAction *item = submenu ? submenu->menuAction() : qobject_cast<QAction *>(child);
    if (item && item != menu->menuAction() && !joined.contains(item))
      menu->addAction(item);
  }
}

void TMainForm::bindLanguageItems()
{
  // Several actions may carry the same name, so the map keeps them all. Null entries of the list
  // are skipped.
  QMultiHash<QString, TLanguageAction *> actionsByName;
  for (TLanguageAction *action : FLanguageActions)
    if (action)
      actionsByName.insert(action->objectName(), action);
  for (QAction *item : LanguageMenuItem->actions()) {
    // "GreekMenuItem" without its suffix is "Greek", and "GreekLanguageAction" is looked up. An
    // item without such an action stays as it is.
    const QString language = item->objectName().chopped(LanguageItemSuffix.size());
    // QMultiHash gives the values of a key with the latest insertion first, so they are walked
    // backwards to regain the order of the list. The last one bound decides what the item shows at
    // first.
    const QList<TLanguageAction *> bound = actionsByName.values(language + QStringLiteral("LanguageAction"));
    // In the order of the list, as each binding makes the item follow its action.
    for (auto at = bound.crbegin(); at != bound.crend(); ++at)
      bindToAction(item, *at);
  }
}

TForm *TMainForm::CreateDialog(const TFormClass &formClass, const TDialogContext &context)
{
  // The leading colons name the free function; without them the member of the same name would be
  // found. Before the data module exists the dialog is given a null session.
  return ::CreateDialog(this, MainDM ? MainDM->MainSession : nullptr, formClass, context);
}

void TMainForm::ShowDialog(const TFormClass &formClass, const TDialogContext &context)
{
  ::ShowDialog(this, MainDM ? MainDM->MainSession : nullptr, formClass, context);
}

// Gives the selected node of one of the three trees that TMainTree names. The result may be null,
// and callers have to check it, as RenameSelectedNode does.
TTreeNode *TMainForm::SelectedNode(TMainTree tree)
{
  switch (tree) {
  case TMainTree::GlobalSettings:
    return GlobalSettingsTree->Selected();
  case TMainTree::Circulation:
    return CirculationTree->Selected();
  case TMainTree::Cataloging:
    return CatalogingTree->Selected();
  }
  return nullptr;
}

TTreeNode *TMainForm::AddRecordNode(TTreeNode *parent, const QString &caption, const IDataNodePtr &data,
                                    int imageIndex)
{
  // The data goes into the node in a wrapper, the form in which QuarnellTreeUtil::DataNodeOf gets
  // it back from a node, as RemoveNodeByKey does.
  TTreeNode *child =
      parent->TreeView()->AddChild(parent, caption, QuarnellTreeUtil::NewQuarnellDataNode(data));
  // The image for the selected state is set too, so the icon stays the same when the node is
  // selected.
  child->SetImageIndex(imageIndex);
  child->SetSelectedIndex(imageIndex);
  return child;
}

void TMainForm::RenameSelectedNode(TMainTree tree, const QString &caption)
{
  if (TTreeNode *node = SelectedNode(tree))
    node->SetText(caption);
}

QWidget *TMainForm::ModuleTab(TModuleTab tab)
{
  switch (tab) {
  case TModuleTab::ASR:
    return ASRTab;
  case TModuleTab::Acquisitions:
    return AcquisitionsTab;
  case TModuleTab::Circulation:
    return CirculationTab;
  case TModuleTab::Cataloging:
    return CatalogingTab;
  case TModuleTab::OPAC:
    return OPACTab;
  case TModuleTab::GlobalSettings:
    // Leaves the switch for the return below, so that a value outside the enumeration gives the
    // Global Settings tab too and the result is not left undefined.
    break;
  }
  return GlobalSettingsTab;
}

void TMainForm::SetStatusText(const QString &text)
{
  FConnectionText = text;
  StatusBar->SetSimpleText(text);
}

// Switches the parts of the menu that need a connection. Connect, the options, help and Exit are
// not touched, so the user can log on again after the connection was lost.
void TMainForm::SetConnectedMenusEnabled(bool enabled)
{
  UpdatePermissionsMainMenuItem->setEnabled(enabled);
  CopyParametersMainMenuItem->setEnabled(enabled);
  for (QMenu *menu : {Edit1, System1}) {
    menu->setEnabled(enabled);
    // The menu's action is its entry in the menu bar; it is switched along with the menu so that
    // the bar shows the state.
    menu->menuAction()->setEnabled(enabled);
  }
}

void TMainForm::LoadCharMapper()
{
  // The current folder goes before the program's own. FormCreate made them the same, so they
  // differ only if the current folder was changed since. When neither has the file, the path in
  // the program's folder is still passed on.
  QString path = QDir::current().filePath(QStringLiteral("mapfile.map"));
  if (!QFileInfo::exists(path))
    path = QDir(Application().ProgramDir()).filePath(QStringLiteral("mapfile.map"));
  FCharMapper = TCharMapper::CreateFromFile(path);
}

// Logs on and fills the window. The two user flags are cleared first, so that a failed log-on
// leaves no rights of the user before. After a log-on the order matters: the kind of user is
// settled before the trees are built, since the build shows the institution and removes nodes by
// it. The data module has to exist already.
void TMainForm::ConnectMainMenuItemClick()
{
  const bool wasInstitutionWide = InstitutionWideUser;
  const bool wasRoot = RootUser;
  InstitutionWideUser = false;
  RootUser = false;
  try {
    // A false result is a log-on that did not take place, and no message is shown for it here. The
    // flags come back only if the earlier session is still logged on and connected; otherwise they
    // stay cleared.
    if (!MainDM->Connect()) {
      // A log-on cancelled while connected keeps the one in place, with its trees.
      if (MainDM->AppLoggedOn && MainDM->MainSession->Connected()) {
        InstitutionWideUser = wasInstitutionWide;
        RootUser = wasRoot;
      }
      return;
    }
    GlobalSettingsTree->setCursor(Qt::WaitCursor);
    // A user id of 0 marks the institution-wide user, who picks the institution from a list. For
    // other ids the root right depends on the group name containing ROOT, in capitals or not. At
    // most one of the two flags is set.
    if (MainDM->UserId != 0)
      RootUser = MainDM->PrimaryGroupName.toUpper().contains(QStringLiteral("ROOT"));
    else
      InstitutionWideUser = true;
    // From here on the connection is checked at every tick; starting a running timer just begins
    // its interval again.
    CheckDBConnectionTimer->start();
    MainDM->LoadHomeCurrency();
    OpacViewsStale = true;
    BuildAllTrees();
    GlobalSettingsTree->unsetCursor();
  } catch (...) {
    // A failure anywhere from the log-on to the last tree ends here. A window with half its trees
    // is not kept: the user gets the message and the window closes. The cursor is given back
    // first, so the message does not stand over a waiting one.
    GlobalSettingsTree->unsetCursor();
    ShowMessage(DbConnectionClosedMessage, mtError, mbOK);
    close();
  }
}

void TMainForm::BuildAllTrees()
{
  // The hook is optional and runs before anything else, so a change it makes to the visibility of
  // the tabs still counts for the permissions and trees below.
  if (FBeforeBuildingTrees)
    FBeforeBuildingTrees();
  // The mapping file is read once, when the trees are first built; a missing one is reported once.
  if (!FCharMapperLoaded) {
    // The flag is raised before the file is loaded, so a load that fails is not tried again at the
    // next log-on.
    FCharMapperLoaded = true;
    LoadCharMapper();
  }
  // The settings for sorting are read once after this and passed to each build, so that all the
  // trees are built with the same ones.
  ApplyModulePermissions();
  const TTreeSortSettings settings = TreeSortSettings();
  buildModuleTree(GlobalSettingsTree, TModuleTree::GlobalSettings, settings);
  buildModuleTree(OPACTree, TModuleTree::Opac, settings);
  buildModuleTree(CatalogingTree, TModuleTree::Cataloging, settings);
  buildModuleTree(CirculationTree, TModuleTree::Circulation, settings);
  buildModuleTree(AcquisitionsTree, TModuleTree::Acquisitions, settings);
  removeUnavailableNodes();
  // This sets the institution in the data module for the user who logged on. The ASR tree is built
  // after it and the other five before it, so only the ASR build finds the new institution there.
  ShowInstitution();
  buildModuleTree(ASRTree, TModuleTree::Asr, settings);
}

void TMainForm::buildModuleTree(TTreeView *tree, TModuleTree module, const TTreeSortSettings &settings)
{
  // The tab is the tree's parent widget, as AddTreeTab made it. A layout that put another widget
  // between them would make indexOf fail, and the tree would count as not permitted.
  if (ModulePermitted(tree->parentWidget())) {
    QuarnellTreeUtil::BuildTree(tree, module, settings);
  } else if (TTreeNode *root = tree->GetFirstNode()) {
    // Without permission the nodes of an earlier log-on are removed. The root stays, as it does
    // before a log-on, but loses its data so that it no longer stands for a record.
    tree->DeleteChildren(root);
    root->SetData({});
  }
}

// Takes out the nodes that this database or this user does not have. The callers run it after
// building the trees, since a rebuild can bring the nodes back; a new place that rebuilds these
// trees has to call it as well.
void TMainForm::removeUnavailableNodes()
{
  if (!MainDM->IsIssnVersion)
    RemoveNodeByKey(NodeKey::GlobalISSNConfiguration, GlobalSettingsTree);
  if (!InstitutionWideUser)
    RemoveNodeByKey(NodeKey::GlobalInstitutions, GlobalSettingsTree);
  // These two nodes sit in different trees but depend on the same property of the database.
  if (!MainDM->WynDatabase) {
    RemoveNodeByKey(NodeKey::AcqDistributionPriorities, AcquisitionsTree);
    RemoveNodeByKey(NodeKey::GlobalDeleteReasons, GlobalSettingsTree);
  }
}

void TMainForm::InstitutionComboChange()
{
  ChangeInstitution();
}

// Makes the institution chosen in the combo the current one and rebuilds the six trees for it. The
// data module is changed first, because the builds and the later clicks read the institution from
// there.
void TMainForm::ChangeInstitution()
{
  const int index = InstitutionCombo->currentIndex();
  // An index of -1 means that nothing is selected, as in a combo that was just cleared; the
  // current institution then stays.
  if (index < 0)
    return;
  // The id was stored with the entry by ShowInstitution, so the name needs no look-up and two
  // institutions of the same name stay apart.
  MainDM->InstitutionId = InstitutionCombo->itemData(index).toInt();
  MainDM->InstitutionName = InstitutionCombo->itemText(index);
  OpacViewsStale = true;
  // The record nodes of the previous institution go with the rebuild; the next clicks read them
  // for the new one.
  const TTreeSortSettings settings = TreeSortSettings();
  buildModuleTree(GlobalSettingsTree, TModuleTree::GlobalSettings, settings);
  buildModuleTree(OPACTree, TModuleTree::Opac, settings);
  buildModuleTree(CatalogingTree, TModuleTree::Cataloging, settings);
  buildModuleTree(CirculationTree, TModuleTree::Circulation, settings);
  buildModuleTree(AcquisitionsTree, TModuleTree::Acquisitions, settings);
  buildModuleTree(ASRTree, TModuleTree::Asr, settings);
  removeUnavailableNodes();
  GlobalSettingsTree->unsetCursor();
}

bool TMainForm::ModulePermitted(QWidget *tab) const
{
  // This reads the tab's own flag, which does not depend on the window being shown. A widget that
  // is no page has the index -1, which counts as not visible.
  return PageControl->isTabVisible(PageControl->indexOf(tab));
}

// Carries the visibility of each tab over to its enabled state and to its System entry. It sets
// both ways, on as well as off, so a module refused to one user comes back for the next one who
// may use it.
void TMainForm::ApplyModulePermissions()
{
  for (const auto &[tab, item] :
       {std::pair{GlobalSettingsTab, GeneralSettings1}, std::pair{OPACTab, OPAC1},
        std::pair{CirculationTab, Circulation1}, std::pair{CatalogingTab, Cataloging1},
        std::pair{AcquisitionsTab, Acquisitions1}, std::pair{ASRTab, ASRMenuItem}}) {
    const bool permitted = ModulePermitted(tab);
    // A hidden tab that stays enabled is still reached by Ctrl+Tab, the arrow keys and the wheel.
    PageControl->setTabEnabled(PageControl->indexOf(tab), permitted);
    // Hidden and disabled both, because a disabled action does not answer its trigger even where
    // it is reached without the menu.
    item->setVisible(permitted);
    item->setEnabled(permitted);
  }
}

void TMainForm::CreateInstitutionCombo()
{
  // Made at the first call of ShowInstitution and kept for later log-ons. It starts hidden, as
  // only the institution-wide user gets to see it.
  InstitutionCombo = new TDruxComboBox(this);
  InstitutionCombo->setObjectName(QStringLiteral("InstitutionCombo"));
  InstitutionCombo->SetAutoSizeDropDown(true);
  InstitutionCombo->hide();
  // After the data label, before the stretch that keeps both next to the label.
  FInstitutionRow->insertWidget(FInstitutionRow->indexOf(InstitutionDataLabel) + 1, InstitutionCombo);
  ui::OnEvent(InstitutionCombo, &TDruxComboBox::Change, this, [this] { InstitutionComboChange(); });
}

// Shows the institution in one of two forms and sets it in the data module. The institution-wide
// user gets a combo with all of them, the first one chosen; another user gets a label with the
// institution of the login location. Both branches show one control and hide the other, since the
// next log-on may be of the other kind.
void TMainForm::ShowInstitution()
{
  if (!InstitutionCombo)
    CreateInstitutionCombo();
  InstitutionLabel->show();
  TOracleQuery query;
  query.SetSession(MainDM->MainSession);
  if (InstitutionWideUser) {
    InstitutionDataLabel->hide();
    InstitutionCombo->show();
    // The combo outlives a log-on, so its entries have to go or they would double.
    InstitutionCombo->clear();
    query.SQL().Add(QStringLiteral(
        " select INSTITUTION_ID, INSTITUTION_NAME from INSTITUTION order by  Upper(INSTITUTION_NAME) "));
    query.Execute();
    for (; !query.Eof(); query.Next())
      InstitutionCombo->addItem(query.FieldAsString(QStringLiteral("INSTITUTION_NAME")),
                                query.FieldAsInteger(QStringLiteral("INSTITUTION_ID")));
    // With no institution in the table nothing is selected, and the data module keeps the values
    // it had.
    if (InstitutionCombo->count() > 0) {
      InstitutionCombo->SetItemIndex(0);
      // The first entry is set in the data module here, so the values are right whether or not the
      // combo reports its new index as a change.
      MainDM->InstitutionId = InstitutionCombo->itemData(0).toInt();
      MainDM->InstitutionName = InstitutionCombo->itemText(0);
    }
  } else {
    InstitutionDataLabel->show();
    InstitutionCombo->hide();
    query.SQL().Add(QStringLiteral(
        " select INSTITUTION.INSTITUTION_NAME, INSTITUTION.INSTITUTION_ID from USERS, LOCATION, INSTITUTION "
        "where USERS.USER_ID = :userId and USERS.LOGIN_LOCATION = LOCATION.LOCATION_ID and "
        "LOCATION.INSTITUTION_ID = INSTITUTION.INSTITUTION_ID"));
    // The user id is bound as a variable declared before it is set, and not written into the
    // statement.
    query.DeclareVariable(QStringLiteral("userId"), otInteger);
    query.SetVariable(QStringLiteral("userId"), MainDM->UserId);
    query.Execute();
    // Without a row, as for a user who has no login location, the label and the data module keep
    // what they had. With several rows the last one would count.
    for (; !query.Eof(); query.Next()) {
      InstitutionDataLabel->setText(query.FieldAsString(QStringLiteral("INSTITUTION_NAME")));
      MainDM->InstitutionId = query.FieldAsInteger(QStringLiteral("INSTITUTION_ID"));
      MainDM->InstitutionName = query.FieldAsString(QStringLiteral("INSTITUTION_NAME"));
    }
  }
}

void TMainForm::RemoveNodeByKey(const QString &key, TTreeView *treeView)
{
  // The walk starts at the root and follows GetNext. It ends at the first match, because the node
  // is gone after Delete and cannot be asked for the next one. Only one node per call is removed,
  // so a key has to be unique in its tree.
  for (TTreeNode *node = treeView->GetFirstNode(); node; node = node->GetNext()) {
    // Nodes without data, such as the cleared root of a module that is not permitted, are passed
    // over.
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
    if (data && data->GetId() == key) {
      treeView->Delete(node);
      return;
    }
  }
}

// Notices a lost connection while the user is idle. It does nothing while there is no connected
// session, so the timer may go on running after a loss.
void TMainForm::CheckDBConnectionTimerTimer()
{
  if (!MainDM || !MainDM->MainSession->Connected())
    return;
  // Only ccError counts as a loss; any other answer leaves the window as it is.
  if (MainDM->MainSession->CheckConnection(true) != ccError)
    return;
  ShowMessage(DbConnectionLostMessage, mtError, mbOK);
  // The window goes back to the state it opened in: pages and connected menus off, status text
  // set, first tab in front. The trees keep their nodes but cannot be used, and the next log-on
  // builds them anew.
  PageControl->setEnabled(false);
  SetConnectedMenusEnabled(false);
  SetStatusText(QStringLiteral("NOT CONNECTED"));
  PageControl->setCurrentWidget(GlobalSettingsTab);
}

void TMainForm::ExitMainMenuItemClick()
{
  close();
}

void TMainForm::connectDispatchEntries()
{
  // The entries that open the selected node's dialog or add a node. Which of them are enabled is
  // decided with the popup menus.
  const auto onClick = [this](QAction *item, void (TMainForm::*handler)()) {
    // The handler is a pointer to a member function called on this form, so the table below stays
    // at one line for each entry. An entry missing there shows in its menu but does nothing.
    ui::OnEvent(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  onClick(GlobalAddPopupItem, &TMainForm::GlobalAddPopupItemClick);
  onClick(GlobalModifyPopupItem, &TMainForm::GlobalDispatch);
  onClick(GlobalScheduleStatusesPopUp, &TMainForm::GlobalScheduleStatusesPopUpClick);
  // Add in the OPAC menu opens the same editor as the MARC View Editor entry of the File menu.
  onClick(OPACAddPopupItem, &TMainForm::LaunchMARCViewEditor);
  onClick(OPACModifyPopupItem, &TMainForm::OpacDispatch);
  onClick(AddGroupPopupItem, &TMainForm::AddGroupPopupItemClick);
  onClick(ModifyGroupPopupItem, &TMainForm::ModifyGroupPopupItemClick);
  onClick(AddUserPopupItem, &TMainForm::AddUserPopupItemClick);
  onClick(ModifyUserPopupItem, &TMainForm::ModifyUserPopupItemClick);
  onClick(CircAddPopupItem, &TMainForm::CirculationAddDispatch);
  onClick(CircModifyPopupItem, &TMainForm::CircModifyPopupItemClick);
  onClick(CircDeletePopupItem, &TMainForm::CircDeletePopupItemClick);
  onClick(GlobalDeletePopupItem, &TMainForm::GlobalDeletePopupItemClick);
  onClick(OPACDeletePopupItem, &TMainForm::OPACDeletePopupItemClick);
  onClick(DeleteGroupPopupItem, &TMainForm::DeleteGroupPopupItemClick);
  onClick(DeleteUserPopupItem, &TMainForm::DeleteUserPopupItemClick);
  onClick(AddMainMenuItem, &TMainForm::AddMainMenuItemClick);
  onClick(DeleteMainMenuItem, &TMainForm::DeleteMainMenuItemClick);
  onClick(ModifyMainMenuItem, &TMainForm::ModifyMainMenuItemClick);
  ui::OnEvent(Edit1, &QMenu::aboutToShow, this, [this] { Edit1Click(); });
  // The Edit entries, and so their keys, are the page's that is shown.
  ui::OnEvent(PageControl, &QTabWidget::currentChanged, this, [this] {
    // The page can change before the data module exists, since FormShow selects one; the Edit
    // entries are left alone then.
    if (MainDM)
      Edit1Click();
  });
  // The entries are set up each time the menu is about to open, because they depend on the node
  // selected at that moment.
  GlobalSettingsPopupMenu->SetOnPopup([this] { GlobalSettingsPopupMenuConfigure(); });
  // Actions take their handler here, and their menu items need none: bindToAction makes an item
  // execute its action. A click handler on such an item as well would do the work twice.
  CatDeleteAction->SetOnExecute([this] { CatDeleteActionExecute(); });
  DeleteAction->SetOnExecute([this] { DeleteActionExecute(); });
  CircCopyAction->SetOnExecute([this] { CircCopyActionExecute(); });
  CircPasteAction->SetOnExecute([this] { CircPasteActionExecute(); });
  // Which of the trees' actions apply is decided whenever the program is idle.
  CircCopyAction->SetOnUpdate([this] { CircCopyActionUpdate(); });
  CircPasteAction->SetOnUpdate([this] { CircPasteActionUpdate(); });
  CatAddAction->SetOnUpdate([this] { CatAddActionUpdate(); });
  CatModifyAction->SetOnUpdate([this] { CatModifyActionUpdate(); });
  CatDeleteAction->SetOnUpdate([this] { CatDeleteActionUpdate(); });
  AddAction->SetOnUpdate([this] { AddActionUpdate(); });
  ModifyAction->SetOnUpdate([this] { ModifyActionUpdate(); });
  DeleteAction->SetOnUpdate([this] { DeleteActionUpdate(); });
  onClick(CopyToInstitutionsPopupItem, &TMainForm::CopyToInstitutionsPopupItemClick);
  AddAction->SetOnExecute([this] { AddActionExecute(); });
  ModifyAction->SetOnExecute([this] { ModifyActionExecute(); });
  CatAddAction->SetOnExecute([this] { CatAddActionExecute(); });
  CatModifyAction->SetOnExecute([this] { CatModifyActionExecute(); });
}

void TMainForm::LocationsSortedByNameClick()
{
  LocationsSortedByName->setChecked(true);
  LocationsSortedByNumber->setChecked(false);
  // This is an SQL sort expression and not a caption: UPPER(NAME) sorts names without regard to
  // capitals, and the other entry uses LOCATION_ID. It is set before the rebuild, which reads the
  // locations in the new order.
  MainDM->LocationOrderBy = QStringLiteral("UPPER(NAME)");
  rebuildLocationTrees();
}

void TMainForm::LocationsSortedByNumberClick()
{
  LocationsSortedByName->setChecked(false);
  LocationsSortedByNumber->setChecked(true);
  MainDM->LocationOrderBy = QStringLiteral("LOCATION_ID");
  rebuildLocationTrees();
}

void TMainForm::rebuildLocationTrees()
{
  // Before a log-on the trees hold only their root nodes: the order applies from the log-on on.
  if (!MainDM->AppLoggedOn || !MainDM->MainSession->Connected())
    return;
  // Reading the trees again can take a while, so the wait cursor is shown on the tree in front
  // when the window opens.
  GlobalSettingsTree->setCursor(Qt::WaitCursor);
  // The destructor gives the cursor back on every way out, also when one of the builds throws.
  struct RestoreCursor {
    QWidget *tree;
    ~RestoreCursor() { tree->unsetCursor(); }
  } restore{GlobalSettingsTree};
  const TTreeSortSettings settings = TreeSortSettings();
  // Only these three trees are rebuilt for the new order; the OPAC, acquisitions and ASR trees
  // keep their nodes.
  buildModuleTree(GlobalSettingsTree, TModuleTree::GlobalSettings, settings);
  buildModuleTree(CatalogingTree, TModuleTree::Cataloging, settings);
  buildModuleTree(CirculationTree, TModuleTree::Circulation, settings);
  // The rebuilt trees offer no more than the log-on gave them.
  removeUnavailableNodes();
}

void TMainForm::FontMenuItemClick()
{
  // The dialog starts from the window's present font. Cancel changes nothing further, so a font
  // that was already put in place with Apply stays.
  FontDialog->Font = font();
  if (FontDialog->Execute())
    FontDialogApply(FontDialog->Font);
}

void TMainForm::FontDialogApply(const QFont &chosen)
{
  // The chosen font gets the same treatment as the one in the constructor. Both calls are needed:
  // the window was given a font of its own, which the application's font does not replace, while
  // dialogs and message boxes follow the application's.
  const QFont font = ui::WithoutShaping(chosen);
  QApplication::setFont(font);
  setFont(font);
}

void TMainForm::HelpPermissionsActionExecute()
{
  ui::HelpCommand(QDir(Application().ProgramDir()).filePath(QStringLiteral("PERMISSIONS.HLP")),
                  ui::HelpContents, 0);
}

void TMainForm::UseImageModule(const TQuarnellImageModule &imageModule)
{
  GlobalSettingsTree->SetImages(imageModule.MainFormImageList);
  // value gives an empty icon when the list has no entry 5, so a short list leaves the tab without
  // a picture and does not fail.
  PageControl->setTabIcon(PageControl->indexOf(ASRTab), imageModule.MainFormImageList.value(5));
}
