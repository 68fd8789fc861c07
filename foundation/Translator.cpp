/*
 * Finds translated texts in the shared language table and either returns them, shows them in
 * message boxes or writes them into the components of forms. A row is addressed by owner key,
 * component name and property; the owner key comes from TStringTranslator::OwnerKey for messages
 * and forms alike. TFormTranslator sets the table's range to the owner's key, then walks the
 * owner's component list and descends into frames under their own keys. The text a component shows
 * now mostly serves as the default, so a missing row leaves it standing.
 */
#include "foundation/Translator.h"

#include "platform/ui/VirtualTree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString lineBreak = QStringLiteral("\r\n");

// Both translator classes go through this one instance, so a language set by one TFormTranslator
// holds for the lookups of the others.
TLanguageTable &table()
{
  return TSingleton::Instance<TLanguageTable>();
}

// The component list of a form, frame, data module or other owner of components.
ui::ComponentList *componentList(const QObject *owner)
{
  // Only direct children are searched; otherwise an owner without a list of its own would be given
  // that of a frame nested inside it.
  return owner ? owner->findChild<ui::ComponentList *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<QObject *> componentsOf(const QObject *owner)
{
  ui::ComponentList *list = componentList(owner);
  return list ? list->Components() : QList<QObject *>();
}

// A text of several lines as the pieces between its CR LF pairs; a final CR LF ends the last line.
QStringList pieces(QString text)
{
  // Splitting an empty text would give one empty piece, whereas callers need "no pieces". With the
  // final pair cut off, "a", CR LF, "b", CR LF gives two pieces and not a third, empty one.
  if (text.isEmpty())
    return {};
  if (text.endsWith(lineBreak))
    text.chop(lineBreak.size());
  return text.split(lineBreak);
}

// A tool button takes its text and tool tip from its default action. Actions are translated in a
// branch of their own, so the button's copies are left alone.
bool linkedToAction(const QObject *component)
{
  auto *button = qobject_cast<const QToolButton *>(component);
  return button && button->defaultAction();
}

bool isTabPage(const QObject *component)
{
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent, not its parent.
  auto *stack = component->parent() ? qobject_cast<QStackedWidget *>(component->parent()) : nullptr;
  return qobject_cast<const QWidget *>(component) && stack && qobject_cast<QTabWidget *>(stack->parent());
}

} // namespace

TMessageStringList::TMessageStringList(const QString &name, QObject *owner) : QObject(owner)
{
  setObjectName(name);
}

QString TStringTranslator::FormKey(const QString &formName)
{
  static const QRegularExpression suffix(QStringLiteral("_[0-9]*$"));
  QString key = formName;
  // Only the last suffix goes: "Dlg_1_2" becomes "Dlg_1". A name without such an ending stays
  // whole.
  key.remove(suffix);
  return key;
}

QString TStringTranslator::OwnerKey(const QObject *owner)
{
  if (!owner)
    return {};
  // A frame is keyed by class, so all instances of it read the same rows whatever their object
  // names. The other owners go by object name, and only those that are not data modules lose a
  // numeric suffix.
  if (qobject_cast<const TFrame *>(owner))
    return QString::fromLatin1(owner->metaObject()->className()).mid(1);
  if (qobject_cast<const TDataModule *>(owner))
    return owner->objectName();
  return FormKey(owner->objectName());
}

QString TStringTranslator::TranslateMessage(const QObject *owner, const TMessageString *message)
{
  const QString text =
      table().Lookup(OwnerKey(owner), message->objectName(), QStringLiteral("Caption"), QString());
  // The lookup was given an empty default, so an empty answer means there is nothing to show and
  // the message's own Caption steps in.
  return text.isEmpty() ? message->Caption() : text;
}

QString TStringTranslator::TranslateComponent(const QObject *owner, const QString &componentName)
{
  const QString text = table().Lookup(OwnerKey(owner), componentName, QStringLiteral("Caption"), QString());
  if (!text.isEmpty())
    return text;
  ui::ComponentList *list = componentList(owner);
  // A missing owner, a missing list, an unknown name and a component of another type all end in a
  // null cast, and so in the name itself.
  if (auto *message = qobject_cast<TMessageString *>(list ? list->FindComponent(componentName) : nullptr))
    return message->Caption();
  return componentName;
}

QString TStringTranslator::TranslateFormMessage(const QWidget *form, const TMessageString *message)
{
  return TranslateMessage(form, message);
}

QString TStringTranslator::TranslateFormComponent(const QWidget *form, const QString &componentName)
{
  return TranslateComponent(form, componentName);
}

QString TStringTranslator::TranslateFrameComponent(const TFrame *frame, const QString &componentName)
{
  return TranslateComponent(frame, componentName);
}

QString TStringTranslator::TranslateModuleComponent(const TDataModule *dataModule,
                                                    const QString &componentName)
{
  return TranslateComponent(dataModule, componentName);
}

QString TStringTranslator::TranslateModuleMessage(const TDataModule *dataModule,
                                                  const TMessageString *message)
{
  return TranslateMessage(dataModule, message);
}

TModalResult TStringTranslator::ShowFormMessage(const QWidget *form, const TMessageString *message,
                                                int dlgType, TMsgDlgButtons buttons, int helpCtx)
{
  return MessageDlg(TranslateFormMessage(form, message), dlgType, buttons, helpCtx);
}

TModalResult TStringTranslator::ShowDialogMessage(const TForm *dialog, const TMessageString *message,
                                                  int dlgType, TMsgDlgButtons buttons, int helpCtx)
{
  return MessageDlg(TranslateFormMessage(dialog, message), dlgType, buttons, helpCtx);
}

// Takes a component name where the form variants take the message object, so a name that has
// neither a translation nor a message string is itself the text of the box.
TModalResult TStringTranslator::ShowFrameMessage(const TFrame *frame, const QString &componentName,
                                                 int dlgType, TMsgDlgButtons buttons, int helpCtx)
{
  return MessageDlg(TranslateFrameComponent(frame, componentName), dlgType, buttons, helpCtx);
}

TModalResult TStringTranslator::ShowModuleMessage(const TDataModule *dataModule, const QString &componentName,
                                                  int dlgType, TMsgDlgButtons buttons, int helpCtx)
{
  return MessageDlg(TranslateModuleComponent(dataModule, componentName), dlgType, buttons, helpCtx);
}

TFormTranslator::TFormTranslator(QWidget *form) : FForm(form), FTable(table()) {}

// FForm stays null, so TranslateForm and TranslateComponentsBelow return at once on this object.
// TranslateAllForms makes a translator for each open form, and those reach the new language
// through the shared table.
TFormTranslator::TFormTranslator(const QString &languageName) : FTable(table())
{
  FTable.SetLanguage(languageName);
}

QList<QWidget *> TFormTranslator::OpenForms()
{
  QList<QWidget *> forms;
  // A frame has components too and is top-level while it has no parent, but it is not a form.
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (componentList(widget) && !qobject_cast<TFrame *>(widget))
      forms.append(widget);
  return forms;
}

void TFormTranslator::TranslateForm()
{
  // Without a translation table every text stays as it is.
  if (!FForm || !FTable.HasTable(false))
    return;
  const QString key = TStringTranslator::OwnerKey(FForm);
  FTable.SetRange(key);
  // The title has no component of its own; its row stands under the component name "FormCaption".
  FForm->setWindowTitle(
      FTable.Lookup(key, QStringLiteral("FormCaption"), QStringLiteral("Caption"), FForm->windowTitle()));
  for (QObject *component : componentsOf(FForm))
    TranslateComponent(component, key);
}

void TFormTranslator::TranslateComponentsBelow(const QList<QObject *> &parts)
{
  if (!FForm || !FTable.HasTable(false))
    return;
  const QString key = TStringTranslator::OwnerKey(FForm);
  FTable.SetRange(key);
  // The walk up the parents starts at the object itself, so a part is translated along with what
  // lies below it. A frame among the components brings its own children with it.
  const auto below = [&parts](const QObject *object) {
    for (; object; object = object->parent())
      if (parts.contains(object))
        return true;
    return false;
  };
  for (QObject *component : componentsOf(FForm))
    if (below(component))
      TranslateComponent(component, key);
}

void TFormTranslator::TranslateAllForms()
{
  for (QWidget *form : OpenForms())
    TFormTranslator(form).TranslateForm();
}

// Chooses the properties to translate by the component's type. The first matching branch wins, so
// a branch for a special type has to stand before one that would also accept it, as with the tree
// and the general column test.
void TFormTranslator::TranslateComponent(QObject *component, const QString &ownerKey)
{
  const QString name = component->objectName();
  auto lookup = [&](const QString &property, const QString &current) {
    return FTable.Lookup(ownerKey, name, property, current);
  };
  auto translateCaption = [&] {
    if (auto caption = ui::GetCaption(component))
      ui::SetCaption(component, lookup(QStringLiteral("Caption"), *caption));
  };
  auto translateHint = [&] {
    if (auto hint = ui::GetHint(component))
      ui::SetHint(component, lookup(QStringLiteral("Hint"), *hint));
  };
  // Items translated as one text; the pieces replace the items from the first, and the count
  // stays. Without a translation the items stay as they are: a list of thousands of names read
  // from the database is not read and set again, and an item holding a line break keeps its place.
  auto translateListItems = [&] {
    const QStringList translated = pieces(lookup(QStringLiteral("Items.Strings"), QString()));
    if (translated.isEmpty())
      return;
    auto items = ui::GetItems(component);
    if (!items)
      return;
    // Bounded by both counts: with three items and two pieces the third item stays, and surplus
    // pieces are dropped.
    for (int i = 0; i < items->size() && i < translated.size(); ++i)
      (*items)[i] = translated[i];
    ui::SetItems(component, *items);
  };
  auto translateColumns = [&](const QString &suffix) {
    const int count = ui::ColumnCount(component).value_or(0);
    for (int i = 0; i < count; ++i) {
      const QString current = ui::GetColumnCaption(component, i).value_or(QString());
      // The suffix belongs to the component name and the column number is the property: the first
      // column of "Grid" is looked up as "Grid.Columns" and "0".
      ui::SetColumnCaption(component, i, FTable.Lookup(ownerKey, name + suffix, QString::number(i), current));
    }
  };

  if (qobject_cast<QWidget *>(component) && !linkedToAction(component))
    translateHint();

  if (auto *group = qobject_cast<TRadioGroup *>(component)) {
    translateCaption();
    // Unlike list items, the whole set is replaced, so the number of pieces decides the number of
    // buttons. Without a translation the joined current items are split again.
    group->SetItems(pieces(lookup(QStringLiteral("Items.Strings"), group->Items().join(lineBreak))));
  } else if (qobject_cast<QLabel *>(component) || qobject_cast<QGroupBox *>(component) ||
             qobject_cast<QAbstractButton *>(component)) {
    if (!linkedToAction(component))
      translateCaption();
  } else if (isTabPage(component)) {
    translateCaption();
  } else if (qobject_cast<QListWidget *>(component)) {
    translateListItems();
  } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
    // Setting the items may move the selection, so it is put back afterwards. An index of -1, for
    // no selection, passes the test as well; one beyond the new count falls back to the first
    // item.
    const int index = combo->currentIndex();
    translateListItems();
    combo->setCurrentIndex(index < combo->count() ? index : 0);
  } else if (qobject_cast<QPlainTextEdit *>(component) || qobject_cast<QTextEdit *>(component)) {
    if (auto lines = ui::GetLines(component))
      ui::SetLines(component, pieces(lookup(QStringLiteral("Lines.Strings"), lines->join(lineBreak))));
  } else if (qobject_cast<QAction *>(component) || qobject_cast<QMenu *>(component)) {
    translateCaption();
    // An action is not a widget, so the hint step before the branches passed it by.
    translateHint();
  } else if (component->inherits("TMultiColumnListBox")) {
    translateColumns(QStringLiteral(".Sections"));
  } else if (auto *tree = qobject_cast<TVirtualStringTree *>(component)) {
    for (int i = 0; i < tree->Header().ColumnCount(); ++i) {
      TVirtualTreeColumn *column = tree->Header().Column(i);
      column->SetText(
          FTable.Lookup(ownerKey, name + QStringLiteral(".Columns"), QString::number(i), column->Text()));
    }
  } else if (ui::ColumnCount(component)) {
    translateColumns(QStringLiteral(".Columns"));
  } else if (auto *frame = qobject_cast<TFrame *>(component)) {
    // The frame's children have their rows under the frame's key. The range must return to the
    // owner's key afterwards, because the caller goes on with the owner's remaining components.
    const QString frameKey = TStringTranslator::OwnerKey(frame);
    FTable.SetRange(frameKey);
    for (QObject *child : componentsOf(frame))
      TranslateComponent(child, frameKey);
    FTable.SetRange(ownerKey);
  }
}
