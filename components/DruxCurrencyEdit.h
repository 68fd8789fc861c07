// A single-line edit for an amount of money, shown in the format of one of a currency controller's
// currencies. The user types the amount from left to right with fixed decimals, as in the numeric
// edit; an optional button offers the controller's currencies, and the hint shows the amount in
// the default currency. A paste is typed, whichever way it comes: it shows what typing its keys
// shows. A paste of other characters than digits, one decimal separator with no more decimals than
// the format shows and a leading minus, or of which typing would drop a digit or refuse a key past
// the typed length, is refused whole with a beep.
#pragma once

#include "components/CurrencyController.h"

#include <QLineEdit>
#include <QPointer>

class QMenu;
class QToolButton;
class QWidget;

class TDruxCurrencyEdit : public QLineEdit, public ICurrencyClient {
  Q_OBJECT
  // The amount in currency units (ten-thousandths), as the currency controller keeps amounts.
  Q_PROPERTY(qint64 amount READ Amount WRITE SetAmount USER true)

public:
  explicit TDruxCurrencyEdit(QWidget *AParent = nullptr);
  ~TDruxCurrencyEdit() override;

  TCurrencyController *Controller() const { return FController; }
  void SetController(TCurrencyController *Value);
  // The code of the current format; empty without one.
  QString CurrencyCode() const;
  // Takes the controller's format for the code; ignored without a controller.
  void SetCurrencyCode(const QString &Value);
  // Stored only.
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  // Integer digits allowed when a separator is typed into a currency with a trailing symbol.
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value);
  bool ShowButton() const { return FShowButton; }
  void SetShowButton(bool Value);
  double Value() const { return FValue; }
  void SetValue(double Value);
  // Value in currency units; 0 for an amount beyond them.
  qint64 Amount() const;
  void SetAmount(qint64 Units);
  // The longest text typing may make (0: no limit). Unlike maxLength it never cuts a text the
  // program sets, so a stored amount shows whole; typing into a longer text may only shorten it.
  int TypedLength() const { return FTypedLength; }
  void SetTypedLength(int Value) { FTypedLength = Value; }
  // The amount when the edit last received the focus; Esc restores it.
  double PreviousValue() const { return FPreviousValue; }
  bool UseAltConversionFactor() const { return FUseAltConversionFactor; }
  void SetUseAltConversionFactor(bool Value) { FUseAltConversionFactor = Value; }
  // Whether the hint is shown when the mouse rests on the edit (default on).
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);

  // The amount in the default currency, " $12.50 USD"; empty without a format or on overflow.
  QString GetHintText() const;
  // Shows Value in the current format ("0.00" without one).
  void UpdateText();
  // Reads Value from the text. Reads every text the edit shows, in any of the negative patterns.
  void ParseText();

  QToolButton *Button() const { return FButton; }
  QMenu *CurrencyMenu() const { return FMenu; }
  void ButtonClick();

  // ICurrencyClient
  void DefaultCurrencyChanged(TCurrencyController *controller) override;
  void FormatChanged(TCurrencyController *controller, const QString &currencyCode) override;
  void FormatsChanged(TCurrencyController *controller) override;

protected:
  // A handler consumes a key by clearing it (0, a null character); a key down may also be turned
  // into another key.
  virtual void KeyDown(int &Key, Qt::KeyboardModifiers Shift);
  virtual void KeyPress(QChar &Key);

  void keyPressEvent(QKeyEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

private:
  // UpdateText on a change of focus: the value is the same, and what was typed stays typed.
  void showFormatted();
  class TInsertedAmount;

  void TypedKey(QKeyEvent *e);
  // Types the key; false when it would make the text longer than the typed length, which it leaves
  // as it was.
  bool TypeKey(QKeyEvent *e);
  void TypePasted(const QString &Pasted);
  void DeleteSelection(int Key);
  void ReplaceSelection(QChar Key);
  void InsertSeparator(QChar Key);
  void ToggleSign();
  void BuildCurrencyMenu();
  void CurrencyItemClick(int Index);
  void PlaceButton();
  void SetEditRect();
  void ControllerDestroyed();
  void Selection(int &Start, int &End) const;
  // The text behind which the decimals start (text length less the decimals).
  int DecimalsStart() const;

  QPointer<TCurrencyController> FController;
  TCurrencyFormat *FFormat = nullptr;
  QWidget *FContainer;
  QToolButton *FButton;
  QMenu *FMenu;
  double FMaxValue = 0;
  double FMinValue = 0;
  int FPrecision = 7;
  bool FShowButton = false;
  double FValue = 0;
  double FPreviousValue = 0;
  // What the edit showed when the focus came, and whether it held the person's typing then: what
  // Escape goes back to.
  QString FFocusText;
  bool FFocusTyped = false;
  bool FUseAltConversionFactor = false;
  bool FShowHint = true;
  bool FDestroying = false;
  int FTypedLength = 0;
};
