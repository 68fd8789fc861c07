// A cell of the columnar print-out whose text did not fit on its line: the text still to print,
// where it goes and the row it was queued at.
#pragma once

#include "foundation/Interface.h"

#include <QString>

class IColumnData : public IInterface {
public:
  virtual QString GetText() const = 0;
  virtual int GetAlignment() const = 0;
  virtual int GetLeftPercent() const = 0;
  virtual int GetRightPercent() const = 0;
  virtual int GetRow() const = 0;
};

using IColumnDataPtr = std::shared_ptr<IColumnData>;

class TColumnData final : public IColumnData {
public:
  TColumnData(const QString &text, int alignment, int leftPercent, int rightPercent, int row);

  QString GetText() const override { return FText; }
  int GetAlignment() const override { return FAlignment; }
  int GetLeftPercent() const override { return FLeftPercent; }
  int GetRightPercent() const override { return FRightPercent; }
  int GetRow() const override { return FRow; }

private:
  QString FText;
  int FAlignment;
  int FLeftPercent;
  int FRightPercent;
  int FRow;
};

class TColumnDataFactory {
public:
  static IColumnDataPtr Create(const QString &text, int alignment, int leftPercent, int rightPercent,
                               int row);
};
