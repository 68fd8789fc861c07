/*
 * Keeps dialog classes by node key and by class name, and checks mode calls before making them.
 * Lookups load the subsystems first and return a copy of the class, or an empty one when nothing
 * is found.
 */
#include "core/DialogRegistry.h"

#include "core/SubsystemLoader.h"
#include "platform/rtl/Exception.h"

bool TFormClass::Takes(const TModeCall &call) const
{
  const auto found = ModeCalls.find(call.Name);
  return found != ModeCalls.end() && found->second.Arity == call.Arguments.size();
}

void TFormClass::Call(TForm &form, const TModeCall &call) const
{
  // The binding reads its arguments by position, so a call with too few must be stopped before it
  // indexes past the list.
  if (!Takes(call))
    throw Exception(ClassName + QStringLiteral(" takes no ") + call.Name + QStringLiteral(" with ") +
                    QString::number(call.Arguments.size()) + QStringLiteral(" argument(s)."));
  ModeCalls.at(call.Name).Invoke(form, call.Arguments);
}

TDialogRegistry &TDialogRegistry::Instance()
{
  static TDialogRegistry registry;
  return registry;
}

void TDialogRegistry::Register(const QString &nodeKey, TFormClass formClass)
{
  auto registered = std::make_shared<const TFormClass>(std::move(formClass));
  // The name map shares the pointer before the key map takes it by move; in the other order,
  // registered would be null here.
  FByName.insert(registered->ClassName, registered);
  FClasses.insert(nodeKey, std::move(registered));
}

void TDialogRegistry::RegisterClass(TFormClass formClass)
{
  const QString name = formClass.ClassName;
  FByName.insert(name, std::make_shared<const TFormClass>(std::move(formClass)));
}

bool TDialogRegistry::Contains(const QString &nodeKey) const
{
  LoadSubsystems();
  return FClasses.contains(nodeKey);
}

TFormClass TDialogRegistry::Find(const QString &nodeKey) const
{
  LoadSubsystems();
  const TClassPtr found = FClasses.value(nodeKey);
  return found ? *found : TFormClass{};
}

TFormClass TDialogRegistry::FindClass(const QString &className) const
{
  LoadSubsystems();
  const TClassPtr found = FByName.value(className);
  return found ? *found : TFormClass{};
}
