#include "tests/support/dialogs/UnchangedSave.h"

#include "platform/ui/TextLimit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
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
    edit->setFocus();
    edit->selectAll();
    edit->insert(number ? QStringLiteral("99999999999") : filledTo(edit->text(), pastLimit(*edit, edit->maxLength())));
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
