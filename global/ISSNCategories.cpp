#include "global/ISSNCategories.h"

#include <array>

namespace {

struct TCategory {
  char character;
  const char *text;
};

constexpr std::array<TCategory, 9> categories{{{'0', "0 fre"},
                                               {'1', "1 leg"},
                                               {'2', "2 val"},
                                               {'3', "3 wrk"},
                                               {'4', "4 reg"},
                                               {'5', "5 can"},
                                               {'6', "6 sup"},
                                               {'8', "8 req"},
                                               {'9', "9 cnd"}}};

} // namespace

QStringList TISSNCategories::Texts()
{
  QStringList texts;
  for (const TCategory &category : categories)
    texts << QString::fromLatin1(category.text);
  return texts;
}

QString TISSNCategories::CategoryText(QChar character)
{
  for (const TCategory &category : categories)
    if (character == QLatin1Char(category.character))
      return QString::fromLatin1(category.text);
  return {};
}

QChar TISSNCategories::CategoryChar(const QString &text)
{
  for (const TCategory &category : categories)
    if (text == QLatin1String(category.text))
      return QLatin1Char(category.character);
  return QLatin1Char(' ');
}
