// The declared width of a table's character column and the declared scale of a number column, as
// the layer checks and rounds what is written to them.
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
