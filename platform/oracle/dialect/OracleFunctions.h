// The Oracle functions of the system's SQL texts as SQLite functions, under names of their own
// (oracle_nvl, oracle_decode, ...) so that no SQLite built-in changes meaning. Every one of them
// takes the empty string as NULL and gives NULL where Oracle's result would be empty.
//
//   oracle_nvl(a, b)            oracle_decode(x, s1, r1, ..., [default])
//   oracle_sign(n)              oracle_mod(m, n)            oracle_divide(m, n)  -- Oracle's m / n
//   oracle_trunc(n [, digits])  oracle_trunc_date(d)        -- midnight of a Julian-day date
//   oracle_upper(s)             oracle_trim(s)              oracle_lpad(s, n [, pad])
//   oracle_to_number(s)         oracle_to_date(s, format)   -- a Julian day, midnight at .5
//   oracle_concat(a, b, ...)    -- Oracle's ||
//   oracle_md5(s)               -- dbadmin.selvar_crypto.md5: lowercase hex MD5 of the UTF-8 text
//   oracle_empty_clob()         -- EMPTY_CLOB(): '' stored as a value, not as NULL
//   oracle_compare(a, b)        -- -1, 0, 1 with Oracle's conversions (a text and a number compare
//                                  as numbers), NULL when either is NULL
//
// A text that is not a number where a number is needed raises "ORA-01722: invalid number".
#pragma once

struct sqlite3;

namespace oracle::dialect {

// Registers the functions on a connection; returns SQLite's result code.
int RegisterOracleFunctions(sqlite3 *db);

} // namespace oracle::dialect
