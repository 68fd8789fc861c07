/*
 * Builds the General page's controls and ties them to the view being edited, so that selecting a
 * column fills the details and editing them writes into the view at once. FColumns handles the
 * column list and names, FSource the tags, elements and value translations, while the page itself
 * handles the tag type and the width. The tag type decides which mode method runs, and that method
 * adjusts both the view and the dependent areas. FShowing is raised while the page sets its own
 * controls, so that the tag type handler does not take this for user input.
 */
#include "marc/GeneralDisplayPage.h"

#include "marc/EntryEvents.h"
#include "marc/PageControls.h"
#include "marc/RowListGroup.h"
#include "marc/TagSourceGroup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The name handed to the row group for columns made with the New button.
const QString NewColumnName = QStringLiteral("NewColumn");
// Serves both as the label beside the width edit and as the field name InvalidFieldName reports,
// so the two agree.
const QString WidthCaption = QStringLiteral("Column Width as % of Table");

} // namespace

// The page widget is the QObject parent, so this object is destroyed with it. The controls must
// exist before WireEntryFields, which passes their pointers to the two groups, and the page is
// handed to the editor only once it is complete.
TGeneralDisplayPage::TGeneralDisplayPage(TMARCViewEditForm &editor)
    : QObject(editor.Page(TViewPage::General)), FEditor(editor)
{
  setObjectName(QStringLiteral("GeneralDisplay"));
  BuildControls();
  WireEntryFields();
  editor.SetPageContents(TViewPage::General, this);
}

// Creates the controls first and arranges them in grids afterwards. Qt's default tab order follows
// the order of creation, so moving a creation line can change how Tab walks through the page,
// while moving an addWidget line cannot.
void TGeneralDisplayPage::BuildControls()
{
  QWidget *page = FEditor.Page(TViewPage::General);
  const auto edit = [&](const char *name, int help, int maxLength = 0) {
    return marc::PageEdit(page, name, help, FEditor.EditPopupMenu, maxLength);
  };
  const auto group = [&](const char *name, const QString &caption) {
    return ui::Named(new QGroupBox(caption, page), name);
  };
  const auto caption = [&](const char *name, const QString &text) {
    return ui::Named(new QLabel(text, page), name);
  };

  GeneralColumnListBox = ui::Named(new TMoveListBox(page), "GeneralColumnListBox", 3233);
  MoveGeneralColumnUpButton = marc::PageButton(page, "MoveGeneralColumnUpButton", QStringLiteral("Up"),
                                               QStringLiteral("Move Selected Column  Up"), 0);
  MoveGeneralColumnDownButton = marc::PageButton(page, "MoveGeneralColumnDownButton", QStringLiteral("Down"),
                                                 QStringLiteral("Move Selected Column Down"), 0);
  GeneralColumnNameEdit = edit("GeneralColumnNameEdit", 3234);
  NewGeneralColumnButton = marc::PageButton(page, "NewGeneralColumnButton", QStringLiteral("New"),
                                            QStringLiteral("Create a New Column Label"), 3235);
  DeleteGeneralColumnButton = marc::PageButton(page, "DeleteGeneralColumnButton", QStringLiteral("Delete"),
                                               QStringLiteral("Delete Selected Column Label"), 3236);

  TTagSourceBoxes boxes;
  // Besides returning the tag source controls, the call supplies the group boxes in boxes, which
  // the layout below places. The two width edits are created in the callback, so their creation
  // falls at the point where MakeControls runs it.
  Source = TTagSourceGroup::MakeControls(page, FEditor.EditPopupMenu,
                                         {.Prefix = "General",
                                          .NewTagName = "NewGeneralTagButton",
                                          .DeleteTagName = "DeleteGeneralTagButton",
                                          .TagListHelp = 3238,
                                          .TypeHelp = 3239,
                                          .NumberHelp = 3240,
                                          .IndicatorHelp = 3241,
                                          .OccurrenceHelp = 3242,
                                          .NewTagHelp = 3243,
                                          .DeleteTagHelp = 3244,
                                          .NewTagHint = {},
                                          .DeleteTagHint = {},
                                          .ElementListHelp = 3245,
                                          .ElementEditHelp = 3246,
                                          .NewElementHelp = 3247,
                                          .DeleteElementHelp = 3248,
                                          .NewElementHint = QStringLiteral("Create New Subfield"),
                                          .DeleteElementHint = QStringLiteral("Delete Selected Subfield"),
                                          .ValueListHelp = 3249,
                                          .ValueHelp = 3250,
                                          .TranslationHelp = 3251,
                                          .NewValueHelp = 3252,
                                          .DeleteValueHelp = 3253,
                                          .NewValueHint = {},
                                          .DeleteValueHint = {}},
                                         boxes, [&] {
                                           GeneralColumnWidthEdit = edit("GeneralColumnWidthEdit", 3237);
                                           GeneralColumnWidthTotalEdit =
                                               edit("GeneralColumnWidthTotalEdit", 0);
                                           GeneralColumnWidthTotalEdit->setReadOnly(true);
                                         });

  // Layout
  QGroupBox *columns = group("ColumnGroupBox", QStringLiteral("Column Information"));
  auto *columnGrid = new QGridLayout(columns);
  columnGrid->addWidget(GeneralColumnListBox, 0, 0, 4, 1);
  columnGrid->addWidget(MoveGeneralColumnUpButton, 0, 1);
  columnGrid->addWidget(MoveGeneralColumnDownButton, 1, 1);
  columnGrid->addWidget(caption("GeneralColumnNameLabel", QStringLiteral("Column Name")), 4, 0);
  columnGrid->addWidget(GeneralColumnNameEdit, 5, 0);
  columnGrid->addLayout(ui::ButtonRow({NewGeneralColumnButton, DeleteGeneralColumnButton}), 6, 0);

  QGroupBox *widths = group("ColumnWidthGroupBox", QStringLiteral("Column Width Information"));
  auto *widthGrid = new QGridLayout(widths);
  widthGrid->addWidget(caption("GeneralColumnWidthLabel", WidthCaption), 0, 0);
  widthGrid->addWidget(GeneralColumnWidthEdit, 0, 1);
  widthGrid->addWidget(caption("GeneralColumnWidthTotalLabel", QStringLiteral("Column Width Total %")), 1, 0);
  widthGrid->addWidget(GeneralColumnWidthTotalEdit, 1, 1);

  auto *layout = new QGridLayout(page);
  layout->addWidget(columns, 0, 0);
  layout->addWidget(boxes.Tags, 0, 1, 2, 1);
  layout->addWidget(boxes.Elements, 0, 2);
  layout->addWidget(widths, 1, 0);
  layout->addWidget(boxes.Values, 1, 2);

  // The line edits are passed over because they were created with EditPopupMenu, which
  // FormPopupMenu would otherwise replace.
  for (QWidget *control : ui::ChildControls(page))
    if (!qobject_cast<QLineEdit *>(control))
      ui::SetPopupMenu(control, FEditor.FormPopupMenu);
}

// Needs the controls of BuildControls. The groups call back into the page through the lambdas,
// which read the selected column when they run, not when they are wired.
void TGeneralDisplayPage::WireEntryFields()
{
  FColumns = new TRowListGroup(
      FEditor,
      {GeneralColumnListBox, MoveGeneralColumnUpButton, MoveGeneralColumnDownButton, GeneralColumnNameEdit,
       NewGeneralColumnButton, DeleteGeneralColumnButton},
      TMARCView::TRowFamily::General,
      {.NewName = NewColumnName,
       .DeleteQuestion = QStringLiteral("Do you really want to delete the selected column?"),
       .Show = [this] { ShowColumn(); },
       .Clear = [this] { ClearColumnDetails(); },
       .Deleted = [this] { ShowWidthTotal(); }},
      FShowing);

  // Row yields -1 while no column is selected.
  FSource = new TTagSourceGroup(FEditor, Source,
                                {.Family = TMARCView::TRowFamily::General,
                                 .Page = TViewPage::General,
                                 .DeleteElementQuestion = QStringLiteral(
                                     "Do you really want to delete the selected fixed field/subfield?"),
                                 .ValueExitCheck = false,
                                 .Row = [this] { return Column(); }},
                                FShowing);
  // The signal also comes when the page itself sets the combo box text. Without the FShowing test,
  // merely selecting a column could run the handler and ask about deleting its data.
  ui::OnEvent(Source.TypeCombo, &QComboBox::editTextChanged, this, [this] {
    if (!FShowing)
      GeneralTagListComboBoxChange();
  });

  marc::OnWidthEdited(GeneralColumnWidthEdit, [this] { GeneralColumnWidthChange(); });

  // The Edit menu follows the edits' selection.
  for (QLineEdit *edit : FEditor.Page(TViewPage::General)->findChildren<QLineEdit *>()) {
    // The menu is updated on text changes as well as selection changes, for the read-only width
    // total too, since the loop takes in all line edits of the page.
    ui::OnEvent(edit, &QLineEdit::selectionChanged, this, [this] { FEditor.UpdateEditMenu(); });
    ui::OnEvent(edit, &QLineEdit::textChanged, this, [this] { FEditor.UpdateEditMenu(); });
  }
}

// Filling

void TGeneralDisplayPage::Fill()
{
  FColumns->Fill();
  ClearColumnDetails();
  ShowWidthTotal();
}

void TGeneralDisplayPage::FocusMainList()
{
  GeneralColumnListBox->setFocus();
}

// The width is checked only with a column selected, because ClearColumnDetails empties and
// disables its edit otherwise. It comes before the tag source fields, so when both are invalid the
// width is the one named.
QString TGeneralDisplayPage::InvalidFieldName() const
{
  if (Column() >= 0 && !TMARCViewEditForm::IsValidWidth(GeneralColumnWidthEdit->text()))
    return WidthCaption;
  return FSource->InvalidFieldName();
}

// The editor may have no view yet, and View() would then dereference a null pointer. The total of
// 0 used instead leaves the edit empty.
void TGeneralDisplayPage::ShowWidthTotal()
{
  marc::ShowWidthTotal(GeneralColumnWidthTotalEdit, FEditor.View() ? View().GeneralWidthTotal() : 0);
}

// Columns

void TGeneralDisplayPage::ClearColumnDetails()
{
  // The flag ends as false whatever it was before, so a caller that raised it finds it lowered
  // afterwards.
  FShowing = true;
  FColumns->ClearRow();
  FSource->ClearTagArea();
  // Index and text are both reset, because an editable combo box can hold typed text that belongs
  // to no item.
  Source.TypeCombo->setCurrentIndex(-1);
  Source.TypeCombo->setEditText({});
  Source.TypeCombo->setEnabled(false);
  FSource->ClearElementArea();
  GeneralColumnWidthEdit->clear();
  GeneralColumnWidthEdit->setEnabled(false);
  FShowing = false;
}

// Needs a selected column. The mode follows from the type just shown: "Leader" leads to
// LeaderMode, everything else to TagMode. Both mode methods restore FShowing to the value they
// found, so it is still raised when ShowWidth sets the edit.
void TGeneralDisplayPage::ShowColumn()
{
  const int column = Column();
  FShowing = true;
  FColumns->ShowRow();
  FSource->ShowTagType(View().GetGeneralTagType(column));
  Source.TypeCombo->setEnabled(true);
  if (Source.TypeCombo->currentText() == TTagSourceGroup::LeaderType)
    LeaderMode();
  else
    TagMode();
  ShowWidth();
  FShowing = false;
}

// Needs a selected column. It leaves FShowing alone; both callers have raised it beforehand.
void TGeneralDisplayPage::ShowWidth()
{
  GeneralColumnWidthEdit->setText(QString::fromUtf8(View().GetGeneralColumnWidth(Column())));
  GeneralColumnWidthEdit->setEnabled(true);
}

// Makes the column an ordinary tag column by removing a leader selector from the view before the
// tags and elements are read from it.
void TGeneralDisplayPage::TagMode()
{
  // ShowColumn calls with the flag raised and the combo box handler with it lowered. Putting the
  // old value back serves both, where a plain false would end ShowColumn's protection too early.
  const bool showing = FShowing;
  FShowing = true;
  View().DeleteGeneralLeaderSelector(Column());
  FSource->ShowTags();
  FSource->FillElements();
  FSource->ClearElementDetails();
  FShowing = showing;
}

// Sets the type in the view before the elements are filled, so that they are read for a leader
// column. The tag area is emptied because a leader column has no tags to list.
void TGeneralDisplayPage::LeaderMode()
{
  const bool showing = FShowing;
  FShowing = true;
  View().SetGeneralTagType(Column(), TTagSourceGroup::LeaderType);
  FSource->ClearTagArea();
  FSource->FillElements();
  FSource->ClearElementDetails();
  FShowing = showing;
}

void TGeneralDisplayPage::OtherTypeMode()
{
  // The view keeps no type but "Leader".
  const bool showing = FShowing;
  // Raised so that emptying the areas is not taken for input.
  FShowing = true;
  View().SetGeneralTagType(Column(), Source.TypeCombo->currentText());
  FSource->ClearTagArea();
  FSource->ClearElementArea();
  FShowing = showing;
}

// Called only from the combo box handler after a refused question, before any of the column's data
// was deleted. FShowing keeps the restored text from starting that handler again, and false is
// right at the end because the handler runs only with the flag lowered.
void TGeneralDisplayPage::KeepNormalTag()
{
  FShowing = true;
  FSource->ShowTagType(TTagSourceGroup::NormalTag);
  FShowing = false;
}

// Runs for each change of the combo box text, typed characters included. A normal tag needs no
// question, the leader costs the column its tags, and another type costs it all its data.
void TGeneralDisplayPage::GeneralTagListComboBoxChange()
{
  const int column = Column();
  if (column < 0)
    return;
  Changed();
  const QString type = Source.TypeCombo->currentText();
  if (type == TTagSourceGroup::NormalTag) {
    TagMode();
    return;
  }
  if (type == TTagSourceGroup::LeaderType) {
    // An empty tag list has nothing to lose, so the change goes ahead without a question.
    if (Source.TagList->count() > 0) {
      if (!FEditor.Confirm(
              QStringLiteral("Changing the tag type will result in the deletion of the tags defined "
                             "in the Tag List box.  Do you wish to proceed?"))) {
        KeepNormalTag();
        return;
      }
      // Deleting from the end keeps the remaining indices valid: three tags go as 2, 1, 0.
      // Counting upwards would skip tags as they moved down.
      for (int n = int(View().GetGeneralTags(column).size()) - 1; n >= 0; --n)
        View().DeleteGeneralTag(column, n);
    }
    LeaderMode();
    return;
  }
  // With an item count of 1 or 0 the question and the clearing are skipped and only the type is
  // set.
  if (View().GeneralItemCount(column) > 1) {
    if (!FEditor.Confirm(QStringLiteral(
            "Do you really want to delete all of the data defined for the selected column label?"))) {
      KeepNormalTag();
      return;
    }
    View().ClearGeneralRow(column);
    // The row is already cleared in the view, so the areas, the width and the total are now
    // brought in line with it.
    FShowing = true;
    FSource->ClearTagArea();
    FSource->ClearElementArea();
    // In the default language the width went with the data.
    ShowWidth();
    ShowWidthTotal();
    FShowing = false;
  }
  OtherTypeMode();
}

void TGeneralDisplayPage::GeneralColumnWidthChange()
{
  if (Column() < 0)
    return;
  // The width goes into the view first because the total is computed from there. With columns of
  // 40 and 55, changing the 40 to 45 takes the total from 95 to 100.
  View().SetGeneralColumnWidth(Column(), GeneralColumnWidthEdit->text().toUtf8());
  ShowWidthTotal();
  Changed();
}
