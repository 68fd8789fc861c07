// The editor of one client display view: it loads the view from SELVAR_VIEW (or a ".REC" view
// file), shows it on the pages its view type has, checks it and stores it back. The pages' contents
// are their own units; the editor fills the shown ones, asks them for an entry that fails its
// check, and keeps the entry lock that a failed check sets. A store that would overwrite what
// another workstation stored after the editor read it is refused, and the editor shows the view as
// stored.
#pragma once

#include "core/QuarnellForm.h"
#include "marc/MARCView.h"
#include "marc/PatronActivityFieldHandler.h"

#include <QStringList>
#include <array>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTabWidget;
class TPopupMenu;
class TRowsRead;
class TViewEntryListEditor;

// The pages of the editor, in the order they stand.
enum class TViewPage { Primary, General, Items, Patron };

// The contents of a page as the editor uses them.
class IViewEditorPage {
public:
  virtual ~IViewEditorPage() = default;
  // Shows the view's data of the current format, language and variant.
  virtual void Fill() = 0;
  // Puts the focus in the page's main list (an edit leaving the focus runs its exit check).
  virtual void FocusMainList() = 0;
  // The caption of the label of the page's first shown entry field that fails its check, or "".
  virtual QString InvalidFieldName() const = 0;
};

// The checks of single entry fields; the message of a failed one depends on which check failed.
enum class TEntryCheck {
  TagNumber,
  TagList,
  Indicators,
  Occurrence,
  FixedField,
  Subfield,
  Value,
  Translation
};

class TMARCViewEditForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TMARCViewEditForm(QWidget *owner = nullptr);
  ~TMARCViewEditForm() override;

  // The shell's entry: the stored view to edit (-1 none yet) and the institution it belongs to
  // (-1 none). A view id without a row, or a record that cannot be read, raises.
  void InitializeEditorForm(int viewId, int institutionId);

  // Entry checks; each answers whether the text is valid.
  static bool IsValidTagNumber(const QString &text);
  // The tag items ("2451000") are all of control fields (below 010, or 999) or all of data fields.
  static bool IsConsistentTagList(const QStringList &tagItems);
  static bool IsValidIndicators(const QString &text);
  static bool IsValidOccurrence(const QString &text);
  static bool IsValidFixedField(const QString &text);
  static bool IsValidSubfield(const QString &text);
  static bool IsValidValue(const QString &text);
  static bool IsValidWidth(const QString &text);
  // The message of the failed check; the subfield message of the General page is the short one.
  static QString EntryErrorText(TEntryCheck check, TViewPage page);
  // A valid entry clears the entry lock; an invalid one beeps, tells the check's message, puts the
  // user back in the edit with its text selected and sets the lock.
  void SetEntryState(QLineEdit *edit, bool valid, TEntryCheck check = TEntryCheck::Value,
                     TViewPage page = TViewPage::Primary);
  bool EntryInvalid() const { return FEntryInvalid; }

  // What the pages use.
  TMARCView *View() const { return FView.get(); }
  QWidget *Page(TViewPage page) const { return FPages[Index(page)]; }
  bool PageShown(TViewPage page) const;
  void SetPageContents(TViewPage page, IViewEditorPage *contents) { FContents[Index(page)] = contents; }
  bool DeleteWarnings() const { return FDeleteWarnings; }
  // With delete warnings on, the question with OK and Cancel; true when the user goes on.
  bool Confirm(const QString &question) const;
  // The Language menu's items: "Default" and the view's languages.
  int LanguageCount() const;
  // The letter of the patron list the Patron page shows (ViewPage::PatronActivity, ...), 0 none.
  char PatronPageKind() const;
  // The catalogue of the patron activity fields; none until the Patron page of an activity view
  // was filled.
  const TPatronActivityFieldHandler *PatronFieldHandler() const { return FPatronFieldHandler.get(); }
  // The Edit menu and the edit popup follow the focused edit's selection and the clipboard.
  void UpdateEditMenu();

  int ViewId() const { return FViewId; }
  int ViewType() const { return FViewType; }
  QString ViewName() const { return FViewName; }

  QMenuBar *MainMenu;
  QMenu *FileMenu, *EditMenu, *OptionsMenu, *FormatMenu, *LanguageMenu, *MARCFormatMenu;
  QAction *OpenMenuItem, *SaveToFileMenuItem, *ExitMenuItem;
  QAction *CutMenuItem, *CopyMenuItem, *PasteMenuItem;
  QAction *EditFormatListMenuItem, *EditLanguageListMenuItem, *DeleteWarningsMenuItem;
  QAction *MARC21MenuItem, *UNIMARCMenuItem;
  TPopupMenu *EditPopupMenu, *FormPopupMenu;
  QAction *CutPopupItem, *CopyPopupItem, *PastePopupItem;
  QTabWidget *PageControl;
  TButton *SaveButton, *CancelButton;

protected:
  void SyncWithDb() override;
  void FormShow() override;
  void FormClose(TCloseAction &action) override;
  // Cancel, Escape, the close box and File > Exit ask the editor's own question.
  bool MayDropChanges() override { return MayLeaveView(); }

private:
  static int Index(TViewPage page) { return static_cast<int>(page); }
  void FitToScreen();
  void RefreshEditor();
  // Rebuilds a Format or Language menu: "Default", checked, then the names.
  void BuildSelectionMenu(QMenu *menu, const QList<QByteArray> &names);
  // The item becomes the one checked item of its menu.
  static void CheckOnly(QAction *item);
  // A clicked Format, Language or MARC Format item: refused while the entry lock is set, else
  // checked and the view's selection set from the menus.
  bool AcceptChoice(QAction *item);
  void SetMARCFormatMenu();
  void ShowPagesForViewType();
  void ActivateFirstPage();
  void FillPages();
  void FillShownPages();
  void SetViewSelection();
  void SelectionMenuItemClick(QAction *item);
  void MARCFormatMenuItemClick(QAction *item);
  void EditEntryList(bool formats);
  void UpdateListEditorItems();
  void OpenViewFile();
  // Whether the view may be left: unchanged, or the user says to leave his changes unsaved.
  bool MayLeaveView();
  void SaveToFile();
  std::unique_ptr<TMARCView> LoadView(int viewId);
  // Reads the stored rows the next store writes back or deletes: the view's own row, or for a new
  // view the views of its type and institution that it replaces.
  void ReadStoredRows();
  // The stored view the editor shows after another workstation's change stopped its store: its
  // own while the row is there, else the one of its type and institution; -1 none.
  int StoredViewId();
  // Shows that view on all the pages, or no view when there is none.
  void ShowStoredView();
  void StoreView();
  bool CanSave();
  bool Refuse(const QString &message);
  QLineEdit *ActiveEdit() const;
  void Clipboard(void (*action)(QLineEdit &edit));

  bool FEntryInvalid = false;
  bool FDeleteWarnings = true;
  std::unique_ptr<TMARCView> FView;
  bool FAccountPage = false;
  bool FActivityPage = false;
  bool FCheckOutPage = false;
  bool FCheckInPage = false;
  int FViewId = -1;
  // The view was stored empty: saved still blank, it stays empty.
  bool FStoredEmpty = false;
  QString FViewName;
  int FViewType = -1;
  int FInstitutionId = -1;
  std::unique_ptr<TPatronActivityFieldHandler> FPatronFieldHandler;
  TRowsRead *FRowsRead;

  std::array<QWidget *, 4> FPages;
  std::array<IViewEditorPage *, 4> FContents = {};
};
