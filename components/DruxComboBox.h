// A drop-down combo box whose edit part completes what the person types from its sorted items: each
// typed character selects the first item that begins with the typed text (ignoring letter case) and
// highlights the part not typed yet. A text that matches nothing is not taken: the combo keeps the
// item it showed before.
#pragma once

#include <QComboBox>

class TDruxComboBox : public QComboBox {
  Q_OBJECT

public:
  explicit TDruxComboBox(QWidget *parent = nullptr);

  // When set, the list is widened to its widest item on dropping down (at most 80 % of the screen).
  bool AutoSizeDropDown() const { return FAutoSizeDropDown; }
  void SetAutoSizeDropDown(bool value) { FAutoSizeDropDown = value; }
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int count) { setMaxVisibleItems(count); }
  int ItemIndex() const { return currentIndex(); }
  // Selects the item and shows its text (-1: none, an empty text).
  void SetItemIndex(int index);
  // The least width of the drop-down list, as the last drop-down set it (0: the combo's width).
  int DroppedWidth() const { return FDroppedWidth; }

  // Index of the first item that begins with s ignoring ASCII letter case, -1 when there is none.
  // The items must be in the order SortItems leaves them.
  virtual int FindItem(const QString &s) const;
  // Applies a typed character to the edit part and answers the text to look up (empty: none).
  virtual void GetSearchText(QChar key, int selStart, int selEnd, QString &s);

  void showPopup() override;

signals:
  // The person chose another item: from the list, or by typing.
  void Change();

protected:
  // A typed character; it never reaches the edit part by itself.
  void DoKeyPress(QChar key);
  void keyPressEvent(QKeyEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Selects the text from the a-th to the b-th character (counted in code points).
  void SetSelection(int a, int b);
  void EscapePressed();

  bool FAutoSizeDropDown = false;
  int FDropDownIndex = 0;
  int FDroppedWidth = 0;
};

namespace druxCombo {

// Sorts the combo's items (with their data) by their whole texts ignoring ASCII letter case, as
// TDruxComboBox's look-up expects.
void SortItems(QComboBox *combo);

} // namespace druxCombo
