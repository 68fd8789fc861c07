// The one way dialogs are made and shown, for the main window, for dialogs that open further
// dialogs and for the tests.
#pragma once

#include "core/DialogContext.h"
#include "core/DialogRegistry.h"

#include <QList>

class QWidget;
class TOracleSession;

// Makes a dialog of the class owned by `owner`, not yet shown: a base-form dialog gets the
// context, then the session (and loads its data; one that cannot is freed and the error passes);
// every dialog gets the owner's font, also in its grids and cell types, and is translated into
// the current language.
TForm *CreateDialog(QWidget *owner, TOracleSession *session, const TFormClass &formClass,
                    const TDialogContext &context = {});
// Gives widgets that a dialog made by CreateDialog builds later (a page built when it is first
// needed) what CreateDialog gave every widget: the owner's font in their grids and cell types, whole
// tab captions, the current language. Each part and the widgets below it are prepared; on a dialog
// CreateDialog has not finished making nothing changes (its making prepares them).
void PrepareLateWidgets(const QList<QWidget *> &parts);
// Makes the dialog as CreateDialog does, shows it modally and releases it, also when showing it
// fails.
void ShowDialog(QWidget *owner, TOracleSession *session, const TFormClass &formClass,
                const TDialogContext &context = {});
