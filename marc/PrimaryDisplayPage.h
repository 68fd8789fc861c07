// The view editor's Primary Display page: the tag labels of the view, each with the tags that feed
// its line (or the leader), the fixed fields or subfields shown, their value translations, the
// punctuation, the repeated-tag and 880 settings and the OPAC search hyperlink. Every change is
// written at once into the view for its current format, language and variant.
#pragma once

#include "marc/MoveListBox.h"
#include "marc/TagSourceGroup.h"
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
class TTagSourceGroup;

class TPrimaryDisplayPage : public QObject, public IViewEditorPage {
  Q_OBJECT

public:
  explicit TPrimaryDisplayPage(TMARCViewEditForm &editor);

  // The labels of the current format, language and variant, none selected.
  void Fill() override;
  void FocusMainList() override;
  QString InvalidFieldName() const override;

  // "Tag Label Information"
  TMoveListBox *PrimaryTagLabelListBox;
  TButton *MovePrimaryTagLabelUpButton, *MovePrimaryTagLabelDownButton;
  QLineEdit *TagLabelEdit;
  TButton *NewTagLabelButton, *DeleteTagLabelButton;
  QCheckBox *ShowAsSearchLinkCheckBox;
  // "Tag Information", "Fixed Field/Subfield Information" and "Value Translation Information"
  TTagSourceControls Source;
  TMoveListBox *&PrimaryTagListBox = Source.TagList;
  TButton *&MovePrimaryTagUpButton = Source.TagUpButton, *&MovePrimaryTagDownButton = Source.TagDownButton;
  QComboBox *&PrimaryTagListComboBox = Source.TypeCombo;
  QLineEdit *&PrimaryTagNumberEdit = Source.NumberEdit, *&PrimaryTagIndicatorEdit = Source.IndicatorEdit,
            *&PrimaryTagOccurrenceEdit = Source.OccurrenceEdit;
  TButton *&NewTagButton = Source.NewTagButton, *&DeleteTagButton = Source.DeleteTagButton;
  QListWidget *&PrimaryFixedFieldSubfieldListBox = Source.ElementList;
  QLineEdit *&PrimaryFixedFieldSubfieldEdit = Source.ElementEdit;
  TButton *&NewPrimaryFixedFieldSubfieldButton = Source.NewElementButton,
          *&DeletePrimaryFixedFieldSubfieldButton = Source.DeleteElementButton;
  QListWidget *&PrimaryFieldValueTranslationListBox = Source.ValueList;
  QLineEdit *&PrimaryValueEdit = Source.ValueEdit, *&PrimaryTranslationEdit = Source.TranslationEdit;
  TButton *&NewPrimaryValueTranslationButton = Source.NewValueButton,
          *&DeletePrimaryValueTranslationButton = Source.DeleteValueButton;
  // The tag group's rows of repeated tags and 880
  QRadioButton *ShowAllFoundRadioButton, *ShowOnlytheFirstNRadioButton, *ShowOnlytheLastNRadioButton;
  QLineEdit *PrimaryShowOnlytheFirstNEdit, *PrimaryShowOnlytheLastNEdit;
  QComboBox *Tag880SelectionCombo;
  QCheckBox *Display880Checkbox;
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
  void UpdateLinkCodeEdit();

  // Repeated tags and 880
  void ShowRepeatSetting();
  void ClearRepeatControls(bool enabled);
  void ShowOnly(bool first);
  void CountChange(bool first);
  void Show880();
  void Clear880(bool enabled);

  // Search fields: elements checked in the element list
  void FillElements();
  void TakeSearchFieldsFromBoxes();
  void ElementCheckChanged(QListWidgetItem *item);
  void SetElementChecksEnabled(bool enabled);

  // Punctuation and search hyperlink
  void ShowPunctuation();
  void ClearPunctuation();
  void ShowSearchLink();
  void ClearSearchLinkControls();
  void ShowAsSearchLinkCheckBoxClick();

  TMARCViewEditForm &FEditor;
  TRowListGroup *FLabels = nullptr;
  TTagSourceGroup *FSource = nullptr;
  // The page shows the view: no change handler runs.
  bool FShowing = false;
};
