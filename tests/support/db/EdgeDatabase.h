// The demo pushed to the edges of its columns, for the checks that a dialog keeps what it did not
// change: derived from the dictionary, table by table, so a new table or column is pushed too.
#pragma once

class TOracleSession;

namespace testsupport {

// Rewrites the rows of the database on the session and commits:
// - rows of another institution: every row of a table with an INSTITUTION_ID column that belongs to
//   the first institution is copied to a hidden institution at the column's largest id, its
//   single-column numeric key moved past the half of that key's largest (a table whose copy breaks
//   a key or a check keeps its rows); the largest id is the precision's within the 32 bits the
//   program holds an id in, twelve digits and more are an amount's (hundredths in 64 bits);
// - texts: every stored text of two characters or more that is no number, outside keys, references
//   and indexes (the values the system looks rows up by), is filled to its column's width: a
//   column counting bytes with two-byte characters (an odd byte left as "x"), a column counting
//   characters with as many characters;
// - numbers: every stored number of a column of three digits or more, outside keys, references,
//   indexes and the columns that name a record or a code by their name (*ID, *_BY, *LOCATION,
//   *GROUP, *PARENT, *CATEGORY, *CODE, *TYPE, *TAG, *LEVEL, *ATTRIBUTE, *SUBSYSTEM), alternately at
//   the column's largest and smallest value (the largest where a check refuses a negative one),
//   past 32 bits from ten digits on, as another program of the library system may store them (an
//   IPv4 address at 32 bits unsigned, a MARC tag number and an item class's id within 32 bits); a
//   NUMBER without a precision alternately holds 12345678901234567890.123456789012345678 and
//   1.0000000000000000000000000000000000001, values no double holds;
// - dates: every stored date outside keys alternately far in the past and far in the future.
// NULL stays NULL: it means "not set" to the system. A value the schema refuses (a check, a unique
// index) stays as it was.
void PushToEdges(TOracleSession &session);

// Puts a whole number past 32 bits (3000000000) in every stored value of every INTEGER column (a
// NUMBER of no precision and no decimals: the system parameters' values) outside keys, references,
// indexes and the columns that name a record or a code by their name, as PushToEdges leaves them,
// and commits: a value another program of the library system may store there, which a dialog that
// reads it in 32 bits shows wrapped and writes back so. The toggles' values (SYSTEM_TOGGLE) are
// codes ("6": the ISSN edition): each is moved past 32 bits by 2^32, its code kept in its low 32
// bits, so that a program reading it whole finds a code no list offers (another edition), and one
// reading it in 32 bits either fails or takes it for the code it was. A value the schema refuses
// stays as it was.
void PutIntegersPast32Bits(TOracleSession &session);

// Rewrites the codes a list, a check box or a radio group shows with values none of them offers, as
// another program of the library system may store them, and commits; derived from the dictionary
// (the system parameters' values are past 32 bits already, PutIntegersPast32Bits, and so no item of
// any list):
// - codes of a row: every stored number of a column of one or two digits (a code, a kind, a format,
//   a position in a list) holding other than 0 and 1 (a flag, which a check box shows) holds its
//   column's largest (9, 99), and every stored text of a column of one to three characters (an
//   indicator, a category, a format, a code of an exchange standard) a text of question marks as
//   wide, but in the last row of each code, which keeps it so that a tree that lists the rows of
//   a kind (the reading rooms among the locations) still shows one; outside keys, references,
//   indexes (the values the system looks rows up by), the columns that name a record by their names
//   (*ID, *_BY, *LOCATION, *GROUP, *PARENT, *CATEGORY), the MARC tags (*TAG), which name fields of
//   the records, and the tables of the staff's rights (permissions and allowed searches), so that
//   the administrator still logs on and sees every tree.
// A value the schema refuses (a check) stays as it was.
void StoreCodesNoListOffers(TOracleSession &session);

// Rewrites the edge database for the checks that a dialog keeps an amount its currency shows
// rounded, and commits: the home currency shows no decimals, and every amount (a number of twelve
// digits or more, the hundredths of an amount, outside the columns PushToEdges leaves alone) holds
// 2.55, which that currency shows as "3". A value the schema refuses stays as it was.
void ShowAmountsRounded(TOracleSession &session);

// Empties every nullable column outside keys, references and indexes (the values the system looks
// rows up by), the columns that name a record by their names (*ID, *_BY, *LOCATION, *GROUP,
// *PARENT, *CATEGORY, *GROUP_LEVEL) and the tables of the staff's rights (permissions and allowed searches,
// so that the administrator still logs on), table by table, and commits: the rows as another program of the
// library system may leave them, nothing set where nothing has to be. A column the schema refuses to empty (a
// check) keeps its values.
void EmptyNullableColumns(TOracleSession &session);

} // namespace testsupport
