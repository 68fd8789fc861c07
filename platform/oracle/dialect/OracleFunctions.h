// The Oracle functions of the system's SQL texts as SQLite functions, under names of their own
// (oracle_nvl, oracle_decode, ...) so that no SQLite built-in changes meaning. Every one of them
// takes the empty string as NULL and gives NULL where Oracle's result would be empty.
//
//   oracle_nvl(a, b)            oracle_decode(x, s1, r1, ..., [default])
//   oracle_sign(n)              oracle_mod(m, n)            oracle_divide(m, n)  -- Oracle's m / n
//   oracle_multiply(m, n)       -- Oracle's m * n: a decimal product on 15 significant digits (38
//                                  for whole numbers beyond 64 bits and values beyond a double)
//   oracle_trunc(n [, digits])  oracle_round(n [, digits])  -- of numbers, half away from zero
//   oracle_trunc_date(d [, format])  oracle_round_date(d [, format])  -- a Julian-day date cut or
//                                  rounded to the unit of a format model (CC, YYYY, Q, MM, WW, IW,
//                                  W, DD, DAY, HH, MI); a day without one; ORA-01821 for another
//   oracle_to_char(v)           -- TO_CHAR without a format of a number or a text
//   oracle_upper(s)             oracle_trim(s)              oracle_lpad(s, n [, pad])
//   oracle_like(s, pattern [, escape])  -- s LIKE pattern [ESCAPE c]: 1 or 0, NULL when s or the
//                                  pattern is NULL; case-sensitive, as Oracle's
//   oracle_to_number(s)         oracle_to_date(s, format)   -- a Julian day, midnight at .5; a
//                                  text may end before its format (the rest defaults)
//   oracle_concat(a, b, ...)    -- Oracle's ||
//   oracle_md5(s)               -- dbadmin.selvar_crypto.md5: lowercase hex MD5 of the UTF-8 text
//   oracle_empty_clob()         -- EMPTY_CLOB(): '' stored as a value, not as NULL
//   oracle_compare(a, b)        -- -1, 0, 1 with Oracle's conversions (a text and a number compare
//                                  as numbers, decimals on 15 significant digits), NULL when either is NULL
//   oracle_decode_number(...), oracle_decode_text(...)  -- DECODE answering in the type of its first result
//   oracle_number15(n)          -- a computed number compared with a column: 15 significant digits
//   oracle_add(m, n), oracle_subtract(m, n)  -- m + n, m - n where a value may be beyond a double
//                                  (Decimal.h) or the sum beyond 64 bits: SQLite's own for its
//                                  integers and doubles below 2^53, else exact
//   oracle_number_at_most(x), oracle_number_at_least(x)  -- the greatest native number at most x, the
//                                  least at least x (x itself when native): the bounds a wide
//                                  NUMBER column's native values compare with
//   oracle_number_key(x)        -- x in the stored form of values beyond a double, which orders them
//   oracle_number_near(x), oracle_number_tie(x)  -- the two sort keys of a value beyond a double
//   oracle_number_max(x), oracle_number_min(x)  -- MAX and MIN (aggregates) of such a column
//   oracle_value(v, spec)       -- what a NUMBER(p,s) or CHAR(n) column stores: rounded half away from
//                                  zero to the scale (ORA-01438 beyond the precision), blank-padded
//   oracle_value_changes(v, spec, ...)  -- 1 when oracle_value would change one of the values
//   oracle_date_round(d)        -- DATE +/- a number, on a whole second
//   oracle_days(n)              -- DATE - DATE, exact to the second
//   oracle_date_text(d)         -- a DATE as text in the default date format DD-MON-RR
//   oracle_text_date(s)         -- a text compared with a DATE, read in that format (ORA-01861 else)
//
// The specs of oracle_value: 1000000 + precision * 1000 + scale + 500 for NUMBER(p,s), 2000000 for
// NUMBER, 3000000 + n for CHAR(n), 4000000 + n for CHAR(n CHAR).
//
// A text that is not a number where a number is needed raises "ORA-01722: invalid number".
#pragma once

struct sqlite3;
struct sqlite3_value;

namespace oracle::dialect {

// Registers the functions on a connection; returns SQLite's result code.
int RegisterOracleFunctions(sqlite3 *db);

// How many NUMBER values beyond a double (in the stored form of Decimal.h) the layer's functions
// have handed to a column on this thread: a write that stored one needs a database of the format
// that knows the form.
unsigned long long WideValuesStored();

// oracle_value_changes of one value: whether a column of the spec stores the value otherwise;
// the error's text for a value that no column of the spec holds, else null.
const char *ColumnValueChanges(sqlite3_value *value, int spec, bool *changes);

} // namespace oracle::dialect
