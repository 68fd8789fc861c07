// The editors that the tree views of the parameter dialogs place on a cell: a combo box of fixed
// items, a date or time picker, a currency edit and a multi-select list box. The owner answers one
// of them from the tree's OnCreateEditor; the tree drives it through IVTEditLink.
#pragma once

#include "platform/ui/EditLink.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>

class TDruxCurrencyEdit;
namespace ui {
class TDateEdit;
}

// What the four links share: the tree, node and column edited, bounds over the column's whole
// width, and the end of an accepted edit (the node is reset so that its data is read afresh).
class TTreeEditLink : public IVTEditLink {
public:
  QRect GetBounds() const override;
  void SetBounds(const QRect &cell) override;

protected:
  // Remembers tree, node and column, hides the control and puts it on the tree.
  bool Prepare(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column);
  QString CellText() const;
  void WriteCell(const QString &text);
  void ResetNode();
  // Enter, Up and Down end the edit (accepted) and move the focus: Up to the previous visible
  // node, Enter and Down to the next one, which is also selected.
  void Navigate(int key);
  static bool IsNavigationKey(int key);

  TVirtualStringTree *FTree = nullptr;
  PVirtualNode FNode = nullptr;
  TColumnIndex FColumn = -1;
};

// A combo box of the given items. Without type-ahead a drop-down list (no free text); with it a
// TDruxComboBox sized to its items.
class TComboEditLink : public TTreeEditLink {
public:
  TComboEditLink(const QStringList &items, bool typeAhead, bool sort);
  ~TComboEditLink() override;

  bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override;
  bool BeginEdit() override;
  bool EndEdit() override;
  bool CancelEdit() override;
  QWidget *Control() const override;
  bool ProcessKey(QKeyEvent *event) override;

  // The item selected when the edit begins (-1: the item showing the cell's text).
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value) { FItemIndex = value; }
  // The item chosen; -1 when none.
  int GetText() const;
  QStringList GetItems() const;
  QComboBox *Combo() const { return FCombo; }

private:
  QPointer<QComboBox> FCombo;
  QStringList FItems;
  bool FTypeAhead;
  bool FSort;
  int FItemIndex = -1;
};

enum TDateTimeKind { dtkDate = 0, dtkTime = 1 };

// A date cell is edited in the tool's date edit (typed in the locale's short form or picked; a
// text that is no date keeps the edit open with a message), a time cell in a time picker.
class TDateTimeEditLink : public TTreeEditLink {
public:
  explicit TDateTimeEditLink(int kind);
  ~TDateTimeEditLink() override;

  bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override;
  bool BeginEdit() override;
  bool EndEdit() override;
  bool CancelEdit() override;
  QWidget *Control() const override;
  bool ProcessKey(QKeyEvent *event) override;

  QDate GetDate() const;
  QTime GetTime() const;
  // The time picker; null for a date.
  QDateTimeEdit *Picker() const { return FPicker; }
  // The date edit; null for a time.
  ui::TDateEdit *DateEdit() const;

private:
  QPointer<QDateTimeEdit> FPicker;
  QPointer<ui::TDateEdit> FDateEdit;
  int FKind;
};

// Edits a cell holding an amount in a currency; the owner binds Edit() to a controller (and gives
// it a currency code) before editing. The amount is written back as a plain number ("12.5").
class TCurrencyEditLink : public TTreeEditLink {
public:
  TCurrencyEditLink();
  ~TCurrencyEditLink() override;

  bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override;
  bool BeginEdit() override;
  bool EndEdit() override;
  bool CancelEdit() override;
  QWidget *Control() const override;

  TDruxCurrencyEdit *Edit() const { return FEdit; }
  double GetValue() const;
  void SetValue(double value);
  void SetCurrencyCode(const QString &code);

private:
  QPointer<TDruxCurrencyEdit> FEdit;
};

// A list box with multiple, extended selection; the owner reads the selection from the link.
class TListBoxEditLink : public TTreeEditLink {
public:
  explicit TListBoxEditLink(const QStringList &items);
  ~TListBoxEditLink() override;

  bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override;
  bool BeginEdit() override;
  bool EndEdit() override;
  bool CancelEdit() override;
  QWidget *Control() const override;
  bool ProcessKey(QKeyEvent *event) override;

  int GetSelCount() const;
  QStringList GetItems() const;
  // False for an index outside the items.
  bool IsSelected(int index) const;
  QListWidget *ListBox() const { return FListBox; }

private:
  QPointer<QListWidget> FListBox;
  QStringList FItems;
};
