#include "core/DialogFactory.h"

#include "components/ColumnGrid.h"
#include "foundation/Translator.h"
#include "core/QuarnellForm.h"

#include <QTabBar>
#include <QTableView>

TForm *CreateDialog(QWidget *owner, TOracleSession *session, const TFormClass &formClass,
                    const TDialogContext &context)
{
  TForm *form = formClass.Create(owner);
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
  // Grids and cell types keep fonts of their own: they take the owner's too.
  for (QObject *component : form->Components()) {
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
  for (QTabBar *tabs : form->findChildren<QTabBar *>()) {
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
  }
  TFormTranslator translator(form);
  translator.TranslateForm();
  return form;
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
