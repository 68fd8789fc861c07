// A tokenizer of Oracle and SQLite SQL text: words, quoted names, strings, numbers, symbols,
// with their place in the text so that spans can be copied verbatim.
#pragma once

#include <QString>
#include <vector>

namespace oracle {

enum class TTokenKind { Word, QuotedName, String, Number, Symbol };

struct TToken {
  TTokenKind kind;
  QString text; // as written (quotes included for strings and quoted names)
  int start;    // offset in the source text
  int end;      // one past the last character
  int line;     // 1-based line of the first character

  bool is(const char *word) const; // a word or symbol equal to `word`, case-insensitive
  // The name a word or quoted name stands for: words upper-cased, quoted names as written.
  QString name() const;
};

struct TComment {
  QString text; // without the comment markers, trimmed
  int line;
};

struct TTokenizeResult {
  std::vector<TToken> tokens;
  std::vector<TComment> comments;
  // Set when the text ends inside a string, quoted name or comment.
  bool unterminated = false;
  int unterminatedLine = 0;
};

TTokenizeResult Tokenize(const QString &text);

} // namespace oracle
