/*
 * Implements a dialog that edits a list of named entries directly in the view, and its two
 * variants for formats and languages. The base class runs the list, the name edit, New, Delete and
 * the checks on closing, and reaches the view's entries through virtual methods the variants
 * supply. List row and view entry share one index, so each addition or deletion has to be made on
 * both sides. SetView must come before any use, since those methods work through the view pointer.
 * Changes are written as they are made, so refusing to close only asks for corrections and undoes
 * nothing.
 */
#include "marc/ListEditors.h"

#include "marc/EntryEvents.h"
#include "marc/MARCView.h"
#include "marc/StringWizardUnit.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Actions.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Limits the name edit and the edits made by AddEdit. It counts characters, not bytes: 100 letters
// "é" become 200 bytes of UTF-8 in the view.
constexpr int MaxTextLength = 100;

// The view's texts are UTF-8; this is the counterpart of the toUtf8 calls that write them.
QString Text(const QByteArray &bytes)
{
  return QString::fromUtf8(bytes);
}

} // namespace

// The list editor

TViewEntryListEditor::TViewEntryListEditor(QWidget *owner, const TKind &kind)
    : TForm(owner), FKind(kind), FListBox(new QListWidget(this)), FNameEdit(new QLineEdit(this)),
      FNewButton(new TButton(QStringLiteral("New"), this)),
      FDeleteButton(new TButton(QStringLiteral("Delete"), this)), FPopup(new TPopupMenu(this)),
      FEdits(new QVBoxLayout)
{
  // The object names, labels and tool tips below are put together from this word, so changing it
  // renames the controls as well.
  const QString entry = kind.Entry;
  SetName(entry + QStringLiteral("ListEditor"));
  SetCaption(kind.Caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint);
  FNewButton->SetOnClick([this] { NewEntry(); });
  FDeleteButton->SetOnClick([this] { DeleteSelected(); });

  auto *listLabel = new QLabel(entry + QStringLiteral(" List"), this);
  listLabel->setObjectName(entry + QStringLiteral("ListLabel"));
  FListBox->setObjectName(entry + QStringLiteral("ListBox"));
  ui::SetHelpContext(FListBox, kind.ListHelp);
  // The label's object name comes from the kind because it does not follow the pattern everywhere:
  // the language dialog calls it "Label1".
  auto *nameLabel = ui::Named(new QLabel(entry + QStringLiteral(" Name"), this), kind.NameLabel);
  FNameEdit->setObjectName(entry + QStringLiteral("NameEdit"));
  marc::RefuseRecordDelimiters(FNameEdit);
  LimitText(FNameEdit, {MaxTextLength, TLengthUnit::Characters});
  ui::SetHelpContext(FNameEdit, kind.NameHelp);
  FNewButton->setObjectName(QStringLiteral("New") + entry + QStringLiteral("Button"));
  FNewButton->setToolTip(QStringLiteral("Create a New ") + entry);
  ui::SetHelpContext(FNewButton, kind.NewHelp);
  FDeleteButton->setObjectName(QStringLiteral("Delete") + entry + QStringLiteral("Button"));
  FDeleteButton->setToolTip(kind.DeleteHint);
  ui::SetHelpContext(FDeleteButton, kind.DeleteHelp);
  FPopup->setObjectName(entry + QStringLiteral("Popup"));
  FPopup->AddWhatsThisItem();

  // The name edit comes first in FEdits. AddEdit appends to the same layout, which places a
  // subclass's edits below it and above the stretch and the buttons.
  FEdits->addWidget(nameLabel);
  FEdits->addWidget(FNameEdit);
  auto *list = new QVBoxLayout;
  list->addWidget(listLabel);
  list->addWidget(FListBox);
  auto *details = new QVBoxLayout;
  details->addLayout(FEdits);
  details->addStretch(1);
  details->addLayout(ui::ButtonRow({FNewButton, FDeleteButton}));
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(list);
  layout->addLayout(details);
  // The layout holds the dialog at its size hint, so the user cannot resize it, and it grows by
  // itself when a subclass adds edits after this constructor.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  ui::OnEvent(FListBox, &QListWidget::itemSelectionChanged, this, [this] { ShowSelected(); });
  // textEdited comes only from user input, not from setText. Showing an entry therefore neither
  // writes its name back nor marks the view as modified.
  ui::OnEvent(FNameEdit, &QLineEdit::textEdited, this, [this](const QString &text) { NameEdited(text); });
  // During this constructor the virtual ClearDetails is still the base version, which does
  // nothing. The edits of a subclass do not exist yet, so AddEdit disables them itself.
  ClearSelection();
}

// The new edit gets the same delimiter and length rules as the name edit. It starts disabled, as
// no entry is selected yet, and the subclass enables it in ShowDetails.
QLineEdit *TViewEntryListEditor::AddEdit(const char *labelName, const QString &caption, const char *editName,
                                         int helpContext)
{
  FEdits->addWidget(ui::Named(new QLabel(caption, this), labelName));
  auto *edit = ui::Named(new QLineEdit(this), editName, helpContext);
  marc::RefuseRecordDelimiters(edit);
  LimitText(edit, {MaxTextLength, TLengthUnit::Characters});
  edit->setEnabled(false);
  FEdits->addWidget(edit);
  return edit;
}

// The pointer is stored first because EntryNames reads through it. Rows are added in the order of
// the view's entries, which makes the row number the entry index.
void TViewEntryListEditor::SetView(TMARCView *view)
{
  FView = view;
  FListBox->clear();
  for (const QByteArray &name : EntryNames())
    FListBox->addItem(Text(name));
  // Every control has the popup, the edits a subclass added included.
  for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    ui::SetPopupMenu(control, FPopup);
}

// Returns -1 when nothing is selected. It asks for the selection and not the current row, since a
// list can have a current row that is not selected.
int TViewEntryListEditor::Selected() const
{
  const QList<QListWidgetItem *> items = FListBox->selectedItems();
  return items.isEmpty() ? -1 : FListBox->row(items.first());
}

// Runs when the selection changes and is also called directly after an entry is added or deleted.
void TViewEntryListEditor::ShowSelected()
{
  const int entry = Selected();
  if (entry < 0) {
    ClearSelection();
    return;
  }
  FNameEdit->setText(FListBox->item(entry)->text());
  FNameEdit->setEnabled(true);
  FDeleteButton->setEnabled(true);
  ShowDetails(entry);
}

// Leaves nothing to edit or delete; only the list and the New button stay usable.
void TViewEntryListEditor::ClearSelection()
{
  FNameEdit->clear();
  FNameEdit->setEnabled(false);
  FDeleteButton->setEnabled(false);
  ClearDetails();
}

// Runs at each keystroke and keeps list and view alike. Duplicates are let through here, as a name
// may equal another while it is still being typed; FormClose compares the finished names.
void TViewEntryListEditor::NameEdited(const QString &text)
{
  const int entry = Selected();
  if (entry < 0)
    return;
  FListBox->item(entry)->setText(text);
  SetEntryName(entry, text.toUtf8());
  SetModified();
}

// Reached by the New button and by Enter in the last edit of an entry. The view supplies the new
// entry's first name.
void TViewEntryListEditor::NewEntry()
{
  const qsizetype before = EntryNames().size();
  AddEntry();
  // A view that has no room for another entry adds none, and the list must not either.
  const QList<QByteArray> names = EntryNames();
  if (names.size() == before)
    return;
  // The new entry is taken to be the view's last one. If AddEntry inserted it elsewhere, rows and
  // entry indices would no longer match.
  FListBox->addItem(Text(names.last()));
  FListBox->setCurrentRow(FListBox->count() - 1);
  ShowSelected();
  FNameEdit->setFocus();
  // With the whole name selected, the first character typed replaces it.
  FNameEdit->selectAll();
  SetModified();
}

void TViewEntryListEditor::DeleteSelected()
{
  const int entry = Selected();
  if (entry < 0)
    return;
  // With the warnings switched off the deletion goes ahead without a question.
  if (FDeleteWarnings && MessageDlg(FKind.DeleteQuestion, mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  // The view's entry goes first, then the row with the same index. takeItem hands the item over to
  // the caller, hence the delete.
  DeleteEntry(entry);
  delete FListBox->takeItem(entry);
  ClearDetails();
  if (FListBox->count() == 0) {
    ClearSelection();
  } else {
    // The entry that moved up into the gap is selected, or the new last one: of three entries,
    // deleting 0 selects row 0 and deleting 2 selects min(2, 2 - 1... = 1), row 1. Removing the
    // row may already have changed the selection while list and view were out of step, so
    // ShowSelected loads the details again.
    FListBox->setCurrentRow(std::min(entry, FListBox->count() - 1));
    ShowSelected();
  }
  SetModified();
}

// Only tells the error; the caller still has to set the action to caNone. The list gets the focus
// before the box opens, so it has it once the box is closed.
void TViewEntryListEditor::RefuseClose(const QString &message)
{
  Beep();
  FListBox->setFocus();
  MessageDlg(message, mtError, mbOK, 0);
}

// The checks run from the shown details over the names to the completeness of all entries, and the
// first failure ends them, so the user gets one message at a time.
void TViewEntryListEditor::FormClose(TCloseAction &action)
{
  if (!DetailsValid()) {
    action = caNone;
    return;
  }
  QStringList names;
  for (int row = 0; row < FListBox->count(); ++row)
    names.append(FListBox->item(row)->text());
  // Works on a copy, so the list keeps its rows. The comparison is exact: "Full" and "full" may
  // stand together, while two empty names count as duplicates.
  if (names.removeDuplicates() > 0) {
    RefuseClose(FKind.NamesNotUnique);
    action = caNone;
    return;
  }
  if (!EntriesComplete())
    action = caNone;
}

// Formats

TFormatListEditor::TFormatListEditor(QWidget *owner)
    : TViewEntryListEditor(
          owner, {.Entry = QStringLiteral("Format"),
                  .Caption = QStringLiteral("Edit Formats"),
                  .NameLabel = "FormatNameLabel",
                  .ListHelp = 3264,
                  .NameHelp = 3265,
                  .NewHelp = 3268,
                  .DeleteHelp = 3269,
                  .DeleteHint = QString(),
                  .DeleteQuestion =
                      QStringLiteral("You are about to delete all the labels for the selected format in this "
                                     "view record.  Are you sure you want to proceed?"),
                  .NamesNotUnique = QStringLiteral("All Format Names must be unique")}),
      FTypesEdit(AddEdit("FormatTypesLabel", QStringLiteral("Format Types"), "FormatTypesEdit", 3266)),
      FBibLevelsEdit(
          AddEdit("FormatBibLevelsLabel", QStringLiteral("Format Bib Levels"), "FormatBibLevelsEdit", 3267))
{
  ui::OnEvent(FTypesEdit, &QLineEdit::textEdited, this, [this] { LetterSetEdited(FTypesEdit); });
  ui::OnEvent(FBibLevelsEdit, &QLineEdit::textEdited, this, [this] { LetterSetEdited(FBibLevelsEdit); });
  // The result is not needed here, because a failed check has already given the focus back to the
  // edit.
  marc::OnExit(FTypesEdit, [this] { IsValidTypes(); });
  marc::OnExit(FBibLevelsEdit, [this] { IsValidBibLevels(); });
  // Enter leads from the name to the types, on to the bib levels and from there to a new format.
  // The two later steps are taken only when the text being left is valid.
  ui::OnKeys(NameEdit(), marc::EnterKeys, [this](QKeyEvent *) {
    FTypesEdit->setFocus();
    FTypesEdit->selectAll();
    return true;
  });
  ui::OnKeys(FTypesEdit, marc::EnterKeys, [this](QKeyEvent *) {
    ui::RunHandler([this] {
      if (IsValidTypes())
        FBibLevelsEdit->setFocus();
    });
    return true;
  });
  ui::OnKeys(FBibLevelsEdit, marc::EnterKeys, [this](QKeyEvent *) {
    ui::RunHandler([this] {
      if (IsValidBibLevels())
        NewEntry();
    });
    return true;
  });
}

bool TFormatListEditor::IsValidLetterSet(const QString &text)
{
  // A letter, then pairs of a comma and a letter.
  if (text.isEmpty())
    return true;
  // A set of n letters has 2n - 1 characters, so an even length cannot be valid: "a,m" has 3,
  // while "a," has 2 and is refused here.
  if (text.size() % 2 == 0)
    return false;
  // Letters belong at even positions and commas at odd ones. "abc" has a valid length but fails at
  // position 1.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (i % 2 == 0 ? !StringWizardUnit::IsLetter(text[i]) : text[i] != u',')
      return false;
  return true;
}

// Says nothing about a valid text. Otherwise it shows the message and returns with the edit
// focused and its text selected for retyping.
bool TFormatListEditor::CheckLetterSet(QLineEdit *edit, const QString &message)
{
  if (IsValidLetterSet(edit->text()))
    return true;
  // The box takes the focus from the edit; that is no leaving of it.
  FChecking = true;
  Beep();
  MessageDlg(message, mtError, mbOK, 0);
  edit->setFocus();
  edit->selectAll();
  // Lowered only after the focus is back: setFocus may take it from the other checked edit, whose
  // exit check would otherwise start in the middle of this one.
  FChecking = false;
  return false;
}

// True while a message is being shown means only that no second check is started, not that the
// text is valid.
bool TFormatListEditor::IsValidTypes()
{
  return FChecking || CheckLetterSet(FTypesEdit, QStringLiteral("A valid Format Type set consists of an "
                                                                "alphabetical digit followed by 0 or more "
                                                                "alphabetical digits separated by commas"));
}

bool TFormatListEditor::IsValidBibLevels()
{
  return FChecking ||
         CheckLetterSet(FBibLevelsEdit, QStringLiteral("A valid Format Bib Levels set consists of an "
                                                       "alphabetical digit followed by 0 or more "
                                                       "alphabetical digits separated by commas"));
}

void TFormatListEditor::LetterSetEdited(QLineEdit *edit)
{
  const int entry = Selected();
  if (entry < 0)
    return;
  // Written as typed, valid or not: the check only keeps the user in the edit.
  const QByteArray text = edit->text().toUtf8();
  // Both edits share this handler, and this decides which of the entry's two sets is written. An
  // emptied edit deletes the set instead of storing an empty one.
  const bool types = edit == FTypesEdit;
  if (text.isEmpty())
    types ? View().DeleteFormatTypes(entry) : View().DeleteFormatBibLevels(entry);
  else
    types ? View().SetFormatTypes(entry, text) : View().SetFormatBibLevels(entry, text);
  SetModified();
}

QList<QByteArray> TFormatListEditor::EntryNames() const
{
  return View().GetFormatNames();
}

void TFormatListEditor::SetEntryName(int entry, const QByteArray &name)
{
  View().SetFormatName(entry, name);
}

void TFormatListEditor::AddEntry()
{
  View().AddFormat();
}

void TFormatListEditor::DeleteEntry(int entry)
{
  View().DeleteFormat(entry);
}

// setText does not raise textEdited, so loading the sets does not write them back through
// LetterSetEdited.
void TFormatListEditor::ShowDetails(int entry)
{
  FTypesEdit->setText(Text(View().GetFormatTypes(entry)));
  FBibLevelsEdit->setText(Text(View().GetFormatBibLevels(entry)));
  FTypesEdit->setEnabled(true);
  FBibLevelsEdit->setEnabled(true);
}

void TFormatListEditor::ClearDetails()
{
  FTypesEdit->clear();
  FBibLevelsEdit->clear();
  FTypesEdit->setEnabled(false);
  FBibLevelsEdit->setEnabled(false);
}

// If the types are invalid the bib levels are not checked, so only one message appears and the
// focus stays with the edit it speaks of.
bool TFormatListEditor::DetailsValid()
{
  return IsValidTypes() && IsValidBibLevels();
}

// Goes through all formats in the view, not just the selected one. One set is enough: types "a"
// without bib levels passes, and a format with neither stops the search. With no formats at all
// the check passes.
bool TFormatListEditor::EntriesComplete()
{
  for (int entry = 0, count = View().FormatCount(); entry < count; ++entry)
    if (View().GetFormatTypes(entry).isEmpty() && View().GetFormatBibLevels(entry).isEmpty()) {
      RefuseClose(QStringLiteral("Each Format must have at least one Type or Bib Level defined"));
      return false;
    }
  return true;
}

// Languages

TLanguageListEditor::TLanguageListEditor(QWidget *owner)
    : TViewEntryListEditor(owner,
                           {.Entry = QStringLiteral("Language"),
                            .Caption = QStringLiteral("Edit Languages"),
                            .NameLabel = "Label1",
                            .ListHelp = 3260,
                            .NameHelp = 3261,
                            .NewHelp = 3262,
                            .DeleteHelp = 3263,
                            .DeleteHint = QStringLiteral("Delete Selected Language"),
                            .DeleteQuestion = QStringLiteral(
                                "You are about to delete all the labels for the selected language in this "
                                "view record.  Are you sure you want to proceed?"),
                            .NamesNotUnique = QStringLiteral("All Language Names must be unique")})
{
  // The name is a language's only edit, so Enter goes straight on to the next new language. The
  // base class's detail checks stay as they are and accept everything, which leaves duplicate
  // names as the one reason to refuse closing.
  ui::OnKeys(NameEdit(), marc::EnterKeys, [this](QKeyEvent *) {
    ui::RunHandler([this] { NewEntry(); });
    return true;
  });
}

QList<QByteArray> TLanguageListEditor::EntryNames() const
{
  return View().GetLanguageNames();
}

void TLanguageListEditor::SetEntryName(int entry, const QByteArray &name)
{
  View().SetLanguageName(entry, name);
}

// May add nothing when the view has no room; NewEntry notices this by the unchanged number of
// names.
void TLanguageListEditor::AddEntry()
{
  View().AddLanguage();
}

void TLanguageListEditor::DeleteEntry(int entry)
{
  View().DeleteLanguage(entry);
}
