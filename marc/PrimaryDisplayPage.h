// The view editor's Primary Display page: the tag labels of the view, each with the tags that feed
// its line (or the leader), the fixed fields or subfields shown, their value translations, the
// punctuation, the repeated-tag and 880 settings and the OPAC search hyperlink. Every change is
// written at once into the view for its current format, language and variant.
#pragma once

#include "marc/MoveListBox.h"
#include "marc/ViewEditor.h"

#include <QListWidget>
#include <QObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TButton;
class TRadioGroup;
class TRowListGroup;

class TPrimaryDisplayPage : public QObject, public IViewEditorPage {
  Q_OBJECT

public:
  explicit TPrimaryDisplayPage(TMARCViewEditForm &editor);

  // The labels of the current format, language and variant, none selected.
  void Fill() override;
  void FocusMainList() override;
  QString InvalidFieldName() const override;
  // The current label addresses fixed fields: it shows the leader, or its first tag is below 010
  // or is 999.
  bool IsFixedFieldEntry() const;

  // "Tag Label Information"
  TMoveListBox *PrimaryTagLabelListBox;
  TButton *MovePrimaryTagLabelUpButton, *MovePrimaryTagLabelDownButton;
  QLineEdit *TagLabelEdit;
  TButton *NewTagLabelButton, *DeleteTagLabelButton;
  QCheckBox *ShowAsSearchLinkCheckBox;
  // "Tag Information"
  TMoveListBox *PrimaryTagListBox;
  TButton *MovePrimaryTagUpButton, *MovePrimaryTagDownButton;
  QComboBox *PrimaryTagListComboBox;
  QLineEdit *PrimaryTagNumberEdit, *PrimaryTagIndicatorEdit, *PrimaryTagOccurrenceEdit;
  TButton *NewTagButton, *DeleteTagButton;
  QRadioButton *ShowAllFoundRadioButton, *ShowOnlytheFirstNRadioButton, *ShowOnlytheLastNRadioButton;
  QLineEdit *PrimaryShowOnlytheFirstNEdit, *PrimaryShowOnlytheLastNEdit;
  QComboBox *Tag880SelectionCombo;
  QCheckBox *Display880Checkbox;
  // "Fixed Field/Subfield Information"
  QListWidget *PrimaryFixedFieldSubfieldListBox;
  QLineEdit *PrimaryFixedFieldSubfieldEdit;
  TButton *NewPrimaryFixedFieldSubfieldButton, *DeletePrimaryFixedFieldSubfieldButton;
  // "Value Translation Information"
  QListWidget *PrimaryFieldValueTranslationListBox;
  QLineEdit *PrimaryValueEdit, *PrimaryTranslationEdit;
  TButton *NewPrimaryValueTranslationButton, *DeletePrimaryValueTranslationButton;
  // "Punctuation"
  QLineEdit *BeginPunctEdit, *EndPunctEdit;
  // "OPAC Search Hyperlinks"
  QComboBox *PrimarySearchTypeCombo;
  TRadioGroup *NonFilingIndicatorRadioGroup;
  QCheckBox *ShowSearchLinksBySubfieldCheckbox;
  QLineEdit *LinkingEntryFieldsMARCCodeEdit;

private:
  TMARCView &View() const { return *FEditor.View(); }
  int Label() const { return PrimaryTagLabelListBox->currentRow(); }
  int Tag() const { return PrimaryTagListBox->currentRow(); }
  int Element() const { return PrimaryFixedFieldSubfieldListBox->currentRow(); }
  int ValueItem() const { return PrimaryFieldValueTranslationListBox->currentRow(); }
  bool Confirm(const QString &question) const;
  void Changed();

  void BuildControls();
  void WireEntryFields();
  QLabel *Caption(const char *name, const QString &text);

  // Labels
  void ClearLabelDetails();
  void ShowLabel();
  void TagMode();
  void LeaderMode();
  void OtherTypeMode();
  void PrimaryTagListComboBoxChange();

  // Tags
  void ClearTagDetails();
  void ShowTag();
  void UpdateTagMoveButtons();
  void MoveTag(int from, int to);
  void NewTag();
  void DeleteTag();
  void TagChange();
  void ApplyIndicatorRule();
  bool CheckTagNumber();
  void PrimaryTagNumberEditExit();
  void UpdateLinkCodeEdit();
  void ClearTagArea();

  // Repeated tags and 880
  void ShowRepeatSetting();
  void ClearRepeatControls(bool enabled);
  void ShowOnly(bool first);
  void CountChange(bool first);
  void Show880();
  void Clear880(bool enabled);

  // Elements and values
  void FillElements();
  void ClearElementArea();
  void ClearElementDetails();
  void ShowElement();
  void NewPrimaryFixedFieldSubfield();
  void DeletePrimaryFixedFieldSubfield();
  void FixedFieldSubfieldChange(const QString &text);
  bool CheckElement();
  void ElementCheckChanged(QListWidgetItem *item);
  void SetElementChecksEnabled(bool enabled);
  void ClearValueArea();
  void ClearValueDetails();
  void ShowValue();
  void NewPrimaryValueTranslation();
  void DeletePrimaryValueTranslation();
  void ValueTranslationChange();

  // Punctuation and search hyperlink
  void ShowPunctuation();
  void ClearPunctuation();
  void ShowSearchLink();
  void ClearSearchLinkControls();
  void ShowAsSearchLinkCheckBoxClick();

  TMARCViewEditForm &FEditor;
  TRowListGroup *FLabels = nullptr;
  // The page shows the view: no change handler runs.
  bool FShowing = false;
};
