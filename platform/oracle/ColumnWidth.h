// The declared width of a table's character column and the declared precision and scale of a number
// column, as the layer checks and rounds what is written to them.
#pragma once

#include <QString>
#include <optional>

class TOracleSession;

struct TTextColumnWidth {
  int Length;
  bool InCharacters; // else UTF-8 bytes
};

// The width of a VARCHAR2 or CHAR column; nothing for a column of another type, one the dictionary
// does not know, or without a live connection.
std::optional<TTextColumnWidth> TextColumnWidth(TOracleSession *session, const QString &table,
                                                const QString &column);

// The decimals a NUMBER column keeps (NUMBER(5,2): 2; NUMBER(10) and INTEGER: 0), to which the layer
// rounds what is written; nothing for a NUMBER of any scale, a column of another type, one the
// dictionary does not know, or without a live connection.
std::optional<int> NumberColumnScale(TOracleSession *session, const QString &table, const QString &column);
// The digits a NUMBER column keeps in all (its precision; -1 for NUMBER and INTEGER, which keep
// Oracle's 38) and after the point (its scale; -1 for a NUMBER of any scale). The layer refuses a
// value with more digits before the point than the precision less the scale (ORA-01438). Nothing
// for a column of another type, one the dictionary does not know, or without a live connection.
struct TNumberColumnDigits {
  int Precision = -1;
  int Scale = -1;
};
std::optional<TNumberColumnDigits> NumberColumnDigits(TOracleSession *session, const QString &table,
                                                      const QString &column);
