// The view editor's Items and Patron pages: the columns of an items or patron list table, each
// with its name in every language, the record field it shows and its width in percent of the
// table. Every change is written at once into the view for its current format and language.
#pragma once

#include "marc/MoveListBox.h"
#include "marc/ViewEditor.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class TButton;
class TRowListGroup;

class TColumnDisplayPage : public QObject, public IViewEditorPage {
  Q_OBJECT

public:
  // Page is TViewPage::Items or TViewPage::Patron.
  TColumnDisplayPage(TMARCViewEditForm &editor, TViewPage page);

  // The field list of the page's kind, the columns of the current format and language (none
  // selected) and their width total.
  void Fill() override;
  void FocusMainList() override;
  QString InvalidFieldName() const override;

  TMoveListBox *ColumnListBox;
  TButton *MoveColumnUpButton, *MoveColumnDownButton;
  QLineEdit *ColumnNameEdit;
  TButton *NewColumnButton, *DeleteColumnButton;
  // Each entry a field's caption with its number as the item's data.
  QComboBox *FieldComboBox;
  QLineEdit *ColumnWidthEdit, *ColumnWidthTotalEdit;

private:
  TMARCView &View() const { return *FEditor.View(); }
  QWidget *Page() const { return FEditor.Page(FPage); }
  int Column() const { return ColumnListBox->currentRow(); }
  void Changed() { FEditor.SetModified(); }

  void BuildControls();
  void WireEntryFields();
  void FillFieldList();
  void ShowWidthTotal();
  void ClearColumnDetails();
  void ShowColumn();
  void ShowColumnField();
  void FieldChange(int index);
  void ColumnWidthChange();

  TMARCViewEditForm &FEditor;
  const TViewPage FPage;
  TRowListGroup *FColumns = nullptr;
  // The page shows the view: no change handler runs.
  bool FShowing = false;
  // The field list's first entry was put there for a field the activity type does not offer.
  bool FForeignField = false;
};
