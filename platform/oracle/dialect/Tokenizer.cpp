/*
 * Cuts an SQL text into a flat list of tokens in one left-to-right pass. Each turn of the main
 * loop looks at the character at `i`, then skips a blank or a comment or adds one token, and moves
 * `i` past what it used. The first branch that matches wins, so their order matters. Source
 * offsets go into the tokens and the errors alike, and a closing End token marks where the text
 * stops.
 */
#include "platform/oracle/dialect/Tokenizer.h"

#include "platform/oracle/dialect/DialectError.h"

namespace oracle::dialect {

namespace {

bool isWordStart(QChar c)
{
  return c.isLetter() || c == u'_';
}
bool isWordChar(QChar c)
{
  return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

} // namespace

// The kind check keeps the literal 'FROM' and the quoted name "FROM" from passing for the keyword,
// since their Text has lost its quotes.
bool TToken::Is(const char *word) const
{
  if (Kind != TTokenKind::Word && Kind != TTokenKind::Symbol)
    return false;
  return Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

std::vector<TToken> Tokenize(const QString &text)
{
  std::vector<TToken> tokens;
  const int n = text.size();
  int i = 0;
  auto add = [&](TTokenKind kind, const QString &t, int start, int end) {
    tokens.push_back(TToken{kind, t, start, end});
  };
  while (i < n) {
    const QChar c = text[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    const int start = i;
    // Must come before the symbol branch, which would make two minus signs of `--`. The newline is
    // left for the blank skip.
    if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
      while (i < n && text[i] != u'\n')
        ++i;
      continue;
    }
    if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      const int close = text.indexOf(QStringLiteral("*/"), i + 2);
      if (close < 0)
        throw EDialectError(start, QStringLiteral("comment not closed"));
      i = close + 2;
      continue;
    }
    if (c == u'\'') {
      QString value;
      ++i;
      for (;;) {
        if (i >= n)
          throw EDialectError(start, QStringLiteral("string literal not closed"));
        if (text[i] == u'\'') {
          // A doubled quote stands for one and does not end the literal: 'it''s' spans 7
          // characters and yields the 4 of it's.
          if (i + 1 < n && text[i + 1] == u'\'') {
            value += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      add(TTokenKind::String, value, start, i);
      continue;
    }
    if (c == u'"') {
      const int close = text.indexOf(u'"', i + 1);
      if (close < 0 || close == i + 1)
        throw EDialectError(start, QStringLiteral("quoted name not closed or empty"));
      add(TTokenKind::QuotedName, text.mid(i + 1, close - i - 1), start, close + 1);
      i = close + 1;
      continue;
    }
    if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
      while (i < n && text[i].isDigit())
        ++i;
      if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit())
          ++i;
      }
      if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
          ++j;
        // `i` moves only when a digit follows, so `2e-3` is one number, while `1e+` leaves `i` on
        // the `e` and fails just below.
        if (j < n && text[j].isDigit()) {
          i = j;
          while (i < n && text[i].isDigit())
            ++i;
        }
      }
      // Without this, `12abc` would become the number 12 and a separate word abc.
      if (i < n && isWordStart(text[i]))
        throw EDialectError(i, QStringLiteral("malformed number"));
      add(TTokenKind::Number, text.mid(start, i - start), start, i);
      continue;
    }
    if (isWordStart(c)) {
      while (i < n && isWordChar(text[i]))
        ++i;
      add(TTokenKind::Word, text.mid(start, i - start), start, i);
      continue;
    }
    if (c == u':') {
      // A bind variable; blanks between the colon and the name are allowed.
      int j = i + 1;
      while (j < n && (text[j] == u' ' || text[j] == u'\t'))
        ++j;
      if (j < n && (isWordStart(text[j]) || text[j].isDigit())) {
        int e = j;
        // Narrower than isWordChar: `$` and `#` end a bind name.
        while (e < n && (text[e].isLetterOrNumber() || text[e] == u'_'))
          ++e;
        add(TTokenKind::Bind, text.mid(j, e - j), start, e);
        i = e;
        continue;
      }
      throw EDialectError(start, QStringLiteral("bind variable without a name"));
    }
    static const char *const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^="};
    bool matched = false;
    // Tried before the single characters, or `<=` would come out as `<` and `=`.
    for (const char *op : twoChar) {
      if (i + 1 < n && text[i] == QLatin1Char(op[0]) && text[i + 1] == QLatin1Char(op[1])) {
        add(TTokenKind::Symbol, QString::fromLatin1(op), start, i + 2);
        i += 2;
        matched = true;
        break;
      }
    }
    if (matched)
      continue;
    // `%` only for PL/SQL attributes (SQL%NOTFOUND); the SQL translator refuses it.
    if (QStringLiteral("()+-*/,.;=<>%").contains(c)) {
      add(TTokenKind::Symbol, QString(c), start, i + 1);
      ++i;
      continue;
    }
    throw EDialectError(start, QStringLiteral("unexpected character '%1'").arg(c));
  }
  tokens.push_back(TToken{TTokenKind::End, QString(), n, n});
  return tokens;
}

} // namespace oracle::dialect
