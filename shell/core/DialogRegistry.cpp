/*
 * Keeps the map from tree node key to dialog class that subsystems fill and callers search; an
 * unknown key gives an empty class.
 */
#include "shell/core/DialogRegistry.h"

TDialogRegistry &TDialogRegistry::Instance()
{
  static TDialogRegistry registry;
  return registry;
}

void TDialogRegistry::Register(const QString &nodeKey, TFormClass formClass)
{
  FClasses[nodeKey] = std::move(formClass);
}

TFormClass TDialogRegistry::Find(const QString &nodeKey) const
{
  const auto found = FClasses.find(nodeKey);
  return found == FClasses.end() ? TFormClass{} : found->second;
}
