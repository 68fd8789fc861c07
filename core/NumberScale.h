// The digits a number column keeps. The database rounds a number written to a NUMBER(p,s) column
// to s decimals and refuses one with more than p - s digits before the point; a number typed with
// more of either is refused with a message naming its field before anything is written, so that
// what is shown is what is stored and no save fails on a number the user was not told about.
#pragma once

#include "platform/oracle/ColumnWidth.h"
#include "platform/ui/VirtualTree.h"

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class TOracleSession;

// The decimals the table's number column keeps; nothing for a column of any scale or another type.
std::optional<int> ColumnScale(TOracleSession *session, const QString &table, const QString &column);
// The precision and scale of the table's number column; nothing for a column of another type.
std::optional<TNumberColumnDigits> ColumnDigits(TOracleSession *session, const QString &table,
                                                const QString &column);
// The digits a column of these digits keeps before the point; -1 for any.
int WholeDigitsKept(TNumberColumnDigits digits);

// The decimals a typed number carries (in the format settings' decimal separator), trailing zeros
// and an exponent counted ("7.1230" 3, "1e-3" 3, "12" 0); nothing for a text that is no number.
std::optional<int> DecimalsOf(const QString &text);
// The digits a typed number has before the point, leading zeros aside ("123.4" 3, "0.5" 0,
// "007" 1, "1.5e3" 4); nothing for a text that is no number.
std::optional<int> WholeDigitsOf(const QString &text);
// Whether the text is a number with more decimals than `scale` (a negative scale keeps any).
bool HasMoreDecimals(const QString &text, int scale);
// The message refusing a number with more decimals than the field's column keeps.
QString TooManyDecimalsText(const QString &field, int scale);
// The message refusing a number with more digits before the point than the field's column keeps.
QString TooManyDigitsText(const QString &field, int wholeDigits);
// The message refusing the text typed for a field stored in a column of these digits: a number
// with more decimals than it keeps, or more digits before the point; empty for any other text (one
// that is no number is left to the field's own conversion).
QString NumberRefusal(const QString &field, const QString &text, TNumberColumnDigits digits);

// A tree column whose numbers are stored in a table's number column, as typed times 10^Shift (an
// amount typed in currency and kept in whole hundredths: 2).
struct TTreeNumberColumn {
  int Index;
  const char *Column;
  int Shift = 0;
};

// The digits a number typed for a column of these digits may carry when it is stored times
// 10^shift: the same digits in all, `shift` more of them after the point.
TNumberColumnDigits ShiftedDigits(TNumberColumnDigits digits, int shift);

// The number columns of a tree a dialog fills itself (CheckTreeNumbers), kept on the tree as its
// child so that what checks every dialog finds them.
class TTreeNumberColumns : public QObject {
  Q_OBJECT

public:
  TTreeNumberColumns(TVirtualStringTree *tree, std::function<TOracleSession *()> session, QString table,
                     std::vector<TTreeNumberColumn> columns);

  // Each checked tree column with the digits a number typed into it may carry, read from the
  // table's column on the dialog's session now; a column the dictionary does not know as a number
  // column is left out.
  std::map<TColumnIndex, TNumberColumnDigits> Digits() const;
  // The message refusing the text typed into the tree column; empty for a text it takes.
  QString Refusal(TColumnIndex column, const QString &text) const;

private:
  std::optional<TNumberColumnDigits> digitsOf(const TTreeNumberColumn &column) const;

  TVirtualStringTree *const FTree;
  const std::function<TOracleSession *()> FSession;
  const QString FTable;
  const std::vector<TTreeNumberColumn> FColumns;
};

// A number typed into one of the tree's columns with more decimals or digits than the table's
// column it is stored in keeps is refused with a message naming the column (its header's text), and
// the cell keeps its value: each tree column's index with its table column (and the power of ten
// it is stored times), whose digits are read on the session the dialog has then. Set after the
// tree's own OnNewText, which then gets only the numbers the column keeps.
TTreeNumberColumns *CheckTreeNumbers(TVirtualStringTree *tree, std::function<TOracleSession *()> session,
                                     const QString &table, std::initializer_list<TTreeNumberColumn> columns);
// The tree's number columns; null for a tree without.
TTreeNumberColumns *TreeNumberColumnsOf(const TVirtualStringTree *tree);
