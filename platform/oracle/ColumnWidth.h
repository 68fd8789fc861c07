// The declared width of a table's character column, as the layer checks what is written to it.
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
