/*
 * Bundles a font's name, size and style, taken as given, into an object the factory returns under
 * shared ownership through its interface.
 */
#include "foundation/FontManager.h"

TSimpleFontManager::TSimpleFontManager(const QString &fontName, int fontSize, TFontStyles fontStyle)
    : FFontName(fontName), FFontSize(fontSize), FFontStyle(fontStyle)
{}

IFontManagerPtr TFontManagerFactory::CreateManager(const QString &fontName, int fontSize,
                                                   TFontStyles fontStyle)
{
  return std::make_shared<TSimpleFontManager>(fontName, fontSize, fontStyle);
}
