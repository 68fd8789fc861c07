// Every built dialog, opened from its node on the demo database (or a variant of it), shows its captions
// whole: no label, check box, radio button, button or group box title is narrower than its text, no grid
// column narrower than its header, and no dialog narrower than what its content needs.
#include "components/ColumnGrid.h"
#include "tests/support/dialogs/EveryDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <set>

namespace {

// The text a button or label shows: without the mnemonic marks.
QString shownText(QString text)
{
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

QString nameOf(const QWidget &widget)
{
  return QString::fromLatin1(widget.metaObject()->className()) + "/" + widget.objectName();
}

// What of the dialog's visible widgets does not fit, one line each.
void collectCuts(const TForm &form, std::set<QString> &cuts)
{
  auto cut = [&](const QWidget &widget, const QString &text, int width, int needed) {
    if (width < needed)
      cuts.insert(QStringLiteral("%1 \"%2\": %3 < %4").arg(nameOf(widget), text).arg(width).arg(needed));
  };
  if (form.width() < form.minimumSizeHint().width())
    cut(form, form.windowTitle(), form.width(), form.minimumSizeHint().width());
  for (QWidget *widget : form.findChildren<QWidget *>()) {
    if (!widget->isVisible())
      continue;
    const QFontMetrics metrics = widget->fontMetrics();
    const QStyle *style = widget->style();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
      if (!label->text().isEmpty() && !label->wordWrap() && label->textFormat() != Qt::RichText)
        cut(*label, label->text(), label->width(), label->minimumSizeHint().width());
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
      if (!button->text().isEmpty())
        cut(*button, button->text(), button->width(),
            metrics.horizontalAdvance(shownText(button->text())) +
                style->pixelMetric(QStyle::PM_ButtonMargin) +
                2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
      auto *box = static_cast<QAbstractButton *>(widget);
      if (!box->text().isEmpty())
        cut(*box, box->text(), box->width(), box->sizeHint().width());
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
      if (!group->title().isEmpty())
        cut(*group, group->title(), group->width(), group->minimumSizeHint().width());
    } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
      if (header->orientation() != Qt::Horizontal)
        continue;
      const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int section = 0; section < header->count(); ++section) {
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        if (!header->isSectionHidden(section) && !text.isEmpty())
          cut(*header, text, header->sectionSize(section), metrics.horizontalAdvance(text) + margin);
      }
    } else if (auto *grid = qobject_cast<TCustomSelvarGrid *>(widget)) {
      const TSelvarColumns &columns = *grid->Columns();
      for (int i = 0; i < std::min(columns.Count(), grid->ColCount()); ++i) {
        const TSelvarColumn &column = *columns.GetItem(i);
        if (grid->ColWidths(i) > 0 && !column.WrapTitle() && !column.Caption().isEmpty())
          cut(*grid, column.Caption(), grid->ColWidths(i),
              QFontMetrics(column.Font()).horizontalAdvance(column.Caption()) + 4);
      }
    }
  }
}

// Checks the dialog as shown, then with each page of its page controls in front (turned below
// the tab bar, so that no page-change handler of the dialog runs).
void collectCutsOnEveryPage(TForm &form, std::set<QString> &cuts)
{
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  collectCuts(form, cuts);
  for (QTabWidget *tabs : form.findChildren<QTabWidget *>()) {
    auto *pages = tabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (!tabs->isVisible() || !pages)
      continue;
    const int shown = pages->currentIndex();
    for (int page = 0; page < pages->count(); ++page)
      if (page != shown) {
        pages->setCurrentIndex(page);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        collectCuts(form, cuts);
      }
    pages->setCurrentIndex(shown);
  }
}

class CaptionFitTest : public TEveryDialogTest, public testing::WithParamInterface<std::string> {};

TEST_P(CaptionFitTest, EveryCaptionOfTheDialogFits)
{
  const QString key = QString::fromStdString(GetParam());
  const QString id = nodeIdOnSomeVariant(key);
  if (id.isEmpty())
    GTEST_SKIP() << "neither the demo database nor a variant of it shows the node " << GetParam();
  std::set<QString> cuts;
  QString className;
  const bool opened = openNode(key, id, [&](TForm &form) {
    className = QString::fromLatin1(form.metaObject()->className());
    collectCutsOnEveryPage(form, cuts);
    form.Close();
  });
  EXPECT_TRUE(opened) << "the node opened no dialog";
  for (const QString &cut : cuts)
    ADD_FAILURE() << className.toStdString() << ": " << cut.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, CaptionFitTest, testing::ValuesIn(testsupport::BuiltDialogKeys()));

} // namespace
