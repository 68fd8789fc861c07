// A single-line edit for a number with a fixed count of decimals. The text keeps its decimal
// separator and its decimal places while the user types: digits replace or overwrite in place, a
// digit that would break the length, the maximum or the minimum is refused with a beep, and so is
// a paste that would, and Value follows the text.
#pragma once

#include <QLineEdit>

class TDruxNumericEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(double value READ GetValue WRITE SetValue USER true)

public:
  explicit TDruxNumericEdit(QWidget *AParent = nullptr);

  // Decimals shown and edited (default 2); a negative value is ignored.
  int DecimalDigits() const { return FDecimalDigits; }
  void SetDecimalDigits(int Value);
  // The largest value a typed digit may produce; 0 for no maximum.
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  // The smallest value a typed digit may produce; 0 for no minimum.
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  // Integer digits (default 7): the text holds at most Precision + DecimalDigits + 1 characters.
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value);

  // The number, read from the text first.
  double Value() { return GetValue(); }
  double GetValue();
  void SetValue(double Value);
  double AsFloat() { return GetValue(); }
  void SetAsFloat(double Value) { SetValue(Value); }
  // The value truncated toward zero; ERangeError "Range check error" outside 32 bits.
  int GetAsInteger();
  void SetAsInteger(int Value) { SetValue(Value); }
  // The text while focused, else the display text.
  QString GetAsString();
  // Raises EConvertError for a text that is no number.
  void SetAsString(const QString &Value);

  // Reads the number from the text: its digits and decimal separators, negative when "(", ")" or
  // "-" occurs anywhere; 0 when they make no number.
  void ParseText();
  // Shows Value with DecimalDigits decimals.
  void UpdateText();

protected:
  // Writes Value by Pattern ("0.00") for the display; Focused tells whether the edit has the focus.
  virtual void FormatText(bool Focused, const QString &Pattern, double Value, QString &Result);

  // The edit's key handling. A handler consumes a key by clearing it (0, a null character); a
  // key down may also be turned into another key.
  virtual void KeyDown(int &Key, Qt::KeyboardModifiers Shift);
  virtual void KeyPress(QChar &Key);

  // The editing steps for a typed digit and for Backspace or Delete.
  void ReplaceSelection(QChar Key);
  void DeleteSelection(int Key);

  void keyPressEvent(QKeyEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;

private:
  // UpdateText on a change of focus: the value is the same, and what was typed stays typed.
  void showFormatted();
  static double TextValue(const QString &Text);
  // The selection as start and end positions; both the caret position when nothing is selected.
  void Selection(int &Start, int &End) const;
  QString Pattern() const;

  int FDecimalDigits = 2;
  double FMaxValue = 0;
  double FMinValue = 0;
  int FPrecision = 7;
  double FValue = 0;
  double FSavedValue = 0;
  // What the edit showed when the focus came, and whether it held the person's typing then: what
  // Escape goes back to.
  QString FFocusText;
  bool FFocusTyped = false;
  bool FFocused = false;
  // A separator was typed into a whole number: the digits that follow it are refused too.
  bool FRefusingFraction = false;
};
