// The font of a print-out: name, size and style.
#pragma once

#include "foundation/Interface.h"

#include <QString>

// A set of font style bits.
using TFontStyles = quint8;
// The values are single bits, so styles combine with a bitwise or: bold italic is 1 | 2 = 3, and 0
// is plain text.
enum : TFontStyles { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The style is read and set as a whole: to add one bit, a caller reads GetFontStyle, ors the bit
// in and passes the result to SetFontStyle.
class IFontManager : public IInterface {
public:
  virtual QString GetFontName() const = 0;
  virtual int GetFontSize() const = 0;
  virtual TFontStyles GetFontStyle() const = 0;
  virtual void SetFontName(const QString &fontName) = 0;
  virtual void SetFontSize(int fontSize) = 0;
  virtual void SetFontStyle(TFontStyles fontStyle) = 0;
};

using IFontManagerPtr = std::shared_ptr<IFontManager>;

// Keeps the values just as the setters receive them, with no check of the size's range or of
// unknown style bits.
class TSimpleFontManager final : public IFontManager {
public:
  TSimpleFontManager(const QString &fontName, int fontSize, TFontStyles fontStyle);

  QString GetFontName() const override { return FFontName; }
  int GetFontSize() const override { return FFontSize; }
  TFontStyles GetFontStyle() const override { return FFontStyle; }
  void SetFontName(const QString &fontName) override { FFontName = fontName; }
  void SetFontSize(int fontSize) override { FFontSize = fontSize; }
  void SetFontStyle(TFontStyles fontStyle) override { FFontStyle = fontStyle; }

private:
  QString FFontName;
  int FFontSize;
  TFontStyles FFontStyle;
};

class TFontManagerFactory {
public:
  static IFontManagerPtr CreateManager(const QString &fontName, int fontSize, TFontStyles fontStyle);
};
