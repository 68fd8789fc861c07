#include "components/DruxPercentEdit.h"

TDruxPercentEdit::TDruxPercentEdit(QWidget *AParent) : TDruxNumericEdit(AParent)
{
  SetMaxValue(100);
  // The base constructor showed the value without the sign.
  UpdateText();
}

void TDruxPercentEdit::FormatText(bool Focused, const QString &Pattern, double Value, QString &Result)
{
  TDruxNumericEdit::FormatText(Focused, Focused ? Pattern : Pattern + QStringLiteral(" %"), Value, Result);
}
