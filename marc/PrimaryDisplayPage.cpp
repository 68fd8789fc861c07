#include "marc/PrimaryDisplayPage.h"

#include "marc/EntryEvents.h"
#include "marc/RowListGroup.h"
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

const QString NormalTag = QStringLiteral("Normal Tag");
const QString LeaderType = QStringLiteral("Leader");
const QString NotApplicable = QStringLiteral("NA");
const QString NewLabelName = QStringLiteral("NewTagLabel");
const QString NewTagItem = QStringLiteral("100****");
const QString NewTranslation = QStringLiteral("NewTranslation");

bool IsDigit(QChar c)
{
  return c >= u'0' && c <= u'9';
}

bool IsDigits(const QString &text)
{
  return std::all_of(text.begin(), text.end(), IsDigit);
}

QString Text(const QByteArray &bytes)
{
  return QString::fromUtf8(bytes);
}

// Tag items show the occurrence one more than the view holds it ("**" stays).
QString ShiftTagOccurrence(const QString &item, int step)
{
  const QString occurrence = item.mid(5, 2);
  if (occurrence.size() != 2 || !IsDigits(occurrence) || occurrence.toInt() + step < 0)
    return item;
  return item.left(5) + QStringLiteral("%1").arg(occurrence.toInt() + step, 2, 10, QLatin1Char('0')) +
         item.mid(7);
}

// Subfield entries show the occurrence right after the subfield code one more than the view holds
// it ("*" stays); digits of the leading text are not the occurrence.
QString ShiftSubfieldOccurrence(const QString &entry, int step)
{
  const qsizetype percent = entry.indexOf(u'%');
  if (percent < 0)
    return entry;
  const qsizetype start = percent + 2;
  qsizetype end = start;
  while (end < entry.size() && IsDigit(entry[end]))
    ++end;
  if (end == start || entry.mid(start, end - start).toInt() + step < 0)
    return entry;
  return entry.left(start) + QString::number(entry.mid(start, end - start).toInt() + step) + entry.mid(end);
}

bool NoListSeparator(QChar c)
{
  return c != u',' && c != u'\\';
}

// Runs the handler on a mouse press in the widget (the press is swallowed) or, when asked, on the
// focus coming into it.
class TEnterFilter final : public QObject {
public:
  TEnterFilter(QWidget *widget, bool onFocus, std::function<void()> handler)
      : QObject(widget), FOnFocus(onFocus), FHandler(std::move(handler))
  {
    widget->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::MouseButtonPress ||
        (FOnFocus && event->type() == QEvent::FocusIn &&
         static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
         static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)) {
      ui::RunHandler(FHandler);
      return event->type() == QEvent::MouseButtonPress;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  bool FOnFocus;
  std::function<void()> FHandler;
};

// The combo box shows the type as its item when it has one, so that choosing the item again is a
// change.
void ShowTagType(QComboBox *combo, const QString &type)
{
  combo->setCurrentIndex(combo->findText(type));
  combo->setEditText(type);
}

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
  const auto button = [&](const char *name, const QString &caption, const QString &hint, int help) {
    auto *b = ui::Named(new TButton(caption, page), name, help);
    b->setToolTip(hint);
    return b;
  };
  const auto edit = [&](const char *name, int help, int maxLength = 0) {
    auto *e = ui::Named(new QLineEdit(page), name, help);
    if (maxLength)
      e->setMaxLength(maxLength);
    ui::SetPopupMenu(e, FEditor.EditPopupMenu);
    return e;
  };
  const auto group = [&](const char *name, const QString &caption) {
    return ui::Named(new QGroupBox(caption, page), name);
  };

  PrimaryTagLabelListBox = ui::Named(new TMoveListBox(page), "PrimaryTagLabelListBox", 3200);
  MovePrimaryTagLabelUpButton = button("MovePrimaryTagLabelUpButton", QStringLiteral("Up"),
                                       QStringLiteral("Move Selected Tag Label Up"), 0);
  MovePrimaryTagLabelDownButton = button("MovePrimaryTagLabelDownButton", QStringLiteral("Down"),
                                         QStringLiteral("Move Selected Tag Label Down"), 0);
  TagLabelEdit = edit("TagLabelEdit", 3201);
  NewTagLabelButton =
      button("NewTagLabelButton", QStringLiteral("New"), QStringLiteral("Create a New Tag Label"), 3202);
  DeleteTagLabelButton = button("DeleteTagLabelButton", QStringLiteral("Delete"),
                                QStringLiteral("Delete Selected Tag Label"), 3203);
  ShowAsSearchLinkCheckBox =
      ui::Named(new QCheckBox(QStringLiteral("Show As Search Link"), page), "ShowAsSearchLinkCheckBox", 3225);

  PrimaryTagListBox = ui::Named(new TMoveListBox(page), "PrimaryTagListBox", 3204);
  MovePrimaryTagUpButton =
      button("MovePrimaryTagUpButton", QStringLiteral("Up"), QStringLiteral("Move Selected Tag Up"), 0);
  MovePrimaryTagDownButton =
      button("MovePrimaryTagDownButton", QStringLiteral("Down"), QStringLiteral("Move Selected Tag Down"), 0);
  PrimaryTagListComboBox = ui::Named(new QComboBox(page), "PrimaryTagListComboBox", 3205);
  PrimaryTagListComboBox->setEditable(true);
  PrimaryTagListComboBox->setInsertPolicy(QComboBox::NoInsert);
  PrimaryTagListComboBox->addItems({NormalTag, LeaderType});
  PrimaryTagNumberEdit = edit("PrimaryTagNumberEdit", 3206, 3);
  PrimaryTagIndicatorEdit = edit("PrimaryTagIndicatorEdit", 3207, 2);
  PrimaryTagOccurrenceEdit = edit("PrimaryTagOccurrenceEdit", 3208, 2);
  NewTagButton = button("NewTagButton", QStringLiteral("New"), QStringLiteral("Create New Tag"), 3209);
  DeleteTagButton =
      button("DeleteTagButton", QStringLiteral("Delete"), QStringLiteral("Delete Selected Tag"), 3210);
  ShowAllFoundRadioButton =
      ui::Named(new QRadioButton(QStringLiteral("Show All Found"), page), "ShowAllFoundRadioButton", 3211);
  ShowOnlytheFirstNRadioButton = ui::Named(new QRadioButton(QStringLiteral("Show Only the First:"), page),
                                           "ShowOnlytheFirstNRadioButton", 3212);
  ShowOnlytheLastNRadioButton = ui::Named(new QRadioButton(QStringLiteral("Show Only the Last:"), page),
                                          "ShowOnlytheLastNRadioButton", 3213);
  // The view reads a count of one or two digits back.
  PrimaryShowOnlytheFirstNEdit = edit("PrimaryShowOnlytheFirstNEdit", 3212, 2);
  PrimaryShowOnlytheLastNEdit = edit("PrimaryShowOnlytheLastNEdit", 3213, 2);
  Tag880SelectionCombo =
      ui::Combo(page, "Tag880SelectionCombo",
                {QStringLiteral("Ignore 880"), QStringLiteral("Display 880 or original"),
                 QStringLiteral("Display original and 880"), QStringLiteral("Display 880 and original")});
  ui::SetHelpContext(Tag880SelectionCombo, 509);
  Display880Checkbox =
      ui::Named(new QCheckBox(QStringLiteral("Display 880$6xxx00"), page), "Display880Checkbox", 510);

  PrimaryFixedFieldSubfieldListBox =
      ui::Named(new QListWidget(page), "PrimaryFixedFieldSubfieldListBox", 3214);
  PrimaryFixedFieldSubfieldEdit = edit("PrimaryFixedFieldSubfieldEdit", 3215);
  NewPrimaryFixedFieldSubfieldButton = button("NewPrimaryFixedFieldSubfieldButton", QStringLiteral("New"),
                                              QStringLiteral("Create New Fixed Field/Subfield"), 3216);
  DeletePrimaryFixedFieldSubfieldButton =
      button("DeletePrimaryFixedFieldSubfieldButton", QStringLiteral("Delete"),
             QStringLiteral("Delete Selected Fixed Field/Subfield"), 3217);

  PrimaryFieldValueTranslationListBox =
      ui::Named(new QListWidget(page), "PrimaryFieldValueTranslationListBox", 3220);
  PrimaryValueEdit = edit("PrimaryValueEdit", 3221);
  PrimaryTranslationEdit = edit("PrimaryTranslationEdit", 3222);
  NewPrimaryValueTranslationButton = button("NewPrimaryValueTranslationButton", QStringLiteral("New"),
                                            QStringLiteral("Create a New ValueTranslation"), 3223);
  DeletePrimaryValueTranslationButton =
      button("DeletePrimaryValueTranslationButton", QStringLiteral("Delete"),
             QStringLiteral("Delete Selected ValueTranslation"), 3224);

  BeginPunctEdit = edit("BeginPunctEdit", 3218);
  EndPunctEdit = edit("EndPunctEdit", 3219);

  PrimarySearchTypeCombo = ui::Combo(page, "PrimarySearchTypeCombo", {});
  ui::SetHelpContext(PrimarySearchTypeCombo, 3227);
  NonFilingIndicatorRadioGroup = ui::Named(new TRadioGroup(QStringLiteral("Non-Filing Indicator"), page),
                                           "NonFilingIndicatorRadioGroup", 3232);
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

  QGroupBox *tags = group("TagGroupBox", QStringLiteral("Tag Information"));
  auto *tagGrid = new QGridLayout(tags);
  tagGrid->addWidget(PrimaryTagListComboBox, 0, 0, 1, 3);
  tagGrid->addWidget(PrimaryTagListBox, 1, 0, 3, 3);
  tagGrid->addWidget(MovePrimaryTagUpButton, 1, 3);
  tagGrid->addWidget(MovePrimaryTagDownButton, 2, 3);
  tagGrid->addWidget(Caption("PrimaryTagNumberLabel", QStringLiteral("Number")), 4, 0);
  tagGrid->addWidget(Caption("PrimaryTagIndicatorLabel", QStringLiteral("Indicators")), 4, 1);
  tagGrid->addWidget(Caption("PrimaryTagOccurrenceLabel", QStringLiteral("Occur")), 4, 2);
  tagGrid->addWidget(PrimaryTagNumberEdit, 5, 0);
  tagGrid->addWidget(PrimaryTagIndicatorEdit, 5, 1);
  tagGrid->addWidget(PrimaryTagOccurrenceEdit, 5, 2);
  tagGrid->addLayout(ui::ButtonRow({NewTagButton, DeleteTagButton}), 6, 0, 1, 3);
  tagGrid->addWidget(ShowAllFoundRadioButton, 7, 0, 1, 2);
  tagGrid->addWidget(ShowOnlytheFirstNRadioButton, 8, 0, 1, 2);
  tagGrid->addWidget(PrimaryShowOnlytheFirstNEdit, 8, 2);
  tagGrid->addWidget(ShowOnlytheLastNRadioButton, 9, 0, 1, 2);
  tagGrid->addWidget(PrimaryShowOnlytheLastNEdit, 9, 2);
  tagGrid->addWidget(Caption("Tag880SelectionLabel", QStringLiteral("880 Tag Selection")), 10, 0, 1, 3);
  tagGrid->addWidget(Tag880SelectionCombo, 11, 0, 1, 3);
  tagGrid->addWidget(Display880Checkbox, 12, 0, 1, 3);

  QGroupBox *elements =
      group("FixedFieldSubfieldGroupBox", QStringLiteral("Fixed Field/Subfield Information"));
  auto *elementBox = new QVBoxLayout(elements);
  elementBox->addWidget(PrimaryFixedFieldSubfieldListBox);
  elementBox->addWidget(Caption("PrimaryFixedFieldSubfieldLabel", QStringLiteral("Fixed Field/Subfield")));
  elementBox->addWidget(PrimaryFixedFieldSubfieldEdit);
  elementBox->addLayout(
      ui::ButtonRow({NewPrimaryFixedFieldSubfieldButton, DeletePrimaryFixedFieldSubfieldButton}));

  QGroupBox *values = group("ValueTranslationGroupBox", QStringLiteral("Value Translation Information"));
  auto *valueGrid = new QGridLayout(values);
  valueGrid->addWidget(PrimaryFieldValueTranslationListBox, 0, 0, 1, 2);
  valueGrid->addWidget(Caption("PrimaryValueLabel", QStringLiteral("Value")), 1, 0);
  valueGrid->addWidget(Caption("PrimaryTranslationLabel", QStringLiteral("Translation")), 1, 1);
  valueGrid->addWidget(PrimaryValueEdit, 2, 0);
  valueGrid->addWidget(PrimaryTranslationEdit, 2, 1);
  valueGrid->addLayout(ui::ButtonRow({NewPrimaryValueTranslationButton, DeletePrimaryValueTranslationButton}),
                       3, 0, 1, 2);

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
  layout->addWidget(tags, 0, 1, 2, 1);
  layout->addWidget(elements, 0, 2);
  layout->addWidget(links, 1, 0);
  layout->addWidget(values, 1, 2);
  layout->addWidget(punctuation, 2, 0, 1, 3);

  for (QWidget *control : ui::ChildControls(page))
    if (!qobject_cast<QLineEdit *>(control))
      ui::SetPopupMenu(control, FEditor.FormPopupMenu);
}

void TPrimaryDisplayPage::WireEntryFields()
{
  // Labels
  FLabels = new TRowListGroup(
      FEditor,
      {PrimaryTagLabelListBox, MovePrimaryTagLabelUpButton, MovePrimaryTagLabelDownButton, TagLabelEdit,
       NewTagLabelButton, DeleteTagLabelButton},
      {.NewName = NewLabelName,
       .DeleteQuestion = QStringLiteral("Do you really want to delete the selected tag label?"),
       .Add =
           [this] {
             const QByteArray indicators = TMARCView::FormatIndicators(View().CurrentFormat);
             for (int language = 0; language < FEditor.LanguageCount(); ++language)
               View().AddViewTag(QString::number(100 + language), indicators, View().MarcVariant == 1,
                                 "\\a " + NewLabelName.toUtf8());
           },
       .Delete = [this](int row) { View().DeletePrimaryRow(row); },
       .Move = [this](int from, int to) { View().MovePrimaryRow(from, to); },
       .Rename = [this](int row, const QByteArray &name) { View().SetTagLabel(row, name); },
       .Show = [this] { ShowLabel(); }},
      FShowing);
  ui::OnEvent(ShowAsSearchLinkCheckBox, &QCheckBox::clicked, this,
              [this] { ShowAsSearchLinkCheckBoxClick(); });

  // Tags
  PrimaryTagListBox->OnMove = [this](int from, int to) { MoveTag(from, to); };
  ui::OnEvent(PrimaryTagListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!FShowing)
      ShowTag();
  });
  MovePrimaryTagUpButton->SetOnClick([this] { MoveTag(Tag(), Tag() - 1); });
  MovePrimaryTagDownButton->SetOnClick([this] { MoveTag(Tag(), Tag() + 1); });
  ui::OnEvent(PrimaryTagListComboBox, &QComboBox::editTextChanged, this, [this] {
    if (!FShowing)
      PrimaryTagListComboBoxChange();
  });
  NewTagButton->SetOnClick([this] { NewTag(); });
  DeleteTagButton->SetOnClick([this] { DeleteTag(); });
  for (QLineEdit *edit : {PrimaryTagNumberEdit, PrimaryTagIndicatorEdit, PrimaryTagOccurrenceEdit})
    ui::OnEvent(edit, &QLineEdit::textEdited, this, [this] { TagChange(); });
  ui::OnKeyPress(PrimaryTagNumberEdit, [this](QKeyEvent *event) {
    if (!marc::IsEnter(event))
      return marc::Refused(event, marc::DigitOrBackspace);
    if (!CheckTagNumber())
      return true;
    ApplyIndicatorRule();
    QLineEdit *next =
        PrimaryTagIndicatorEdit->text() == NotApplicable ? PrimaryTagOccurrenceEdit : PrimaryTagIndicatorEdit;
    next->setFocus();
    next->selectAll();
    return true;
  });
  marc::OnExit(PrimaryTagNumberEdit, [this] { PrimaryTagNumberEditExit(); });
  ui::OnKeyPress(PrimaryTagIndicatorEdit, [this](QKeyEvent *event) {
    if (!marc::IsEnter(event))
      return marc::Refused(event, NoListSeparator);
    FEditor.SetEntryState(PrimaryTagIndicatorEdit,
                          TMARCViewEditForm::IsValidIndicators(PrimaryTagIndicatorEdit->text()),
                          TEntryCheck::Indicators);
    if (!FEditor.EntryInvalid()) {
      PrimaryTagOccurrenceEdit->setFocus();
      PrimaryTagOccurrenceEdit->selectAll();
    }
    return true;
  });
  marc::OnExit(PrimaryTagIndicatorEdit, [this] {
    if (PrimaryTagIndicatorEdit->isEnabled())
      FEditor.SetEntryState(PrimaryTagIndicatorEdit,
                            TMARCViewEditForm::IsValidIndicators(PrimaryTagIndicatorEdit->text()),
                            TEntryCheck::Indicators);
  });
  ui::OnKeyPress(PrimaryTagOccurrenceEdit, [this](QKeyEvent *event) {
    if (!marc::IsEnter(event))
      return marc::Refused(event, [](QChar c) { return marc::DigitOrBackspace(c) || c == u'*'; });
    FEditor.SetEntryState(PrimaryTagOccurrenceEdit,
                          TMARCViewEditForm::IsValidOccurrence(PrimaryTagOccurrenceEdit->text()),
                          TEntryCheck::Occurrence);
    if (!FEditor.EntryInvalid())
      NewTagButton->click();
    return true;
  });
  marc::OnExit(PrimaryTagOccurrenceEdit, [this] {
    if (PrimaryTagOccurrenceEdit->isEnabled())
      FEditor.SetEntryState(PrimaryTagOccurrenceEdit,
                            TMARCViewEditForm::IsValidOccurrence(PrimaryTagOccurrenceEdit->text()),
                            TEntryCheck::Occurrence);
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
    new TEnterFilter(count, first, [this, first, count] {
      if (FShowing || !count->isEnabled())
        return;
      ShowOnly(first);
      count->setFocus();
      count->selectAll();
    });
    ui::OnKeyPress(count, [this, first](QKeyEvent *event) {
      if (event->key() == (first ? Qt::Key_Down : Qt::Key_Up)) {
        QLineEdit *other = first ? PrimaryShowOnlytheLastNEdit : PrimaryShowOnlytheFirstNEdit;
        ShowOnly(!first);
        other->setFocus();
        return true;
      }
      return marc::Refused(event, marc::DigitOrBackspace);
    });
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

  // Elements
  ui::OnEvent(PrimaryFixedFieldSubfieldListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!FShowing)
      ShowElement();
  });
  ui::OnEvent(PrimaryFixedFieldSubfieldListBox, &QListWidget::itemChanged, this,
              [this](QListWidgetItem *item) { ElementCheckChanged(item); });
  NewPrimaryFixedFieldSubfieldButton->SetOnClick([this] { NewPrimaryFixedFieldSubfield(); });
  DeletePrimaryFixedFieldSubfieldButton->SetOnClick([this] { DeletePrimaryFixedFieldSubfield(); });
  ui::OnEvent(PrimaryFixedFieldSubfieldEdit, &QLineEdit::textEdited, this,
              [this](const QString &text) { FixedFieldSubfieldChange(text); });
  ui::OnKeyPress(PrimaryFixedFieldSubfieldEdit, [this](QKeyEvent *event) {
    if (!marc::IsEnter(event))
      return false;
    if (CheckElement())
      NewPrimaryFixedFieldSubfieldButton->click();
    return true;
  });
  marc::OnExit(PrimaryFixedFieldSubfieldEdit, [this] {
    if (PrimaryFixedFieldSubfieldEdit->isEnabled())
      CheckElement();
  });

  // Values
  ui::OnEvent(PrimaryFieldValueTranslationListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!FShowing)
      ShowValue();
  });
  NewPrimaryValueTranslationButton->SetOnClick([this] { NewPrimaryValueTranslation(); });
  DeletePrimaryValueTranslationButton->SetOnClick([this] { DeletePrimaryValueTranslation(); });
  for (QLineEdit *edit : {PrimaryValueEdit, PrimaryTranslationEdit})
    ui::OnEvent(edit, &QLineEdit::textEdited, this, [this] { ValueTranslationChange(); });
  ui::OnKeyPress(PrimaryValueEdit, [this](QKeyEvent *event) {
    if (!marc::IsEnter(event))
      return marc::Refused(event, NoListSeparator);
    FEditor.SetEntryState(PrimaryValueEdit, TMARCViewEditForm::IsValidValue(PrimaryValueEdit->text()),
                          TEntryCheck::Value);
    if (!FEditor.EntryInvalid()) {
      PrimaryTranslationEdit->setFocus();
      PrimaryTranslationEdit->selectAll();
    }
    return true;
  });
  marc::OnExit(PrimaryValueEdit, [this] {
    if (PrimaryValueEdit->isEnabled())
      FEditor.SetEntryState(PrimaryValueEdit, TMARCViewEditForm::IsValidValue(PrimaryValueEdit->text()),
                            TEntryCheck::Value);
  });
  ui::OnKeyPress(PrimaryTranslationEdit, [this](QKeyEvent *event) {
    if (!marc::IsEnter(event))
      return marc::Refused(event, NoListSeparator);
    FEditor.SetEntryState(PrimaryTranslationEdit,
                          TMARCViewEditForm::IsValidValue(PrimaryTranslationEdit->text()),
                          TEntryCheck::Translation);
    if (!FEditor.EntryInvalid())
      NewPrimaryValueTranslationButton->click();
    return true;
  });

  // Punctuation
  ui::OnEvent(BeginPunctEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (Label() < 0)
      return;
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
  marc::OnExit(LinkingEntryFieldsMARCCodeEdit, [this] {
    if (Label() < 0 || !LinkingEntryFieldsMARCCodeEdit->isEnabled())
      return;
    View().SetLinkingEntryCode(Label(), LinkingEntryFieldsMARCCodeEdit->text().toUtf8());
    Changed();
  });

  // The Edit menu follows the edits' selection.
  for (QLineEdit *edit : FEditor.Page(TViewPage::Primary)->findChildren<QLineEdit *>()) {
    ui::OnEvent(edit, &QLineEdit::selectionChanged, this, [this] { FEditor.UpdateEditMenu(); });
    ui::OnEvent(edit, &QLineEdit::textChanged, this, [this] { FEditor.UpdateEditMenu(); });
  }
}

bool TPrimaryDisplayPage::Confirm(const QString &question) const
{
  return !FEditor.DeleteWarnings() || MessageDlg(question, mtConfirmation, mbOKCancel, 0) == mrOk;
}

void TPrimaryDisplayPage::Changed()
{
  FEditor.SetModified();
}

// Filling

void TPrimaryDisplayPage::Fill()
{
  FShowing = true;
  PrimaryTagLabelListBox->clear();
  if (FEditor.View())
    for (const QByteArray &label : View().GetTagLabels())
      PrimaryTagLabelListBox->addItem(Text(label));
  PrimarySearchTypeCombo->clear();
  PrimarySearchTypeCombo->addItems(TMARCView::GetSearchTypeCaptions());
  FShowing = false;
  ClearLabelDetails();
}

void TPrimaryDisplayPage::FocusMainList()
{
  PrimaryTagLabelListBox->setFocus();
}

QString TPrimaryDisplayPage::InvalidFieldName() const
{
  if (Tag() >= 0) {
    QStringList tags;
    for (int n = 0; n < PrimaryTagListBox->count(); ++n)
      tags.append(PrimaryTagListBox->item(n)->text());
    if (!TMARCViewEditForm::IsValidTagNumber(PrimaryTagNumberEdit->text()) ||
        !TMARCViewEditForm::IsConsistentTagList(tags))
      return QStringLiteral("Number");
    if (!TMARCViewEditForm::IsValidIndicators(PrimaryTagIndicatorEdit->text()))
      return QStringLiteral("Indicators");
    if (!TMARCViewEditForm::IsValidOccurrence(PrimaryTagOccurrenceEdit->text()))
      return QStringLiteral("Occur");
  }
  if (Element() >= 0) {
    const QString text = PrimaryFixedFieldSubfieldEdit->text();
    if (IsFixedFieldEntry() ? !TMARCViewEditForm::IsValidFixedField(text)
                            : !TMARCViewEditForm::IsValidSubfield(text))
      return QStringLiteral("Fixed Field/Subfield");
  }
  if (ValueItem() >= 0) {
    if (!TMARCViewEditForm::IsValidValue(PrimaryValueEdit->text()))
      return QStringLiteral("Value");
    if (!TMARCViewEditForm::IsValidValue(PrimaryTranslationEdit->text()))
      return QStringLiteral("Translation");
  }
  return {};
}

bool TPrimaryDisplayPage::IsFixedFieldEntry() const
{
  if (PrimaryTagListComboBox->currentText() == LeaderType)
    return true;
  if (PrimaryTagListBox->count() == 0)
    return false;
  bool ok = false;
  const int number = PrimaryTagListBox->item(0)->text().left(3).toInt(&ok);
  return ok && (number < 10 || number == 999);
}

// Labels

void TPrimaryDisplayPage::ClearLabelDetails()
{
  FShowing = true;
  TagLabelEdit->clear();
  TagLabelEdit->setEnabled(false);
  NewTagLabelButton->setEnabled(true);
  DeleteTagLabelButton->setEnabled(false);
  ShowAsSearchLinkCheckBox->setChecked(false);
  ShowAsSearchLinkCheckBox->setEnabled(false);
  ClearSearchLinkControls();
  ClearPunctuation();
  ClearTagArea();
  PrimaryTagListComboBox->setCurrentIndex(-1);
  PrimaryTagListComboBox->setEditText({});
  PrimaryTagListComboBox->setEnabled(false);
  ClearRepeatControls(false);
  Clear880(false);
  ClearElementArea();
  FShowing = false;
  FLabels->UpdateMoveButtons();
}

void TPrimaryDisplayPage::ShowLabel()
{
  const int row = Label();
  if (row < 0) {
    ClearLabelDetails();
    return;
  }
  if (FEditor.EntryInvalid())
    return;
  FShowing = true;
  TagLabelEdit->setText(PrimaryTagLabelListBox->currentItem()->text());
  TagLabelEdit->setEnabled(true);
  NewTagLabelButton->setEnabled(true);
  DeleteTagLabelButton->setEnabled(true);
  ShowAsSearchLinkCheckBox->setChecked(View().IsSearchLink(row));
  ShowAsSearchLinkCheckBox->setEnabled(true);
  FLabels->UpdateMoveButtons();
  FEditor.UpdateEditMenu();
  Show880();
  if (ShowAsSearchLinkCheckBox->isChecked())
    ShowSearchLink();
  else
    ClearSearchLinkControls();
  ShowPunctuation();
  ShowTagType(PrimaryTagListComboBox, View().GetPrimaryTagType(row));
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
  const bool showing = FShowing;
  FShowing = true;
  View().DeleteLeaderSelector(row);
  PrimaryTagListBox->clear();
  for (const QByteArray &item : View().GetPrimaryTags(row))
    PrimaryTagListBox->addItem(ShiftTagOccurrence(Text(item), 1));
  PrimaryTagListBox->setEnabled(true);
  NewTagButton->setEnabled(true);
  ClearTagDetails();
  ShowRepeatSetting();
  Show880();
  FillElements();
  ClearElementDetails();
  ShowAsSearchLinkCheckBox->setEnabled(true);
  FShowing = showing;
}

void TPrimaryDisplayPage::LeaderMode()
{
  const int row = Label();
  const bool showing = FShowing;
  FShowing = true;
  View().SetPrimaryTagType(row, LeaderType);
  View().ClearShowMode(row);
  View().ClearSearchLink(row);
  ClearTagArea();
  ClearRepeatControls(false);
  Clear880(false);
  ShowAsSearchLinkCheckBox->setChecked(false);
  ShowAsSearchLinkCheckBox->setEnabled(false);
  ClearSearchLinkControls();
  FillElements();
  ClearElementDetails();
  FShowing = showing;
}

void TPrimaryDisplayPage::OtherTypeMode()
{
  const int row = Label();
  FShowing = true;
  View().SetPrimaryTagType(row, PrimaryTagListComboBox->currentText());
  ClearTagArea();
  ClearRepeatControls(false);
  Clear880(false);
  ClearElementArea();
  ShowAsSearchLinkCheckBox->setChecked(false);
  ShowAsSearchLinkCheckBox->setEnabled(false);
  View().ClearSearchLink(row);
  ClearSearchLinkControls();
  FShowing = false;
}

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
    if (!Confirm(QStringLiteral("Do you really want to delete all of the data defined for the selected tag "
                                "label?"))) {
      FShowing = true;
      ShowTagType(PrimaryTagListComboBox, View().GetPrimaryTagType(row));
      FShowing = false;
      return;
    }
    View().ClearPrimaryRow(row);
    FShowing = true;
    ClearTagArea();
    ClearRepeatControls(false);
    ClearElementArea();
    ClearPunctuation();
    Clear880(false);
    FShowing = false;
  }
  if (type == LeaderType)
    LeaderMode();
  else
    OtherTypeMode();
}

// Tags of a label

void TPrimaryDisplayPage::ClearTagArea()
{
  PrimaryTagListBox->clear();
  PrimaryTagListBox->setEnabled(false);
  NewTagButton->setEnabled(false);
  ClearTagDetails();
}

void TPrimaryDisplayPage::ClearTagDetails()
{
  for (QLineEdit *edit : {PrimaryTagNumberEdit, PrimaryTagIndicatorEdit, PrimaryTagOccurrenceEdit}) {
    edit->clear();
    edit->setEnabled(false);
  }
  DeleteTagButton->setEnabled(false);
  UpdateTagMoveButtons();
}

void TPrimaryDisplayPage::ShowTag()
{
  if (Tag() < 0) {
    ClearTagDetails();
    return;
  }
  if (FEditor.EntryInvalid())
    return;
  const QString item = PrimaryTagListBox->currentItem()->text();
  PrimaryTagNumberEdit->setText(item.left(3));
  PrimaryTagIndicatorEdit->setText(item.mid(3, 2));
  PrimaryTagOccurrenceEdit->setText(item.mid(5, 2));
  for (QLineEdit *edit : {PrimaryTagNumberEdit, PrimaryTagIndicatorEdit, PrimaryTagOccurrenceEdit})
    edit->setEnabled(true);
  if (IsDigits(item.left(3)) && item.left(3).toInt() < 10) {
    PrimaryTagIndicatorEdit->setText(NotApplicable);
    PrimaryTagIndicatorEdit->setEnabled(false);
  }
  DeleteTagButton->setEnabled(true);
  UpdateTagMoveButtons();
  FEditor.UpdateEditMenu();
}

void TPrimaryDisplayPage::UpdateTagMoveButtons()
{
  MovePrimaryTagUpButton->setEnabled(Tag() > 0);
  MovePrimaryTagDownButton->setEnabled(Tag() >= 0 && Tag() < PrimaryTagListBox->count() - 1);
}

void TPrimaryDisplayPage::MoveTag(int from, int to)
{
  if (Label() < 0 || from < 0 || to < 0 || to >= PrimaryTagListBox->count())
    return;
  View().MovePrimaryTag(Label(), from, to);
  FShowing = true;
  marc::MoveItem(PrimaryTagListBox, from, to);
  FShowing = false;
  ShowTag();
  Changed();
}

void TPrimaryDisplayPage::NewTag()
{
  if (Label() < 0)
    return;
  View().SetPrimaryTag(Label(), PrimaryTagListBox->count(), NewTagItem.toUtf8());
  PrimaryTagListBox->addItem(NewTagItem);
  PrimaryTagListBox->setCurrentRow(PrimaryTagListBox->count() - 1);
  PrimaryTagNumberEdit->setFocus();
  PrimaryTagNumberEdit->selectAll();
  Changed();
}

void TPrimaryDisplayPage::DeleteTag()
{
  const int tag = Tag();
  if (Label() < 0 || tag < 0 || !Confirm(QStringLiteral("Do you really want to delete the selected tag?")))
    return;
  View().DeletePrimaryTag(Label(), tag);
  FShowing = true;
  delete PrimaryTagListBox->takeItem(tag);
  FShowing = false;
  marc::SelectAfterDelete(PrimaryTagListBox, tag);
  ShowTag();
  Changed();
}

void TPrimaryDisplayPage::TagChange()
{
  if (Label() < 0 || Tag() < 0)
    return;
  const QString indicators = PrimaryTagIndicatorEdit->text();
  const QString item = PrimaryTagNumberEdit->text() +
                       (indicators == NotApplicable ? QStringLiteral("**") : indicators) +
                       PrimaryTagOccurrenceEdit->text();
  PrimaryTagListBox->currentItem()->setText(item);
  View().SetPrimaryTag(Label(), Tag(), ShiftTagOccurrence(item, -1).toUtf8());
  Changed();
}

void TPrimaryDisplayPage::ApplyIndicatorRule()
{
  if (PrimaryTagNumberEdit->text().toInt() >= 10) {
    if (PrimaryTagIndicatorEdit->text() == NotApplicable)
      PrimaryTagIndicatorEdit->setText(QStringLiteral("**"));
    PrimaryTagIndicatorEdit->setEnabled(true);
  } else {
    PrimaryTagIndicatorEdit->setText(NotApplicable);
    PrimaryTagIndicatorEdit->setEnabled(false);
  }
}

bool TPrimaryDisplayPage::CheckTagNumber()
{
  FEditor.SetEntryState(PrimaryTagNumberEdit,
                        TMARCViewEditForm::IsValidTagNumber(PrimaryTagNumberEdit->text()),
                        TEntryCheck::TagNumber);
  return !FEditor.EntryInvalid();
}

void TPrimaryDisplayPage::PrimaryTagNumberEditExit()
{
  if (!PrimaryTagNumberEdit->isEnabled() || !CheckTagNumber())
    return;
  ApplyIndicatorRule();
  QStringList tags;
  for (int n = 0; n < PrimaryTagListBox->count(); ++n)
    tags.append(PrimaryTagListBox->item(n)->text());
  FEditor.SetEntryState(PrimaryTagNumberEdit, TMARCViewEditForm::IsConsistentTagList(tags),
                        TEntryCheck::TagList);
  UpdateLinkCodeEdit();
}

void TPrimaryDisplayPage::UpdateLinkCodeEdit()
{
  LinkingEntryFieldsMARCCodeEdit->setEnabled(ShowAsSearchLinkCheckBox->isChecked() && Label() >= 0 &&
                                             View().IsLinkingEntryRow(Label()));
}

// Repeated tags and 880

void TPrimaryDisplayPage::ShowRepeatSetting()
{
  const int row = Label();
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

void TPrimaryDisplayPage::ShowOnly(bool first)
{
  const int row = Label();
  if (row < 0)
    return;
  (first ? ShowOnlytheFirstNRadioButton : ShowOnlytheLastNRadioButton)->setChecked(true);
  SetCountEdit(first ? PrimaryShowOnlytheLastNEdit : PrimaryShowOnlytheFirstNEdit, {});
  QLineEdit *count = first ? PrimaryShowOnlytheFirstNEdit : PrimaryShowOnlytheLastNEdit;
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
  marc::DropRefused(count, IsDigit);
  count->setFocusPolicy(count->text().isEmpty() ? Qt::ClickFocus : Qt::StrongFocus);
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
  const int row = Label();
  const bool showing = FShowing;
  FShowing = true;
  PrimaryFixedFieldSubfieldListBox->clear();
  const bool fixed = IsFixedFieldEntry();
  QList<int> searchFields;
  for (const QByteArray &field : View().GetSearchLinkFields(row).split(','))
    if (!field.isEmpty())
      searchFields.append(field.toInt());
  const QList<QByteArray> elements = View().GetPrimaryElements(row);
  for (int n = 0; n < elements.size(); ++n) {
    const QString entry = Text(elements[n]);
    auto *item = new QListWidgetItem(fixed ? entry : ShiftSubfieldOccurrence(entry, 1));
    item->setCheckState(searchFields.contains(n) ? Qt::Checked : Qt::Unchecked);
    PrimaryFixedFieldSubfieldListBox->addItem(item);
  }
  SetElementChecksEnabled(ShowAsSearchLinkCheckBox->isChecked());
  PrimaryFixedFieldSubfieldListBox->setEnabled(true);
  NewPrimaryFixedFieldSubfieldButton->setEnabled(true);
  FShowing = showing;
}

void TPrimaryDisplayPage::SetElementChecksEnabled(bool enabled)
{
  const bool showing = FShowing;
  FShowing = true;
  for (int n = 0; n < PrimaryFixedFieldSubfieldListBox->count(); ++n) {
    QListWidgetItem *item = PrimaryFixedFieldSubfieldListBox->item(n);
    item->setFlags(enabled ? item->flags() | Qt::ItemIsUserCheckable
                           : item->flags() & ~Qt::ItemIsUserCheckable);
  }
  FShowing = showing;
}

void TPrimaryDisplayPage::ClearElementArea()
{
  PrimaryFixedFieldSubfieldListBox->clear();
  PrimaryFixedFieldSubfieldListBox->setEnabled(false);
  NewPrimaryFixedFieldSubfieldButton->setEnabled(false);
  ClearElementDetails();
}

void TPrimaryDisplayPage::ClearElementDetails()
{
  PrimaryFixedFieldSubfieldEdit->clear();
  PrimaryFixedFieldSubfieldEdit->setEnabled(false);
  DeletePrimaryFixedFieldSubfieldButton->setEnabled(false);
  ClearValueArea();
}

void TPrimaryDisplayPage::ShowElement()
{
  if (Element() < 0) {
    ClearElementDetails();
    return;
  }
  if (FEditor.EntryInvalid())
    return;
  PrimaryFixedFieldSubfieldEdit->setText(PrimaryFixedFieldSubfieldListBox->currentItem()->text());
  PrimaryFixedFieldSubfieldEdit->setEnabled(true);
  DeletePrimaryFixedFieldSubfieldButton->setEnabled(true);
  const bool showing = FShowing;
  FShowing = true;
  PrimaryFieldValueTranslationListBox->clear();
  for (const QByteArray &line : View().GetPrimaryValueTranslations(Label(), Element()))
    PrimaryFieldValueTranslationListBox->addItem(Text(line));
  FShowing = showing;
  PrimaryFieldValueTranslationListBox->setEnabled(true);
  NewPrimaryValueTranslationButton->setEnabled(true);
  ClearValueDetails();
  FEditor.UpdateEditMenu();
}

void TPrimaryDisplayPage::NewPrimaryFixedFieldSubfield()
{
  const int row = Label();
  if (row < 0)
    return;
  const bool fixed = IsFixedFieldEntry();
  fixed ? View().AddPrimaryFixedField(row) : View().AddPrimarySubfield(row);
  const QString entry = Text(View().GetPrimaryElements(row).value(PrimaryFixedFieldSubfieldListBox->count()));
  FShowing = true;
  auto *item = new QListWidgetItem(fixed ? entry : ShiftSubfieldOccurrence(entry, 1));
  item->setCheckState(Qt::Unchecked);
  PrimaryFixedFieldSubfieldListBox->addItem(item);
  SetElementChecksEnabled(ShowAsSearchLinkCheckBox->isChecked());
  FShowing = false;
  PrimaryFixedFieldSubfieldListBox->setCurrentRow(PrimaryFixedFieldSubfieldListBox->count() - 1);
  PrimaryFixedFieldSubfieldEdit->setFocus();
  PrimaryFixedFieldSubfieldEdit->setSelection(1, fixed ? 3 : 1);
  Changed();
}

void TPrimaryDisplayPage::DeletePrimaryFixedFieldSubfield()
{
  const int row = Label();
  const int element = Element();
  if (row < 0 || element < 0 ||
      !Confirm(QStringLiteral("Do you really want to delete the selected subfield?")))
    return;
  View().DeletePrimaryElement(row, element);
  FShowing = true;
  delete PrimaryFixedFieldSubfieldListBox->takeItem(element);
  FShowing = false;
  // The positions after the deleted entry moved up: the search fields are taken again from the boxes.
  View().ClearSearchLinkFields(row);
  for (int n = 0; n < PrimaryFixedFieldSubfieldListBox->count(); ++n)
    if (PrimaryFixedFieldSubfieldListBox->item(n)->checkState() == Qt::Checked)
      View().AddSearchLinkField(row, n);
  marc::SelectAfterDelete(PrimaryFixedFieldSubfieldListBox, element);
  ShowElement();
  Changed();
}

void TPrimaryDisplayPage::FixedFieldSubfieldChange(const QString &text)
{
  if (Label() < 0 || Element() < 0)
    return;
  FShowing = true;
  PrimaryFixedFieldSubfieldListBox->currentItem()->setText(text);
  FShowing = false;
  View().SetPrimaryElement(Label(), Element(),
                           (IsFixedFieldEntry() ? text : ShiftSubfieldOccurrence(text, -1)).toUtf8());
  Changed();
}

bool TPrimaryDisplayPage::CheckElement()
{
  const QString text = PrimaryFixedFieldSubfieldEdit->text();
  const bool fixed = IsFixedFieldEntry();
  FEditor.SetEntryState(PrimaryFixedFieldSubfieldEdit,
                        fixed ? TMARCViewEditForm::IsValidFixedField(text)
                              : TMARCViewEditForm::IsValidSubfield(text),
                        fixed ? TEntryCheck::FixedField : TEntryCheck::Subfield);
  return !FEditor.EntryInvalid();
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

// Value translations

void TPrimaryDisplayPage::ClearValueArea()
{
  const bool showing = FShowing;
  FShowing = true;
  PrimaryFieldValueTranslationListBox->clear();
  FShowing = showing;
  PrimaryFieldValueTranslationListBox->setEnabled(false);
  NewPrimaryValueTranslationButton->setEnabled(false);
  ClearValueDetails();
}

void TPrimaryDisplayPage::ClearValueDetails()
{
  for (QLineEdit *edit : {PrimaryValueEdit, PrimaryTranslationEdit}) {
    edit->clear();
    edit->setEnabled(false);
  }
  DeletePrimaryValueTranslationButton->setEnabled(false);
}

void TPrimaryDisplayPage::ShowValue()
{
  if (ValueItem() < 0) {
    ClearValueDetails();
    return;
  }
  if (FEditor.EntryInvalid())
    return;
  const QString item = PrimaryFieldValueTranslationListBox->currentItem()->text();
  const qsizetype blank = item.indexOf(u' ');
  PrimaryValueEdit->setText(blank < 0 ? item : item.left(blank));
  PrimaryTranslationEdit->setText(blank < 0 ? QString() : item.mid(blank + 1));
  PrimaryValueEdit->setEnabled(true);
  PrimaryTranslationEdit->setEnabled(true);
  DeletePrimaryValueTranslationButton->setEnabled(true);
  FEditor.UpdateEditMenu();
}

void TPrimaryDisplayPage::NewPrimaryValueTranslation()
{
  const int row = Label();
  const int element = Element();
  if (row < 0 || element < 0)
    return;
  const QString key = Text(View().NextPrimaryValueKey(row, element));
  View().AddPrimaryValueTranslation(row, element);
  PrimaryFieldValueTranslationListBox->addItem(key + u' ' + NewTranslation);
  PrimaryFieldValueTranslationListBox->setCurrentRow(PrimaryFieldValueTranslationListBox->count() - 1);
  PrimaryValueEdit->setFocus();
  PrimaryValueEdit->selectAll();
  Changed();
}

void TPrimaryDisplayPage::DeletePrimaryValueTranslation()
{
  const int value = ValueItem();
  if (Label() < 0 || Element() < 0 || value < 0 ||
      !Confirm(QStringLiteral("Do you really want to delete the selected value translation?")))
    return;
  View().DeletePrimaryValueTranslation(Label(), Element(), value);
  FShowing = true;
  delete PrimaryFieldValueTranslationListBox->takeItem(value);
  FShowing = false;
  marc::SelectAfterDelete(PrimaryFieldValueTranslationListBox, value);
  ShowValue();
  Changed();
}

void TPrimaryDisplayPage::ValueTranslationChange()
{
  const int value = ValueItem();
  if (Label() < 0 || Element() < 0 || value < 0)
    return;
  // A comma or a backslash would split the view's lists.
  marc::DropRefused(PrimaryValueEdit, NoListSeparator);
  marc::DropRefused(PrimaryTranslationEdit, NoListSeparator);
  PrimaryFieldValueTranslationListBox->currentItem()->setText(PrimaryValueEdit->text() + u' ' +
                                                              PrimaryTranslationEdit->text());
  // The values are one list for every language; the translations are the current language's.
  View().SetPrimaryValue(Label(), Element(), value, PrimaryValueEdit->text().toUtf8());
  View().SetPrimaryTranslation(Label(), Element(), value, PrimaryTranslationEdit->text().toUtf8());
  Changed();
}

// Punctuation

void TPrimaryDisplayPage::ShowPunctuation()
{
  // The view marks a blank at the end of the beginning text, and at the start of the ending text,
  // with "#".
  QString begin = Text(View().GetBeginPunctuation(Label()));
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
  PrimarySearchTypeCombo->setCurrentIndex(PrimarySearchTypeCombo->findText(View().GetSearchType(row)));
  ShowSearchLinksBySubfieldCheckbox->setChecked(View().GetSearchLinksBySubfield(row));
  LinkingEntryFieldsMARCCodeEdit->setText(Text(View().GetLinkingEntryCode(row)));
  PrimarySearchTypeCombo->setEnabled(true);
  NonFilingIndicatorRadioGroup->setEnabled(true);
  ShowSearchLinksBySubfieldCheckbox->setEnabled(true);
  UpdateLinkCodeEdit();
  FShowing = showing;
}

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
    if (!Confirm(QStringLiteral("Do you really want to delete the OPAC search hyperlink information you have "
                                "defined for the selected tag label?"))) {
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
