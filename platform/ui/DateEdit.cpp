#include "platform/ui/DateEdit.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {

// The order of day, month and year in the short date format: a string of 'd', 'm' and 'y'.
QString partOrder()
{
  QString order;
  for (const QChar ch : FormatSettings.ShortDateFormat.toLower())
    if ((ch == u'd' || ch == u'm' || ch == u'y') && !order.contains(ch))
      order += ch;
  return order.size() == 3 ? order : QStringLiteral("mdy");
}

// The style's down arrow, made once a style rather than at every date edit of every dialog: kept
// with the style, it goes when the style goes.
QIcon calendarArrow(QStyle *style)
{
  static const char *const kept = "calendarArrow";
  const QVariant arrow = style->property(kept);
  if (arrow.metaType() == QMetaType::fromType<QIcon>())
    return arrow.value<QIcon>();
  // Drawn by the style: its standard arrow icon is first looked for in the icon themes on disk,
  // which costs a fresh process more than the rest of a large dialog.
  const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QStyleOption option;
  option.rect = pixmap.rect().adjusted(size / 4, size / 4, -size / 4, -size / 4);
  option.state = QStyle::State_Enabled;
  style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter);
  painter.end();
  const QIcon icon(pixmap);
  style->setProperty(kept, QVariant::fromValue(icon));
  return icon;
}

} // namespace

bool ReadTypedDate(const QString &text, QDate &date)
{
  const QString trimmed = text.trimmed();
  const QString order = partOrder();
  QStringList parts;
  if (trimmed.contains(QRegularExpression(QStringLiteral("\\D")))) {
    parts = trimmed.split(QRegularExpression(QStringLiteral("\\D+")));
    if (parts.size() != 3)
      return false;
    // One or two digits for the day and the month, four or two for the year.
    for (int i = 0; i < 3; ++i)
      if (order[i] == u'y' ? parts[i].size() != 4 && parts[i].size() != 2
                           : parts[i].isEmpty() || parts[i].size() > 2)
        return false;
  } else {
    // Digits only: two for the day and the month, the rest (four or two) for the year.
    if (trimmed.size() != 8 && trimmed.size() != 6)
      return false;
    int at = 0;
    for (const QChar part : order) {
      const int size = part == u'y' ? int(trimmed.size()) - 4 : 2;
      parts << trimmed.mid(at, size);
      at += size;
    }
  }
  // The parts in the locale's own form, read by the run time's conversion (its two-digit year
  // rule included); a day the month does not have is no date.
  TDateTime value = 0;
  if (!TryStrToDate(parts.join(FormatSettings.DateSeparator), value))
    return false;
  int year = 0, month = 0, day = 0;
  DecodeDate(value, year, month, day);
  date = QDate(year, month, day);
  return date.isValid();
}

QString TypedDateForms()
{
  QString separated;
  QString digits;
  for (const QChar part : partOrder()) {
    const QString form = part == u'y' ? QStringLiteral("yyyy") : QString(2, part);
    if (!separated.isEmpty())
      separated += FormatSettings.DateSeparator;
    separated += form;
    digits += form;
  }
  return separated + QStringLiteral(" or ") + digits;
}

QString NotADateText(const QString &typed)
{
  return QStringLiteral("\"%1\" is not a date. Type the date as %2.").arg(typed.trimmed(), TypedDateForms());
}

QString ShortDateText(const QDate &date)
{
  return date.isValid() ? DateToStr(EncodeDate(date.year(), date.month(), date.day())) : QString();
}

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent)
{
  // Digits and the separators of a date; ten characters hold the longest short date.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ./-]{0,10}")), this));
  LimitText(this, {10, TLengthUnit::Characters});
  setDate(QDate::currentDate());
}

TDateEdit::TDateEdit(const QDate &date, QWidget *parent) : TDateEdit(parent)
{
  setDate(date);
}

void TDateEdit::setDate(const QDate &date)
{
  setText(ShortDateText(date));
  setModified(false);
  if (date == FDate)
    return;
  FDate = date;
  emit dateChanged(FDate);
}

void TDateEdit::setCalendarPopup(bool popup)
{
  if (popup == (FCalendarAction != nullptr))
    return;
  if (!popup) {
    delete FCalendarAction;
    FCalendarAction = nullptr;
    return;
  }
  FCalendarAction = addAction(calendarArrow(style()), QLineEdit::TrailingPosition);
  FCalendarAction->setObjectName(QStringLiteral("CalendarAction"));
  connect(FCalendarAction, &QAction::triggered, this, [this] { showCalendar(); });
}

QCalendarWidget *TDateEdit::calendarWidget()
{
  if (FCalendar)
    return FCalendar;
  FPopup = new QWidget(this, Qt::Popup);
  FCalendar = ui::Named(new QCalendarWidget(FPopup), "Calendar");
  auto *layout = new QVBoxLayout(FPopup);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FCalendar);
  const auto choose = [this](const QDate &picked) {
    setDate(picked);
    FPopup->hide();
  };
  connect(FCalendar, &QCalendarWidget::clicked, this, choose);
  connect(FCalendar, &QCalendarWidget::activated, this, choose);
  return FCalendar;
}

void TDateEdit::showCalendar()
{
  QDate shown;
  if (!ReadTypedDate(text(), shown))
    shown = FDate.isValid() ? FDate : QDate::currentDate();
  calendarWidget()->setSelectedDate(shown);
  FPopup->move(mapToGlobal(QPoint(0, height())));
  FPopup->show();
}

bool TDateEdit::TakeTyped()
{
  QDate typed;
  if (ReadTypedDate(text(), typed)) {
    setDate(typed);
    return true;
  }
  if (!FTelling) {
    FTelling = true;
    MessageDlg(NotADateText(text()), mtError, mbOK, 0);
    FTelling = false;
  }
  return false;
}

void TDateEdit::keyPressEvent(QKeyEvent *event)
{
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !TakeTyped()) {
    selectAll();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Escape && isModified()) {
    setDate(FDate);
    selectAll();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TDateEdit::focusOutEvent(QFocusEvent *event)
{
  QLineEdit::focusOutEvent(event);
  if (!FTakenOnFocusOut || event->reason() == Qt::PopupFocusReason ||
      event->reason() == Qt::ActiveWindowFocusReason || FTelling || !isModified())
    return;
  // A text that is no date keeps the focus, so that the person mends it.
  if (!TakeTyped())
    QTimer::singleShot(0, this, [this] {
      setFocus(Qt::OtherFocusReason);
      selectAll();
    });
}

TTimeEdit::TTimeEdit(QWidget *parent) : QTimeEdit(parent)
{
  lineEdit()->installEventFilter(this);
}

TTimeEdit::TTimeEdit(const QTime &time, QWidget *parent) : QTimeEdit(time, parent)
{
  lineEdit()->installEventFilter(this);
}

bool TTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
  if (watched != lineEdit())
    return QTimeEdit::eventFilter(watched, event);
  // The press has put the caret into the part clicked; a drag that selected text keeps it.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText() &&
      currentSection() != NoSection)
    setSelectedSection(currentSection());
  // A digit typed at the end of a part that takes no more goes on into the next part.
  if (event->type() == QEvent::KeyPress && !lineEdit()->hasSelectedText() &&
      currentSectionIndex() + 1 < sectionCount()) {
    const QString digit = static_cast<QKeyEvent *>(event)->text();
    QString text = lineEdit()->text();
    int at = lineEdit()->cursorPosition();
    if (digit.size() == 1 && digit.front().isDigit() && at > 0 && at < text.size() && text[at - 1].isDigit() &&
        !text[at].isDigit()) {
      text.insert(at, digit);
      ++at;
      if (validate(text, at) == QValidator::Invalid) {
        setCurrentSectionIndex(currentSectionIndex() + 1);
        setSelectedSection(currentSection());
      }
    }
  }
  return QTimeEdit::eventFilter(watched, event);
}

} // namespace ui
