// The groups of controls of the view editor that say where a row (a tag label or a general column)
// takes its data from: the tag type, the tags, the fixed fields or subfields and their value
// translations. Every change is written at once into the row of the view; what else the page
// shows for the row stays the page's.
#pragma once

#include "marc/MARCView.h"
#include "marc/MoveListBox.h"
#include "marc/ViewEditor.h"

#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QListWidgetItem;
class TButton;
class TPopupMenu;

struct TTagSourceControls {
  // Items "Normal Tag" and "Leader"; another text may be typed.
  QComboBox *TypeCombo;
  TMoveListBox *TagList;
  TButton *TagUpButton, *TagDownButton;
  QLineEdit *NumberEdit, *IndicatorEdit, *OccurrenceEdit;
  TButton *NewTagButton, *DeleteTagButton;
  QListWidget *ElementList;
  QLineEdit *ElementEdit;
  TButton *NewElementButton, *DeleteElementButton;
  QListWidget *ValueList;
  QLineEdit *ValueEdit, *TranslationEdit;
  TButton *NewValueButton, *DeleteValueButton;
};

// What the pages' groups differ in: the controls' names begin with the prefix ("Primary" or
// "General"), and the help contexts and hints.
struct TTagSourceLook {
  const char *Prefix;
  const char *NewTagName, *DeleteTagName;
  int TagListHelp, TypeHelp, NumberHelp, IndicatorHelp, OccurrenceHelp, NewTagHelp, DeleteTagHelp;
  QString NewTagHint, DeleteTagHint;
  int ElementListHelp, ElementEditHelp, NewElementHelp, DeleteElementHelp;
  QString NewElementHint, DeleteElementHint;
  int ValueListHelp, ValueHelp, TranslationHelp, NewValueHelp, DeleteValueHelp;
  QString NewValueHint, DeleteValueHint;
};

// The groups "Tag Information", "Fixed Field/Subfield Information" and "Value Translation
// Information"; the page adds rows of its own to the tag group's grid below its buttons (row 7 on).
struct TTagSourceBoxes {
  QGroupBox *Tags, *Elements, *Values;
  QGridLayout *TagGrid;
};

struct TTagSourceSettings {
  TMARCView::TRowFamily Family;
  // The page the messages of failed checks are the ones of.
  TViewPage Page;
  QString DeleteElementQuestion;
  // Leaving the value edit checks it.
  bool ValueExitCheck;
  // The page's selected row, -1 none.
  std::function<int()> Row;
  // After a tag number passed its checks on leaving its edit.
  std::function<void()> TagNumberChecked = [] {};
  // A new entry stands at the end of the element list (the page's flag is set).
  std::function<void(QListWidgetItem *item)> ElementAdded = [](QListWidgetItem *) {};
  // An entry has gone from the view and from the list, before the next one is selected.
  std::function<void()> ElementDeleted = [] {};
};

class TTagSourceGroup : public QObject {
public:
  static const QString NormalTag, LeaderType;

  // Showing is the page's flag: while it is set the lists' selections show nothing, and the group
  // sets it while it fills them.
  TTagSourceGroup(TMARCViewEditForm &editor, const TTagSourceControls &controls, TTagSourceSettings settings,
                  bool &showing);
  // The controls of the groups made on the page and laid out in their boxes; the edits get the
  // edit popup menu. The page makes the controls it puts between the tags and the elements (in
  // the order of the focus) in afterTags.
  static TTagSourceControls MakeControls(QWidget *page, TPopupMenu *editMenu, const TTagSourceLook &look,
                                         TTagSourceBoxes &boxes, const std::function<void()> &afterTags);

  // The row addresses fixed fields: its type is "Leader", or its first tag is below 010 or is 999.
  bool IsFixedFieldEntry() const;
  // The caption of the first shown tag, element or value field that fails its check, or "".
  QString InvalidFieldName() const;
  // The combo box shows the type as its item when it has one, so that choosing the item again is
  // a change.
  void ShowTagType(const QString &type);

  // The row's tags listed and enabled with "New", none selected.
  void ShowTags();
  void ClearTagArea();
  // The row's elements listed and enabled with "New".
  void FillElements();
  void ClearElementArea();
  void ClearElementDetails();

  int Tag() const { return FControls.TagList->currentRow(); }
  int Element() const { return FControls.ElementList->currentRow(); }
  int ValueItem() const { return FControls.ValueList->currentRow(); }

private:
  TMARCView &View() const { return *FEditor.View(); }
  int Row() const { return FSettings.Row(); }
  void Changed() { FEditor.SetModified(); }
  void Wire();
  QStringList TagItems() const;
  void SetEntryState(QLineEdit *edit, bool valid, TEntryCheck check);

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
  void TagNumberExit();

  // Elements
  void ShowElement();
  void NewElement();
  void DeleteElement();
  void ElementChange(const QString &text);
  bool CheckElement();

  // Values
  void ClearValueArea();
  void ClearValueDetails();
  void ShowValue();
  void NewValue();
  void DeleteValue();
  void ValueChange();

  TMARCViewEditForm &FEditor;
  TTagSourceControls FControls;
  TTagSourceSettings FSettings;
  bool &FShowing;
};
