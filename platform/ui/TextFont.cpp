/*
 * Switches fonts between drawing with and without shaping according to the text. Item views get it
 * row by row, through a delegate that picks the font as each row's style option is filled. Other
 * widgets are watched by an event filter on the application, which looks at their texts just
 * before a paint and gives the whole widget shaping when one needs it. Both rest on the same test
 * of characters, and a property on a view tells both to leave it alone.
 */
#include "platform/ui/TextFont.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>
#include <optional>
#include <typeinfo>

namespace ui {

namespace {

const char *const RowsFittedByModel = "quarnellRowsFittedByModel";

bool unshaped(const QFont &font)
{
  return font.styleStrategy() & QFont::PreferNoShaping;
}

// Changes the one flag and keeps the rest of the strategy, such as an antialiasing choice.
QFont::StyleStrategy strategy(const QFont &font, bool unshaped)
{
  return QFont::StyleStrategy(unshaped ? font.styleStrategy() | QFont::PreferNoShaping
                                       : font.styleStrategy() & ~QFont::PreferNoShaping);
}

// Lasting: later paints find the font shaped and leave the filter early, even if the text becomes
// plain again.
void giveShaping(QWidget &widget)
{
  widget.setFont(WithShaping(widget.font()));
}

// The texts the widget draws in its own font; none for a widget that draws none, or draws them
// otherwise.
std::optional<QString> textsOf(const QWidget &widget)
{
  if (const auto *label = qobject_cast<const QLabel *>(&widget))
    return label->text();
  if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
    return button->text();
  if (const auto *box = qobject_cast<const QGroupBox *>(&widget))
    return box->title();
  if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
    return edit->displayText() + edit->placeholderText();
  if (const auto *combo = qobject_cast<const QComboBox *>(&widget))
    return combo->currentText();
  QString texts;
  if (qobject_cast<const QMenu *>(&widget) || qobject_cast<const QMenuBar *>(&widget)) {
    for (const QAction *action : widget.actions())
      texts += action->text();
    return texts;
  }
  if (const auto *bar = qobject_cast<const QTabBar *>(&widget)) {
    for (int tab = 0; tab < bar->count(); ++tab)
      texts += bar->tabText(tab);
    return texts;
  }
  if (const auto *header = qobject_cast<const QHeaderView *>(&widget)) {
    if (const QAbstractItemModel *model = header->model())
      for (int section = 0; section < header->count(); ++section)
        texts += model->headerData(section, header->orientation()).toString();
    return texts;
  }
  // Unlike an empty text, which needs no shaping, this tells the filter that the widget's text is
  // unknown.
  return std::nullopt;
}

// Only changes fonts and returns false throughout, so the paint goes on to the widget, already
// with its new font.
class TShapingGuard : public QObject {
public:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
      return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!unshaped(widget->font()))
      return false;
    // A scroll area paints on its viewport.
    QWidget *area = widget->parentWidget();
    // Asked before the item views: a header is a QAbstractItemView too, and would be judged there
    // by its delegate instead of its captions.
    if (auto *header = qobject_cast<QHeaderView *>(area); header && header->viewport() == widget) {
      if (!DrawnAlikeUnshaped(*textsOf(*header)))
        giveShaping(*header);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(area); view && view->viewport() == widget) {
      if (!qobject_cast<TTextDelegate *>(view->itemDelegate()) && !view->property(RowsFittedByModel).toBool())
        giveShaping(*view);
    } else if (auto *editor = qobject_cast<QTextEdit *>(area); editor && editor->viewport() == widget) {
      giveShaping(*editor);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(area); plain && plain->viewport() == widget) {
      giveShaping(*plain);
    } else if (const std::optional<QString> texts = textsOf(*widget); texts && !DrawnAlikeUnshaped(*texts)) {
      giveShaping(*widget);
    } else if (widget->inherits("QWhatsThat")) {
      // A help popup, whose text Qt keeps to itself: shaped whatever its text.
      giveShaping(*widget);
    }
    return false;
  }
};

} // namespace

// Tests UTF-16 units: "é" as U+00E9 passes, "e" followed by U+0301 does not, nor does a surrogate
// pair. An empty text passes.
bool DrawnAlikeUnshaped(QStringView text)
{
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300; });
}

QFont FontForText(const QFont &font, QStringView text)
{
  const bool wanted = DrawnAlikeUnshaped(text);
  if (unshaped(font) == wanted)
    return font;
  QFont result = font;
  result.setStyleStrategy(strategy(font, wanted));
  return result;
}

QFont WithoutShaping(QFont font)
{
  font.setStyleStrategy(strategy(font, true));
  return font;
}

QFont WithShaping(QFont font)
{
  font.setStyleStrategy(strategy(font, false));
  return font;
}

// The static makes repeated calls harmless; the application object must exist before the first
// one.
void ShapingGuard()
{
  static TShapingGuard *const guard = [] {
    auto *installed = new TShapingGuard;
    QCoreApplication::instance()->installEventFilter(installed);
    return installed;
  }();
  Q_UNUSED(guard);
}

void TTextDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
  QStyledItemDelegate::initStyleOption(option, index);
  const QFont font = FontForText(option->font, option->text);
  // FontForText changes nothing but the strategy, so comparing that is enough. The metrics must
  // change with the font, or rows would be measured in one and drawn in the other.
  if (font.styleStrategy() != option->font.styleStrategy()) {
    option->font = font;
    option->fontMetrics = QFontMetrics(font);
  }
}

// Call it before UseTextDelegate: a delegate already replaced is not put back.
void SetRowsFittedByModel(QAbstractItemView *view)
{
  view->setProperty(RowsFittedByModel, true);
}

void UseTextDelegate(QAbstractItemView *view)
{
  // Qt's own delegate, not a class derived from it (one without a meta-object of its own has its
  // base's).
  QAbstractItemDelegate *current = view->itemDelegate();
  // The exact type is compared, since a cast would accept derived delegates and replace them. A
  // view without a delegate gets one.
  if ((current && typeid(*current) != typeid(QStyledItemDelegate)) ||
      view->property(RowsFittedByModel).toBool())
    return;
  view->setItemDelegate(new TTextDelegate(view));
  // Setting a delegate does not delete the old one; it goes only if the view owns it, as others
  // may be shared.
  if (current && current->parent() == view)
    current->deleteLater();
}

// Reaches the views that exist now, at any depth; those added later need another call.
void UseTextDelegates(QWidget *widget)
{
  if (auto *view = qobject_cast<QAbstractItemView *>(widget))
    UseTextDelegate(view);
  for (QAbstractItemView *view : widget->findChildren<QAbstractItemView *>())
    UseTextDelegate(view);
}

} // namespace ui
