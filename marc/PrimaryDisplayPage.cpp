/*
 * Edits the primary display rows of a view: the label list picks a row, and the other controls
 * show and change that row's tags, fixed fields or subfields, punctuation and search link.
 * Selecting a label runs ShowLabel, which reads the view into the controls; a user's edit runs a
 * handler that writes to the view and calls Changed. FShowing tells the two apart: it is true
 * while code fills controls, so that signals fired by the filling are not taken for edits. The tag
 * type decides which mode function runs, and with it which controls can be used.
 */
#include "marc/PrimaryDisplayPage.h"

#include "marc/EntryEvents.h"
#include "marc/PageControls.h"
#include "marc/RowListGroup.h"
#include "marc/TagSourceGroup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString &NormalTag = TTagSourceGroup::NormalTag;
const QString &LeaderType = TTagSourceGroup::LeaderType;
const QString NewLabelName = QStringLiteral("NewTagLabel");

QString Text(const QByteArray &bytes)
{
  return QString::fromUtf8(bytes);
}

// Runs the handler on a mouse press in the widget (the press is swallowed) or, when asked, on the
// focus coming into it.
class TEnterFilter final : public QObject {
public:
  // The widget is the filter's parent and deletes it, so a caller can make one with new and keep
  // no pointer to it.
  TEnterFilter(QWidget *widget, bool onFocus, std::function<void()> handler)
      : QObject(widget), FOnFocus(onFocus), FHandler(std::move(handler))
  {
    widget->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    // Focus that comes back because the window was activated or a popup closed is no entry by the
    // user, so the handler is not run for it. It would otherwise choose the count again each time.
    if (event->type() == QEvent::MouseButtonPress ||
        (FOnFocus && event->type() == QEvent::FocusIn &&
         static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
         static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)) {
      ui::RunHandler(FHandler);
      // A swallowed press never reaches the widget, so it cannot move the cursor or drop the
      // selection that the handler has just made with selectAll.
      return event->type() == QEvent::MouseButtonPress;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  bool FOnFocus;
  std::function<void()> FHandler;
};

// setText fires textChanged but not textEdited, so a count set here does not run CountChange and
// is not written back to the view.
void SetCountEdit(QLineEdit *edit, const QString &text)
{
  edit->setText(text);
  // An emptied count is passed over by Tab.
  edit->setFocusPolicy(text.isEmpty() ? Qt::ClickFocus : Qt::StrongFocus);
}

} // namespace

// The page

TPrimaryDisplayPage::TPrimaryDisplayPage(TMARCViewEditForm &editor)
    : QObject(editor.Page(TViewPage::Primary)), FEditor(editor)
{
  setObjectName(QStringLiteral("PrimaryDisplay"));
  // WireEntryFields connects the controls that BuildControls creates, and the editor gets the page
  // only when both are done.
  BuildControls();
  WireEntryFields();
  editor.SetPageContents(TViewPage::Primary, this);
}

QLabel *TPrimaryDisplayPage::Caption(const char *name, const QString &text)
{
  return ui::Named(new QLabel(text, FEditor.Page(TViewPage::Primary)), name);
}

void TPrimaryDisplayPage::BuildControls()
{
  QWidget *page = FEditor.Page(TViewPage::Primary);
  const auto edit = [&](const char *name, int help, int maxLength = 0) {
    return marc::PageEdit(page, name, help, FEditor.EditPopupMenu, maxLength);
  };
  const auto group = [&](const char *name, const QString &caption) {
    return ui::Named(new QGroupBox(caption, page), name);
  };

  PrimaryTagLabelListBox = ui::Named(new TMoveListBox(page), "PrimaryTagLabelListBox", 3200);
  MovePrimaryTagLabelUpButton = marc::PageButton(page, "MovePrimaryTagLabelUpButton", QStringLiteral("Up"),
                                                 QStringLiteral("Move Selected Tag Label Up"), 0);
  MovePrimaryTagLabelDownButton =
      marc::PageButton(page, "MovePrimaryTagLabelDownButton", QStringLiteral("Down"),
                       QStringLiteral("Move Selected Tag Label Down"), 0);
  TagLabelEdit = edit("TagLabelEdit", 3201);
  NewTagLabelButton = marc::PageButton(page, "NewTagLabelButton", QStringLiteral("New"),
                                       QStringLiteral("Create a New Tag Label"), 3202);
  DeleteTagLabelButton = marc::PageButton(page, "DeleteTagLabelButton", QStringLiteral("Delete"),
                                          QStringLiteral("Delete Selected Tag Label"), 3203);
  ShowAsSearchLinkCheckBox =
      ui::Named(new QCheckBox(QStringLiteral("Show As Search Link"), page), "ShowAsSearchLinkCheckBox", 3225);

  TTagSourceBoxes boxes;
  Source = TTagSourceGroup::MakeControls(
      page, FEditor.EditPopupMenu,
      {.Prefix = "Primary",
       .NewTagName = "NewTagButton",
       .DeleteTagName = "DeleteTagButton",
       .TagListHelp = 3204,
       .TypeHelp = 3205,
       .NumberHelp = 3206,
       .IndicatorHelp = 3207,
       .OccurrenceHelp = 3208,
       .NewTagHelp = 3209,
       .DeleteTagHelp = 3210,
       .NewTagHint = QStringLiteral("Create New Tag"),
       .DeleteTagHint = QStringLiteral("Delete Selected Tag"),
       .ElementListHelp = 3214,
       .ElementEditHelp = 3215,
       .NewElementHelp = 3216,
       .DeleteElementHelp = 3217,
       .NewElementHint = QStringLiteral("Create New Fixed Field/Subfield"),
       .DeleteElementHint = QStringLiteral("Delete Selected Fixed Field/Subfield"),
       .ValueListHelp = 3220,
       .ValueHelp = 3221,
       .TranslationHelp = 3222,
       .NewValueHelp = 3223,
       .DeleteValueHelp = 3224,
       .NewValueHint = QStringLiteral("Create a New ValueTranslation"),
       .DeleteValueHint = QStringLiteral("Delete Selected ValueTranslation")},
      boxes, [&] {
        // MakeControls calls this back to have the page's own tag controls made along with the
        // group's. Qt's default Tab order is the order of construction, so the moment of the call
        // decides where Tab reaches them.
        ShowAllFoundRadioButton = ui::Named(new QRadioButton(QStringLiteral("Show All Found"), page),
                                            "ShowAllFoundRadioButton", 3211);
        ShowOnlytheFirstNRadioButton =
            ui::Named(new QRadioButton(QStringLiteral("Show Only the First:"), page),
                      "ShowOnlytheFirstNRadioButton", 3212);
        ShowOnlytheLastNRadioButton = ui::Named(new QRadioButton(QStringLiteral("Show Only the Last:"), page),
                                                "ShowOnlytheLastNRadioButton", 3213);
        // The view reads a count of one or two digits back.
        PrimaryShowOnlytheFirstNEdit = edit("PrimaryShowOnlytheFirstNEdit", 3212, 2);
        PrimaryShowOnlytheLastNEdit = edit("PrimaryShowOnlytheLastNEdit", 3213, 2);
        // The chosen position is what the view stores, so the order of these four captions is part
        // of the view's data: "Display 880 or original" is stored as 1.
        Tag880SelectionCombo = ui::Combo(
            page, "Tag880SelectionCombo",
            {QStringLiteral("Ignore 880"), QStringLiteral("Display 880 or original"),
             QStringLiteral("Display original and 880"), QStringLiteral("Display 880 and original")});
        ui::SetHelpContext(Tag880SelectionCombo, 509);
        Display880Checkbox =
            ui::Named(new QCheckBox(QStringLiteral("Display 880$6xxx00"), page), "Display880Checkbox", 510);
      });

  BeginPunctEdit = edit("BeginPunctEdit", 3218);
  EndPunctEdit = edit("EndPunctEdit", 3219);

  PrimarySearchTypeCombo = ui::Combo(page, "PrimarySearchTypeCombo", {});
  ui::SetHelpContext(PrimarySearchTypeCombo, 3227);
  NonFilingIndicatorRadioGroup = ui::Named(new TRadioGroup(QStringLiteral("Non-Filing Indicator"), page),
                                           "NonFilingIndicatorRadioGroup", 3232);
  // The Click handler and ShowSearchLink use the positions 0, 1 and 2 of these items, so the three
  // places have to stay in step.
  NonFilingIndicatorRadioGroup->SetItems(
      {QStringLiteral("None"), QStringLiteral("First Indicator"), QStringLiteral("Second Indicator")});
  ShowSearchLinksBySubfieldCheckbox =
      ui::Named(new QCheckBox(QStringLiteral("Show Search Links By Subfield"), page),
                "ShowSearchLinksBySubfieldCheckbox", 3226);
  LinkingEntryFieldsMARCCodeEdit = edit("LinkingEntryFieldsMARCCodeEdit", 511);

  // Layout
  QGroupBox *labels = group("TagLabelGroupBox", QStringLiteral("Tag Label Information"));
  auto *labelGrid = new QGridLayout(labels);
  labelGrid->addWidget(PrimaryTagLabelListBox, 0, 0, 4, 1);
  labelGrid->addWidget(MovePrimaryTagLabelUpButton, 0, 1);
  labelGrid->addWidget(MovePrimaryTagLabelDownButton, 1, 1);
  labelGrid->addWidget(Caption("TagLabelLabel", QStringLiteral("Tag Label")), 4, 0);
  labelGrid->addWidget(TagLabelEdit, 5, 0);
  labelGrid->addLayout(ui::ButtonRow({NewTagLabelButton, DeleteTagLabelButton}), 6, 0);
  labelGrid->addWidget(ShowAsSearchLinkCheckBox, 7, 0);

  QGridLayout *tagGrid = boxes.TagGrid;
  tagGrid->addWidget(ShowAllFoundRadioButton, 7, 0, 1, 2);
  tagGrid->addWidget(ShowOnlytheFirstNRadioButton, 8, 0, 1, 2);
  tagGrid->addWidget(PrimaryShowOnlytheFirstNEdit, 8, 2);
  tagGrid->addWidget(ShowOnlytheLastNRadioButton, 9, 0, 1, 2);
  tagGrid->addWidget(PrimaryShowOnlytheLastNEdit, 9, 2);
  tagGrid->addWidget(Caption("Tag880SelectionLabel", QStringLiteral("880 Tag Selection")), 10, 0, 1, 3);
  tagGrid->addWidget(Tag880SelectionCombo, 11, 0, 1, 3);
  tagGrid->addWidget(Display880Checkbox, 12, 0, 1, 3);

  QGroupBox *punctuation = group("PunctuationGroupBox", QStringLiteral("Punctuation"));
  auto *punctuationGrid = new QGridLayout(punctuation);
  punctuationGrid->addWidget(Caption("BeginPunctLabel", QStringLiteral("Beginning Text")), 0, 0);
  punctuationGrid->addWidget(BeginPunctEdit, 0, 1);
  punctuationGrid->addWidget(Caption("EndPunctLabel", QStringLiteral("Ending Text")), 1, 0);
  punctuationGrid->addWidget(EndPunctEdit, 1, 1);

  QGroupBox *links = group("SearchLinkGroupBox", QStringLiteral("OPAC Search Hyperlinks"));
  auto *linkBox = new QVBoxLayout(links);
  linkBox->addWidget(Caption("PrimarySearchTypeLabel", QStringLiteral("Search Type")));
  linkBox->addWidget(PrimarySearchTypeCombo);
  linkBox->addWidget(NonFilingIndicatorRadioGroup);
  linkBox->addWidget(ShowSearchLinksBySubfieldCheckbox);
  linkBox->addWidget(
      Caption("LinkingEntryFieldsMARCCodeLabel", QStringLiteral("Linking Entry Fields MARC Code")));
  linkBox->addWidget(LinkingEntryFieldsMARCCodeEdit);

  auto *layout = new QGridLayout(page);
  layout->addWidget(labels, 0, 0);
  layout->addWidget(boxes.Tags, 0, 1, 2, 1);
  layout->addWidget(boxes.Elements, 0, 2);
  layout->addWidget(links, 1, 0);
  layout->addWidget(boxes.Values, 1, 2);
  layout->addWidget(punctuation, 2, 0, 1, 3);

  // Runs last so that it finds all the controls. Edits are skipped because PageEdit has already
  // given its edits their own menu, which this call would replace.
  for (QWidget *control : ui::ChildControls(page))
    if (!qobject_cast<QLineEdit *>(control))
      ui::SetPopupMenu(control, FEditor.FormPopupMenu);
}

// clicked, activated and textEdited fire for the user's actions and not for values set by code, so
// handlers on them need no FShowing test. editTextChanged, itemChanged and the radio group's Click
// are tested against it. Handlers that write to the view also check that Label() is not negative,
// so that no row is addressed when none is selected.
void TPrimaryDisplayPage::WireEntryFields()
{
  // Labels
  FLabels = new TRowListGroup(
      FEditor,
      {PrimaryTagLabelListBox, MovePrimaryTagLabelUpButton, MovePrimaryTagLabelDownButton, TagLabelEdit,
       NewTagLabelButton, DeleteTagLabelButton},
      TMARCView::TRowFamily::Primary,
      {.NewName = NewLabelName,
       .DeleteQuestion = QStringLiteral("Do you really want to delete the selected tag label?"),
       .Show = [this] { ShowLabel(); },
       .Clear = [this] { ClearLabelDetails(); }},
      FShowing);
  ui::OnEvent(ShowAsSearchLinkCheckBox, &QCheckBox::clicked, this,
              [this] { ShowAsSearchLinkCheckBoxClick(); });

  // Tags, fixed fields or subfields and value translations
  FSource = new TTagSourceGroup(
      FEditor, Source,
      {.Family = TMARCView::TRowFamily::Primary,
       .Page = TViewPage::Primary,
       .DeleteElementQuestion = QStringLiteral("Do you really want to delete the selected subfield?"),
       .ValueExitCheck = true,
       .Row = [this] { return Label(); },
       .TagNumberChecked = [this] { UpdateLinkCodeEdit(); },
       .ElementAdded =
           [this](QListWidgetItem *item) {
             // A list item shows a check box only once it has a check state. New items are
             // user-checkable by default, so the flag is then set to match the search link box.
             item->setCheckState(Qt::Unchecked);
             SetElementChecksEnabled(ShowAsSearchLinkCheckBox->isChecked());
           },
       .ElementDeleted = [this] { TakeSearchFieldsFromBoxes(); }},
      FShowing);
  ui::OnEvent(PrimaryTagListComboBox, &QComboBox::editTextChanged, this, [this] {
    // The signal also fires when code sets the text, as ClearLabelDetails does.
    if (!FShowing)
      PrimaryTagListComboBoxChange();
  });

  // Repeated tags and 880
  ui::OnEvent(ShowAllFoundRadioButton, &QRadioButton::clicked, this, [this] {
    if (Label() < 0)
      return;
    SetCountEdit(PrimaryShowOnlytheFirstNEdit, {});
    SetCountEdit(PrimaryShowOnlytheLastNEdit, {});
    View().SetShowAll(Label(), "All");
    Changed();
  });
  ui::OnEvent(ShowOnlytheFirstNRadioButton, &QRadioButton::clicked, this, [this] { ShowOnly(true); });
  ui::OnEvent(ShowOnlytheLastNRadioButton, &QRadioButton::clicked, this, [this] { ShowOnly(false); });
  for (const bool first : {true, false}) {
    QLineEdit *count = first ? PrimaryShowOnlytheFirstNEdit : PrimaryShowOnlytheLastNEdit;
    ui::OnEvent(count, &QLineEdit::textEdited, this, [this, first] { CountChange(first); });
    // Entering a count chooses its radio button. The First count does so on focus as well as on a
    // press, the Last count only on a press. ShowOnly runs before selectAll because it sets the
    // text, and that would drop the selection.
    new TEnterFilter(count, first, [this, first, count] {
      if (FShowing || !count->isEnabled())
        return;
      ShowOnly(first);
      count->setFocus();
      count->selectAll();
    });
    // Down leads from the First count to the Last one, and Up leads back. ShowOnly comes first, so
    // the target has its count, and can be reached by Tab, before it takes the focus.
    ui::OnKeys(count, {first ? Qt::Key_Down : Qt::Key_Up}, [this, first](QKeyEvent *) {
      QLineEdit *other = first ? PrimaryShowOnlytheLastNEdit : PrimaryShowOnlytheFirstNEdit;
      ShowOnly(!first);
      other->setFocus();
      return true;
    });
    ui::OnKeyPress(count, [](QKeyEvent *event) { return marc::Refused(event, marc::IsDigit); });
  }
  ui::OnEvent(Tag880SelectionCombo, &QComboBox::activated, this, [this](int index) {
    if (Label() < 0)
      return;
    View().SetTag880Selection(Label(), index);
    Changed();
  });
  ui::OnEvent(Display880Checkbox, &QCheckBox::clicked, this, [this](bool checked) {
    if (Label() < 0)
      return;
    View().SetDisplay880Link(Label(), checked);
    Changed();
  });

  // Search fields
  ui::OnEvent(PrimaryFixedFieldSubfieldListBox, &QListWidget::itemChanged, this,
              [this](QListWidgetItem *item) { ElementCheckChanged(item); });

  // Punctuation
  ui::OnEvent(BeginPunctEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (Label() < 0)
      return;
    // A blank at the end gets a "#" after it, so ": " is stored as ": #", and ShowPunctuation
    // takes it off again. The ending text is the mirror case: " /" is stored as "# /".
    View().SetBeginPunctuation(Label(), (text.endsWith(u' ') ? text + u'#' : text).toUtf8());
    Changed();
  });
  ui::OnEvent(EndPunctEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (Label() < 0)
      return;
    View().SetEndPunctuation(Label(), (text.startsWith(u' ') ? u'#' + text : text).toUtf8());
    Changed();
  });

  // Search hyperlink
  ui::OnEvent(PrimarySearchTypeCombo, &QComboBox::activated, this, [this] {
    if (Label() < 0 || PrimarySearchTypeCombo->currentIndex() < 0)
      return;
    View().SetSearchType(Label(), PrimarySearchTypeCombo->currentText());
    Changed();
  });
  ui::OnEvent(NonFilingIndicatorRadioGroup, &TRadioGroup::Click, this, [this] {
    const int index = NonFilingIndicatorRadioGroup->ItemIndex();
    if (FShowing || Label() < 0 || index < 0)
      return;
    static const char *const settings[] = {"None", "First", "Second"};
    View().SetNonFilingIndicator(Label(), settings[index]);
    Changed();
  });
  ui::OnEvent(ShowSearchLinksBySubfieldCheckbox, &QCheckBox::clicked, this, [this](bool checked) {
    if (Label() < 0)
      return;
    View().SetSearchLinksBySubfield(Label(), checked);
    Changed();
  });
  // The code reaches the view as it is typed, as every other entry's text does: a way out that
  // leaves the edit where it is (a menu, a shortcut, the close box) finds the change, and a file
  // saved holds the code shown.
  ui::OnEvent(LinkingEntryFieldsMARCCodeEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (Label() < 0 || !LinkingEntryFieldsMARCCodeEdit->isEnabled())
      return;
    View().SetLinkingEntryCode(Label(), text.toUtf8());
    Changed();
  });

  // The Edit menu follows the edits' selection.
  for (QLineEdit *edit : FEditor.Page(TViewPage::Primary)->findChildren<QLineEdit *>()) {
    ui::OnEvent(edit, &QLineEdit::selectionChanged, this, [this] { FEditor.UpdateEditMenu(); });
    ui::OnEvent(edit, &QLineEdit::textChanged, this, [this] { FEditor.UpdateEditMenu(); });
  }
}

void TPrimaryDisplayPage::Changed()
{
  FEditor.SetModified();
}

// Filling

void TPrimaryDisplayPage::Fill()
{
  FLabels->Fill();
  FShowing = true;
  PrimarySearchTypeCombo->clear();
  PrimarySearchTypeCombo->addItems(TMARCView::GetSearchTypeCaptions());
  FShowing = false;
  // Has to come last: adding items to an empty combo box selects the first, and this takes the
  // choice away again, along with what the former row left in the controls.
  ClearLabelDetails();
}

void TPrimaryDisplayPage::FocusMainList()
{
  PrimaryTagLabelListBox->setFocus();
}

QString TPrimaryDisplayPage::InvalidFieldName() const
{
  return FSource->InvalidFieldName();
}

// Labels

void TPrimaryDisplayPage::ClearLabelDetails()
{
  // FShowing is set to true and at the end plainly to false, so this must not be called in the
  // middle of other filling. ClearSearchLinkControls saves the flag and puts it back, which keeps
  // it true for the steps that follow.
  FShowing = true;
  FLabels->ClearRow();
  NewTagLabelButton->setEnabled(true);
  ShowAsSearchLinkCheckBox->setChecked(false);
  ShowAsSearchLinkCheckBox->setEnabled(false);
  ClearSearchLinkControls();
  ClearPunctuation();
  FSource->ClearTagArea();
  PrimaryTagListComboBox->setCurrentIndex(-1);
  PrimaryTagListComboBox->setEditText({});
  PrimaryTagListComboBox->setEnabled(false);
  ClearRepeatControls(false);
  Clear880(false);
  FSource->ClearElementArea();
  FShowing = false;
}

void TPrimaryDisplayPage::ShowLabel()
{
  const int row = Label();
  FShowing = true;
  FLabels->ShowRow();
  NewTagLabelButton->setEnabled(true);
  // This box must be set before a mode function runs: FillElements takes from it whether the
  // elements can be checked, and UpdateLinkCodeEdit whether the code can be edited.
  ShowAsSearchLinkCheckBox->setChecked(View().IsSearchLink(row));
  ShowAsSearchLinkCheckBox->setEnabled(true);
  Show880();
  if (ShowAsSearchLinkCheckBox->isChecked())
    ShowSearchLink();
  else
    ClearSearchLinkControls();
  ShowPunctuation();
  // The type goes into the combo box first, because the choice of mode below reads it from there
  // and not from the view.
  FSource->ShowTagType(View().GetPrimaryTagType(row));
  PrimaryTagListComboBox->setEnabled(true);
  if (PrimaryTagListComboBox->currentText() == LeaderType)
    LeaderMode();
  else
    TagMode();
  FShowing = false;
}

void TPrimaryDisplayPage::TagMode()
{
  const int row = Label();
  // The old flag is put back, not cleared: ShowLabel calls this while it is still filling, the
  // combo box handler when nothing is being filled. A plain false would end ShowLabel's filling
  // early.
  const bool showing = FShowing;
  FShowing = true;
  View().DeleteLeaderSelector(row);
  FSource->ShowTags();
  ShowRepeatSetting();
  Show880();
  FillElements();
  FSource->ClearElementDetails();
  ShowAsSearchLinkCheckBox->setEnabled(true);
  FShowing = showing;
}

void TPrimaryDisplayPage::LeaderMode()
{
  const int row = Label();
  const bool showing = FShowing;
  FShowing = true;
  // The row in the view is changed first and the controls afterwards. Changed is not called here,
  // because ShowLabel comes through merely to show a row; the combo box handler has called it
  // before it gets here.
  View().SetPrimaryTagType(row, LeaderType);
  View().ClearShowMode(row);
  View().ClearSearchLink(row);
  FSource->ClearTagArea();
  ClearRepeatControls(false);
  Clear880(false);
  ShowAsSearchLinkCheckBox->setChecked(false);
  ShowAsSearchLinkCheckBox->setEnabled(false);
  ClearSearchLinkControls();
  FillElements();
  FSource->ClearElementDetails();
  FShowing = showing;
}

void TPrimaryDisplayPage::OtherTypeMode()
{
  const int row = Label();
  // Called from the combo box handler, where FShowing is false, so the flag can be cleared at the
  // end without being saved. Such a type uses neither tags nor elements here, so both areas are
  // emptied.
  FShowing = true;
  View().SetPrimaryTagType(row, PrimaryTagListComboBox->currentText());
  FSource->ClearTagArea();
  ClearRepeatControls(false);
  Clear880(false);
  FSource->ClearElementArea();
  ShowAsSearchLinkCheckBox->setChecked(false);
  ShowAsSearchLinkCheckBox->setEnabled(false);
  View().ClearSearchLink(row);
  ClearSearchLinkControls();
  FShowing = false;
}

// Going to the normal type asks nothing. Going to another type asks first when the row has more
// than one item; a row with one item or none is switched without a question.
void TPrimaryDisplayPage::PrimaryTagListComboBoxChange()
{
  const int row = Label();
  if (row < 0)
    return;
  Changed();
  const QString type = PrimaryTagListComboBox->currentText();
  if (type == NormalTag) {
    TagMode();
    return;
  }
  if (View().PrimaryItemCount(row) > 1) {
    if (!FEditor.Confirm(
            QStringLiteral("Do you really want to delete all of the data defined for the selected tag "
                           "label?"))) {
      // On a refusal the view still has the old type, which goes back into the combo box. FShowing
      // keeps that text change from running this handler again.
      FShowing = true;
      FSource->ShowTagType(View().GetPrimaryTagType(row));
      FShowing = false;
      return;
    }
    View().ClearPrimaryRow(row);
    FShowing = true;
    FSource->ClearTagArea();
    ClearRepeatControls(false);
    FSource->ClearElementArea();
    ClearPunctuation();
    Clear880(false);
    FShowing = false;
  }
  if (type == LeaderType)
    LeaderMode();
  else
    OtherTypeMode();
}

void TPrimaryDisplayPage::UpdateLinkCodeEdit()
{
  // Label() is tested before it is passed on, so IsLinkingEntryRow gets no negative row. This runs
  // after a tag number has been checked as well as when the link is shown, since either can change
  // the answer.
  LinkingEntryFieldsMARCCodeEdit->setEnabled(ShowAsSearchLinkCheckBox->isChecked() && Label() >= 0 &&
                                             View().IsLinkingEntryRow(Label()));
}

// Repeated tags and 880

void TPrimaryDisplayPage::ShowRepeatSetting()
{
  const int row = Label();
  // Emptied first so that no count from another row or mode stays. A row with neither First nor
  // Last set is shown as Show All Found.
  ClearRepeatControls(true);
  if (View().IsShowFirst(row)) {
    ShowOnlytheFirstNRadioButton->setChecked(true);
    SetCountEdit(PrimaryShowOnlytheFirstNEdit, Text(View().GetShowFirstCount(row)));
  } else if (View().IsShowLast(row)) {
    ShowOnlytheLastNRadioButton->setChecked(true);
    SetCountEdit(PrimaryShowOnlytheLastNEdit, Text(View().GetShowLastCount(row)));
  } else {
    ShowAllFoundRadioButton->setChecked(true);
  }
}

void TPrimaryDisplayPage::ClearRepeatControls(bool enabled)
{
  for (QRadioButton *radio :
       {ShowAllFoundRadioButton, ShowOnlytheFirstNRadioButton, ShowOnlytheLastNRadioButton}) {
    // A checked radio button that is auto-exclusive cannot be unchecked with setChecked(false), so
    // the property is off for that moment. Without this, one button would stay checked when no row
    // is shown.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
    radio->setEnabled(enabled);
  }
  for (QLineEdit *count : {PrimaryShowOnlytheFirstNEdit, PrimaryShowOnlytheLastNEdit}) {
    SetCountEdit(count, {});
    count->setEnabled(enabled);
  }
}

// Reached from the radio buttons, from a press or focus in a count and from the arrow keys.
// Checking the radio button by code does not fire clicked, so the call does not come back here.
void TPrimaryDisplayPage::ShowOnly(bool first)
{
  const int row = Label();
  if (row < 0)
    return;
  (first ? ShowOnlytheFirstNRadioButton : ShowOnlytheLastNRadioButton)->setChecked(true);
  SetCountEdit(first ? PrimaryShowOnlytheLastNEdit : PrimaryShowOnlytheFirstNEdit, {});
  QLineEdit *count = first ? PrimaryShowOnlytheFirstNEdit : PrimaryShowOnlytheLastNEdit;
  // A count the view already holds is kept: with First5 stored, ShowOnly(true) shows 5 and stores
  // nothing new. A row that shows all has no Last setting, so ShowOnly(false) shows 1 and stores
  // Last1.
  const bool held = first ? View().IsShowFirst(row) : View().IsShowLast(row);
  const QByteArray stored = first ? View().GetShowFirstCount(row) : View().GetShowLastCount(row);
  if (held && !stored.isEmpty()) {
    SetCountEdit(count, Text(stored));
  } else {
    SetCountEdit(count, QStringLiteral("1"));
    (first ? View().SetShowFirst(row, "First1") : View().SetShowLast(row, "Last1"));
  }
  Changed();
}

void TPrimaryDisplayPage::CountChange(bool first)
{
  QLineEdit *count = first ? PrimaryShowOnlytheFirstNEdit : PrimaryShowOnlytheLastNEdit;
  count->setFocusPolicy(count->text().isEmpty() ? Qt::ClickFocus : Qt::StrongFocus);
  // An empty count is not stored. Backspacing 12 away stores First1 on the way and then leaves it,
  // so ShowOnly can bring the 1 back.
  if (Label() < 0 || count->text().isEmpty())
    return;
  const QByteArray setting = (first ? "First" : "Last") + count->text().toUtf8();
  first ? View().SetShowFirst(Label(), setting) : View().SetShowLast(Label(), setting);
  Changed();
}

void TPrimaryDisplayPage::Show880()
{
  const int row = Label();
  int selection = View().GetTag880Selection(row);
  // A negative selection is replaced by 0, the first caption, in the view too, so that combo box
  // and view agree. This happens on merely showing a row and does not call Changed.
  if (selection < 0) {
    selection = 0;
    View().SetTag880Selection(row, selection);
  }
  Tag880SelectionCombo->setCurrentIndex(selection);
  Display880Checkbox->setChecked(View().GetDisplay880Link(row));
  Tag880SelectionCombo->setEnabled(true);
  Display880Checkbox->setEnabled(true);
}

void TPrimaryDisplayPage::Clear880(bool enabled)
{
  Tag880SelectionCombo->setCurrentIndex(-1);
  Display880Checkbox->setChecked(false);
  Tag880SelectionCombo->setEnabled(enabled);
  Display880Checkbox->setEnabled(enabled);
}

// Fixed fields and subfields

void TPrimaryDisplayPage::FillElements()
{
  FSource->FillElements();
  const bool showing = FShowing;
  FShowing = true;
  QList<int> searchFields;
  // The stored text is a list of positions: "0,2" checks the first and third element. Splitting an
  // empty text gives one empty part, which toInt would turn into 0 and so check the first element,
  // hence the test.
  for (const QByteArray &field : View().GetSearchLinkFields(Label()).split(','))
    if (!field.isEmpty())
      searchFields.append(field.toInt());
  for (int n = 0; n < PrimaryFixedFieldSubfieldListBox->count(); ++n)
    PrimaryFixedFieldSubfieldListBox->item(n)->setCheckState(searchFields.contains(n) ? Qt::Checked
                                                                                      : Qt::Unchecked);
  SetElementChecksEnabled(ShowAsSearchLinkCheckBox->isChecked());
  FShowing = showing;
}

void TPrimaryDisplayPage::TakeSearchFieldsFromBoxes()
{
  // The positions after a deleted entry moved up.
  View().ClearSearchLinkFields(Label());
  for (int n = 0; n < PrimaryFixedFieldSubfieldListBox->count(); ++n)
    if (PrimaryFixedFieldSubfieldListBox->item(n)->checkState() == Qt::Checked)
      View().AddSearchLinkField(Label(), n);
}

void TPrimaryDisplayPage::SetElementChecksEnabled(bool enabled)
{
  const bool showing = FShowing;
  // Changing an item's flags fires itemChanged just as a check does. Taking the flag away leaves
  // the check mark as it is; the user just cannot change it.
  FShowing = true;
  for (int n = 0; n < PrimaryFixedFieldSubfieldListBox->count(); ++n) {
    QListWidgetItem *item = PrimaryFixedFieldSubfieldListBox->item(n);
    item->setFlags(enabled ? item->flags() | Qt::ItemIsUserCheckable
                           : item->flags() & ~Qt::ItemIsUserCheckable);
  }
  FShowing = showing;
}

void TPrimaryDisplayPage::ElementCheckChanged(QListWidgetItem *item)
{
  if (FShowing || Label() < 0)
    return;
  const int element = PrimaryFixedFieldSubfieldListBox->row(item);
  if (item->checkState() == Qt::Checked)
    View().AddSearchLinkField(Label(), element);
  else
    View().RemoveSearchLinkField(Label(), element);
  Changed();
}

// Punctuation

void TPrimaryDisplayPage::ShowPunctuation()
{
  // The view marks a blank at the end of the beginning text, and at the start of the ending text,
  // with "#".
  QString begin = Text(View().GetBeginPunctuation(Label()));
  // Only the "#" goes: ": #" becomes ": ". A "#" with no blank before it is part of the text and
  // stays.
  if (begin.endsWith(QStringLiteral(" #")))
    begin.chop(1);
  QString end = Text(View().GetEndPunctuation(Label()));
  if (end.startsWith(QStringLiteral("# ")))
    end.remove(0, 1);
  BeginPunctEdit->setText(begin);
  EndPunctEdit->setText(end);
  BeginPunctEdit->setEnabled(true);
  EndPunctEdit->setEnabled(true);
}

void TPrimaryDisplayPage::ClearPunctuation()
{
  for (QLineEdit *edit : {BeginPunctEdit, EndPunctEdit}) {
    edit->clear();
    edit->setEnabled(false);
  }
}

// OPAC search hyperlink

void TPrimaryDisplayPage::ShowSearchLink()
{
  const int row = Label();
  const bool showing = FShowing;
  FShowing = true;
  NonFilingIndicatorRadioGroup->SetItemIndex(View().IsNonFilingFirst(row)    ? 1
                                             : View().IsNonFilingSecond(row) ? 2
                                                                             : 0);
  // findText gives -1 for a caption that is not in the list; the combo box then shows no choice
  // and the view keeps its value.
  PrimarySearchTypeCombo->setCurrentIndex(PrimarySearchTypeCombo->findText(View().GetSearchType(row)));
  ShowSearchLinksBySubfieldCheckbox->setChecked(View().GetSearchLinksBySubfield(row));
  LinkingEntryFieldsMARCCodeEdit->setText(Text(View().GetLinkingEntryCode(row)));
  PrimarySearchTypeCombo->setEnabled(true);
  NonFilingIndicatorRadioGroup->setEnabled(true);
  ShowSearchLinksBySubfieldCheckbox->setEnabled(true);
  UpdateLinkCodeEdit();
  FShowing = showing;
}

// Changes the controls only; a caller that drops the link itself also calls ClearSearchLink on the
// view. ShowLabel uses this for rows that have no link.
void TPrimaryDisplayPage::ClearSearchLinkControls()
{
  const bool showing = FShowing;
  FShowing = true;
  PrimarySearchTypeCombo->setCurrentIndex(-1);
  PrimarySearchTypeCombo->setEnabled(false);
  NonFilingIndicatorRadioGroup->SetItemIndex(-1);
  NonFilingIndicatorRadioGroup->setEnabled(false);
  ShowSearchLinksBySubfieldCheckbox->setChecked(false);
  ShowSearchLinksBySubfieldCheckbox->setEnabled(false);
  LinkingEntryFieldsMARCCodeEdit->clear();
  LinkingEntryFieldsMARCCodeEdit->setEnabled(false);
  FShowing = showing;
}

void TPrimaryDisplayPage::ShowAsSearchLinkCheckBoxClick()
{
  const int row = Label();
  if (row < 0)
    return;
  const auto uncheckElements = [this] {
    FShowing = true;
    for (int n = 0; n < PrimaryFixedFieldSubfieldListBox->count(); ++n)
      PrimaryFixedFieldSubfieldListBox->item(n)->setCheckState(Qt::Unchecked);
    FShowing = false;
  };
  if (ShowAsSearchLinkCheckBox->isChecked()) {
    uncheckElements();
    SetElementChecksEnabled(true);
    ShowSearchLink();
    View().SetSearchLink(row);
    Changed();
    return;
  }
  if (View().IsSearchLink(row)) {
    if (!FEditor.Confirm(
            QStringLiteral("Do you really want to delete the OPAC search hyperlink information you have "
                           "defined for the selected tag label?"))) {
      // Puts the box back as it was. setChecked does not fire clicked, so the question is not
      // asked a second time.
      ShowAsSearchLinkCheckBox->setChecked(true);
      return;
    }
    View().ClearSearchLink(row);
    Changed();
  }
  uncheckElements();
  SetElementChecksEnabled(false);
  ClearSearchLinkControls();
}
