#include "tests/support/dialogs/UnchangedSave.h"

#include "core/ListPane.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace testsupport {

QString PressSaveButton(TForm &form)
{
  const QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
  for (const QString &caption : {QStringLiteral("Save"), QStringLiteral("OK"), QStringLiteral("Apply")})
    for (QPushButton *button : buttons) {
      QString text = button->text();
      text.remove(QLatin1Char('&'));
      if (text.trimmed().compare(caption, Qt::CaseInsensitive) == 0 && button->isVisible() &&
          button->isEnabled()) {
        button->click();
        return caption;
      }
    }
  return {};
}

namespace {

// Shown, or on a page a page control would bring to the front.
bool reachable(const QWidget *widget, const TForm &form)
{
  for (const QWidget *w = widget; w && w != &form; w = w->parentWidget())
    if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
      return false;
  return true;
}

bool takesOnlyDigits(const QLineEdit &edit)
{
  if (edit.inherits("TDruxNumericEdit") || edit.inherits("TDruxCurrencyEdit"))
    return true;
  const QValidator *validator = edit.validator();
  if (const auto *limit = qobject_cast<const TTextLimit *>(validator))
    validator = limit->Inner();
  if (!validator)
    return false;
  QString letter = QStringLiteral("a");
  int position = 1;
  return validator->validate(letter, position) == QValidator::Invalid;
}

// One past the edit's limit, in characters.
int pastLimit(const QWidget &edit, int maxLength)
{
  if (const TTextLimit *limit = TextLimitOf(&edit); limit && limit->Width())
    return std::min(maxLength, limit->Width()->Length) + 1;
  return std::min(maxLength, 4000) + 1;
}

// The decimals a number edit shows: the digits after its decimal separator; 0 when it shows none.
int decimalsShown(const QLineEdit &edit)
{
  const QString text = edit.text();
  const qsizetype separator = text.lastIndexOf(FormatSettings.DecimalSeparator);
  int digits = 0;
  for (qsizetype i = separator + 1; separator >= 0 && i < text.size() && text[i].isDigit(); ++i)
    ++digits;
  return digits;
}

// A number of one decimal more than `decimals`: "1.111" for two.
QString oneDecimalMore(int decimals)
{
  return QStringLiteral("1") + FormatSettings.DecimalSeparator + QString(decimals + 1, QLatin1Char('1'));
}

QString filledTo(QString text, int length)
{
  while (text.size() < length)
    text += QChar(0xE9);
  return text;
}

} // namespace

std::vector<TPastedEdit> PastePastEveryLimit(TForm &form)
{
  std::vector<TPastedEdit> pasted;
  for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    if (!reachable(edit, form) || !edit->isEnabled() || edit->isReadOnly() ||
        edit->echoMode() != QLineEdit::Normal || qobject_cast<QComboBox *>(edit->parentWidget()) ||
        qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
      continue;
    const bool number = takesOnlyDigits(*edit);
    const int decimals = number ? decimalsShown(*edit) : 0;
    edit->setFocus();
    edit->selectAll();
    edit->insert(decimals > 0 ? oneDecimalMore(decimals)
                 : number     ? QStringLiteral("99999999999")
                              : filledTo(edit->text(), pastLimit(*edit, edit->maxLength())));
    pasted.push_back({edit->objectName(), edit->text(), number});
  }
  for (QPlainTextEdit *memo : form.findChildren<QPlainTextEdit *>()) {
    if (!reachable(memo, form) || !memo->isEnabled() || memo->isReadOnly())
      continue;
    const QString text = memo->toPlainText();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(filledTo(text, pastLimit(*memo, 32767)).mid(text.size()));
    pasted.push_back({memo->objectName(), memo->toPlainText(), false});
  }
  return pasted;
}

std::vector<TPastedEdit> TypeOneDecimalPastEveryScale(TForm &form)
{
  std::vector<TPastedEdit> typed;
  for (TListPane *pane : form.findChildren<TListPane *>()) {
    if (!reachable(pane, form) || !pane->isEnabled() || pane->RowCount() == 0)
      continue;
    const TListDriver grid(pane->Grid);
    for (size_t c = 0; c < pane->Columns().size(); ++c) {
      const TListColumn &column = pane->Columns()[c];
      if (column.Kind != TListColumnKind::Text || column.Scale < 0)
        continue;
      // A cell that opens no text editor takes no typed number.
      if (!pane->Grid->EditNode(grid.Node(0), TColumnIndex(c)))
        continue;
      if (!std::dynamic_pointer_cast<TStringEditLink>(pane->Grid->EditLink())) {
        pane->Grid->CancelEditNode();
        continue;
      }
      const qsizetype told = Scripted().Messages().size();
      const bool ended = grid.Type(0, int(c), oneDecimalMore(column.Scale));
      QString shown = ended ? pane->Grid->GetText(grid.Node(0), TColumnIndex(c)) : grid.EditorText();
      if (!ended) {
        pane->Grid->CancelEditNode();
        // Refused and told: the cell keeps what it had.
        if (Scripted().Messages().size() > told)
          continue;
      }
      typed.push_back({pane->objectName() + QLatin1Char('.') + column.Caption, shown, true});
    }
  }
  return typed;
}

QStringList TextsNotStored(const std::vector<TPastedEdit> &edits, const QMap<QString, TTableRows> &rows)
{
  QSet<QString> texts;
  QSet<double> numbers;
  for (const TTableRows &table : rows)
    for (const QString &row : table.Rows)
      for (const QString &cell : row.split(QLatin1Char('|'))) {
        texts.insert(cell.trimmed().toCaseFolded());
        bool isNumber = false;
        const double number = cell.toDouble(&isNumber);
        if (isNumber)
          numbers.insert(number);
      }
  QStringList lost;
  for (const TPastedEdit &edit : edits) {
    const QString shown = edit.Shown.trimmed();
    if (shown.isEmpty() || texts.contains(shown.toCaseFolded()))
      continue;
    // A date shows in the short date form and is stored from midnight or with its time.
    if (const QDate date = QDate::fromString(shown, FormatSettings.ShortDateFormat); date.isValid()) {
      const QString day = date.toString(Qt::ISODate);
      if (std::any_of(texts.begin(), texts.end(), [&](const QString &cell) { return cell.startsWith(day); }))
        continue;
    }
    // A percentage shows its sign; thousands show their separators.
    QString digits = shown;
    digits.remove(QLatin1Char(','));
    digits.remove(QLatin1Char('%'));
    digits = digits.trimmed();
    bool isNumber = false;
    const double number = digits.toDouble(&isNumber);
    if (isNumber && (numbers.contains(number) || numbers.contains(std::round(number * 100))))
      continue;
    lost << QStringLiteral("%1 shows \"%2\"").arg(edit.Name, shown.size() > 40 ? shown.left(40) + QStringLiteral("...") : shown);
  }
  return lost;
}

QSet<QString> AuditColumns(const QMap<QString, TTableRows> &rows)
{
  static const QStringList times = {QStringLiteral("TIMESTAMP"), QStringLiteral("LAST_MODIFIED_DATE")};
  static const QStringList writers = {QStringLiteral("MODIFIED_BY"), QStringLiteral("MODIFY_BY")};
  QSet<QString> columns;
  for (auto table = rows.begin(); table != rows.end(); ++table) {
    const QStringList &names = table->Columns;
    const bool keepsTime = std::any_of(times.begin(), times.end(), [&](const QString &c) { return names.contains(c); });
    const bool namesWriter =
        std::any_of(writers.begin(), writers.end(), [&](const QString &c) { return names.contains(c); });
    for (const QString &column : names)
      if (times.contains(column) || writers.contains(column) ||
          (column == QLatin1String("USER_ID") && keepsTime && !namesWriter))
        columns.insert(table.key() + QLatin1Char('.') + column);
  }
  return columns;
}

} // namespace testsupport
