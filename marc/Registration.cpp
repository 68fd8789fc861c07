/*
 * Registers the view editor's form class with the dialog registry, together with its
 * InitializeEditorForm method.
 */
#include "marc/Registration.h"

#include "core/DialogRegistry.h"
#include "marc/ViewEditor.h"

void RegisterMarcSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.RegisterClass(
      FormClassOf<TMARCViewEditForm>({{"InitializeEditorForm", &TMARCViewEditForm::InitializeEditorForm}}));
}
