/*
 * Splits SQL text into tokens in one pass from left to right, for callers that match them by
 * position. Comments go to a list of their own, so they never stand between two tokens. A token
 * keeps its text as written, quotes included; is() and name() interpret it afterwards. An unclosed
 * comment or quote ends the pass with a flag and its starting line, and what was collected before
 * it stays in the result.
 */
#include "platform/oracle/internal/SqlTokens.h"
#include "platform/oracle/internal/Connection.h"

namespace oracle {

// Quoted names and strings never match, so "SET" in double quotes is not taken for the keyword.
bool TToken::is(const char *word) const
{
  return (kind == TTokenKind::Word || kind == TTokenKind::Symbol) &&
         text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Folds an unquoted name to upper case but keeps a quoted one's case: abc gives ABC, "a""b" gives
// a"b.
QString TToken::name() const
{
  if (kind == TTokenKind::QuotedName)
    return text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
  return text.toUpper();
}

namespace {

bool isWordStart(QChar c)
{
  return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c)
{
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

TTokenizeResult Tokenize(const QString &text)
{
  TTokenizeResult result;
  const int n = int(text.size());
  int i = 0;
  int line = 1;
  // The only place that moves i, so line breaks inside comments and strings are counted too.
  auto advanceTo = [&](int to) {
    for (; i < to; ++i)
      if (text[i] == QLatin1Char('\n'))
        ++line;
  };
  while (i < n) {
    const QChar c = text[i];
    if (c.isSpace()) {
      advanceTo(i + 1);
      continue;
    }
    const int start = i;
    const int startLine = line;
    if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
      int to = int(text.indexOf(QLatin1Char('\n'), i));
      if (to < 0)
        to = n;
      result.comments.push_back({text.mid(i + 2, to - i - 2).trimmed(), startLine});
      advanceTo(to);
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
      const int close = int(text.indexOf(QLatin1String("*/"), i + 2));
      if (close < 0) {
        result.unterminated = true;
        result.unterminatedLine = startLine;
        return result;
      }
      result.comments.push_back({text.mid(i + 2, close - i - 2).trimmed(), startLine});
      advanceTo(close + 2);
      continue;
    }
    TTokenKind kind = TTokenKind::Symbol;
    int to = i + 1;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      kind = c == QLatin1Char('\'') ? TTokenKind::String : TTokenKind::QuotedName;
      to = -1;
      for (int j = i + 1; j < n; ++j) {
        if (text[j] == c) {
          // A doubled quote is content: 'it''s' stays one token of seven characters.
          if (j + 1 < n && text[j + 1] == c) {
            ++j;
            continue;
          }
          to = j + 1;
          break;
        }
      }
      if (to < 0) {
        result.unterminated = true;
        result.unterminatedLine = startLine;
        return result;
      }
    } else if (isWordStart(c)) {
      kind = TTokenKind::Word;
      while (to < n && isWordChar(text[to]))
        ++to;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
      kind = TTokenKind::Number;
      while (to < n && (text[to].isDigit() || text[to] == QLatin1Char('.')))
        ++to;
      if (to < n && (text[to] == QLatin1Char('e') || text[to] == QLatin1Char('E'))) {
        // Looks ahead with k and takes the exponent only if a digit follows: 1e+5 is one token,
        // 1e+x becomes 1, e, + and x.
        int k = to + 1;
        if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-')))
          ++k;
        if (k < n && text[k].isDigit()) {
          to = k;
          while (to < n && text[to].isDigit())
            ++to;
        }
      }
    } else if (i + 1 < n) {
      static const char *pairs[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>"};
      const QString two = text.mid(i, 2);
      for (const char *pair : pairs)
        if (two == QLatin1String(pair))
          to = i + 2;
    }
    result.tokens.push_back({kind, text.mid(start, to - start), start, to, startLine});
    advanceTo(to);
  }
  return result;
}

} // namespace oracle
