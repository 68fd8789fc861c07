/*
 * Makes cells whose values are fixed at construction: text, alignment, percentages and row are
 * stored as given, without a range check, and shared through the interface.
 */
#include "foundation/ColumnData.h"

TColumnData::TColumnData(const QString &text, int alignment, int leftPercent, int rightPercent, int row)
    : FText(text), FAlignment(alignment), FLeftPercent(leftPercent), FRightPercent(rightPercent), FRow(row)
{}

IColumnDataPtr TColumnDataFactory::Create(const QString &text, int alignment, int leftPercent,
                                          int rightPercent, int row)
{
  return std::make_shared<TColumnData>(text, alignment, leftPercent, rightPercent, row);
}
