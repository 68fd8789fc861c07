// What a text control may hold: the width of the column its text is stored in, counted in
// characters or in UTF-8 bytes as the database counts them. Typing stops at the width and a longer
// paste is cut to it, so that the database never has to refuse a text for its length; a tip below
// the edit says so. A text the program sets is shown whole: a stored value longer than the limit is
// never cut unseen, and what the user types or pastes into it may not make it longer. A line edit
// or a multi-line edit takes a limit; a grid takes one per column.
#pragma once

#include <QPointer>
#include <QString>
#include <QValidator>
#include <initializer_list>
#include <optional>
#include <utility>

class QWidget;

enum class TLengthUnit { Characters, Utf8Bytes };

struct TTextWidth {
  int Length = 0;
  TLengthUnit Unit = TLengthUnit::Characters;
  bool operator==(const TTextWidth &) const = default;
};

// The text's length in the unit; characters are Unicode code points, as the database counts them.
qsizetype LengthIn(const QString &text, TLengthUnit unit);
// What the edit tells when a text typed or pasted into it was cut to the width.
QString CutToWidthText(TTextWidth width);
// Cuts the text to the width: first what stands just before `position` (where it was typed or
// pasted), then the end; `position` moves with the cut. Answers whether anything was cut.
bool CutToFit(QString &text, int &position, TTextWidth width);

// The limit a line edit or a multi-line edit carries. A line edit takes it as its validator (a
// validator the edit had is asked first); a multi-line edit cuts its text as it changes. A limit
// that names its column gets its width when the dialog gets its session. A line edit limited to a
// long text is kept wide enough to show part of it (LongTextShown characters of its font), unless it
// is the editor of a cell, which is as wide as its cell.
class TTextLimit : public QValidator {
  Q_OBJECT

public:
  // A text of this many characters or bytes or more is a long one.
  static constexpr int LongText = 100;
  static constexpr int LongTextShown = 20;

  enum TPlace { OnForm, InCell };

  TTextLimit(QWidget *edit, const QString &column, std::optional<TTextWidth> width, TPlace place = OnForm);

  // "TABLE.COLUMN", or empty for a limit the dialog states itself.
  const QString &Column() const { return FColumn; }
  // Nothing until the column's width is known.
  std::optional<TTextWidth> Width() const { return FWidth; }
  // Sets the width; a text already there stays as it is.
  void SetWidth(TTextWidth width);

  // The validator the line edit had before.
  const QValidator *Inner() const { return FInner; }

  State validate(QString &input, int &position) const override;

private:
  void cutMemo();

  QWidget *const FEdit;
  const QString FColumn;
  const TPlace FPlace;
  std::optional<TTextWidth> FWidth;
  QPointer<const QValidator> FInner;
};

// Limits a QLineEdit or QPlainTextEdit to the width (any other widget is left as it is).
TTextLimit *LimitText(QWidget *edit, TTextWidth width);
// The same for the editor a grid or a tree places on a cell: its width is the cell's, whatever it
// holds.
TTextLimit *LimitCellText(QWidget *editor, TTextWidth width);
// Limits it to the width of the table's character column; the dialog's session tells the width.
TTextLimit *LimitToColumn(QWidget *edit, const QString &table, const QString &column);
// The same for several edits of one table: each edit with its column.
void LimitToColumns(const QString &table, std::initializer_list<std::pair<QWidget *, const char *>> edits);
// Takes the edit's limit away (a line edit gets back the validator it had before).
void RemoveTextLimit(QWidget *edit);
// The edit's limit; null when it has none.
TTextLimit *TextLimitOf(const QWidget *edit);
