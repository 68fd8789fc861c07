// The nine categories of the ISSN records, each stored as one character and shown with a short
// name ("0 fre" ... "9 cnd"; there is no category 7). A blank means no category.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class TISSNCategories {
public:
  // The texts in their order.
  static QStringList Texts();
  // The text of the category; empty for a character that is no category.
  static QString CategoryText(QChar character);
  // The character of the text; a blank for a text that is no category's.
  static QChar CategoryChar(const QString &text);
};
