// The dialog classes of the subsystems, registered by the key of the tree node that opens them, so
// that the main window can make a dialog of a subsystem it does not know.
#pragma once

#include "platform/ui/Forms.h"

#include <QString>
#include <functional>
#include <map>

// A dialog class: its name and how a form of it is made with an owner (constructed, then its
// creation hook run).
struct TFormClass {
  QString ClassName;
  std::function<TForm *(QWidget *owner)> Create;

  explicit operator bool() const { return static_cast<bool>(Create); }
};

// The form class of T, named as given.
template <class T>
requires std::derived_from<T, TForm> TFormClass FormClassOf(const QString &className)
{
  return {className, [](QWidget *owner) -> TForm * { return CreateForm<T>(owner); }};
}

class TDialogRegistry {
public:
  // The registry the subsystems register into when the program starts.
  static TDialogRegistry &Instance();

  // Registers the class for the node key; a second registration for a key replaces the first.
  void Register(const QString &nodeKey, TFormClass formClass);
  // The class registered for the node key; an empty one when there is none.
  TFormClass Find(const QString &nodeKey) const;
  bool Contains(const QString &nodeKey) const { return FClasses.count(nodeKey) > 0; }
  void Clear() { FClasses.clear(); }

private:
  std::map<QString, TFormClass> FClasses;
};
