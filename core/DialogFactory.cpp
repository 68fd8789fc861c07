#include "core/DialogFactory.h"

#include "components/ColumnGrid.h"
#include "foundation/Translator.h"
#include "core/QuarnellForm.h"
#include "core/ReadSet.h"
#include "platform/ui/TextFont.h"

#include <QTabBar>
#include <QTableView>

namespace {

// The font CreateDialog gave the dialog, kept on it for the widgets it builds later.
const char *const MadeFontProperty = "quarnellDialogFont";

bool liesBelow(const QObject *object, const QList<QWidget *> &parts)
{
  for (; object; object = object->parent())
    if (parts.contains(object))
      return true;
  return false;
}

// The font onto the grids and cell types among the form's components that lie below the parts (all
// of them without parts), and whole captions on the tab bars below them.
void applyLook(TForm *form, const QFont &font, const QList<QWidget *> &parts)
{
  // Grids and cell types keep fonts of their own: they take the owner's too.
  for (QObject *component : form->Components()) {
    if (!parts.isEmpty() && !liesBelow(component, parts))
      continue;
    if (auto *selvarGrid = qobject_cast<TCustomSelvarGrid *>(component)) {
      selvarGrid->setFont(font);
      selvarGrid->ApplyFontToColumns();
    } else if (auto *drawGrid = qobject_cast<QTableView *>(component)) {
      drawGrid->setFont(font);
    } else if (auto *cell = qobject_cast<TSelvarCell *>(component)) {
      cell->SetFont(font);
    }
  }
  // Every page of a page control is reachable at a glance: its tab shows its caption whole, never
  // shortened and never behind scroll arrows, so the dialog is never narrower than its tabs (a page
  // control of more pages than a dialog's width shows stands its tabs on its left: ui::TSideTabs).
  // A tab bar of its own (without pages) is treated alike.
  QList<QTabBar *> bars;
  for (QWidget *root : parts.isEmpty() ? QList<QWidget *>{form} : parts) {
    if (auto *bar = qobject_cast<QTabBar *>(root))
      bars << bar;
    bars << root->findChildren<QTabBar *>();
  }
  for (QTabBar *tabs : bars) {
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
  }
}

} // namespace

TForm *CreateDialog(QWidget *owner, TOracleSession *session, const TFormClass &formClass,
                    const TDialogContext &context)
{
  // A dialog of its own making reads as it is made: what it reads from then on is what its save
  // relies on. A dialog of the blocks notes its reads itself, from the session it is given.
  auto *reads = new TReadSet(nullptr);
  reads->Start(session);
  TForm *form = nullptr;
  try {
    form = formClass.Create(owner);
  } catch (...) {
    delete reads;
    throw;
  }
  if (dynamic_cast<TQuarnellForm *>(form)) {
    delete reads;
  } else {
    reads->Follow(form);
    QObject::connect(form, &TForm::ModalFinished, reads, &TReadSet::Stop);
  }
  // A dialog that works on the database loads its data here. One that cannot load it is not
  // kept: the caller never gets it.
  if (auto *quarnellForm = dynamic_cast<TQuarnellForm *>(form)) {
    try {
      quarnellForm->SetContext(context);
      quarnellForm->SetSession(session);
    } catch (...) {
      form->Free();
      throw;
    }
  }
  const QFont font = owner ? owner->font() : form->font();
  form->setFont(font);
  applyLook(form, font, {});
  ui::UseTextDelegates(form);
  TFormTranslator translator(form);
  translator.TranslateForm();
  form->setProperty(MadeFontProperty, font);
  return form;
}

void PrepareLateWidgets(const QList<QWidget *> &parts)
{
  TForm *form = parts.isEmpty() ? nullptr : ui::FindForm(parts.first());
  const QVariant font = form ? form->property(MadeFontProperty) : QVariant();
  if (!font.isValid())
    return;
  applyLook(form, font.value<QFont>(), parts);
  for (QWidget *part : parts)
    ui::UseTextDelegates(part);
  TFormTranslator(form).TranslateComponentsBelow({parts.begin(), parts.end()});
}

void ShowDialog(QWidget *owner, TOracleSession *session, const TFormClass &formClass,
                const TDialogContext &context)
{
  TForm *form = CreateDialog(owner, session, formClass, context);
  // Released also when showing it fails; the reference is not kept.
  struct ReleaseAtEnd {
    TForm *form;
    ~ReleaseAtEnd() { form->Release(); }
  } release{form};
  form->ShowModal();
}
