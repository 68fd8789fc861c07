// Every built dialog, and the staff group and user dialogs, opened from its node on the demo database (or
// a variant of it), shows its captions whole: no label, check box, radio button, button or group box title
// is narrower than its text, no grid column narrower than its header (a cell grid's title measured as
// the grid paints it, within its cell) or reaching past what its grid shows, and no dialog narrower than what its content needs. It fits a screen of 1024 x 768, and it takes its
// keys: a dialog with a field to edit does not open with the focus on a button that saves or closes,
// Ctrl+A selects the whole of a number, Tab in a grid's cell goes on to the next cell, a date typed into a
// date cell is taken as typed, and so is a time typed into a time edit (or a time cell) after a click into
// its hours; a key typed into a row of a tree opens an editor on it; a point typed into a whole-number
// edit joins no digits after it to those before it, a letter or sign typed into it is refused with a
// word, a number edit is wide enough for the longest number it takes, no key filter takes an editing
// key, Tab, Enter, Escape or a shortcut from an edit (EditingKeys.h; in the dialog its tree's Add opens
// on the node too), and Escape closes the dialog. An
// edit of a long text shows twenty characters of it in its font, whichever font that is; every tab of a
// tab bar shows in its bar, and no tab caption or text of a list, tree or grid is shown cut short. The one
// button drawn as the default is the dialog's Save or OK, and Return presses it; a status bar's "Last
// modified" line has one form; a grid that paints cells red has a legend saying why.
#include "components/ColumnGrid.h"
#include "components/DruxCurrencyEdit.h"
#include "components/DruxNumericEdit.h"
#include "components/EditLinks.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"
#include "platform/ui/WholeNumberKeys.h"
#include "shell/MainForm.h"
#include "shell/NodeDispatch.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/EditingKeys.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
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

// A paint device that keeps the texts painted on it, as the widget painting on it lays them out.
class TTextRecorder final : public QPaintDevice {
public:
  explicit TTextRecorder(const QWidget &widget)
      : FSize(widget.size()), FDpiX(widget.logicalDpiX()), FDpiY(widget.logicalDpiY())
  {}

  // A text as painted: where it ends, and where the painter's clip ended it (none: no clip).
  struct TPainted {
    QString Text;
    qreal Right;
    std::optional<qreal> ClipRight;
  };

  QPaintEngine *paintEngine() const override { return &FEngine; }
  const QStringList &Texts() const { return FEngine.Texts; }
  const std::vector<TPainted> &Painted() const { return FEngine.Painted; }

protected:
  int metric(PaintDeviceMetric metric) const override
  {
    switch (metric) {
    case PdmWidth:
      return FSize.width();
    case PdmHeight:
      return FSize.height();
    case PdmWidthMM:
      return FSize.width() * 254 / (10 * FDpiX);
    case PdmHeightMM:
      return FSize.height() * 254 / (10 * FDpiY);
    case PdmNumColors:
      return std::numeric_limits<int>::max();
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX:
      return FDpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY:
      return FDpiY;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(devicePixelRatioFScale());
    default:
      return 0;
    }
  }

private:
  class TEngine final : public QPaintEngine {
  public:
    TEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
      Texts << item.text();
      std::optional<qreal> clipRight;
      if (painter()->hasClipping())
        clipRight = painter()->clipBoundingRect().right();
      Painted.push_back({item.text(), at.x() + item.width(), clipRight});
    }
    Type type() const override { return User; }

    QStringList Texts;
    std::vector<TPainted> Painted;
  };

  const QSize FSize;
  const int FDpiX;
  const int FDpiY;
  mutable TEngine FEngine;
};

// The texts the widget paints itself (its children left out), as they show.
QStringList paintedTexts(QWidget &widget)
{
  TTextRecorder recorder(widget);
  widget.render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
  // A line may come in pieces where its script or font changes; the piece that ends a shortened text
  // holds its ellipsis.
  return recorder.Texts();
}

// The whole texts of a tab bar's tabs or of an item view's rows: a text painted as one of them is not
// shortened, though it ends in "...".
QStringList ownTexts(const QWidget &widget)
{
  QStringList texts;
  if (const auto *bar = qobject_cast<const QTabBar *>(&widget)) {
    for (int tab = 0; tab < bar->count(); ++tab)
      texts << bar->tabText(tab);
  } else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget.parentWidget())) {
    std::function<void(const QModelIndex &)> add = [&](const QModelIndex &parent) {
      const QAbstractItemModel *model = view->model();
      for (int row = 0; model && row < model->rowCount(parent); ++row)
        for (int column = 0; column < model->columnCount(parent); ++column) {
          const QModelIndex index = model->index(row, column, parent);
          texts << index.data().toString();
          if (column == 0)
            add(index);
        }
    };
    add(view->rootIndex());
  }
  return texts;
}

// A tab's caption, or a text in a list, tree or grid, painted shortened to an ellipsis: Qt shortens a
// text to fit its tab or cell with "\u2026", or with "..." in a font that has no such character.
void collectCutTexts(const TForm &form, std::set<QString> &cuts)
{
  std::vector<QWidget *> painters;
  for (QTabBar *bar : form.findChildren<QTabBar *>())
    painters.push_back(bar);
  for (QAbstractScrollArea *area : form.findChildren<QAbstractScrollArea *>())
    if (!qobject_cast<QTextEdit *>(area) && !qobject_cast<QPlainTextEdit *>(area))
      painters.push_back(area->viewport());
  for (QWidget *widget : painters) {
    if (!widget->isVisible() || widget->size().isEmpty())
      continue;
    QStringList own;
    bool ownRead = false;
    for (const QString &text : paintedTexts(*widget)) {
      if (text.contains(QChar(0x2026)) || text.endsWith(QLatin1String("..."))) {
        if (!ownRead) {
          own = ownTexts(*widget);
          ownRead = true;
        }
        if (own.contains(text))
          continue;
        QWidget *shown =
            qobject_cast<QAbstractScrollArea *>(widget->parentWidget()) ? widget->parentWidget() : widget;
        cuts.insert(QStringLiteral("%1 shows \"%2\" cut short").arg(nameOf(*shown), text));
      }
    }
  }
}

// What of the dialog's visible widgets does not fit, one line each.
void collectCuts(const TForm &form, std::set<QString> &cuts)
{
  collectCutTexts(form, cuts);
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
      auto *view = qobject_cast<QAbstractItemView *>(header->parentWidget());
      for (int section = 0; section < header->count(); ++section) {
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
          continue;
        if (!text.isEmpty())
          cut(*header, text, header->sectionSize(section), metrics.horizontalAdvance(text) + margin);
        if (view)
          cut(*header, text + QStringLiteral("\" shown to"), view->viewport()->width(),
              header->sectionViewportPosition(section) + header->sectionSize(section));
      }
    } else if (auto *grid = qobject_cast<TCustomSelvarGrid *>(widget)) {
      // A title is measured as the grid paints it, where its cell clips it: the room it is drawn in
      // leaves as much after it as the 2 pixels before it.
      const TSelvarColumns &columns = *grid->Columns();
      QStringList titles;
      for (int i = 0; i < std::min(columns.Count(), grid->ColCount()); ++i) {
        const TSelvarColumn &column = *columns.GetItem(i);
        if (grid->ColWidths(i) > 0 && !column.WrapTitle() && !column.Caption().isEmpty())
          titles << column.Caption();
      }
      TTextRecorder recorder(*grid->viewport());
      grid->viewport()->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
      for (const TTextRecorder::TPainted &painted : recorder.Painted())
        if (titles.contains(painted.Text) && painted.ClipRight && painted.Right + 2 > *painted.ClipRight)
          cuts.insert(QStringLiteral("%1 \"%2\": drawn to %3 in a cell that ends at %4")
                          .arg(nameOf(*grid), painted.Text)
                          .arg(painted.Right)
                          .arg(*painted.ClipRight));
      int last = grid->ColCount() - 1;
      while (last >= grid->FixedCols() && grid->ColWidths(last) <= 0)
        --last;
      if (last >= grid->FixedCols() && last >= grid->LeftCol() + grid->VisibleColCount())
        cuts.insert(QStringLiteral("%1: column %2 is not shown whole").arg(nameOf(*grid)).arg(last));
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

// The screen every dialog must fit.
constexpr QSize smallScreen(1024, 768);

// Dialogs whose size is being mended on their own: each leaves the list with its mend.
const std::set<QString> sizeMendedApart{QStringLiteral("TMARCViewEditForm")};

void collectOversize(const TForm &form, std::set<QString> &faults)
{
  if (sizeMendedApart.contains(QString::fromLatin1(form.metaObject()->className())))
    return;
  const QSize size = form.size().expandedTo(form.minimumSize());
  if (size.width() > smallScreen.width() || size.height() > smallScreen.height())
    faults.insert(QStringLiteral("%1 x %2 does not fit %3 x %4")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(smallScreen.width())
                      .arg(smallScreen.height()));
}

// A dialog with a field to edit opens with the focus on one: on a button that saves or closes,
// Space would end the dialog unasked.
void collectOpeningFocus(TForm &form, std::set<QString> &faults)
{
  auto editable = [](QWidget *widget) {
    if (!widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
      return false;
    if (auto *line = qobject_cast<QLineEdit *>(widget))
      return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(widget))
      return !text->isReadOnly();
    if (auto *text = qobject_cast<QPlainTextEdit *>(widget))
      return !text->isReadOnly();
    if (auto *tree = qobject_cast<TVirtualStringTree *>(widget))
      return tree->Editable();
    return qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget) ||
           qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget);
  };
  const QList<QWidget *> widgets = form.findChildren<QWidget *>();
  if (std::none_of(widgets.begin(), widgets.end(), editable))
    return;
  QApplication::setActiveWindow(&form);
  auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
  if (!button || ui::FindForm(button) != &form)
    return;
  static const QStringList ending{"OK", "Save", "Cancel", "Close", "Exit", "Done", "Apply"};
  auto *own = qobject_cast<TButton *>(button);
  if ((own && (own->ModalResult() != mrNone || own->Default() || own->Cancel())) ||
      ending.contains(shownText(button->text()), Qt::CaseInsensitive))
    faults.insert(QStringLiteral("opens with the focus on %1 \"%2\"").arg(nameOf(*button), button->text()));
}

// Ctrl+A in each number edit shown selects its whole text, wherever the caret stands.
void collectSelectAll(const TForm &form, std::set<QString> &faults)
{
  for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    if (!edit->isVisible() || !edit->isEnabled() || edit->text().size() < 2 ||
        !(qobject_cast<TDruxNumericEdit *>(edit) || qobject_cast<TDruxCurrencyEdit *>(edit)))
      continue;
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (edit->selectedText() != edit->text())
      faults.insert(QStringLiteral("Ctrl+A in %1 selects \"%2\" of \"%3\"")
                        .arg(nameOf(*edit), edit->selectedText(), edit->text()));
    edit->deselect();
  }
}

// "7.5" typed into a whole-number edit (one whose validator refuses a point) keeps 7: the point is
// refused and the digit after it does not join the 7.
void collectFractions(const TForm &form, std::set<QString> &faults)
{
  for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    const QValidator *validator = edit->validator();
    if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || !validator ||
        qobject_cast<TDruxNumericEdit *>(edit) || qobject_cast<TDruxCurrencyEdit *>(edit))
      continue;
    QString whole = QStringLiteral("15"), fraction = QStringLiteral("1.5");
    int at = 0;
    if (validator->validate(whole, at) == QValidator::Invalid ||
        validator->validate(fraction, at) != QValidator::Invalid)
      continue;
    const QString saved = edit->text();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("7.5"));
    if (edit->text() != QStringLiteral("7"))
      faults.insert(QStringLiteral("\"7.5\" typed into %1 shows \"%2\"").arg(nameOf(*edit), edit->text()));
    edit->setText(saved);
  }
}

// The digits of the longest number a number edit takes: a whole-number edit's limit or what its
// validator lets through, whichever is less; a numeric edit's digits, decimals and separator. 0 for
// an edit of numbers of any length, or of no number.
int longestNumber(QLineEdit &edit)
{
  if (auto *numeric = qobject_cast<TDruxNumericEdit *>(&edit))
    return numeric->Precision() + numeric->DecimalDigits() + (numeric->DecimalDigits() > 0 ? 1 : 0);
  if (!ui::RefusesFractions(&edit))
    return 0;
  constexpr int any = std::numeric_limits<int>::max();
  int digits = any;
  const TTextLimit *limit = TextLimitOf(&edit);
  if (limit && limit->Width() && limit->Width()->Unit == TLengthUnit::Characters)
    digits = limit->Width()->Length;
  // The limit is asked of its width only: its validate keeps what it is given as the edit's text.
  if (const QValidator *validator = limit ? limit->Inner() : edit.validator())
    for (int length = 1; length < 20 && length < digits; ++length) {
      QString number = QStringLiteral("1") + QString(length - 1, QLatin1Char('0'));
      int at = int(number.size());
      if (validator->validate(number, at) == QValidator::Invalid) {
        digits = length - 1;
        break;
      }
    }
  return digits == any ? 0 : digits;
}

// A number edit is wide enough for the longest number it takes, as Qt lays its text out: a narrow
// one scrolls the number and shows "25" of 125.
void collectNarrowNumbers(const TForm &form, std::set<QString> &faults)
{
  for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    if (!edit->isVisible() || edit->window() != &form)
      continue;
    const int digits = longestNumber(*edit);
    if (digits <= 0)
      continue;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    // QLineEdit keeps two pixels on either side of its text.
    const int shown = edit->style()
                          ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                          .marginsRemoved(edit->textMargins())
                          .width() -
                      2 * 2;
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
      widest = std::max(widest, edit->fontMetrics().horizontalAdvance(QLatin1Char(digit)));
    if (shown < digits * widest)
      faults.insert(QStringLiteral("%1 takes %2 digits and shows %3 px of the %4 they need")
                        .arg(nameOf(*edit))
                        .arg(digits)
                        .arg(shown)
                        .arg(digits * widest));
  }
}

// A letter or a sign typed into a whole-number edit that refuses it is told (a beep and a tip
// saying what the field takes), as a refused decimal point is: never dropped without a word.
void collectSilentRefusals(const TForm &form, std::set<QString> &faults)
{
  for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    auto *numeric = qobject_cast<TDruxNumericEdit *>(edit);
    if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || edit->window() != &form ||
        !(ui::RefusesFractions(edit) || (numeric && numeric->DecimalDigits() == 0)))
      continue;
    const QString saved = edit->text();
    for (const QString &typed : {QStringLiteral("x"), QStringLiteral("-")}) {
      edit->setFocus(Qt::OtherFocusReason);
      edit->end(false);
      const QString before = edit->text();
      const int beeps = testsupport::Scripted().Beeps();
      QTest::keyClicks(edit, typed);
      if (edit->text() == before && testsupport::Scripted().Beeps() == beeps)
        faults.insert(
            QStringLiteral("\"%1\" typed into %2 is refused without a word").arg(typed, nameOf(*edit)));
    }
    if (edit->text() != saved)
      edit->setText(saved);
  }
}

// The cells of a tree's first rows that open an editor, up to `count` of them, in Tab's order.
std::vector<std::pair<PVirtualNode, int>> editableCells(TVirtualStringTree &tree, size_t count)
{
  std::vector<std::pair<PVirtualNode, int>> cells;
  int rows = 0;
  for (PVirtualNode node = tree.GetFirst(); node && rows < 2 && cells.size() < count;
       node = tree.GetNextVisible(node), ++rows)
    for (int column = 0; column < std::max(1, tree.Header().ColumnCount()) && cells.size() < count; ++column)
      if (!tree.isColumnHidden(column) && tree.EditNode(node, column)) {
        cells.emplace_back(node, column);
        tree.CancelEditNode();
      }
  return cells;
}

// Tab in a grid's cell opens the next cell that edits, in trees and in cell grids.
void collectTabs(TForm &form, std::set<QString> &faults)
{
  for (TVirtualStringTree *tree : form.findChildren<TVirtualStringTree *>()) {
    if (!tree->isVisible() || !tree->isEnabled() || !tree->Editable())
      continue;
    const auto cells = editableCells(*tree, 2);
    if (cells.size() < 2 || !tree->EditNode(cells[0].first, cells[0].second))
      continue;
    QTest::keyClick(tree->EditLink()->Control(), Qt::Key_Tab);
    if (tree->EditedNode() != cells[1].first || tree->EditColumn() != cells[1].second)
      faults.insert(QStringLiteral("Tab in %1 column %2 does not open column %3 of the row")
                        .arg(nameOf(*tree))
                        .arg(cells[0].second)
                        .arg(cells[1].second));
    if (tree->IsEditing())
      tree->CancelEditNode();
  }
  for (TAbstractSelvarGrid *grid : form.findChildren<TAbstractSelvarGrid *>()) {
    if (!grid->isVisible() || !grid->isEnabled() || !grid->Options().testFlag(goEditing) ||
        grid->Options().testFlag(goRowSelect) || grid->ColCount() < grid->FixedCols() + 2 ||
        grid->RowCount() <= grid->FixedRows())
      continue;
    grid->setFocus(Qt::OtherFocusReason);
    grid->SetRow(grid->FixedRows());
    grid->SetCol(grid->FixedCols());
    QTest::keyClick(grid, Qt::Key_Tab);
    if (grid->Col() == grid->FixedCols() && grid->Row() == grid->FixedRows())
      faults.insert(QStringLiteral("Tab in %1 does not move to the next cell").arg(nameOf(*grid)));
  }
}

// Two digits of the hour and two of the minute typed after a click into the hours of a time edit
// are the edit's time; "" when they are, else the fault.
QString typedTimeFault(QDateTimeEdit &edit)
{
  auto *line = edit.findChild<QLineEdit *>();
  if (!line || !(edit.displayedSections() & QDateTimeEdit::HourSection) ||
      !(edit.displayedSections() & QDateTimeEdit::MinuteSection))
    return {};
  const QTime wanted = edit.time().hour() == 11 ? QTime(10, 35) : QTime(11, 45);
  const QString text = line->text();
  const int hourAt = std::max(0, int(text.indexOf(QRegularExpression(QStringLiteral("\\d")))));
  // Between the hour's two digits.
  const int x = line->contentsRect().left() + line->textMargins().left() + 2 +
                line->fontMetrics().horizontalAdvance(text.left(hourAt + 1));
  QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
  QTest::keyClicks(line, wanted.toString(QStringLiteral("hhmm")));
  // An hour of a 12-hour clock keeps the half of the day shown.
  const int hours = edit.displayedSections() & QDateTimeEdit::AmPmSection ? 12 : 24;
  if (edit.time().hour() % hours == wanted.hour() % hours && edit.time().minute() == wanted.minute())
    return {};
  return QStringLiteral("\"%1\" typed after a click into the hours of %2 shows \"%3\"")
      .arg(wanted.toString(QStringLiteral("hhmm")), nameOf(edit), line->text());
}

// A date typed into a date cell of the first row, in the locale's short form and as digits only, is
// the date of the cell.
void collectTypedDates(TForm &form, std::set<QString> &faults)
{
  for (TVirtualStringTree *tree : form.findChildren<TVirtualStringTree *>()) {
    if (!tree->isVisible() || !tree->isEnabled() || !tree->Editable() || !tree->GetFirst())
      continue;
    const PVirtualNode node = tree->GetFirst();
    for (int column = 0; column < std::max(1, tree->Header().ColumnCount()); ++column) {
      if (tree->isColumnHidden(column) || !tree->EditNode(node, column))
        continue;
      QWidget *editor = tree->EditLink()->Control();
      auto *picker = qobject_cast<QDateTimeEdit *>(editor);
      const bool dated = std::dynamic_pointer_cast<TDateTimeEditLink>(tree->EditLink()) &&
                         (!picker || (picker->displayedSections() & QDateTimeEdit::DateSections_Mask));
      if (!dated) {
        if (picker)
          if (const QString fault = typedTimeFault(*picker); !fault.isEmpty())
            faults.insert(QStringLiteral("column %1: ").arg(column) + fault);
        tree->CancelEditNode();
        continue;
      }
      for (const auto &[typed, shown] : {std::pair{"3/15/2028", "3/15/2028"}, std::pair{"04162029", "4/16/2029"}}) {
        if (!tree->IsEditing() && !tree->EditNode(node, column))
          break;
        if (auto *line = qobject_cast<QLineEdit *>(tree->EditLink()->Control()))
          line->selectAll();
        QTest::keyClicks(tree->EditLink()->Control(), QString::fromLatin1(typed));
        tree->EndEditNode();
        if (tree->IsEditing())
          tree->CancelEditNode();
        if (!tree->GetText(node, column).contains(QString::fromLatin1(shown)))
          faults.insert(QStringLiteral("\"%1\" typed into %2 column %3 shows \"%4\"")
                            .arg(QString::fromLatin1(typed), nameOf(*tree))
                            .arg(column)
                            .arg(tree->GetText(node, column)));
      }
    }
  }
}

// A key typed into the first row of an editable tree, its focus on the first column as when the
// tree gets the focus, opens an editor on the row when any of its cells edits.
void collectTyping(TForm &form, std::set<QString> &faults)
{
  for (TVirtualStringTree *tree : form.findChildren<TVirtualStringTree *>()) {
    if (!tree->isVisible() || !tree->isEnabled() || !tree->Editable() || !tree->GetFirst())
      continue;
    const PVirtualNode node = tree->GetFirst();
    const auto cells = editableCells(*tree, 1);
    if (cells.empty() || cells.front().first != node)
      continue;
    tree->setFocus(Qt::OtherFocusReason);
    tree->SetFocusedColumn(0);
    tree->SetFocusedNode(node);
    QTest::keyClick(tree, Qt::Key_1);
    if (!tree->IsEditing() || tree->EditedNode() != node)
      faults.insert(QStringLiteral("a key typed into the first row of %1 opens no editor").arg(nameOf(*tree)));
    if (tree->IsEditing())
      tree->CancelEditNode();
  }
}

// Every time edit shown takes a time typed after a click into it.
void collectTypedTimes(TForm &form, std::set<QString> &faults)
{
  for (QDateTimeEdit *edit : form.findChildren<QDateTimeEdit *>())
    if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
      if (const QString fault = typedTimeFault(*edit); !fault.isEmpty())
        faults.insert(fault);
}

// Every tab of a tab bar (a page control's or one of its own) shows within its bar, none behind
// scroll arrows.
void collectHiddenTabs(const TForm &form, std::set<QString> &faults)
{
  for (QTabBar *bar : form.findChildren<QTabBar *>()) {
    if (!bar->isVisible())
      continue;
    QWidget *tabs = qobject_cast<QTabWidget *>(bar->parentWidget()) ? bar->parentWidget() : bar;
    for (int tab = 0; tab < bar->count(); ++tab)
      if (bar->isTabVisible(tab) && !bar->rect().contains(bar->tabRect(tab)))
        faults.insert(
            QStringLiteral("%1: the tab \"%2\" is not shown").arg(nameOf(*tabs), bar->tabText(tab)));
  }
}

// An edit that holds a long text (an address, a path, a description: a hundred characters or
// more) shows at least twenty of them, whatever font the machine gives it: as wide as it is, and at
// its minimum width in its font and in a font half as large again, so that no layout that happens to
// leave it room with one font passes an edit no wider than a fixed number of pixels.
void collectNarrowEdits(const TForm &form, std::set<QString> &faults)
{
  const auto shownAt = [](const QLineEdit &edit, int width) {
    const QMargins margins = edit.contentsMargins();
    return (width - margins.left() - margins.right()) / std::max(1, edit.fontMetrics().averageCharWidth());
  };
  for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    const auto *limit = qobject_cast<const TTextLimit *>(edit->validator());
    if (!edit->isVisible() || !limit || !limit->Width() || limit->Width()->Length < 100)
      continue;
    const auto fault = [&](const QString &how, int shown) {
      if (shown < 20)
        faults.insert(QStringLiteral("%1 holds %2 characters and shows %3 %4")
                          .arg(nameOf(*edit))
                          .arg(limit->Width()->Length)
                          .arg(shown)
                          .arg(how));
    };
    fault(QStringLiteral("as shown"), shownAt(*edit, edit->width()));
    fault(QStringLiteral("at its least width"), shownAt(*edit, edit->minimumWidth()));
    const QFont font = edit->font();
    const bool ownFont = edit->testAttribute(Qt::WA_SetFont);
    QFont larger = font;
    if (font.pointSizeF() > 0)
      larger.setPointSizeF(font.pointSizeF() * 1.5);
    else
      larger.setPixelSize(font.pixelSize() * 3 / 2);
    edit->setFont(larger);
    fault(QStringLiteral("at its least width in a larger font"), shownAt(*edit, edit->minimumWidth()));
    edit->setFont(ownFont ? font : QFont());
  }
}

// The edits a person types into: line edits (not those of combo and spin boxes, whose items and
// ranges bound them) and memos, on whichever page of the dialog they stand.
std::vector<QWidget *> typedEdits(TForm &form)
{
  std::vector<QWidget *> edits;
  const auto typed = [&form](QWidget *edit) {
    for (const QWidget *w = edit; w && w != &form; w = w->parentWidget())
      if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
        return false;
    return edit->isEnabled() && edit->window() == &form;
  };
  for (QLineEdit *edit : form.findChildren<QLineEdit *>())
    if (typed(edit) && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal &&
        !qobject_cast<QComboBox *>(edit->parentWidget()) &&
        !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
      edits.push_back(edit);
  for (QPlainTextEdit *memo : form.findChildren<QPlainTextEdit *>())
    if (typed(memo) && !memo->isReadOnly())
      edits.push_back(memo);
  return edits;
}

// No key filter takes the editing keys or the dialog's keys from an edit, in every edit a person
// types into (testsupport::EditingKeyFaults), each on its page in front.
void collectTakenKeys(TForm &form, std::set<QString> &faults)
{
  testsupport::Scripted().AnswerUnscriptedMessages(
      [](const testsupport::Request &request) { return request.buttons & mbNo ? mrNo : mrOk; });
  testsupport::Scripted().AnswerUnscriptedModals([](TForm &shown) { shown.SetModalResult(mrCancel); });
  QApplication::setActiveWindow(&form);
  std::map<QStackedWidget *, int> pages;
  for (QStackedWidget *stack : form.findChildren<QStackedWidget *>())
    pages[stack] = stack->currentIndex();
  for (QWidget *edit : typedEdits(form)) {
    if (!form.isVisible())
      break;
    for (QWidget *w = edit; w && w != &form; w = w->parentWidget())
      if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
        stack->setCurrentWidget(w);
    for (const QString &fault : testsupport::EditingKeyFaults(edit, form))
      faults.insert(fault);
  }
  for (const auto &[stack, page] : pages)
    stack->setCurrentIndex(page);
}

// Escape closes the dialog (after the question a dialog with unsaved work asks, answered so that
// nothing is stored), as it closes from the widget with the focus: an editor open in a grid takes the
// first Escape.
void collectEscape(TForm &form, std::set<QString> &faults)
{
  testsupport::Scripted().AnswerUnscriptedMessages(testsupport::LeaveUnsaved);
  for (int press = 0; press < 2 && form.isVisible(); ++press) {
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &form ? focus : static_cast<QWidget *>(&form),
                    Qt::Key_Escape);
  }
  if (form.isVisible()) {
    faults.insert(QStringLiteral("Escape does not close it"));
    form.Close();
  }
}

// A grid that paints cells red says below it what the red means: a legend ("RedLegend") shows in
// its dialog.
void collectRedWithoutLegend(const TForm &form, std::set<QString> &faults)
{
  const QList<QWidget *> legends = form.findChildren<QWidget *>(QStringLiteral("RedLegend"));
  if (std::any_of(legends.begin(), legends.end(), [](QWidget *legend) { return legend->isVisible(); }))
    return;
  for (QAbstractScrollArea *grid : form.findChildren<QAbstractScrollArea *>()) {
    // Qt's month calendar draws the weekend's day numbers red, as every calendar does.
    if (!grid->isVisible() || grid->inherits("QCalendarView"))
      continue;
    const QImage image = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y) {
      const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
      red = std::any_of(line, line + image.width(), [](QRgb pixel) { return pixel == qRgb(255, 0, 0); });
    }
    if (red)
      faults.insert(QStringLiteral("%1 paints cells red and no legend says why").arg(nameOf(*grid)));
  }
}

// The name of the button that Return, pressed in the dialog, clicks; "" when none. The button is
// only pressed: its click does not run.
QString returnPresses(TForm &form)
{
  QString pressed;
  std::vector<QAbstractButton *> blocked;
  std::vector<QMetaObject::Connection> connections;
  for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
    connections.push_back(QObject::connect(button, &QAbstractButton::pressed, button, [&, button] {
      if (pressed.isEmpty())
        pressed = button->objectName();
      button->blockSignals(true);
      blocked.push_back(button);
    }));
  QTest::keyClick(&form, Qt::Key_Return);
  for (QAbstractButton *button : blocked)
    button->blockSignals(false);
  for (const QMetaObject::Connection &connection : connections)
    QObject::disconnect(connection);
  return pressed;
}

// The dialogs whose default button is another than their Save or OK, as their system makes it:
// the class and the button.
const QMap<QString, QString> otherDefaults{
    {QStringLiteral("TAcqsStatusesDlg"), QStringLiteral("CancelButton")}};

// One button at most is drawn as the default, the dialog's Save or OK (or Apply, where that is its
// save), and Return presses that one: none where none is drawn or it is disabled.
void collectDefaultButtons(TForm &form, std::set<QString> &faults)
{
  static const QStringList saving{"Save", "OK", "Apply"};
  const QString className = QString::fromLatin1(form.metaObject()->className());
  QStringList drawn;
  QPushButton *shown = nullptr;
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    if (button->window() != &form || !button->isVisible() || !button->isDefault())
      continue;
    drawn << button->objectName();
    shown = button;
    if (!saving.contains(shownText(button->text()), Qt::CaseInsensitive) &&
        otherDefaults.value(className) != button->objectName())
      faults.insert(QStringLiteral("%1 \"%2\" is drawn as the default").arg(nameOf(*button), button->text()));
  }
  if (drawn.size() > 1)
    faults.insert(QStringLiteral("%1 are all drawn as the default").arg(drawn.join(QStringLiteral(", "))));
  const QString pressed = returnPresses(form);
  const QString expected = shown && shown->isEnabled() ? shown->objectName() : QString();
  if (pressed != expected)
    faults.insert(
        QStringLiteral("Return presses \"%1\" where the default drawn is \"%2\"").arg(pressed, expected));
}

// A status bar's audit line has one form: "Last modified at <date> <time> by <name>" (without " by"
// where the row names no writer), "NOT SET!" where there is no row, and nothing where the row
// holds no time.
void collectAuditLines(const TForm &form, std::set<QString> &faults)
{
  static const QRegularExpression oneForm(
      QStringLiteral(R"(^Last modified at \d{1,2}/\d{1,2}/\d{4}( \d{1,2}:\d{2}:\d{2} [AP]M)?( by \S.*)?$)"));
  static const QRegularExpression anAudit(QStringLiteral(R"(modified|NOT SET|\d{1,2}/\d{1,2}/\d{4})"),
                                          QRegularExpression::CaseInsensitiveOption);
  for (TStatusBar *bar : form.findChildren<TStatusBar *>()) {
    const QString text = bar->SimpleText();
    if (!anAudit.match(text).hasMatch() || text == DialogText::NotSet ||
        (oneForm.match(text).hasMatch() && !text.contains(QStringLiteral("12/30/1899"))))
      continue;
    faults.insert(QStringLiteral("%1 shows \"%2\"").arg(nameOf(*bar), text));
  }
}

// The keys of the built dialogs, and those of the staff group and user dialogs, which the Users and
// Groups branch opens in a way of its own.
std::vector<std::string> captionKeys()
{
  std::vector<std::string> keys = testsupport::BuiltDialogKeys();
  for (const QString &key : {NodeKey::GroupRecord, NodeKey::UserRecord})
    if (std::find(keys.begin(), keys.end(), key.toStdString()) == keys.end())
      keys.push_back(key.toStdString());
  return keys;
}

class CaptionFitTest : public TEveryDialogTest, public testing::WithParamInterface<std::string> {
protected:
  // Whether the Add of the node's tree opens a dialog on it, without asking first.
  bool addsDialog(const QString &key, const QString &id) const
  {
    const TTreeNode *node = findNode(key, id);
    if (!node)
      return false;
    using NodeDispatch::TTable;
    const std::map<const TTreeView *, TTable> adds{{Form->GlobalSettingsTree, TTable::GlobalAdd},
                                                   {Form->CirculationTree, TTable::CirculationAdd},
                                                   {Form->AcquisitionsTree, TTable::AcquisitionsAdd}};
    const auto add = adds.find(node->TreeView());
    if (add == adds.end())
      return false;
    const NodeDispatch::TDispatchRow *row = NodeDispatch::Match(add->second, key, id != key);
    return row && row->Opening == NodeDispatch::TOpening::Dialog && !row->NeedsItemClasses;
  }
};

TEST_P(CaptionFitTest, EveryCaptionAndTheDialogFitAndItTakesItsKeys)
{
  const QString key = QString::fromStdString(GetParam());
  const QString id = nodeIdOnSomeVariant(key);
  if (id.isEmpty())
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
  // The administrator's right to modify any group and user, as their popup gives it.
  if (key == NodeKey::GroupRecord || key == NodeKey::UserRecord) {
    Form->ModifyGroupPopupItem->setEnabled(true);
    Form->ModifyUserPopupItem->setEnabled(true);
  }
  std::set<QString> cuts;
  QString className;
  const bool opened = openNode(key, id, [&](TForm &form) {
    className = QString::fromLatin1(form.metaObject()->className());
    collectOpeningFocus(form, cuts);
    collectDefaultButtons(form, cuts);
    collectAuditLines(form, cuts);
    collectCutsOnEveryPage(form, cuts);
    collectOversize(form, cuts);
    collectSelectAll(form, cuts);
    collectFractions(form, cuts);
    collectNarrowNumbers(form, cuts);
    collectSilentRefusals(form, cuts);
    collectTabs(form, cuts);
    collectTypedDates(form, cuts);
    collectTyping(form, cuts);
    collectTypedTimes(form, cuts);
    collectNarrowEdits(form, cuts);
    collectHiddenTabs(form, cuts);
    collectRedWithoutLegend(form, cuts);
    collectTakenKeys(form, cuts);
    collectEscape(form, cuts);
  });
  EXPECT_TRUE(opened) << "the node opened no dialog";
  // The dialog its tree's Add opens on the node makes a new record: it may take what a record's
  // dialog keeps fixed (a new patron type's code), and its edits take their keys too.
  if (addsDialog(key, id))
    addOnNode(key, id, [&](TForm &form) {
      std::set<QString> faults;
      collectTakenKeys(form, faults);
      for (const QString &fault : faults)
        cuts.insert(QStringLiteral("Add: ") + fault);
      if (form.isVisible())
        form.Close();
    });
  for (const QString &cut : cuts)
    ADD_FAILURE() << className.toStdString() << ": " << cut.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, CaptionFitTest, testing::ValuesIn(captionKeys()));

// At the program's own size in a larger font, 11 points of DejaVu Sans, every dialog fits the least
// screen with its frame, or scrolls its body: the buttons that save or close it are shown whole on
// the screen, none cut by the area that scrolls.
class ScreenFitTest : public TEveryDialogTest, public testing::WithParamInterface<std::string> {};

TEST_P(ScreenFitTest, EveryDialogFitsTheLeastScreenWithItsButtonsShown)
{
  const QString key = QString::fromStdString(GetParam());
  const QString id = nodeIdOnSomeVariant(key);
  if (id.isEmpty())
    FAIL() << "neither the demo database nor a variant of it shows the node " << GetParam();
  if (key == NodeKey::GroupRecord || key == NodeKey::UserRecord) {
    Form->ModifyGroupPopupItem->setEnabled(true);
    Form->ModifyUserPopupItem->setEnabled(true);
  }
  ASSERT_EQ(Form->screen()->availableGeometry().size(), smallScreen);
  Form->FontDialogApply(QFont(QStringLiteral("DejaVu Sans"), 11));
  std::set<QString> faults;
  QString className;
  const bool opened = openNode(key, id, [&](TForm &form) {
    className = QString::fromLatin1(form.metaObject()->className());
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect screen = form.screen()->availableGeometry();
    const QSize frame = form.frameGeometry().size();
    if (frame.width() > screen.width() || frame.height() > screen.height())
      faults.insert(QStringLiteral("its frame, %1 x %2, does not fit %3 x %4")
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(screen.width())
                        .arg(screen.height()));
    for (TButton *button : form.findChildren<TButton *>()) {
      if (button->window() != &form || !button->isVisible() ||
          !(button->Default() || button->Cancel() || button->ModalResult() != mrNone))
        continue;
      const QRect onForm(button->mapTo(&form, QPoint(0, 0)), button->size());
      if (!form.rect().contains(onForm) || button->visibleRegion() != QRegion(button->rect()))
        faults.insert(QStringLiteral("%1 \"%2\" is not shown whole").arg(nameOf(*button), button->text()));
    }
    testsupport::Scripted().AnswerUnscriptedMessages(testsupport::LeaveUnsaved);
    form.Close();
  });
  EXPECT_TRUE(opened) << "the node opened no dialog";
  for (const QString &fault : faults)
    ADD_FAILURE() << className.toStdString() << ": " << fault.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, ScreenFitTest, testing::ValuesIn(captionKeys()));

} // namespace
