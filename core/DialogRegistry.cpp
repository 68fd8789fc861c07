#include "core/DialogRegistry.h"

#include "platform/rtl/Exception.h"

bool TFormClass::Takes(const TModeCall &call) const
{
  const auto found = ModeCalls.find(call.Name);
  return found != ModeCalls.end() && found->second.Arity == call.Arguments.size();
}

void TFormClass::Call(TForm &form, const TModeCall &call) const
{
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
  FByName[formClass.ClassName] = formClass;
  FClasses[nodeKey] = std::move(formClass);
}

void TDialogRegistry::RegisterClass(TFormClass formClass)
{
  const QString name = formClass.ClassName;
  FByName[name] = std::move(formClass);
}

TFormClass TDialogRegistry::Find(const QString &nodeKey) const
{
  const auto found = FClasses.find(nodeKey);
  return found == FClasses.end() ? TFormClass{} : found->second;
}

TFormClass TDialogRegistry::FindClass(const QString &className) const
{
  const auto found = FByName.find(className);
  return found == FByName.end() ? TFormClass{} : found->second;
}
