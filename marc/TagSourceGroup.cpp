/*
 * Builds and runs the controls for the sources of one row: its tags, the elements taken from them
 * and the translations of an element's values. The row picks the tags and elements, and the
 * selected element picks the values. Edits go straight to the view by list index, so each list
 * must keep the view's order. Numeric occurrences of tags and subfields are shown one higher than
 * stored: text is shifted by 1 when shown and by -1 when written. FShowing is the page's own flag,
 * and while it is set the selection handlers here do nothing.
 */
#include "marc/TagSourceGroup.h"

#include "marc/EntryEvents.h"
#include "marc/PageControls.h"
#include "marc/StringWizardUnit.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Stands in the indicator edit for tags below 10, which have no indicators. It belongs to the edit
// alone: TagChange writes "**" in its place to the list item and the view.
const QString NotApplicable = QStringLiteral("NA");
// A tag item has fixed positions: three characters of number, two of indicators, two of
// occurrence. This one has "**" as its occurrence, which reads the same shown and stored, so
// NewTag uses it unshifted for both the list and the view.
const QString NewTagItem = QStringLiteral("100****");
// Used for the new list line only. The view is not handed this text, and ShowValue fills the edits
// from the view.
const QString NewTranslation = QStringLiteral("NewTranslation");

bool IsDigits(const QString &text)
{
  // True for an empty text as well, so callers that need digits to be present must check the
  // length themselves.
  return std::all_of(text.begin(), text.end(), StringWizardUnit::IsDigit);
}

QString Text(const QByteArray &bytes)
{
  return QString::fromUtf8(bytes);
}

// Tag items show the occurrence one more than the view holds it ("**" stays).
QString ShiftTagOccurrence(const QString &item, int step)
{
  // With step 1 "245**00" becomes "245**01", and step -1 turns it back. An occurrence with one
  // character typed so far, or "00" with step -1, is left as it is.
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
  // The code is the one character after the percent sign, so the digits start two places on: "No.
  // 2%a0" becomes "No. 2%a1" with step 1. If nothing follows the percent sign or the code, end
  // stays at start and the entry is returned unchanged.
  const qsizetype start = percent + 2;
  qsizetype end = start;
  while (end < entry.size() && StringWizardUnit::IsDigit(entry[end]))
    ++end;
  if (end == start || entry.mid(start, end - start).toInt() + step < 0)
    return entry;
  return entry.left(start) + QString::number(entry.mid(start, end - start).toInt() + step) + entry.mid(end);
}

bool NoListSeparator(QChar c)
{
  // The comma divides the fields of a list, and a backslash introduces a subfield code in the
  // view's text, as in the "\a " given to new rows.
  return c != u',' && c != u'\\';
}

} // namespace

// These texts are both the captions in the type combo and the values compared with it:
// IsFixedFieldEntry recognises the leader by the combo's text.
const QString TTagSourceGroup::NormalTag = QStringLiteral("Normal Tag");
const QString TTagSourceGroup::LeaderType = QStringLiteral("Leader");

// The tag list is the parent, so Qt deletes the group along with it. Showing is held by reference:
// the group sets the page's flag too, which mutes the page's handlers while the group changes its
// lists.
TTagSourceGroup::TTagSourceGroup(TMARCViewEditForm &editor, const TTagSourceControls &controls,
                                 TTagSourceSettings settings, bool &showing)
    : QObject(controls.TagList), FEditor(editor), FControls(controls), FSettings(std::move(settings)),
      FShowing(showing)
{
  Wire();
}

TTagSourceControls TTagSourceGroup::MakeControls(QWidget *page, TPopupMenu *editMenu,
                                                 const TTagSourceLook &look, TTagSourceBoxes &boxes,
                                                 const std::function<void()> &afterTags)
{
  const QByteArray prefix(look.Prefix);
  // The prefix goes in the middle: with "Primary", name("Move", "TagUpButton") gives
  // "MovePrimaryTagUpButton". The array is a temporary, so a constData pointer taken from it holds
  // only for the call it is passed to.
  const auto name = [&](const char *before, const char *after) { return before + prefix + after; };
  const auto button = [&](const QByteArray &objectName, const QString &caption, const QString &hint,
                          int help) {
    return marc::PageButton(page, objectName.constData(), caption, hint, help);
  };
  const auto edit = [&](const char *after, int help, int maxLength = 0) {
    return marc::PageEdit(page, name("", after).constData(), help, editMenu, maxLength);
  };
  const auto caption = [&](const char *after, const QString &text) {
    return ui::Named(new QLabel(text, page), name("", after).constData());
  };
  const auto group = [&](const char *after, const QString &text) {
    return ui::Named(new QGroupBox(text, page), name("", after).constData());
  };

  // Qt's default tab order follows the order of creation, so the order of these statements is the
  // order in which Tab visits the controls.
  TTagSourceControls c;
  c.TagList = ui::Named(new TMoveListBox(page), name("", "TagListBox").constData(), look.TagListHelp);
  c.TagUpButton =
      button(name("Move", "TagUpButton"), QStringLiteral("Up"), QStringLiteral("Move Selected Tag Up"), 0);
  c.TagDownButton = button(name("Move", "TagDownButton"), QStringLiteral("Down"),
                           QStringLiteral("Move Selected Tag Down"), 0);
  c.TypeCombo = ui::Named(new QComboBox(page), name("", "TagListComboBox").constData(), look.TypeHelp);
  // An editable combo can show a type that is not among its items, as ShowTagType needs; NoInsert
  // keeps typed text from becoming an item.
  c.TypeCombo->setEditable(true);
  c.TypeCombo->setInsertPolicy(QComboBox::NoInsert);
  c.TypeCombo->addItems({NormalTag, LeaderType});
  // The limits of 3, 2 and 2 characters match the positions in a tag item, which TagChange joins
  // without padding.
  c.NumberEdit = edit("TagNumberEdit", look.NumberHelp, 3);
  c.IndicatorEdit = edit("TagIndicatorEdit", look.IndicatorHelp, 2);
  c.OccurrenceEdit = edit("TagOccurrenceEdit", look.OccurrenceHelp, 2);
  c.NewTagButton = button(look.NewTagName, QStringLiteral("New"), look.NewTagHint, look.NewTagHelp);
  c.DeleteTagButton =
      button(look.DeleteTagName, QStringLiteral("Delete"), look.DeleteTagHint, look.DeleteTagHelp);
  // Controls that the page creates here fall between the tag controls and the element controls in
  // the tab order.
  afterTags();

  c.ElementList = ui::Named(new QListWidget(page), name("", "FixedFieldSubfieldListBox").constData(),
                            look.ElementListHelp);
  c.ElementEdit = edit("FixedFieldSubfieldEdit", look.ElementEditHelp);
  c.NewElementButton = button(name("New", "FixedFieldSubfieldButton"), QStringLiteral("New"),
                              look.NewElementHint, look.NewElementHelp);
  c.DeleteElementButton = button(name("Delete", "FixedFieldSubfieldButton"), QStringLiteral("Delete"),
                                 look.DeleteElementHint, look.DeleteElementHelp);

  c.ValueList = ui::Named(new QListWidget(page), name("", "FieldValueTranslationListBox").constData(),
                          look.ValueListHelp);
  c.ValueEdit = edit("ValueEdit", look.ValueHelp);
  c.TranslationEdit = edit("TranslationEdit", look.TranslationHelp);
  c.NewValueButton = button(name("New", "ValueTranslationButton"), QStringLiteral("New"), look.NewValueHint,
                            look.NewValueHelp);
  c.DeleteValueButton = button(name("Delete", "ValueTranslationButton"), QStringLiteral("Delete"),
                               look.DeleteValueHint, look.DeleteValueHelp);

  boxes.Tags = group("TagGroupBox", QStringLiteral("Tag Information"));
  // The grid is handed back so that the page can add to it; rows 0 to 6 and columns 0 to 3 are in
  // use here. Adding a control to a box's layout also makes the box its parent.
  auto *tagGrid = boxes.TagGrid = new QGridLayout(boxes.Tags);
  tagGrid->addWidget(c.TypeCombo, 0, 0, 1, 3);
  tagGrid->addWidget(c.TagList, 1, 0, 3, 3);
  tagGrid->addWidget(c.TagUpButton, 1, 3);
  tagGrid->addWidget(c.TagDownButton, 2, 3);
  tagGrid->addWidget(caption("TagNumberLabel", QStringLiteral("Number")), 4, 0);
  tagGrid->addWidget(caption("TagIndicatorLabel", QStringLiteral("Indicators")), 4, 1);
  tagGrid->addWidget(caption("TagOccurrenceLabel", QStringLiteral("Occur")), 4, 2);
  tagGrid->addWidget(c.NumberEdit, 5, 0);
  tagGrid->addWidget(c.IndicatorEdit, 5, 1);
  tagGrid->addWidget(c.OccurrenceEdit, 5, 2);
  tagGrid->addLayout(ui::ButtonRow({c.NewTagButton, c.DeleteTagButton}), 6, 0, 1, 3);

  boxes.Elements = group("FixedFieldSubfieldGroupBox", QStringLiteral("Fixed Field/Subfield Information"));
  auto *elementBox = new QVBoxLayout(boxes.Elements);
  elementBox->addWidget(c.ElementList);
  elementBox->addWidget(caption("FixedFieldSubfieldLabel", QStringLiteral("Fixed Field/Subfield")));
  elementBox->addWidget(c.ElementEdit);
  elementBox->addLayout(ui::ButtonRow({c.NewElementButton, c.DeleteElementButton}));

  boxes.Values = group("ValueTranslationGroupBox", QStringLiteral("Value Translation Information"));
  auto *valueGrid = new QGridLayout(boxes.Values);
  valueGrid->addWidget(c.ValueList, 0, 0, 1, 2);
  valueGrid->addWidget(caption("ValueLabel", QStringLiteral("Value")), 1, 0);
  valueGrid->addWidget(caption("TranslationLabel", QStringLiteral("Translation")), 1, 1);
  valueGrid->addWidget(c.ValueEdit, 2, 0);
  valueGrid->addWidget(c.TranslationEdit, 2, 1);
  valueGrid->addLayout(ui::ButtonRow({c.NewValueButton, c.DeleteValueButton}), 3, 0, 1, 2);
  return c;
}

void TTagSourceGroup::Wire()
{
  const TTagSourceControls &c = FControls;
  // Tags
  c.TagList->OnMove = [this](int from, int to) { MoveTag(from, to); };
  // Only a selection change made while nothing is being shown fills the edits; code that sets
  // FShowing must call ShowTag itself where the details have to follow.
  ui::OnEvent(c.TagList, &QListWidget::currentRowChanged, this, [this] {
    if (!FShowing)
      ShowTag();
  });
  c.TagUpButton->SetOnClick([this] { MoveTag(Tag(), Tag() - 1); });
  c.TagDownButton->SetOnClick([this] { MoveTag(Tag(), Tag() + 1); });
  c.NewTagButton->SetOnClick([this] { NewTag(); });
  c.DeleteTagButton->SetOnClick([this] { DeleteTag(); });
  // textEdited reports typing, not setText, so filling these edits in ShowTag does not write the
  // tag back to the view.
  for (QLineEdit *edit : {c.NumberEdit, c.IndicatorEdit, c.OccurrenceEdit})
    ui::OnEvent(edit, &QLineEdit::textEdited, this, [this] { TagChange(); });
  ui::OnKeyPress(c.NumberEdit, [](QKeyEvent *event) { return marc::Refused(event, marc::IsDigit); });
  ui::OnKeys(c.NumberEdit, marc::EnterKeys, [this](QKeyEvent *) {
    if (!CheckTagNumber())
      return true;
    // The rule must run before the next edit is chosen, because it decides whether the indicator
    // edit is enabled. For 008 it shows "NA" and the focus goes to the occurrence; for 245 it goes
    // to the indicators.
    ApplyIndicatorRule();
    QLineEdit *next =
        FControls.IndicatorEdit->text() == NotApplicable ? FControls.OccurrenceEdit : FControls.IndicatorEdit;
    next->setFocus();
    next->selectAll();
    return true;
  });
  marc::OnExit(c.NumberEdit, [this] { TagNumberExit(); });
  ui::OnKeyPress(c.IndicatorEdit, [](QKeyEvent *event) { return marc::Refused(event, NoListSeparator); });
  ui::OnKeys(c.IndicatorEdit, marc::EnterKeys, [this](QKeyEvent *) {
    SetEntryState(FControls.IndicatorEdit,
                  TMARCViewEditForm::IsValidIndicators(FControls.IndicatorEdit->text()),
                  TEntryCheck::Indicators);
    if (!FEditor.EntryInvalid()) {
      FControls.OccurrenceEdit->setFocus();
      FControls.OccurrenceEdit->selectAll();
    }
    return true;
  });
  marc::OnExit(c.IndicatorEdit, [this] {
    // A disabled edit has been emptied or holds "NA", and neither is an entry to check. Disabling
    // an edit that has the focus also makes it lose the focus, so this handler can run in that
    // state.
    if (FControls.IndicatorEdit->isEnabled())
      SetEntryState(FControls.IndicatorEdit,
                    TMARCViewEditForm::IsValidIndicators(FControls.IndicatorEdit->text()),
                    TEntryCheck::Indicators);
  });
  ui::OnKeyPress(c.OccurrenceEdit, [](QKeyEvent *event) {
    return marc::Refused(event, [](QChar c) { return marc::IsDigit(c) || c == u'*'; });
  });
  // Enter leads from number to indicators to occurrence, and from a valid occurrence it adds the
  // next tag, so a series of tags can be typed without the mouse.
  ui::OnKeys(c.OccurrenceEdit, marc::EnterKeys, [this](QKeyEvent *) {
    SetEntryState(FControls.OccurrenceEdit,
                  TMARCViewEditForm::IsValidOccurrence(FControls.OccurrenceEdit->text()),
                  TEntryCheck::Occurrence);
    if (!FEditor.EntryInvalid())
      FControls.NewTagButton->click();
    return true;
  });
  marc::OnExit(c.OccurrenceEdit, [this] {
    if (FControls.OccurrenceEdit->isEnabled())
      SetEntryState(FControls.OccurrenceEdit,
                    TMARCViewEditForm::IsValidOccurrence(FControls.OccurrenceEdit->text()),
                    TEntryCheck::Occurrence);
  });

  // Elements
  ui::OnEvent(c.ElementList, &QListWidget::currentRowChanged, this, [this] {
    if (!FShowing)
      ShowElement();
  });
  c.NewElementButton->SetOnClick([this] { NewElement(); });
  c.DeleteElementButton->SetOnClick([this] { DeleteElement(); });
  ui::OnEvent(c.ElementEdit, &QLineEdit::textEdited, this,
              [this](const QString &text) { ElementChange(text); });
  ui::OnKeys(c.ElementEdit, marc::EnterKeys, [this](QKeyEvent *) {
    if (CheckElement())
      FControls.NewElementButton->click();
    return true;
  });
  // The check also tells the editor when a corrected entry is valid again; until then ShowElement
  // and the other Show methods leave their details alone.
  marc::OnExit(c.ElementEdit, [this] {
    if (FControls.ElementEdit->isEnabled())
      CheckElement();
  });

  // Values
  ui::OnEvent(c.ValueList, &QListWidget::currentRowChanged, this, [this] {
    if (!FShowing)
      ShowValue();
  });
  c.NewValueButton->SetOnClick([this] { NewValue(); });
  c.DeleteValueButton->SetOnClick([this] { DeleteValue(); });
  for (QLineEdit *edit : {c.ValueEdit, c.TranslationEdit})
    ui::OnEvent(edit, &QLineEdit::textEdited, this, [this] { ValueChange(); });
  ui::OnKeyPress(c.ValueEdit, [](QKeyEvent *event) { return marc::Refused(event, NoListSeparator); });
  ui::OnKeys(c.ValueEdit, marc::EnterKeys, [this](QKeyEvent *) {
    SetEntryState(FControls.ValueEdit, TMARCViewEditForm::IsValidValue(FControls.ValueEdit->text()),
                  TEntryCheck::Value);
    if (!FEditor.EntryInvalid()) {
      FControls.TranslationEdit->setFocus();
      FControls.TranslationEdit->selectAll();
    }
    return true;
  });
  // Without this setting, leaving the value edit checks nothing; Enter still checks the value, and
  // so does InvalidFieldName.
  if (FSettings.ValueExitCheck)
    marc::OnExit(c.ValueEdit, [this] {
      if (FControls.ValueEdit->isEnabled())
        SetEntryState(FControls.ValueEdit, TMARCViewEditForm::IsValidValue(FControls.ValueEdit->text()),
                      TEntryCheck::Value);
    });
  ui::OnKeyPress(c.TranslationEdit, [](QKeyEvent *event) { return marc::Refused(event, NoListSeparator); });
  ui::OnKeys(c.TranslationEdit, marc::EnterKeys, [this](QKeyEvent *) {
    SetEntryState(FControls.TranslationEdit,
                  TMARCViewEditForm::IsValidValue(FControls.TranslationEdit->text()),
                  TEntryCheck::Translation);
    if (!FEditor.EntryInvalid())
      FControls.NewValueButton->click();
    return true;
  });
}

void TTagSourceGroup::SetEntryState(QLineEdit *edit, bool valid, TEntryCheck check)
{
  FEditor.SetEntryState(edit, valid, check, FSettings.Page);
}

QStringList TTagSourceGroup::TagItems() const
{
  // These are the texts as listed, with the occurrence one higher than in the view.
  QStringList tags;
  for (int n = 0; n < FControls.TagList->count(); ++n)
    tags.append(FControls.TagList->item(n)->text());
  return tags;
}

bool TTagSourceGroup::IsFixedFieldEntry() const
{
  // The choice rests on the combo and the first tag alone, so both must be up to date before
  // elements are shown or checked. A first item "008****" means fixed fields and "245****"
  // subfields; 999 counts as fixed too. With no tags, or a number that cannot be read, entries are
  // taken as subfields.
  if (FControls.TypeCombo->currentText() == LeaderType)
    return true;
  if (FControls.TagList->count() == 0)
    return false;
  bool ok = false;
  const int number = FControls.TagList->item(0)->text().left(3).toInt(&ok);
  return ok && (number < 10 || number == 999);
}

QString TTagSourceGroup::InvalidFieldName() const
{
  const TTagSourceControls &c = FControls;
  // Only selected items are checked, since the edits of a list without a selection are empty. The
  // first invalid entry is named by its caption on the page, and an empty result means that none
  // was found.
  if (Tag() >= 0) {
    if (!TMARCViewEditForm::IsValidTagNumber(c.NumberEdit->text()) ||
        !TMARCViewEditForm::IsConsistentTagList(TagItems()))
      return QStringLiteral("Number");
    if (!TMARCViewEditForm::IsValidIndicators(c.IndicatorEdit->text()))
      return QStringLiteral("Indicators");
    if (!TMARCViewEditForm::IsValidOccurrence(c.OccurrenceEdit->text()))
      return QStringLiteral("Occur");
  }
  if (Element() >= 0) {
    const QString text = c.ElementEdit->text();
    if (IsFixedFieldEntry() ? !TMARCViewEditForm::IsValidFixedField(text)
                            : !TMARCViewEditForm::IsValidSubfield(text))
      return QStringLiteral("Fixed Field/Subfield");
  }
  if (ValueItem() >= 0) {
    if (!TMARCViewEditForm::IsValidValue(c.ValueEdit->text()))
      return QStringLiteral("Value");
    if (!TMARCViewEditForm::IsValidValue(c.TranslationEdit->text()))
      return QStringLiteral("Translation");
  }
  return {};
}

void TTagSourceGroup::ShowTagType(const QString &type)
{
  // findText gives -1 for a type that is not an item, and index -1 empties the edit, so the text
  // has to be set after the index.
  FControls.TypeCombo->setCurrentIndex(FControls.TypeCombo->findText(type));
  FControls.TypeCombo->setEditText(type);
}

// Tags

void TTagSourceGroup::ShowTags()
{
  // The old flag is restored rather than cleared, because the page may itself be in the middle of
  // showing a row when it calls this.
  const bool showing = FShowing;
  FShowing = true;
  FControls.TagList->clear();
  for (const QByteArray &item : View().RowTagEntries(FSettings.Family, Row()))
    FControls.TagList->addItem(ShiftTagOccurrence(Text(item), 1));
  FControls.TagList->setEnabled(true);
  FControls.NewTagButton->setEnabled(true);
  // No tag is selected after a refill, so the edits are emptied too; otherwise they would still
  // show a tag of the row shown before.
  ClearTagDetails();
  FShowing = showing;
}

void TTagSourceGroup::ClearTagArea()
{
  FControls.TagList->clear();
  FControls.TagList->setEnabled(false);
  FControls.NewTagButton->setEnabled(false);
  ClearTagDetails();
}

void TTagSourceGroup::ClearTagDetails()
{
  for (QLineEdit *edit : {FControls.NumberEdit, FControls.IndicatorEdit, FControls.OccurrenceEdit}) {
    edit->clear();
    edit->setEnabled(false);
  }
  FControls.DeleteTagButton->setEnabled(false);
  UpdateTagMoveButtons();
}

void TTagSourceGroup::ShowTag()
{
  if (Tag() < 0) {
    ClearTagDetails();
    return;
  }
  // Returning here keeps the invalid text in the edits, where it can still be corrected. A missing
  // selection is handled earlier, so clearing is not held back.
  if (FEditor.EntryInvalid())
    return;
  // For "2451*02" the edits get "245", "1*" and "02".
  const QString item = FControls.TagList->currentItem()->text();
  FControls.NumberEdit->setText(item.left(3));
  FControls.IndicatorEdit->setText(item.mid(3, 2));
  FControls.OccurrenceEdit->setText(item.mid(5, 2));
  for (QLineEdit *edit : {FControls.NumberEdit, FControls.IndicatorEdit, FControls.OccurrenceEdit})
    edit->setEnabled(true);
  // The length is not checked, so an emptied number counts as 0 and also gets "NA". The list item
  // keeps its own indicator characters.
  if (IsDigits(item.left(3)) && item.left(3).toInt() < 10) {
    FControls.IndicatorEdit->setText(NotApplicable);
    FControls.IndicatorEdit->setEnabled(false);
  }
  FControls.DeleteTagButton->setEnabled(true);
  UpdateTagMoveButtons();
  FEditor.UpdateEditMenu();
}

void TTagSourceGroup::UpdateTagMoveButtons()
{
  FControls.TagUpButton->setEnabled(Tag() > 0);
  FControls.TagDownButton->setEnabled(Tag() >= 0 && Tag() < FControls.TagList->count() - 1);
}

void TTagSourceGroup::MoveTag(int from, int to)
{
  // The Up and Down buttons pass the neighbouring index unchecked, so a step past either end is
  // stopped here.
  if (Row() < 0 || from < 0 || to < 0 || to >= FControls.TagList->count())
    return;
  View().MoveRowTagEntry(FSettings.Family, Row(), from, to);
  // Muted while the item is out of place, since ShowTag would otherwise run on a passing
  // selection. The flag is then cleared, not restored, so this must not be called while the page
  // is showing a row.
  FShowing = true;
  marc::MoveItem(FControls.TagList, from, to);
  FShowing = false;
  ShowTag();
  Changed();
}

void TTagSourceGroup::NewTag()
{
  if (Row() < 0)
    return;
  // The list does not hold the new tag yet, so its count is the index just past the last tag in
  // the view.
  View().SetRowTagEntry(FSettings.Family, Row(), FControls.TagList->count(), NewTagItem.toUtf8());
  FControls.TagList->addItem(NewTagItem);
  // Selecting the item makes ShowTag enable the number edit; while disabled it could not take the
  // focus.
  FControls.TagList->setCurrentRow(FControls.TagList->count() - 1);
  FControls.NumberEdit->setFocus();
  FControls.NumberEdit->selectAll();
  Changed();
}

void TTagSourceGroup::DeleteTag()
{
  const int tag = Tag();
  if (Row() < 0 || tag < 0 ||
      !FEditor.Confirm(QStringLiteral("Do you really want to delete the selected tag?")))
    return;
  View().DeleteRowTagEntry(FSettings.Family, Row(), tag);
  FShowing = true;
  delete FControls.TagList->takeItem(tag);
  FShowing = false;
  marc::SelectAfterDelete(FControls.TagList, tag);
  // Called directly because the row number can be the same as before the delete, in which case Qt
  // reports no change. With the last tag gone it clears the details.
  ShowTag();
  Changed();
}

void TTagSourceGroup::TagChange()
{
  if (Row() < 0 || Tag() < 0)
    return;
  // Runs at each typed change, so unfinished entries reach the view too; they are checked on Enter
  // and on leaving the edit. Number 245, indicators "1*" and occurrence "02" are listed as
  // "2451*02" and stored as "2451*01".
  const QString indicators = FControls.IndicatorEdit->text();
  const QString item = FControls.NumberEdit->text() +
                       (indicators == NotApplicable ? QStringLiteral("**") : indicators) +
                       FControls.OccurrenceEdit->text();
  FControls.TagList->currentItem()->setText(item);
  View().SetRowTagEntry(FSettings.Family, Row(), Tag(), ShiftTagOccurrence(item, -1).toUtf8());
  Changed();
}

void TTagSourceGroup::ApplyIndicatorRule()
{
  // Tags from 10 up have indicators, and "NA" left from a lower number becomes "**", while
  // indicators already typed are kept. An empty number reads as 0 and falls in the other branch.
  if (FControls.NumberEdit->text().toInt() >= 10) {
    if (FControls.IndicatorEdit->text() == NotApplicable)
      FControls.IndicatorEdit->setText(QStringLiteral("**"));
    FControls.IndicatorEdit->setEnabled(true);
  } else {
    FControls.IndicatorEdit->setText(NotApplicable);
    FControls.IndicatorEdit->setEnabled(false);
  }
}

bool TTagSourceGroup::CheckTagNumber()
{
  SetEntryState(FControls.NumberEdit, TMARCViewEditForm::IsValidTagNumber(FControls.NumberEdit->text()),
                TEntryCheck::TagNumber);
  // The answer comes from the editor's state after the check, the same state that the Show methods
  // look at.
  return !FEditor.EntryInvalid();
}

void TTagSourceGroup::TagNumberExit()
{
  // A disabled number edit means that no tag is shown, so there is nothing to check.
  if (!FControls.NumberEdit->isEnabled() || !CheckTagNumber())
    return;
  ApplyIndicatorRule();
  // The number is valid by itself at this point; now it is checked against the other tags of the
  // row. A failure is marked on the number edit as well, as a different kind of error.
  SetEntryState(FControls.NumberEdit, TMARCViewEditForm::IsConsistentTagList(TagItems()),
                TEntryCheck::TagList);
  // The page is told whatever the list check found, but not when the number itself was invalid.
  FSettings.TagNumberChecked();
}

// Fixed fields and subfields

void TTagSourceGroup::FillElements()
{
  const bool showing = FShowing;
  FShowing = true;
  FControls.ElementList->clear();
  // Read once for the whole list, from the type combo and the first tag, so those must already
  // show this row. Fixed fields have no occurrence and are listed as stored.
  const bool fixed = IsFixedFieldEntry();
  for (const QByteArray &element : View().RowElements(FSettings.Family, Row())) {
    const QString entry = Text(element);
    FControls.ElementList->addItem(fixed ? entry : ShiftSubfieldOccurrence(entry, 1));
  }
  FControls.ElementList->setEnabled(true);
  FControls.NewElementButton->setEnabled(true);
  FShowing = showing;
}

void TTagSourceGroup::ClearElementArea()
{
  FControls.ElementList->clear();
  FControls.ElementList->setEnabled(false);
  FControls.NewElementButton->setEnabled(false);
  ClearElementDetails();
}

void TTagSourceGroup::ClearElementDetails()
{
  FControls.ElementEdit->clear();
  FControls.ElementEdit->setEnabled(false);
  FControls.DeleteElementButton->setEnabled(false);
  // Values belong to the selected element, so clearing goes down the levels: the element's
  // details, then the value list, then the value's details.
  ClearValueArea();
}

void TTagSourceGroup::ShowElement()
{
  if (Element() < 0) {
    ClearElementDetails();
    return;
  }
  if (FEditor.EntryInvalid())
    return;
  FControls.ElementEdit->setText(FControls.ElementList->currentItem()->text());
  FControls.ElementEdit->setEnabled(true);
  FControls.DeleteElementButton->setEnabled(true);
  // The value list is refilled under the flag, so the change from the old element's values to the
  // new one's does not run ShowValue halfway.
  const bool showing = FShowing;
  FShowing = true;
  FControls.ValueList->clear();
  for (const QByteArray &line : View().ValueTranslations(FSettings.Family, Row(), Element()))
    FControls.ValueList->addItem(Text(line));
  FShowing = showing;
  FControls.ValueList->setEnabled(true);
  FControls.NewValueButton->setEnabled(true);
  ClearValueDetails();
  FEditor.UpdateEditMenu();
}

void TTagSourceGroup::NewElement()
{
  const int row = Row();
  if (row < 0)
    return;
  const bool fixed = IsFixedFieldEntry();
  View().AddRowElement(FSettings.Family, row, fixed ? TMARCView::NewFixedField : TMARCView::NewSubfield);
  // The entry is read back from the view, where it is the last element; the list is still one
  // short, so its count is that index.
  const QString entry = Text(View().RowElements(FSettings.Family, row).value(FControls.ElementList->count()));
  // The flag also covers ElementAdded, so what the page does to the new item is not taken for a
  // change by the user.
  FShowing = true;
  auto *item = new QListWidgetItem(fixed ? entry : ShiftSubfieldOccurrence(entry, 1));
  FControls.ElementList->addItem(item);
  FSettings.ElementAdded(item);
  FShowing = false;
  FControls.ElementList->setCurrentRow(FControls.ElementList->count() - 1);
  FControls.ElementEdit->setFocus();
  // Marks the characters that typing should replace, three for a fixed field and one for a
  // subfield, and leaves the first character in place.
  FControls.ElementEdit->setSelection(1, fixed ? 3 : 1);
  Changed();
}

void TTagSourceGroup::DeleteElement()
{
  const int row = Row();
  const int element = Element();
  if (row < 0 || element < 0 || !FEditor.Confirm(FSettings.DeleteElementQuestion))
    return;
  View().DeleteRowElement(FSettings.Family, row, element);
  FShowing = true;
  delete FControls.ElementList->takeItem(element);
  FShowing = false;
  // The page is told once view and list have both lost the element, but before another one is
  // selected.
  FSettings.ElementDeleted();
  marc::SelectAfterDelete(FControls.ElementList, element);
  ShowElement();
  Changed();
}

void TTagSourceGroup::ElementChange(const QString &text)
{
  if (Row() < 0 || Element() < 0)
    return;
  // QListWidget sends itemChanged for a new text as well as for a new check state, so the flag
  // keeps this text from being handled as a check.
  FShowing = true;
  FControls.ElementList->currentItem()->setText(text);
  FShowing = false;
  // "%a2" in the edit is stored as "%a1"; a fixed field is stored as typed.
  View().SetRowElement(FSettings.Family, Row(), Element(),
                       (IsFixedFieldEntry() ? text : ShiftSubfieldOccurrence(text, -1)).toUtf8());
  Changed();
}

bool TTagSourceGroup::CheckElement()
{
  const QString text = FControls.ElementEdit->text();
  const bool fixed = IsFixedFieldEntry();
  SetEntryState(FControls.ElementEdit,
                fixed ? TMARCViewEditForm::IsValidFixedField(text) : TMARCViewEditForm::IsValidSubfield(text),
                fixed ? TEntryCheck::FixedField : TEntryCheck::Subfield);
  return !FEditor.EntryInvalid();
}

// Value translations

void TTagSourceGroup::ClearValueArea()
{
  // ShowElement and ClearElementDetails can run while the page is showing a row, so the flag goes
  // back to what it was.
  const bool showing = FShowing;
  FShowing = true;
  FControls.ValueList->clear();
  FShowing = showing;
  FControls.ValueList->setEnabled(false);
  FControls.NewValueButton->setEnabled(false);
  ClearValueDetails();
}

void TTagSourceGroup::ClearValueDetails()
{
  for (QLineEdit *edit : {FControls.ValueEdit, FControls.TranslationEdit}) {
    edit->clear();
    edit->setEnabled(false);
  }
  FControls.DeleteValueButton->setEnabled(false);
}

void TTagSourceGroup::ShowValue()
{
  if (ValueItem() < 0) {
    ClearValueDetails();
    return;
  }
  if (FEditor.EntryInvalid())
    return;
  // From the view's lists, not the item's text: a value may hold a blank as well as its translation.
  const int value = ValueItem();
  FControls.ValueEdit->setText(Text(View().ValueOf(FSettings.Family, Row(), Element(), value)));
  FControls.TranslationEdit->setText(Text(View().TranslationOf(FSettings.Family, Row(), Element(), value)));
  FControls.ValueEdit->setEnabled(true);
  FControls.TranslationEdit->setEnabled(true);
  FControls.DeleteValueButton->setEnabled(true);
  FEditor.UpdateEditMenu();
}

void TTagSourceGroup::NewValue()
{
  const int row = Row();
  const int element = Element();
  if (row < 0 || element < 0)
    return;
  // The key has to be asked for before the translation is added, as the added value would change
  // which key is next.
  const QString key = Text(View().NextValueKey(FSettings.Family, row, element));
  View().AddValueTranslation(FSettings.Family, row, element);
  FControls.ValueList->addItem(key + u' ' + NewTranslation);
  // This selection runs ShowValue, which reads the value from the view, so the view must have it
  // by now.
  FControls.ValueList->setCurrentRow(FControls.ValueList->count() - 1);
  FControls.ValueEdit->setFocus();
  FControls.ValueEdit->selectAll();
  Changed();
}

void TTagSourceGroup::DeleteValue()
{
  const int value = ValueItem();
  if (Row() < 0 || Element() < 0 || value < 0 ||
      !FEditor.Confirm(QStringLiteral("Do you really want to delete the selected value translation?")))
    return;
  View().DeleteValueTranslation(FSettings.Family, Row(), Element(), value);
  FShowing = true;
  delete FControls.ValueList->takeItem(value);
  FShowing = false;
  marc::SelectAfterDelete(FControls.ValueList, value);
  // Refreshes the edits even if the next value has moved up to the same row number; with no value
  // left it empties and disables them.
  ShowValue();
  Changed();
}

void TTagSourceGroup::ValueChange()
{
  const int value = ValueItem();
  if (Row() < 0 || Element() < 0 || value < 0)
    return;
  // The line is for display: value "a" and translation "Map" are listed as "a Map". Typing in
  // either edit writes both parts.
  FControls.ValueList->currentItem()->setText(FControls.ValueEdit->text() + u' ' +
                                              FControls.TranslationEdit->text());
  // The values are one list for every language; the translations are the current language's.
  View().SetValue(FSettings.Family, Row(), Element(), value, FControls.ValueEdit->text().toUtf8());
  View().SetTranslation(FSettings.Family, Row(), Element(), value,
                        FControls.TranslationEdit->text().toUtf8());
  Changed();
}
