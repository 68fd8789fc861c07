// The dialog classes of the subsystems, registered by the key of the tree node that opens them, so
// that the main window can make a dialog of a subsystem it does not know.
#pragma once

#include "platform/ui/Forms.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

// A call the main window makes on a dialog after making it and before showing it: a method
// (`SetMode`, `LoadLocation`) or a field (`Mode`, `UserId`) of the dialog's class, by its name, with
// its arguments.
struct TModeCall {
  QString Name;
  QVariantList Arguments;
};

// How a dialog class takes one mode call: the number of arguments and the call itself.
struct TModeCallBinding {
  int Arity = 0;
  std::function<void(TForm &form, const QVariantList &arguments)> Invoke;
};

// A dialog class: its name, how a form of it is made with an owner (constructed, then its
// creation hook run), and the mode calls it takes by name.
struct TFormClass {
  QString ClassName;
  std::function<TForm *(QWidget *owner)> Create;
  std::map<QString, TModeCallBinding> ModeCalls = {};

  explicit operator bool() const { return static_cast<bool>(Create); }
  // Whether the class takes the call with that many arguments.
  bool Takes(const TModeCall &call) const;
  // Makes the call on a form of the class; a call it does not take raises an Exception naming it.
  void Call(TForm &form, const TModeCall &call) const;
};

// One mode call of the dialog class T, named as the main window names it: a method, whose
// arguments are converted from the call's, or a field, which is assigned the call's one argument.
template <class T> struct TModeCallOf {
  QString Name;
  TModeCallBinding Binding;

  template <class R, class... A> TModeCallOf(const QString &name, R (T::*method)(A...)) : Name(name)
  {
    Binding.Arity = sizeof...(A);
    Binding.Invoke = [method](TForm &form, const QVariantList &arguments) {
      T &dialog = dynamic_cast<T &>(form);
      [&]<std::size_t... I>(std::index_sequence<I...>)
      {
        (dialog.*method)(arguments.at(I).template value<std::decay_t<A>>()...);
      }
      (std::index_sequence_for<A...>{});
    };
  }

  template <class V>
  requires(!std::is_function_v<V>) TModeCallOf(const QString &name, V T::*field) : Name(name)
  {
    Binding.Arity = 1;
    Binding.Invoke = [field](TForm &form, const QVariantList &arguments) {
      dynamic_cast<T &>(form).*field = arguments.at(0).template value<V>();
    };
  }
};

// The form class of T, named as its meta-object names it, with the mode calls it takes:
//   FormClassOf<TSysLocNamesDlg>({{"SetMode", &TSysLocNamesDlg::SetMode},
//                                 {"LoadLocation", &TSysLocNamesDlg::LoadLocation}})
template <class T>
requires std::derived_from<T, TForm>
    TFormClass FormClassOf(std::initializer_list<TModeCallOf<T>> modeCalls = {})
{
  // Without a meta-object of its own the class would carry the name of its base.
  static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "a dialog class declares Q_OBJECT");
  TFormClass formClass{QString::fromLatin1(T::staticMetaObject.className()),
                       [](QWidget *owner) -> TForm * { return CreateForm<T>(owner); },
                       {}};
  for (const TModeCallOf<T> &call : modeCalls)
    formClass.ModeCalls[call.Name] = call.Binding;
  return formClass;
}

class TDialogRegistry {
public:
  // The registry the subsystems register into when the program starts.
  static TDialogRegistry &Instance();

  // Registers the class for the node key; a second registration for a key replaces the first.
  void Register(const QString &nodeKey, TFormClass formClass);
  // Registers a class that no node key opens by itself (a menu entry or an Add variant opens it).
  void RegisterClass(TFormClass formClass);
  // The look-ups load the subsystems first when they are not loaded yet (core/SubsystemLoader.h).
  // The class registered for the node key; an empty one when there is none.
  TFormClass Find(const QString &nodeKey) const;
  // The class of that name, registered for any key or by itself; an empty one when there is none.
  TFormClass FindClass(const QString &className) const;
  bool Contains(const QString &nodeKey) const;
  void Clear()
  {
    FClasses.clear();
    FByName.clear();
  }

private:
  // A class registered for a key is held once, by its key and by its name.
  using TClassPtr = std::shared_ptr<const TFormClass>;
  QHash<QString, TClassPtr> FClasses;
  QHash<QString, TClassPtr> FByName;
};
