// The view editor's General Tabular Display page: the columns of a table, each with its name in
// every language, its width in percent of the table and the tags (or the leader), fixed fields or
// subfields and value translations it shows. Every change is written at once into the view for its
// current format and language.
#pragma once

#include "marc/MoveListBox.h"
#include "marc/TagSourceGroup.h"
#include "marc/ViewEditor.h"

#include <QObject>

class QLineEdit;
class TButton;
class TRowListGroup;

class TGeneralDisplayPage : public QObject, public IViewEditorPage {
  Q_OBJECT

public:
  explicit TGeneralDisplayPage(TMARCViewEditForm &editor);

  // The columns of the current format and language (none selected) and their width total.
  void Fill() override;
  void FocusMainList() override;
  QString InvalidFieldName() const override;

  // "Column Information"
  TMoveListBox *GeneralColumnListBox;
  TButton *MoveGeneralColumnUpButton, *MoveGeneralColumnDownButton;
  QLineEdit *GeneralColumnNameEdit;
  TButton *NewGeneralColumnButton, *DeleteGeneralColumnButton;
  // "Tag Information", "Fixed Field/Subfield Information" and "Value Translation Information"
  TTagSourceControls Source;
  // "Column Width Information"
  QLineEdit *GeneralColumnWidthEdit, *GeneralColumnWidthTotalEdit;

private:
  TMARCView &View() const { return *FEditor.View(); }
  int Column() const { return GeneralColumnListBox->currentRow(); }
  void Changed() { FEditor.SetModified(); }

  void BuildControls();
  void WireEntryFields();
  void ShowWidth();
  void ShowWidthTotal();

  void ClearColumnDetails();
  void ShowColumn();
  void TagMode();
  void LeaderMode();
  void OtherTypeMode();
  void GeneralTagListComboBoxChange();
  // Back to "Normal Tag" after a question answered Cancel.
  void KeepNormalTag();
  void GeneralColumnWidthChange();

  TMARCViewEditForm &FEditor;
  TRowListGroup *FColumns = nullptr;
  TTagSourceGroup *FSource = nullptr;
  // The page shows the view: no change handler runs.
  bool FShowing = false;
};
