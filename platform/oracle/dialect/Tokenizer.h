// The tokens of an Oracle SQL text: words (with Oracle's `$` and `#`), quoted names, string and
// number literals, bind variables (`:Name`, also `: Name`) and symbols. Comments are dropped.
#pragma once

#include <QString>
#include <vector>

namespace oracle::dialect {

enum class TTokenKind { Word, QuotedName, String, Number, Bind, Symbol, End };

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  QString Text;     // words and symbols as written; strings without quotes, '' undoubled;
                    // quoted names without quotes; binds the name only
  int Position = 0; // offset in the text
  int EndPosition = 0;

  // A word equal to `word` (upper-case ASCII), or a symbol equal to it.
  bool Is(const char *word) const;
};

// Raises EDialectError for an unterminated string, quoted name or comment, or a stray character.
std::vector<TToken> Tokenize(const QString &text);

} // namespace oracle::dialect
