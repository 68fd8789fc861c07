// What a person changes in a dialog is never dropped unseen, whichever way out he takes next. Every
// built dialog, the staff user and group dialogs among them, is opened from its node, and a change is
// made in each of its edits, memos and list cells as the dialog opens (the first row of each list),
// typed without leaving it (no Tab, no click elsewhere), and in each of its check boxes and radio
// buttons (a click). Then:
// - a way out that leaves the dialog or replaces what it shows (Escape, the close box, a Cancel or
//   Close button, File > Exit, File > Open) asks first, with each change alone and with every change
//   made and left; answered so that the dialog stays, it stays as it is;
// - a switch to other data and back (another page of a page control, another item of a drop-down or a
//   tab bar that shows the edit other data, another node of a list or tree that does, another item of
//   a menu that does), taken as a person takes it (a click on the tab, the drop-down or the node; the
//   menu item): the edit shows what was typed again, or the person was asked or told something;
// - unchanged (its pages shown and the first entry of its lists chosen), the dialog closes by its
//   close box without a question.
// Which switches show an edit other data is found by taking each switch once and back, untyped. The
// changes alone are made one after another in one open dialog: after the ways out each counts as
// unchanged again (SetModified(false)), as after a save; every change made and left is made in a
// dialog opened anew.
// Left out: combo and spin boxes, whose values a dialog takes as they change (navigation among them);
// a list's rows past its first and the editors of the cell grids of their own
// (components/SelvarGrids.h), which open on a cell the grid's own tests drive.
#include "core/ListPane.h"
#include "core/QuarnellForm.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DialogChanges.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using testsupport::Scripted;

// A question is answered so that the dialog stays as it is: Cancel where offered, else No.
TModalResult stay(const testsupport::Request &request)
{
  return (request.buttons & mbCancel) ? mrCancel : (request.buttons & mbNo) ? mrNo : mrOk;
}

// Whether a message box asked the person to choose (not only told him something).
bool asked()
{
  for (const testsupport::Request &request : Scripted().Requests(testsupport::Request::Message))
    if (request.buttons != mbOK)
      return true;
  return !Scripted().Requests(testsupport::Request::Modal).empty();
}

bool told()
{
  return !Scripted().Requests(testsupport::Request::Message).empty() ||
         !Scripted().Requests(testsupport::Request::Modal).empty();
}

QString plain(const QString &caption)
{
  return QString(caption).remove(u'&').trimmed();
}

// Shown, or on a page a page control would bring to the front; one a person can put the focus in.
bool reachable(const QWidget *widget, const TForm &form)
{
  if (widget->focusPolicy() == Qt::NoFocus)
    return false;
  for (const QWidget *w = widget; w && w != &form; w = w->parentWidget())
    if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
      return false;
  return true;
}

// Inside a list, a drop-down or a spin box: a part of that control, not a control of its own.
bool partOfAControl(const QWidget *widget, const TForm &form)
{
  for (const QWidget *w = widget->parentWidget(); w && w != &form; w = w->parentWidget())
    if (qobject_cast<const TListPane *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
        qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
      return true;
  return false;
}

// Brings the pages that hold the widget to the front, as clicks on their tabs do.
void bringForward(QWidget *widget, const TForm &form)
{
  std::vector<std::pair<QTabWidget *, QWidget *>> pages;
  for (QWidget *w = widget; w && w != &form; w = w->parentWidget())
    if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
      if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
        pages.emplace_back(tabs, w);
  for (auto page = pages.rbegin(); page != pages.rend(); ++page)
    if (page->first->currentWidget() != page->second) {
      QTabBar *bar = page->first->tabBar();
      const int index = page->first->indexOf(page->second);
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
      if (page->first->currentIndex() != index)
        page->first->setCurrentIndex(index);
    }
}

// A widget's place below the form, from the form down: at each level the class and name of the
// object and its position among its siblings of that class and name. The same in a dialog opened
// anew, whatever other children its widgets made or dropped meanwhile.
using TPath = QStringList;

QString stepOf(const QObject *object)
{
  const QObject *parent = object->parent();
  // A page control raises the page it shows among its pages: a page is known by its index.
  if (const auto *stack = qobject_cast<const QStackedWidget *>(parent); stack && object->isWidgetType())
    return QStringLiteral("page|") +
           QString::number(stack->indexOf(static_cast<QWidget *>(const_cast<QObject *>(object))));
  int position = 0;
  for (const QObject *sibling : parent->children()) {
    if (sibling == object)
      break;
    if (sibling->metaObject() == object->metaObject() && sibling->objectName() == object->objectName())
      ++position;
  }
  return QString::fromLatin1(object->metaObject()->className()) + u'|' + object->objectName() + u'|' +
         QString::number(position);
}

TPath pathOf(const QObject *object, const TForm &form)
{
  TPath path;
  for (const QObject *o = object; o && o != &form && o->parent(); o = o->parent())
    path.prepend(stepOf(o));
  return path;
}

template <class T> T *objectAt(TForm &form, const TPath &path)
{
  QObject *object = &form;
  for (const QString &step : path) {
    QObject *next = nullptr;
    for (QObject *child : object->children())
      if (stepOf(child) == step) {
        next = child;
        break;
      }
    if (!next)
      return nullptr;
    object = next;
  }
  return qobject_cast<T *>(object);
}

// The first entry of each list or tree that shows none chosen is clicked, as a person starts with
// one, so that the fields that show the entry chosen take typing; then those of lists that got
// entries so.
void chooseFirstEntries(TForm &form)
{
  for (int pass = 0; pass < 3; ++pass) {
    bool clicked = false;
    for (QAbstractItemView *view : form.findChildren<QAbstractItemView *>()) {
      if (!view->isVisible() || !view->isEnabled() || !view->model() || view->model()->rowCount() == 0 ||
          view->currentIndex().isValid() || partOfAControl(view, form))
        continue;
      const QModelIndex first = view->model()->index(0, 0);
      view->scrollTo(first);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
      if (auto *grid = qobject_cast<TVirtualStringTree *>(view); grid && grid->IsEditing())
        grid->CancelEditNode();
      clicked = clicked || view->currentIndex().isValid();
    }
    if (!clicked)
      break;
  }
}

// A check box or a radio button: a button the person sets.
bool isBox(const QWidget *widget)
{
  const auto *button = qobject_cast<const QAbstractButton *>(widget);
  return button && button->isCheckable() && !qobject_cast<const QPushButton *>(button);
}

// What a person changes: a line edit or a memo, a text cell of a list's first row (typed into), or a
// box (clicked).
struct TProbe {
  enum Kind { Edit, Memo, Cell, Box } Kind = Edit;
  TPath Path; // of the edit, the memo, the list pane or the box
  int Column = -1;
  QString Name;
};

class TProbes {
public:
  explicit TProbes(TForm &form) : FForm(form) {}

  // The places of the dialog as it opens (every page shown once, as pages bind their controls when
  // first shown, with the first entry of its lists chosen, then the pages it opened on in front
  // again). Each open of the dialog is prepared so before it is typed into.
  std::vector<TProbe> Find() const
  {
    std::vector<std::pair<QTabWidget *, int>> shown;
    for (QTabWidget *tabs : FForm.findChildren<QTabWidget *>())
      shown.emplace_back(tabs, tabs->currentIndex());
    chooseFirstEntries(FForm);
    for (auto &[tabs, index] : shown)
      for (int page = 0; page < tabs->count(); ++page)
        if (tabs->isTabEnabled(page) && tabs->isTabVisible(page)) {
          tabs->setCurrentIndex(page);
          chooseFirstEntries(FForm);
        }
    for (auto &[tabs, index] : shown)
      tabs->setCurrentIndex(index);
    std::vector<TProbe> probes;
    for (QLineEdit *edit : FForm.findChildren<QLineEdit *>())
      if (reachable(edit, FForm) && edit->isEnabled() && !edit->isReadOnly() &&
          edit->echoMode() == QLineEdit::Normal && !partOfAControl(edit, FForm))
        probes.push_back({TProbe::Edit, pathOf(edit, FForm), -1, edit->objectName()});
    for (QPlainTextEdit *memo : FForm.findChildren<QPlainTextEdit *>())
      if (reachable(memo, FForm) && memo->isEnabled() && !memo->isReadOnly() && !partOfAControl(memo, FForm))
        probes.push_back({TProbe::Memo, pathOf(memo, FForm), -1, memo->objectName()});
    // A radio button chosen already is not changed by a click.
    for (QAbstractButton *box : FForm.findChildren<QAbstractButton *>())
      if (isBox(box) && reachable(box, FForm) && box->isEnabled() && !partOfAControl(box, FForm) &&
          !(qobject_cast<QRadioButton *>(box) && box->isChecked()))
        probes.push_back({TProbe::Box, pathOf(box, FForm), -1, box->objectName()});
    for (TListPane *pane : FForm.findChildren<TListPane *>()) {
      if (!reachable(pane->Grid, FForm) || !pane->Grid->isEnabled() || pane->RowCount() == 0)
        continue;
      for (int c = 0; c < int(pane->Columns().size()); ++c)
        if (pane->Columns()[size_t(c)].Kind == TListColumnKind::Text)
          probes.push_back({TProbe::Cell, pathOf(pane, FForm), c,
                            pane->Grid->objectName() + QStringLiteral(" row 1 \"") +
                                pane->Columns()[size_t(c)].Caption + u'"'});
    }
    return probes;
  }

  QWidget *Widget(const TProbe &probe) const
  {
    if (probe.Kind == TProbe::Edit)
      return objectAt<QLineEdit>(FForm, probe.Path);
    if (probe.Kind == TProbe::Memo)
      return objectAt<QPlainTextEdit>(FForm, probe.Path);
    if (probe.Kind == TProbe::Box)
      return objectAt<QAbstractButton>(FForm, probe.Path);
    const TListPane *pane = objectAt<TListPane>(FForm, probe.Path);
    return pane ? pane->Grid : nullptr;
  }

  // What it shows: the edit's text, the cell's (its editor's while it is open), the box's state.
  QString Shown(const TProbe &probe) const
  {
    QWidget *widget = Widget(probe);
    if (probe.Kind == TProbe::Box)
      return widget ? QString::number(static_cast<QAbstractButton *>(widget)->isChecked()) : QString();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
      return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
      return memo->toPlainText();
    auto *grid = qobject_cast<TVirtualStringTree *>(widget);
    if (!grid || !grid->GetFirst())
      return {};
    if (grid->IsEditing() && grid->EditedNode() == grid->GetFirst() && grid->EditColumn() == probe.Column)
      if (auto *editor = qobject_cast<QLineEdit *>(grid->EditLink()->Control()))
        return editor->text();
    return grid->GetText(grid->GetFirst(), probe.Column);
  }

  // Types a change into it as a person does, without leaving it: its last character rubbed out and
  // another typed (a digit where it takes digits only). Answers what it shows then; none when it
  // cannot be changed so (disabled meanwhile, or refusing the keys).
  std::optional<QString> Type(const TProbe &probe) const
  {
    QWidget *widget = Widget(probe);
    if (!widget)
      return std::nullopt;
    bringForward(widget, FForm);
    QWidget *target = widget;
    if (probe.Kind == TProbe::Cell) {
      TListPane *pane = objectAt<TListPane>(FForm, probe.Path);
      if (!pane || pane->RowCount() == 0)
        return std::nullopt;
      pane->EditCell(0, probe.Column);
      auto *grid = pane->Grid;
      if (!grid->IsEditing() || grid->EditColumn() != probe.Column)
        return std::nullopt;
      target = grid->EditLink()->Control();
      if (!qobject_cast<QLineEdit *>(target)) {
        grid->CancelEditNode();
        return std::nullopt;
      }
    }
    if (!target->isVisible() || !target->isEnabled())
      return std::nullopt;
    // The focus comes before the keys, as a person's click gives it: an edit that shows its value
    // otherwise while it has the focus does so first.
    if (QApplication::activeWindow() != &FForm)
      QApplication::setActiveWindow(&FForm);
    target->setFocus(Qt::MouseFocusReason);
    if (probe.Kind == TProbe::Box) {
      const QString before = Shown(probe);
      static_cast<QAbstractButton *>(target)->click();
      QCoreApplication::processEvents();
      const QString now = Shown(probe);
      return now != before ? std::optional<QString>(now) : std::nullopt;
    }
    QString before;
    bool digits = false;
    if (auto *edit = qobject_cast<QLineEdit *>(target)) {
      before = edit->text();
      QString letter = QStringLiteral("a");
      int position = 1;
      digits = edit->validator() && edit->validator()->validate(letter, position) == QValidator::Invalid;
      edit->deselect();
      edit->end(false);
    } else {
      auto *memo = static_cast<QPlainTextEdit *>(target);
      before = memo->toPlainText();
      memo->moveCursor(QTextCursor::End);
    }
    const QString typed = testsupport::TypedText(before, digits);
    if (!before.isEmpty())
      QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, typed.right(1));
    const QString now = Shown(probe);
    if (now != before)
      return now;
    if (auto *grid = qobject_cast<TVirtualStringTree *>(widget); grid && grid->IsEditing())
      grid->CancelEditNode();
    return std::nullopt;
  }

  // Leaves it as a person moving on does: Tab from an edit (a click elsewhere where Tab stays in
  // it), Enter in a cell's editor. A box was left as it was clicked.
  void Leave(const TProbe &probe) const
  {
    QWidget *widget = Widget(probe);
    if (probe.Kind == TProbe::Box)
      return;
    if (auto *grid = qobject_cast<TVirtualStringTree *>(widget)) {
      if (grid->IsEditing())
        grid->EndEditNode();
      return;
    }
    if (!widget || !widget->hasFocus())
      return;
    if (probe.Kind == TProbe::Edit)
      QTest::keyClick(widget, Qt::Key_Tab);
    if (widget->hasFocus())
      widget->clearFocus();
  }

private:
  TForm &FForm;
};

// A switch to other data: taken away and back as a person takes it.
struct TSwitch {
  enum Kind { Page, Combo, Bar, View, Menu } Kind = Page;
  TPath Path;   // of the page control, drop-down, tab bar, item view or menu
  int Away = 0; // the page, item, row or menu item it switches to
  int Back = 0; // the one it showed
  QString Name;
};

class TSwitches {
public:
  explicit TSwitches(TForm &form) : FForm(form) {}

  // The drop-downs, tab bars, item views and menus of the dialog that show other data when
  // another of their entries is chosen; each with its entry to choose and the one it showed.
  std::vector<TSwitch> Choices() const
  {
    std::vector<TSwitch> switches;
    for (const QComboBox *combo : FForm.findChildren<QComboBox *>())
      if (combo->isVisible() && combo->isEnabled() && combo->count() > 1 && !partOfAControl(combo, FForm))
        switches.push_back({TSwitch::Combo, pathOf(combo, FForm),
                            (std::max(combo->currentIndex(), 0) + 1) % combo->count(), combo->currentIndex(),
                            combo->objectName()});
    for (const QTabBar *bar : FForm.findChildren<QTabBar *>())
      if (bar->isVisible() && bar->isEnabled() && bar->count() > 1 &&
          !qobject_cast<QTabWidget *>(bar->parentWidget()))
        switches.push_back({TSwitch::Bar, pathOf(bar, FForm), (bar->currentIndex() + 1) % bar->count(),
                            bar->currentIndex(), bar->objectName()});
    for (const QAbstractItemView *view : FForm.findChildren<QAbstractItemView *>()) {
      if (!view->isVisible() || !view->isEnabled() || !view->model() || view->model()->rowCount() < 2 ||
          partOfAControl(view, FForm))
        continue;
      const int current = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
      switches.push_back(
          {TSwitch::View, pathOf(view, FForm), current == 0 ? 1 : 0, current, view->objectName()});
    }
    for (const QMenu *menu : menusOf()) {
      const QList<QAction *> items = menu->actions();
      int checked = -1;
      for (int i = 0; i < items.size(); ++i)
        if (items[i]->isCheckable() && items[i]->isChecked() && checked < 0)
          checked = i;
      for (int i = 0; i < items.size() && checked >= 0; ++i)
        if (items[i]->isCheckable() && items[i]->isEnabled() && !items[i]->isChecked()) {
          switches.push_back({TSwitch::Menu, pathOf(menu, FForm), i, checked, plain(menu->title())});
          break;
        }
    }
    return switches;
  }

  // The other pages of the page controls that hold the widget: the first page shown and enabled
  // besides its own, and its own.
  std::vector<TSwitch> Pages(QWidget *widget) const
  {
    std::vector<TSwitch> switches;
    for (QWidget *w = widget; w && w != &FForm; w = w->parentWidget()) {
      auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
      auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
      if (!tabs)
        continue;
      const int own = tabs->indexOf(w);
      for (int page = 0; page < tabs->count(); ++page)
        if (page != own && tabs->isTabEnabled(page) && tabs->isTabVisible(page)) {
          switches.push_back(
              {TSwitch::Page, pathOf(tabs, FForm), page, own,
               tabs->objectName() + QStringLiteral(" \"") + plain(tabs->tabText(page)) + u'"'});
          break;
        }
    }
    return switches;
  }

  // Chooses the entry as a person does: a click on the tab, the drop-down's item chosen after a click
  // on it (which takes the focus), a click on the row, the menu item.
  void Choose(const TSwitch &choice, bool away) const
  {
    const int entry = away ? choice.Away : choice.Back;
    switch (choice.Kind) {
    case TSwitch::Page:
      if (QTabWidget *tabs = objectAt<QTabWidget>(FForm, choice.Path)) {
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(entry).center());
      }
      break;
    case TSwitch::Bar:
      if (QTabBar *bar = objectAt<QTabBar>(FForm, choice.Path))
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(entry).center());
      break;
    case TSwitch::Combo:
      if (QComboBox *combo = objectAt<QComboBox>(FForm, choice.Path);
          combo && combo->isVisible() && combo->isEnabled() && entry >= 0 && entry < combo->count()) {
        combo->setFocus(Qt::MouseFocusReason);
        combo->setCurrentIndex(entry);
        Q_EMIT combo->activated(entry);
        Q_EMIT combo->textActivated(combo->itemText(entry));
      }
      break;
    case TSwitch::View:
      if (QAbstractItemView *view = objectAt<QAbstractItemView>(FForm, choice.Path);
          view && view->model() && entry < view->model()->rowCount()) {
        const QModelIndex index = view->model()->index(entry, 0);
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.center().x(), rect.center().y()));
      }
      break;
    case TSwitch::Menu:
      if (QMenu *menu = objectAt<QMenu>(FForm, choice.Path))
        if (QAction *item = menu->actions().value(entry); item && item->isEnabled())
          item->trigger();
      break;
    }
    QCoreApplication::processEvents();
  }

private:
  QList<QMenu *> menusOf() const
  {
    QList<QMenu *> menus;
    for (QMenuBar *bar : FForm.findChildren<QMenuBar *>())
      for (QAction *item : bar->actions())
        if (item->menu())
          menus << item->menu();
    return menus;
  }

  TForm &FForm;
};

// A way that leaves the dialog or replaces what it shows.
struct TLeave {
  enum Kind { Escape, CloseBox, Button, Exit, Open } Kind = Escape;
  QString Caption; // the button's or the menu item's
  QString Name;
};

std::vector<TLeave> leavesOf(TForm &form)
{
  std::vector<TLeave> leaves{{TLeave::Escape, {}, QStringLiteral("Escape")},
                             {TLeave::CloseBox, {}, QStringLiteral("the close box")}};
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const auto *own = qobject_cast<TButton *>(button);
    const QString caption = plain(button->text());
    if (button->isVisible() && button->isEnabled() && button->window() == &form &&
        (caption == QLatin1String("Cancel") || caption == QLatin1String("Close") || (own && own->Cancel())))
      leaves.push_back({TLeave::Button, caption, u'"' + caption + u'"'});
  }
  for (QMenuBar *bar : form.findChildren<QMenuBar *>())
    for (QAction *menu : bar->actions())
      if (menu->menu())
        for (QAction *item : menu->menu()->actions()) {
          const QString caption = plain(item->text());
          if (caption == QLatin1String("Exit"))
            leaves.push_back({TLeave::Exit, caption, plain(menu->text()) + " > " + caption});
          else if (caption.startsWith(QLatin1String("Open")))
            leaves.push_back({TLeave::Open, caption, plain(menu->text()) + " > " + caption});
        }
  return leaves;
}

// Takes the way out from where the person is: Escape in the widget with the focus. Answers whether
// it left or replaced what the dialog showed unasked: the dialog closed, or a file was asked for.
bool leave(TForm &form, const TLeave &way)
{
  switch (way.Kind) {
  case TLeave::Escape: {
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &form ? focus : static_cast<QWidget *>(&form),
                    Qt::Key_Escape);
    break;
  }
  case TLeave::CloseBox:
    form.close();
    break;
  case TLeave::Button:
    for (QPushButton *button : form.findChildren<QPushButton *>())
      if (button->isVisible() && button->isEnabled() && button->window() == &form &&
          plain(button->text()) == way.Caption) {
        button->click();
        break;
      }
    break;
  case TLeave::Exit:
  case TLeave::Open:
    for (QMenuBar *bar : form.findChildren<QMenuBar *>())
      for (QAction *menu : bar->actions())
        if (menu->menu())
          for (QAction *item : menu->menu()->actions())
            if (plain(item->text()) == way.Caption && item->isEnabled()) {
              if (way.Kind == TLeave::Open)
                Scripted().AnswerFile(QString()); // the file dialog cancelled: nothing is replaced
              item->trigger();
              goto taken;
            }
  taken:
    break;
  }
  QCoreApplication::processEvents();
  const bool fileAsked = !Scripted().Requests(testsupport::Request::OpenFile).empty();
  Scripted().ClearAnswers();
  return !form.isVisible() || fileAsked;
}

// Closes the dialog whatever it asks: a question answered No where it offers No (leave the changes
// unsaved), else Yes, until it closes.
void closeForm(TForm &form)
{
  for (const TModalResult answer : {mrNo, mrYes}) {
    if (!form.isVisible())
      break;
    Scripted().AnswerUnscriptedMessages([answer](const testsupport::Request &request) {
      const int button = answer == mrNo ? mbNo : mbYes;
      return (request.buttons & button) ? answer : stay(request);
    });
    form.Close();
  }
  Scripted().AnswerUnscriptedMessages(stay);
  Scripted().ClearRequests();
}

// What the dialog shows counts as unchanged again, as after a save: an open cell's editor closed
// without its text.
void countUnchanged(TForm &form)
{
  for (TVirtualStringTree *grid : form.findChildren<TVirtualStringTree *>())
    if (grid->IsEditing())
      grid->CancelEditNode();
  if (auto *dialog = qobject_cast<TQuarnellForm *>(&form))
    dialog->SetModified(false);
  else
    form.ForgetControlChanges();
}

class WaysOutTest : public TEveryDialogTest,
                    public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {
protected:
  void sweep(const QString &key, const QString &id);
  // Each switch that shows one of the probes other data, taken away and back with that probe typed.
  void sweepSwitches(TForm &form, const QString &dialog, const std::vector<TProbe> &probes);
  // Each way out taken in turn, answered so that the dialog stays: each asks, with the change it is
  // told of (`change`). Escape last, as in a cell's editor it only ends the editing. Answers whether
  // the dialog is still open.
  bool takeEveryWay(TForm &form, const QString &dialog, const std::vector<TLeave> &leaves,
                    const QString &change);

  int FProbes = 0;
  int FSwitchesTaken = 0;
  int FWaysAsked = 0;
};

bool WaysOutTest::takeEveryWay(TForm &form, const QString &dialog, const std::vector<TLeave> &leaves,
                               const QString &change)
{
  std::vector<const TLeave *> ways;
  for (const TLeave &way : leaves)
    if (way.Kind != TLeave::Escape)
      ways.push_back(&way);
  for (const TLeave &way : leaves)
    if (way.Kind == TLeave::Escape)
      ways.push_back(&way);
  for (const TLeave *way : ways) {
    if (!form.isVisible())
      return false;
    Scripted().ClearRequests();
    const bool dropped = leave(form, *way);
    if (asked())
      ++FWaysAsked;
    else if (dropped)
      ADD_FAILURE() << dialog.toStdString() << ": " << change.toStdString() << ", then "
                    << way->Name.toStdString() << " drops it without a question";
    else if (!form.isVisible())
      ADD_FAILURE() << dialog.toStdString() << ": " << change.toStdString() << ", then "
                    << way->Name.toStdString() << " closes it after the question";
  }
  Scripted().ClearRequests();
  return form.isVisible();
}

void WaysOutTest::sweepSwitches(TForm &form, const QString &dialog, const std::vector<TProbe> &probes)
{
  const TProbes places(form);
  const TSwitches switches(form);
  const auto shownAll = [&] {
    QStringList shown;
    for (const TProbe &probe : probes)
      shown << places.Shown(probe);
    return shown;
  };
  const auto check = [&](const TProbe &probe, const TSwitch &choice) {
    if (!form.isVisible() || probe.Kind == TProbe::Box)
      return;
    const QString before = places.Shown(probe);
    const std::optional<QString> typed = places.Type(probe);
    if (!typed)
      return;
    Scripted().ClearRequests();
    switches.Choose(choice, true);
    switches.Choose(choice, false);
    ++FSwitchesTaken;
    // Kept, it shows what was typed (as the edit shows it once left: an amount with its sign).
    const QString shown = places.Shown(probe);
    if (shown == before && !told())
      ADD_FAILURE() << dialog.toStdString() << ": \"" << typed->toStdString() << "\" typed into "
                    << probe.Name.toStdString() << ", then " << choice.Name.toStdString()
                    << " chosen and chosen back: it shows \"" << shown.toStdString()
                    << "\" and nothing was asked or told";
    Scripted().ClearRequests();
  };

  for (const TProbe &probe : probes)
    if (QWidget *widget = places.Widget(probe))
      for (const TSwitch &page : switches.Pages(widget))
        check(probe, page);
  for (const TSwitch &choice : switches.Choices()) {
    if (!form.isVisible())
      return;
    // Untyped, the switch away shows some probe other data: those probes are swept with it.
    const QStringList before = shownAll();
    switches.Choose(choice, true);
    const QStringList away = shownAll();
    switches.Choose(choice, false);
    Scripted().ClearRequests();
    for (size_t n = 0; n < probes.size(); ++n)
      if (away.value(int(n)) != before.value(int(n)))
        check(probes[n], choice);
  }
}

void WaysOutTest::sweep(const QString &key, const QString &id)
{
  QString dialog;
  std::vector<TProbe> probes;
  std::vector<TLeave> leaves;
  // Unchanged, with its pages shown and its lists' first entries chosen, it closes unasked.
  if (!openNode(key, id, [&](TForm &form) {
        dialog = QString::fromLatin1(form.metaObject()->className());
        probes = TProbes(form).Find();
        leaves = leavesOf(form);
        FProbes += int(probes.size());
        Scripted().ClearRequests();
        form.close();
        if (asked())
          ADD_FAILURE() << dialog.toStdString() << ": unchanged, its close box asks "
                        << describe(Scripted().Requests().front()).toStdString();
        closeForm(form);
      }))
    return;
  const auto describeProbe = [](const TProbe &probe, const QString &typed) {
    return probe.Kind == TProbe::Box ? probe.Name.toStdString() + " clicked"
                                     : "\"" + typed.toStdString() + "\" typed into " + probe.Name.toStdString();
  };
  // Each change alone, not left; then the switches.
  size_t alone = 0;
  bool switched = false;
  while (!switched) {
    const size_t aloneBefore = alone;
    const bool opened = openNode(key, id, [&](TForm &form) {
      const TProbes places(form);
      places.Find();
      for (; alone < probes.size() && form.isVisible(); ++alone) {
        Scripted().ClearRequests();
        if (const std::optional<QString> typed = places.Type(probes[alone]))
          if (!takeEveryWay(form, dialog, leaves, QString::fromStdString(describeProbe(probes[alone], *typed))))
            continue;
        countUnchanged(form);
      }
      if (form.isVisible()) {
        switched = true;
        sweepSwitches(form, dialog, probes);
      }
      closeForm(form);
    });
    if (!opened || (alone == aloneBefore && !switched))
      return;
  }
  // Every change made and left, in a dialog opened anew (the changes alone count as stored).
  openNode(key, id, [&](TForm &form) {
    const TProbes places(form);
    places.Find();
    int made = 0;
    for (const TProbe &probe : probes)
      if (places.Type(probe)) {
        places.Leave(probe);
        ++made;
      }
    if (made)
      takeEveryWay(form, dialog, leaves, QString::number(made) + " changes made and left");
    closeForm(form);
  });
}

TEST_P(WaysOutTest, EveryWayOutKeepsWhatWasChangedOrAsks)
{
  forEachFreshNode(GetParam().second, [&](const QString &key, const QString &id) {
    Scripted().AnswerUnscriptedMessages(stay);
    Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
    sweep(key, id);
    Scripted().EndTest();
  });
  std::printf("[ swept    ] %s: %d places changed, %d switches taken back, %d ways out asked\n",
              GetParam().first.c_str(), FProbes, FSwitchesTaken, FWaysAsked);
  EXPECT_GT(FProbes, 0);
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, WaysOutTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree(true)),
                         [](const auto &info) { return info.param.first; });

} // namespace
