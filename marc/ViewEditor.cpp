/*
 * Runs the editor window for one MARC view: it builds the menus and pages, loads a view from the
 * database or a .REC file, lets the pages edit it in memory, checks it and writes it back. FView
 * holds the record, while FViewId and FViewType tie it to its stored row, with -1 for none.
 * Opening another view ends in RefreshEditor, which rebuilds the menus, sets the tabs for the type
 * and then fills the pages; this order matters because each step reads what the earlier ones set.
 * The choices checked in the menus reach the view through SetViewSelection. The stored rows are
 * read through FRowsRead before editing, and StoreView later writes through the same object, so
 * that a change made elsewhere in between stops the store.
 */
#include "marc/ViewEditor.h"

#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SaveScope.h"
#include "core/SystemParameters.h"
#include "core/ViewTypes.h"
#include "marc/ColumnDisplayPage.h"
#include "marc/GeneralDisplayPage.h"
#include "marc/ListEditors.h"
#include "marc/PrimaryDisplayPage.h"
#include "platform/oracle/LOBLocator.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PastedText.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The text a blank view is saved with.
QByteArray blankViewText()
{
  // The blank record goes through PrepareForSave just as the edited view does in StoreView, so
  // that the two texts can be compared byte for byte.
  TMARCView blank(TMARCRec::BlankRecordText);
  blank.PrepareForSave();
  return blank.GetRecordText();
}

const QString EditorCaption = QStringLiteral("MARC View Editor");
const QString RecFilter = QStringLiteral("REC Files|*.REC");
const QString RecExtension = QStringLiteral("REC");
// Its subfield a carries the view type in a view file: SaveToFile writes it and OpenViewFile reads
// it back.
constexpr int ViewTag = 999;
const QSize MaximumEditorSize(1024, 768);

// A page of the editor: it scrolls when the editor is smaller than the page, and asks for the
// page's whole size.
class TPageScroller final : public QScrollArea {
public:
  TPageScroller(QWidget *page, QWidget *parent) : QScrollArea(parent)
  {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The scroll area takes the page over as its child here, so the page lives and dies with its
    // tab.
    setWidget(page);
  }
  // QScrollArea caps its own hint at a fixed number of text lines. FitToScreen needs the full size
  // of the page to tell how large the editor should be.
  QSize sizeHint() const override { return widget()->sizeHint(); }
};

// Indexed like PageNames, FPages, FContents and the tabs themselves, so one page index serves for
// all of them. The patron caption is only the starting text; FillPages replaces it with the one
// for the kind of patron page shown.
const std::array<QString, 4> PageCaptions = {
    QStringLiteral("Primary Display"), QStringLiteral("General Tabular Display"),
    QStringLiteral("Items Tabular Display"), QStringLiteral("Patron Display")};
const std::array<const char *, 4> PageNames = {"PrimaryPage", "GeneralPage", "ItemsPage", "PatronPage"};

// The menu owns the new action and is its parent, which CheckOnly relies on to find the other
// items of the same menu. With no shortcut given, an empty key sequence is set, which means none.
QAction *Item(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
  QAction *item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  item->setShortcut(shortcut);
  return item;
}

// The save checks over the view model, in the order they run: the check, the page it needs shown
// (none: always) and the message.
struct TViewCheck {
  // True means that the view has the fault and must not be saved.
  bool (TMARCView::*Fails)() const;
  std::optional<TViewPage> Page;
  const char *Message;
};

// CanSave stops at the first entry that fails, so the order decides which message the user sees:
// missing tags are told before duplicate ones, and missing widths before a sum that is not 100%.
// An entry bound to a page is skipped while the tab of that page is hidden.
const TViewCheck ViewChecks[] = {
    {&TMARCView::HasPrimaryRowWithoutTag, std::nullopt,
     "Cannot save changes because there exists at least 1 Primary Display tag label with no tag or "
     "non-normal "
     "tag specified in a format."},
    {&TMARCView::HasGeneralRowWithoutTag, std::nullopt,
     "Cannot save changes because there exists at least 1 General Tabular Display column with no tag or "
     "non-normal tag specified in a format."},
    {&TMARCView::HasDuplicatePrimaryTag, std::nullopt,
     "Cannot save changes because there exists at least 1 Primary Display tag label with tags having the "
     "same "
     "number, indicator, and occurrence in a format."},
    {&TMARCView::HasDuplicateGeneralTag, std::nullopt,
     "Cannot save changes because there exists at least 1 General Tabular Display column with tags having "
     "the "
     "same number, indicator, and occurrence in a format."},
    {&TMARCView::HasPrimaryRowWithoutElements, std::nullopt,
     "Cannot save changes because there exists a Primary Display tag label specified as \"Normal Tag\" or "
     "\"Leader\" with no fixed fields or subfields"},
    {&TMARCView::HasGeneralRowWithoutElements, std::nullopt,
     "Cannot save changes because there exists a General Tabular Display column specified as \"Normal Tag\" "
     "or "
     "\"Leader\" with no fixed fields or subfields"},
    {&TMARCView::HasDuplicatePrimaryValue, std::nullopt,
     "Cannot save changes because there are duplicate values in the Primary Display Field Value Translation "
     "list."},
    {&TMARCView::HasDuplicateGeneralValue, std::nullopt,
     "Cannot save changes because there are duplicate values in the General Tabular Display Field Value "
     "Translation list."},
    {&TMARCView::HasItemsColumnWithoutField, TViewPage::Items,
     "Cannot save changes because there exists a column in the Items Tabular Display with no specified item "
     "field."},
    {&TMARCView::HasPatronColumnWithoutField, TViewPage::Patron,
     "Cannot save changes because there exists a column in the Patron Activity Display with no specified "
     "patron "
     "activity field."},
    {&TMARCView::HasGeneralRowWithoutWidth, std::nullopt,
     "Cannot save changes because there exists a General Tabular Display column with no specified width."},
    {&TMARCView::HasItemsColumnWithoutWidth, TViewPage::Items,
     "Cannot save changes because there exists an Items Tabular Display column with no specified width."},
    {&TMARCView::HasPatronColumnWithoutWidth, TViewPage::Patron,
     "Cannot save changes because there exists a Patron Activity Display column with no specified width."},
    {&TMARCView::HasGeneralWidthNot100, std::nullopt,
     "Cannot save changes because the item column width percentages of the General Tabular Display do not "
     "add "
     "up to 100%."},
    {&TMARCView::HasItemsWidthNot100, TViewPage::Items,
     "Cannot save changes because the item column width percentages of the Items Tabular Display do not add "
     "up "
     "to 100%."},
    {&TMARCView::HasPatronWidthNot100, TViewPage::Patron,
     "Cannot save changes because the column width percentages of the Patron Activity Display do not add up "
     "to "
     "100%."},
    {&TMARCView::HasSearchLinkWithoutType, std::nullopt,
     "Cannot save changes because there exists at least 1 Primary Display tag label specified as an OPAC "
     "Search "
     "Hyperlink with no Search Type specified."},
    {&TMARCView::HasSearchLinkWithoutFields, std::nullopt,
     "Cannot save changes because there exists at least 1 Primary Display tag label specified as an OPAC "
     "Search "
     "Hyperlink with no Search Field specified."},
};

} // namespace

// Builds the whole window with no view in it. RefreshEditor has to come last, because it works on
// the menus, the tabs and the Save button made before it.
TMARCViewEditForm::TMARCViewEditForm(QWidget *owner)
    : TQuarnellForm(owner), MainMenu(new QMenuBar(this)), EditPopupMenu(new TPopupMenu(this)),
      FormPopupMenu(new TPopupMenu(this)), PageControl(new QTabWidget(this)), FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("MARCViewEditForm"));
  setWindowFlag(Qt::WindowContextHelpButtonHint);
  Application().SetHelpFile(QDir(Application().ProgramDir()).filePath(QStringLiteral("quarnell.hlp")));

  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  FileMenu = MainMenu->addMenu(QStringLiteral("&File"));
  OpenMenuItem =
      Item(FileMenu, "OpenMenuItem", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  SaveToFileMenuItem = Item(FileMenu, "SaveToFileMenuItem", QStringLiteral("&Save to file"));
  ExitMenuItem = Item(FileMenu, "ExitMenuItem", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_X));
  ExitMenuItem->setStatusTip(QStringLiteral("Leave MARC View Editor"));
  EditMenu = MainMenu->addMenu(QStringLiteral("&Edit"));
  CutMenuItem = Item(EditMenu, "CutMenuItem", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
  CopyMenuItem = Item(EditMenu, "CopyMenuItem", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  PasteMenuItem =
      Item(EditMenu, "PasteMenuItem", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  EditFormatListMenuItem = Item(EditMenu, "EditFormatListMenuItem", QStringLiteral("Edit Format List ..."));
  EditLanguageListMenuItem =
      Item(EditMenu, "EditLanguageListMenuItem", QStringLiteral("Edit Language List ..."));
  OptionsMenu = MainMenu->addMenu(QStringLiteral("&Options"));
  DeleteWarningsMenuItem = Item(OptionsMenu, "DeleteWarningsMenuItem", QStringLiteral("Delete Warnings"));
  DeleteWarningsMenuItem->setCheckable(true);
  DeleteWarningsMenuItem->setChecked(true);
  FormatMenu = MainMenu->addMenu(QStringLiteral("&Format"));
  FormatMenu->setObjectName(QStringLiteral("FormatMenu"));
  LanguageMenu = MainMenu->addMenu(QStringLiteral("&Language"));
  LanguageMenu->setObjectName(QStringLiteral("LanguageMenu"));
  MARCFormatMenu = MainMenu->addMenu(QStringLiteral("&MARC Format"));
  MARCFormatMenu->setObjectName(QStringLiteral("MARCFormatMenu"));
  MARC21MenuItem = Item(MARCFormatMenu, "MARC21MenuItem", QStringLiteral("&MARC 21"));
  UNIMARCMenuItem = Item(MARCFormatMenu, "UNIMARCMenuItem", QStringLiteral("&UNIMARC"));
  // Qt toggles a checkable item on its own and knows nothing of the other one; CheckOnly, reached
  // through the click handler, is what keeps exactly one of the two checked.
  for (QAction *item : {MARC21MenuItem, UNIMARCMenuItem}) {
    item->setCheckable(true);
    ui::OnEvent(item, &QAction::triggered, this, [this, item] { MARCFormatMenuItemClick(item); });
  }
  CheckOnly(MARC21MenuItem);

  EditPopupMenu->setObjectName(QStringLiteral("EditPopupMenu"));
  EditPopupMenu->AddWhatsThisItem(QStringLiteral("EditWhatsThisPopupItem"));
  EditPopupMenu->addSeparator();
  // The popup items carry no shortcuts: the same key on two enabled actions of one window is
  // ambiguous to Qt, which then runs neither.
  CutPopupItem = Item(EditPopupMenu, "CutPopupItem", QStringLiteral("Cut"));
  CopyPopupItem = Item(EditPopupMenu, "CopyPopupItem", QStringLiteral("Copy"));
  PastePopupItem = Item(EditPopupMenu, "PastePopupItem", QStringLiteral("Paste"));
  FormPopupMenu->setObjectName(QStringLiteral("FormPopupMenu"));
  FormPopupMenu->AddWhatsThisItem(QStringLiteral("WhatsThisPopupItem"))
      ->setText(QStringLiteral("What's  This?"));
  // The menu item and the popup item of each pair share one action. The inner lambdas capture
  // nothing, which lets them convert to the plain function pointer that Clipboard takes.
  for (QAction *item : {CutMenuItem, CutPopupItem})
    ui::OnEvent(item, &QAction::triggered, this, [this] { Clipboard([](QLineEdit &edit) { edit.cut(); }); });
  for (QAction *item : {CopyMenuItem, CopyPopupItem})
    ui::OnEvent(item, &QAction::triggered, this, [this] { Clipboard([](QLineEdit &edit) { edit.copy(); }); });
  for (QAction *item : {PasteMenuItem, PastePopupItem})
    ui::OnEvent(item, &QAction::triggered, this,
                [this] { Clipboard([](QLineEdit &edit) { ui::Paste(&edit); }); });

  ui::OnEvent(OpenMenuItem, &QAction::triggered, this, [this] { OpenViewFile(); });
  ui::OnEvent(SaveToFileMenuItem, &QAction::triggered, this, [this] { SaveToFile(); });
  ui::OnEvent(ExitMenuItem, &QAction::triggered, this, [this] { Close(); });
  ui::OnEvent(EditFormatListMenuItem, &QAction::triggered, this, [this] { EditEntryList(true); });
  ui::OnEvent(EditLanguageListMenuItem, &QAction::triggered, this, [this] { EditEntryList(false); });
  // The check is written from the flag after the flag has flipped, so the menu shows what Confirm
  // will go by, whatever Qt's own toggle left there.
  ui::OnEvent(DeleteWarningsMenuItem, &QAction::triggered, this, [this] {
    FDeleteWarnings = !FDeleteWarnings;
    DeleteWarningsMenuItem->setChecked(FDeleteWarnings);
  });

  PageControl->setObjectName(QStringLiteral("PageControl"));
  for (int page = 0; page < int(FPages.size()); ++page) {
    FPages[page] = ui::Named(new QWidget(PageControl), PageNames[page]);
    PageControl->addTab(new TPageScroller(FPages[page], PageControl), PageCaptions[page]);
  }
  new TPrimaryDisplayPage(*this);
  new TGeneralDisplayPage(*this);
  new TColumnDisplayPage(*this, TViewPage::Items);
  new TColumnDisplayPage(*this, TViewPage::Patron);
  // Save is no default button: Enter belongs to the pages' fields.
  SaveButton = ui::Named(new TButton(QStringLiteral("Save"), this), "SaveButton");
  SaveButton->SetOnClick([this] { StoreView(); });
  CancelButton = ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel);
  ui::SetPopupMenu(this, FormPopupMenu);
  ui::SetPopupMenu(PageControl, FormPopupMenu);
  ui::SetPopupMenu(SaveButton, FormPopupMenu);
  ui::SetPopupMenu(CancelButton, FormPopupMenu);

  auto *layout = new QVBoxLayout(this);
  layout->setMenuBar(MainMenu);
  layout->addWidget(PageControl);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));

  FViewName = QString::number(FViewId);
  UpdateEditMenu();
  RefreshEditor();
}

TMARCViewEditForm::~TMARCViewEditForm() = default;

void TMARCViewEditForm::SyncWithDb()
{
  // Just made, the editor holds no view yet: the institution is the one it was opened for. With a
  // view, it shows the view as stored now (a store another workstation's change stopped).
  if (FViewType == -1) {
    FInstitutionId = Context().InstitutionId;
    RefreshEditor();
  } else {
    ShowStoredView();
  }
}

// Opens the stored view with this id. The ids are set first because ReadStoredRows selects by
// them. The number serves as the name until LoadView finds the row: for id 12 without a row the
// name stays "12". With -1 nothing is loaded and FView is left as it is.
void TMARCViewEditForm::InitializeEditorForm(int viewId, int institutionId)
{
  FViewId = viewId;
  FViewName = QString::number(viewId);
  FInstitutionId = institutionId;
  // Read before the view: a change in between stops the store rather than going unseen.
  ReadStoredRows();
  if (viewId != -1)
    FView = LoadView(viewId);
  RefreshEditor();
}

// Tells whether the page belongs to the current view type, not whether its tab is the one in
// front.
bool TMARCViewEditForm::PageShown(TViewPage page) const
{
  return PageControl->isTabVisible(Index(page));
}

// With delete warnings off nothing is asked and the answer counts as OK. With them on, any answer
// other than OK refuses.
bool TMARCViewEditForm::Confirm(const QString &question) const
{
  return !FDeleteWarnings || MessageDlg(question, mtConfirmation, mbOKCancel, 0) == mrOk;
}

// Counts the Default entry too: a view with two named languages gives 3.
int TMARCViewEditForm::LanguageCount() const
{
  return int(LanguageMenu->actions().size());
}

void TMARCViewEditForm::FitToScreen()
{
  // As large as the pages shown want, within 1024 x 768 pixels and the screen, title bar
  // included: a page larger than that scrolls, and the menus, Save and Cancel stay in sight. A
  // shown editor only grows, as far as that.
  QSize limit = MaximumEditorSize;
  // On a screen with 1280 x 680 pixels available the limit becomes 1024 x 680, and a title bar of
  // 30 pixels then leaves 650 for the height. On a larger screen 1024 x 768 stays the limit.
  if (const QScreen *shown = screen())
    limit = limit.boundedTo(shown->availableGeometry().size());
  limit.rheight() -= style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  layout()->invalidate(); // the pages shown may have changed
  // An empty QSize is -1 x -1, so for a hidden editor expandedTo changes nothing. For a shown one
  // it keeps at least the present size, even when the new pages want less.
  resize(sizeHint().boundedTo(limit).expandedTo(isVisible() ? size() : QSize()));
}

// RefreshEditor leaves the size alone while the editor is hidden, so the first fit is made here,
// when the view type has settled which tabs count.
void TMARCViewEditForm::FormShow()
{
  FitToScreen();

  const int context = IMainWindowServices::ClientViewHelpContext(FViewType);
  SetHelpContext(context);
  ui::SetHelpContext(PageControl, context);
  UpdateListEditorItems();
}

// Refreshing

void TMARCViewEditForm::RefreshEditor()
{
  // Rebuilding puts both choices back to Default, and FillPages below carries that into the view.
  // Without a view Default is the only entry.
  BuildSelectionMenu(FormatMenu, FView ? FView->GetFormatNames() : QList<QByteArray>());
  BuildSelectionMenu(LanguageMenu, FView ? FView->GetLanguageNames() : QList<QByteArray>());
  const bool connected = GetSession() && GetSession()->Connected();
  if (connected)
    SetMARCFormatMenu();
  else
    CheckOnly(MARC21MenuItem);
  // The tabs must be shown or hidden before the next two calls: one activates the first visible
  // tab, the other fills only visible pages.
  ShowPagesForViewType();
  ActivateFirstPage();
  FillPages();
  SetCaption(FViewType == -1 ? EditorCaption : EditorCaption + QStringLiteral(" - ") + FViewName);
  // A store needs both a connection and a view type, a file only the type. A view can therefore
  // still be saved to a file when the connection is gone.
  SaveButton->setEnabled(connected && FViewType != -1);
  SaveToFileMenuItem->setEnabled(FViewType != -1);
  PageControl->setEnabled(FViewType != -1);
  if (isVisible())
    FitToScreen();
}

// The position of an entry is its meaning: Default is 0 and the names follow from 1, and
// SetViewSelection hands these positions to the view. With the names "eng" and "fre", checking
// "fre" gives 2.
void TMARCViewEditForm::BuildSelectionMenu(QMenu *menu, const QList<QByteArray> &names)
{
  // This deletes the actions the menu owns, so no pointer to an item may be kept across a rebuild;
  // EditEntryList remembers the text of the item instead.
  menu->clear();
  QStringList captions{QStringLiteral("Default")};
  for (const QByteArray &name : names)
    captions.append(QString::fromUtf8(name));
  for (const QString &caption : captions) {
    QAction *item = menu->addAction(caption);
    item->setCheckable(true);
    ui::OnEvent(item, &QAction::triggered, this, [this, item] { SelectionMenuItemClick(item); });
  }
  // setChecked does not emit triggered, so preselecting Default does not run the click handler and
  // refill the pages.
  menu->actions().constFirst()->setChecked(true);
}

// The system parameter decides whether the user may switch the MARC format. The value 9 enables
// the menu and starts it on MARC 21; another value disables it and leaves the check mark alone.
// When the parameter has no value, the menu stays entirely as it was.
void TMARCViewEditForm::SetMARCFormatMenu()
{
  const std::optional<QVariant> format =
      TSystemParameters::Value(GetSession(), TParameterKind::Toggle, SystemParameter::MarcFormat);
  if (!format)
    return;
  const bool several = format->toLongLong() == 9;
  MARCFormatMenu->setEnabled(several);
  MARCFormatMenu->menuAction()->setEnabled(several);
  if (several)
    CheckOnly(MARC21MenuItem);
}

// The Kind of a view type is a string of letters, and a tab is shown when the letter of its page
// occurs in it. The four patron letters share one tab, and the flags remember which of them it
// stands for.
void TMARCViewEditForm::ShowPagesForViewType()
{
  // Cleared for every type, so that a view without a patron page does not inherit the kind of the
  // view shown before.
  FActivityPage = FAccountPage = FCheckOutPage = FCheckInPage = false;
  const TViewTypeInfo *type = FindViewType(FViewType);
  if (!type) {
    PageControl->setTabVisible(Index(TViewPage::Primary), true);
    PageControl->setTabVisible(Index(TViewPage::Items), true);
    return;
  }
  const QString &kind = type->Kind;
  PageControl->setTabVisible(Index(TViewPage::Primary), kind.contains(QLatin1Char(ViewPage::Primary)));
  PageControl->setTabVisible(Index(TViewPage::General), kind.contains(QLatin1Char(ViewPage::General)));
  PageControl->setTabVisible(Index(TViewPage::Items), kind.contains(QLatin1Char(ViewPage::Items)));
  const std::array<std::pair<char, bool *>, 4> patronKinds = {{{ViewPage::PatronActivity, &FActivityPage},
                                                               {ViewPage::PatronAccount, &FAccountPage},
                                                               {ViewPage::PatronCheckOut, &FCheckOutPage},
                                                               {ViewPage::PatronCheckIn, &FCheckInPage}}};
  bool patron = false;
  // The first letter found wins and the rest are not looked at, so at most one flag is set: a Kind
  // with both the activity and the account letter counts as activity.
  for (const auto &[letter, flag] : patronKinds)
    if (!patron && kind.contains(QLatin1Char(letter)))
      patron = *flag = true;
  PageControl->setTabVisible(Index(TViewPage::Patron), patron);
}

// Gives the letter behind the one flag ShowPagesForViewType has set, or 0 when the view type has
// no patron page.
char TMARCViewEditForm::PatronPageKind() const
{
  if (FActivityPage)
    return ViewPage::PatronActivity;
  if (FAccountPage)
    return ViewPage::PatronAccount;
  if (FCheckOutPage)
    return ViewPage::PatronCheckOut;
  return FCheckInPage ? ViewPage::PatronCheckIn : 0;
}

// Goes by the order of the tabs: with Primary and General hidden and Items shown, index 2 becomes
// current. If no tab is visible, the current index stays.
void TMARCViewEditForm::ActivateFirstPage()
{
  for (int page = 0; page < int(FPages.size()); ++page)
    if (PageControl->isTabVisible(page)) {
      PageControl->setCurrentIndex(page);
      return;
    }
}

void TMARCViewEditForm::FillPages()
{
  SetViewSelection();
  // GetTagLabels answers for the variant set in the view. If the selected one has no labels,
  // variant 1 is tried: with labels there, the view and the menu switch to UNIMARC, otherwise the
  // variant ends at 0. It is set on the view directly, so a view with UNIMARC labels only is shown
  // even when the MARC Format menu is disabled.
  if (FView && FView->GetTagLabels().isEmpty()) {
    FView->MarcVariant = 1;
    const bool unimarcLabels = !FView->GetTagLabels().isEmpty();
    FView->MarcVariant = 0;
    if (unimarcLabels) {
      FView->MarcVariant = 1;
      CheckOnly(UNIMARCMenuItem);
    }
  }
  if (PageShown(TViewPage::Patron)) {
    QString caption = PageCaptions[Index(TViewPage::Patron)];
    if (FActivityPage) {
      caption = QStringLiteral("Patron Activity Display");
      // A view of another activity type opened since offers that type's fields.
      if (!FPatronFieldHandler || FPatronFieldHandler->ViewType() != FViewType)
        FPatronFieldHandler = std::make_unique<TPatronActivityFieldHandler>(FViewType);
    } else if (FAccountPage) {
      caption = QStringLiteral("Patron Account Display");
    } else if (FCheckOutPage) {
      caption = QStringLiteral("Patron Check Out/Renew Display");
    } else if (FCheckInPage) {
      caption = QStringLiteral("Patron Check In Display");
    }
    PageControl->setTabText(Index(TViewPage::Patron), caption);
  }
  FillShownPages();
}

// A hidden page keeps its old contents. That does no harm to what the user sees, because
// RefreshEditor sets the tabs before it fills, so a page is filled whenever a new view type brings
// it up.
void TMARCViewEditForm::FillShownPages()
{
  for (int page = 0; page < int(FPages.size()); ++page)
    if (FContents[page] && PageControl->isTabVisible(page))
      FContents[page]->Fill();
}

// Copies the menu choices into the view as positions, falling back to 0, the Default entry, when
// nothing is checked. It has to run before the pages are filled, and again whenever a menu is
// rebuilt or an entry may have moved.
void TMARCViewEditForm::SetViewSelection()
{
  if (!FView)
    return;
  const auto checkedIndex = [](QMenu *menu) {
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < items.size(); ++i)
      if (items[i]->isChecked())
        return i;
    return 0;
  };
  FView->CurrentFormat = checkedIndex(FormatMenu);
  FView->CurrentLanguage = checkedIndex(LanguageMenu);
  // UNIMARC counts only while the menu is enabled; a check mark left on a disabled menu gives
  // variant 0.
  FView->MarcVariant = MARCFormatMenu->isEnabled() && UNIMARCMenuItem->isChecked() ? 1 : 0;
}

// Choosing in the menus

void TMARCViewEditForm::CheckOnly(QAction *item)
{
  // The item must come from addAction of a menu, since its siblings are found through its parent.
  // Setting the checks emits no triggered, so the click handlers do not run again from here.
  const auto *menu = qobject_cast<QMenu *>(item->parent());
  for (QAction *other : menu->actions())
    other->setChecked(other == item);
}

// Returns whether the choice stands. While a page holds an invalid entry, the toggle of the click
// is undone and the view keeps its selection, so the caller must not refill the pages.
bool TMARCViewEditForm::AcceptChoice(QAction *item)
{
  // The click has toggled the item's check already; the check follows what the editor accepts.
  if (FEntryInvalid) {
    item->setChecked(!item->isChecked());
    return false;
  }
  // This also covers a click on the item already checked: Qt has just unchecked it, and here it is
  // checked again.
  CheckOnly(item);
  SetViewSelection();
  return true;
}

// The focus goes to the main list of the page before AcceptChoice reads FEntryInvalid, because
// leaving an edit can run its check. Done the other way round, a bad entry still being typed could
// be missed and then wiped out by the refill. The index is -1 when there is no current tab.
void TMARCViewEditForm::SelectionMenuItemClick(QAction *item)
{
  const int active = PageControl->currentIndex();
  if (active >= 0 && FContents[active])
    FContents[active]->FocusMainList();
  if (AcceptChoice(item))
    FillShownPages();
}

void TMARCViewEditForm::MARCFormatMenuItemClick(QAction *item)
{
  // The variants exist only in the primary display.
  if (AcceptChoice(item) && FContents[Index(TViewPage::Primary)] && PageShown(TViewPage::Primary))
    FContents[Index(TViewPage::Primary)]->Fill();
}

// The format and language lists

void TMARCViewEditForm::EditEntryList(bool formats)
{
  if (FEntryInvalid) {
    Beep();
    MessageDlg(formats
                   ? QStringLiteral("You must correct the invalid data before attempting to edit the format "
                                    "list.")
                   : QStringLiteral("You must correct the invalid data before attempting to edit the "
                                    "language list."),
               mtError, mbOK, 0);
    return;
  }
  QMenu *menu = formats ? FormatMenu : LanguageMenu;
  // Kept as text because the rebuild below deletes the actions and the edit can move entries. With
  // Default, "eng" and "fre" listed and "fre" checked, deleting "eng" moves "fre" from position 2
  // to 1, and it is still found. An entry that was deleted or renamed falls back to Default.
  QString checked;
  for (const QAction *item : menu->actions())
    if (item->isChecked())
      checked = item->text();
  {
    // The list editors only hide when they close: the editor deletes them.
    std::unique_ptr<TForm> form(
        formats ? CreateDialog(this, GetSession(), FormClassOf<TFormatListEditor>(), Context())
                : CreateDialog(this, GetSession(), FormClassOf<TLanguageListEditor>(), Context()));
    // Both list editors are handled through this common base; a form of another class would make
    // the cast throw.
    auto &editor = dynamic_cast<TViewEntryListEditor &>(*form);
    // The list editor works directly on the view of this editor, which keeps the ownership.
    editor.SetView(FView.get());
    if (!FDeleteWarnings)
      editor.DisableDeleteWarnings();
    editor.ShowModal();
    // The mark is only ever set here, never cleared: closing the list unchanged must not hide
    // earlier changes made on the pages.
    if (editor.Modified())
      SetModified();
  }
  BuildSelectionMenu(menu, formats ? FView->GetFormatNames() : FView->GetLanguageNames());
  QAction *choice = menu->actions().constFirst();
  for (QAction *item : menu->actions())
    if (item->text() == checked) {
      choice = item;
      break;
    }
  CheckOnly(choice);
  // The same name may now stand at another position, so the positions in the view are set anew
  // before the pages are filled from them.
  SetViewSelection();
  FillShownPages();
}

// Goes by the stored id and not by whether a view is loaded: a file opened as a new view has the
// id -1, so both items are disabled for it.
void TMARCViewEditForm::UpdateListEditorItems()
{
  EditFormatListMenuItem->setEnabled(FViewId != -1);
  EditLanguageListMenuItem->setEnabled(FViewId != -1);
}

// View files

void TMARCViewEditForm::OpenViewFile()
{
  // The file takes the place of the view: changes not saved are lost only when the user says so.
  if (!MayLeaveView())
    return;
  ui::FileDialogRequest request;
  request.title = QStringLiteral("Open Existing .REC File");
  request.initialDir = DocumentsFolder();
  request.filter = RecFilter;
  request.defaultExt = RecExtension;
  request.mustExist = true;
  // An empty name means that the user cancelled; up to here the editor has changed nothing.
  const QString fileName = ui::Interact().OpenFileName(request);
  if (fileName.isEmpty())
    return;
  // The file is read into a view of its own, so if reading or converting throws, the editor still
  // holds the view it had.
  std::unique_ptr<TMARCView> view = TMARCView::CreateFromFile(fileName);
  // The database keeps a view as UTF-8 text: a file of one-byte characters is read into it.
  view->ConvertTextsToUtf8();
  if (const TMARCTag *tag = view->GetTag(ViewTag, 0)) {
    // With view 12 of type 3 open, a file of type 3 keeps the id 12 and a store replaces that row.
    // A file of type 5 sets the id to -1, and a store then adds a row with a new id.
    const int viewType = StrToInt(QString::fromUtf8(tag->GetSubfield('a', 0)));
    // A type and institution have one view at most: a file of another type than the view open is
    // a new view, which takes the place of the stored view of its own type; the view open stays
    // as stored.
    if (viewType != FViewType)
      FViewId = -1;
    FViewType = viewType;
    FViewName = QString::number(FViewType);
    if (const TViewTypeInfo *type = FindViewType(FViewType))
      FViewName = type->Description;
  } else {
    // A file without the tag does not tell its type: it is taken as a new view of the type already
    // set. If none is set, RefreshEditor leaves Save and the pages disabled.
    FViewId = -1;
  }
  FView = std::move(view);
  // A new view replaces the stored views of its type and institution as they are now.
  if (FViewId == -1)
    ReadStoredRows();
  RefreshEditor();
  UpdateListEditorItems();
}

// Writes the view to a .REC file after the same checks as a store. A view that already has a file
// name is written there without asking; otherwise the user picks the name, and cancelling ends the
// method with no file written.
void TMARCViewEditForm::SaveToFile()
{
  if (!CanSave())
    return;
  // Removing the first occurrence until none is left makes sure that just one such tag remains.
  // OpenViewFile reads occurrence 0, so an older tag in front would bring back an outdated type.
  // For type 3 the text added is "\a 3".
  while (FView->GetTagCount(ViewTag) > 0)
    FView->DeleteTag(ViewTag, 0);
  FView->AddViewTag(QString::number(ViewTag), {}, false, "\\a " + QByteArray::number(FViewType));
  FView->PrepareForSave();
  QString fileName = FView->FileName();
  if (fileName.isEmpty()) {
    ui::FileDialogRequest request;
    request.initialDir = DocumentsFolder();
    request.filter = RecFilter;
    request.defaultExt = RecExtension;
    request.overwritePrompt = true;
    fileName = ui::Interact().SaveFileName(request);
    if (fileName.isEmpty())
      return;
  }
  try {
    FView->SaveToFile(fileName);
  } catch (const EInOutError &error) {
    // A file that cannot be written is told as such, not as a record too long.
    MessageDlg(QStringLiteral("The view record could not be saved: ") + error.Message(), mtError, mbOK, 0);
    return;
  } catch (const Exception &) {
    MessageDlg(QStringLiteral("The view record could not be saved - record size exceeded."), mtError, mbOK,
               0);
    return;
  }
  // Reached only when the file has been written. After a cancelled or failed save the view still
  // counts as modified, so MayLeaveView goes on asking.
  SetModified(false);
}

// The database

std::unique_ptr<TMARCView> TMARCViewEditForm::LoadView(int viewId)
{
  // Besides returning the record, this sets the name, the type and FStoredEmpty from the row. If
  // the row does not exist, name and type stay as they were and a blank view is returned.
  SetStatement(*Query,
               QStringLiteral("select name, type, marc_record from selvar_view where View_ID = :ViewID "),
               {{"ViewID", viewId}});
  Query->Execute();
  QByteArray text;
  FStoredEmpty = false;
  if (!Query->Eof()) {
    // Remembered separately because the text alone cannot tell a NULL column later, once the blank
    // record has taken its place. StoreView uses the flag to write NULL back.
    FStoredEmpty = Query->FieldIsNull(QStringLiteral("marc_record"));
    FViewName = Query->FieldAsString(QStringLiteral("name"));
    FViewType = Query->FieldAsInteger(QStringLiteral("type"));
    text = Query->FieldAsString(QStringLiteral("marc_record")).toUtf8();
  }
  // A view stored empty is a blank view, as an empty view file is.
  return std::make_unique<TMARCView>(text.isEmpty() ? TMARCRec::BlankRecordText : text);
}

// Reads the rows that a store is going to replace: the one row of a known view, or for a new view
// those of its type and institution. These conditions have to match the deletes in StoreView, or a
// row could be replaced without having been watched. An institution of -1 stands for a NULL
// column, which SQL never matches with "=", hence the separate "is null" branch. With neither id
// nor type the list of selects is empty.
void TMARCViewEditForm::ReadStoredRows()
{
  const QString table = QStringLiteral("SELVAR_VIEW");
  std::vector<TRowsRead::TSelect> selects;
  if (FViewId != -1)
    selects.push_back(
        {table, QStringLiteral("select * from selvar_view where View_ID = :ViewID"), {{"ViewID", FViewId}}});
  else if (FViewType != -1)
    selects.push_back({table,
                       QStringLiteral("select * from selvar_view where type = :currentviewtype and "
                                      "((:institutionid = -1 and institution_id is null) or institution_id "
                                      "=:institutionid)"),
                       {{"institutionid", FInstitutionId}, {"currentviewtype", FViewType}}});
  FRowsRead->SetSelects(std::move(selects));
  // Without a connection there is nothing to read, and nothing is stored: Save is disabled.
  if (GetSession() && GetSession()->Connected())
    FRowsRead->Read(GetSession());
}

// Finds the view to show once the stored rows may have changed. If view 12 is still there, it is
// 12; if another workstation has replaced it with view 15 of the same type and institution, it is
// 15; if there is neither, the result is -1.
int TMARCViewEditForm::StoredViewId()
{
  if (FViewId != -1) {
    SetStatement(*Query, QStringLiteral("select View_ID from selvar_view where View_ID = :ViewID"),
                 {{"ViewID", FViewId}});
    Query->Execute();
    if (!Query->Eof())
      return FViewId;
  }
  // A type and institution have one view at most: a new view replaces the others.
  SetStatement(*Query,
               QStringLiteral("select View_ID from selvar_view where type = :currentviewtype and "
                              "((:institutionid = -1 and institution_id is null) or institution_id "
                              "=:institutionid)"),
               {{"institutionid", FInstitutionId}, {"currentviewtype", FViewType}});
  Query->Execute();
  return Query->Eof() ? -1 : Query->FieldAsInteger(QStringLiteral("View_ID"));
}

// Drops the changes held in the editor and shows what the database holds now.
void TMARCViewEditForm::ShowStoredView()
{
  const int viewId = StoredViewId();
  if (viewId != -1) {
    // This also reads the stored rows again, so the next store is compared with the state now on
    // the screen and not with the outdated one.
    InitializeEditorForm(viewId, FInstitutionId);
  } else {
    // Deleted, and no other view took its place: the editor holds no view, as before a view file
    // is opened.
    FView.reset();
    // Both go to -1 before the calls below: ReadStoredRows then selects nothing, and RefreshEditor
    // disables Save and the pages.
    FViewId = FViewType = -1;
    FViewName = QString::number(FViewId);
    ReadStoredRows();
    RefreshEditor();
  }
  SetModified(false);
  UpdateListEditorItems();
}

// Replaces the stored view by deleting and inserting: a new view first draws an id from the
// sequence, then the old rows go, then a row with an empty CLOB is inserted and the record written
// into it. The new id stays in a local variable until RunSave reports success.
void TMARCViewEditForm::StoreView()
{
  if (!CanSave())
    return;
  FView->PrepareForSave();
  const bool newView = FViewId == -1;
  int viewId = FViewId;
  const bool stored = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] {
          if (newView) {
            SetStatement(*Query, QStringLiteral("Select view_id_seq.nextval View_ID from dual"), {});
            Query->Execute();
            viewId = Query->FieldAsInteger(QStringLiteral("View_ID"));
            // A new view has no row of its own, so whatever is stored for its type and institution
            // makes room for it. A known view removes only its own row and is inserted again under
            // the same id.
            SetStatement(
                *Query,
                QStringLiteral("delete from selvar_view where type = :currentviewtype and ((:institutionid "
                               "= -1 and institution_id is null) or institution_id =:institutionid)"),
                {{"institutionid", FInstitutionId}, {"currentviewtype", FViewType}});
          } else {
            SetStatement(*Query, QStringLiteral("delete from selvar_view where View_ID = :ViewID "),
                         {{"ViewID", viewId}});
          }
          // Runs whichever of the two deletes was set above.
          Query->Execute();
          // A view stored empty and saved still blank stays empty.
          const bool keptEmpty = FStoredEmpty && FView->GetRecordText() == blankViewText();
          const QByteArray text = keptEmpty ? QByteArray() : FView->GetRecordText();
          // Receives the CLOB of the new row from the "returning" clause, and the record is then
          // written through it. Oracle hands out a locator only for a CLOB that is not NULL, which
          // is why the inserts use empty_clob() and a view kept empty is set to NULL only
          // afterwards.
          TLOBLocator record(GetSession(), otCLOB);
          // A view that belongs to no institution is inserted without institution_id, and the
          // queries above look for such a view with "institution_id is null".
          if (FInstitutionId == -1)
            SetStatement(
                *Query,
                QStringLiteral("insert into selvar_view (view_id, type, name, marc_record, modified_by, "
                               "timestamp) values (:viewid, :Type, :Name,  empty_clob(), :ModifiedBy, "
                               "sysdate) returning marc_record into :MarcRecord"),
                {{"Type", FViewType},
                 {"ViewID", viewId},
                 {"Name", FViewName},
                 {"ModifiedBy", Context().UserId}});
          else
            SetStatement(
                *Query,
                QStringLiteral("insert into selvar_view (view_id, type, institution_id, name, marc_record, "
                               "modified_by, timestamp) values (:viewid, :Type, :InstitutionID, :Name,  "
                               "empty_clob(), :ModifiedBy, sysdate) returning marc_record into :MarcRecord"),
                {{"Type", FViewType},
                 {"ViewID", viewId},
                 {"Name", FViewName},
                 {"ModifiedBy", Context().UserId},
                 {"InstitutionID", FInstitutionId}});
          Query->DeclareVariable(QStringLiteral("MarcRecord"), otCLOB);
          Query->SetComplexVariable(QStringLiteral("MarcRecord"), &record);
          Query->Execute();
          record.SetAsString(QString::fromUtf8(text));
          // A view is its bytes: a record the column does not give back byte for byte (bytes that
          // are no UTF-8 text) would no longer match its leader and directory, and is not stored.
          if (record.AsString().toUtf8() != text)
            throw Exception(QStringLiteral("The view record does not read back as it was written."));
          if (keptEmpty) {
            SetStatement(*Query, QStringLiteral("update selvar_view set marc_record = NULL where View_ID = :ViewID"),
                         {{"ViewID", viewId}});
            Query->Execute();
          }
        });
      },
      {.Other = DialogText::DatabaseNotUpdated});
  // A failed store leaves a new view new; one refused for another workstation's change shows the
  // stored view already.
  if (stored)
    FViewId = viewId;
}

// Checks before saving

bool TMARCViewEditForm::Refuse(const QString &message)
{
  // The result is false in every case, so a check can tell the user and refuse in one return
  // statement.
  Beep();
  MessageDlg(message, mtError, mbOK, 0);
  return false;
}

// Checks in three stages and stops at the first refusal: fields with invalid values on the shown
// pages, then the faults in ViewChecks, then a question about unsupported patron fields that the
// user may wave through. Field entries come first because the later stages look only at the view
// itself. A view must be loaded, since the checks are called on it.
bool TMARCViewEditForm::CanSave()
{
  for (int page = 0; page < int(FPages.size()); ++page)
    if (FContents[page] && PageShown(TViewPage(page)))
      if (const QString caption = FContents[page]->InvalidFieldName(); !caption.isEmpty())
        return Refuse(QStringLiteral("Cannot save changes because the ") + caption +
                      QStringLiteral(" field ") + QStringLiteral("contains an invalid value."));
  for (const TViewCheck &check : ViewChecks)
    if ((!check.Page || PageShown(*check.Page)) && (FView.get()->*check.Fails)())
      return Refuse(QString::fromUtf8(check.Message));
  // Filled by GetUnsupportedFieldNames before the message is put together, since && evaluates from
  // left to right. Only the answer No stops the save.
  QString names;
  if (FActivityPage && PageShown(TViewPage::Patron) && FPatronFieldHandler &&
      FPatronFieldHandler->GetUnsupportedFieldNames(*FView, names) &&
      MessageDlg(
          QStringLiteral("The following patron field source value(s) are not supported for this activity "
                         "type: ") +
              names + QStringLiteral(".  In the Selvar Client, data will not be displayed for these") +
              QStringLiteral(" field(s).  Save anyway?"),
          mtWarning, mbYesNo, 0) == mrNo) {
    Beep();
    return false;
  }
  return true;
}

// The Edit menu

QLineEdit *TMARCViewEditForm::ActiveEdit() const
{
  // The focus widget is that of the whole application. An edit in another window, such as a list
  // editor, is no descendant of this form and gives null, so the Edit menu never reaches into it.
  auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  return edit && isAncestorOf(edit) ? edit : nullptr;
}

// Acts on the edit that has the focus and does nothing when there is none. The items are updated
// afterwards because cutting and copying change the selection or the clipboard.
void TMARCViewEditForm::Clipboard(void (*action)(QLineEdit &edit))
{
  if (QLineEdit *edit = ActiveEdit())
    action(*edit);
  UpdateEditMenu();
}

// Cut and Copy need selected text, Paste needs text on the clipboard, and all of them need an edit
// of this form with the focus. Without such an edit the clipboard is not even looked at.
void TMARCViewEditForm::UpdateEditMenu()
{
  const QLineEdit *edit = ActiveEdit();
  const bool selection = edit && edit->hasSelectedText();
  const QMimeData *clipboard = edit ? QApplication::clipboard()->mimeData() : nullptr;
  const bool text = clipboard && clipboard->hasText();
  for (QAction *item : {CutMenuItem, CopyMenuItem, CutPopupItem, CopyPopupItem})
    item->setEnabled(selection);
  PasteMenuItem->setEnabled(text);
  PastePopupItem->setEnabled(text);
}

// Closing

bool TMARCViewEditForm::MayLeaveView()
{
  // An unchanged view may be left without a question. For a changed one only the answer No keeps
  // it open.
  return !Modified() ||
         MessageDlg(QStringLiteral("The view has been modified.  Do you wish to exit without saving "
                                   "your changes?"),
                    mtConfirmation, mbYesNo, 0) != mrNo;
}

// Whatever the session has not committed by the time the editor closes is rolled back, so no open
// transaction stays behind.
void TMARCViewEditForm::FormClose(TCloseAction &action)
{
  (void)action;
  // A session whose connection is gone has nothing left to roll back.
  if (GetSession() && GetSession()->CheckConnection(false) == ccOK)
    GetSession()->Rollback();
}
