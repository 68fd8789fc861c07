// Reference-counted interfaces: every feature object is reached through an interface, an abstract
// class held by std::shared_ptr. "Answering an interface" is a checked cast of the object.
//
// An object's main interface (the one it is held and listed by) derives from IInterface; further
// interfaces it answers (ISubject, IObserver, ...) are plain abstract classes with a virtual
// destructor, so that every object has one IInterface part. InterfaceCast reaches any of them.
#pragma once

#include "platform/rtl/Exception.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

// The root of the main interfaces.
class IInterface {
public:
  virtual ~IInterface() = default;
};

using IInterfacePtr = std::shared_ptr<IInterface>;

// A conversion to an interface that the object does not implement.
class EIntfCastError : public Exception {
public:
  using Exception::Exception;
};

namespace interfacedetail {

// The outcome of the last cast to one interface. The virtual table a pointer finds tells the
// object's class and which part of it the pointer points to, so equal tables give equal casts.
// Lists hold objects of one class: one entry answers nearly every cast without the cost of
// dynamic_cast. One per thread, so that threads never share an entry.
struct TCastCache {
  const void *VTable = nullptr;
  std::ptrdiff_t Delta = 0;
  bool Answers = false;
};

template <class From> const void *VTableOf(const From *object)
{
  const void *vtable;
  std::memcpy(&vtable, static_cast<const void *>(object), sizeof vtable);
  return vtable;
}

} // namespace interfacedetail

// The object as interface I, or nullptr when it does not answer I (or is nullptr). Same result as
// dynamic_cast<I *>.
template <class I, class From> I *InterfaceCast(From *object)
{
  static_assert(std::is_polymorphic_v<From>, "an interface is a class with virtual methods");
  if (!object)
    return nullptr;
  thread_local interfacedetail::TCastCache cache;
  const void *vtable = interfacedetail::VTableOf(object);
  char *bytes = reinterpret_cast<char *>(const_cast<std::remove_cv_t<From> *>(object));
  if (vtable != cache.VTable) [[unlikely]] {
    I *answer = dynamic_cast<I *>(object);
    cache = {vtable, answer ? reinterpret_cast<char *>(answer) - bytes : 0, answer != nullptr};
    return answer;
  }
  return cache.Answers ? reinterpret_cast<I *>(bytes + cache.Delta) : nullptr;
}

// The object as a counted reference to interface I; empty when it does not answer I.
template <class I, class From> std::shared_ptr<I> Supports(const std::shared_ptr<From> &object)
{
  if (I *answer = InterfaceCast<I>(object.get()))
    return std::shared_ptr<I>(object, answer);
  return nullptr;
}

// The object as interface I; an empty reference stays empty, an object that does not answer I
// raises EIntfCastError "Interface not supported".
template <class I, class From> std::shared_ptr<I> InterfaceAs(const std::shared_ptr<From> &object)
{
  if (!object)
    return nullptr;
  if (I *answer = InterfaceCast<I>(object.get()))
    return std::shared_ptr<I>(object, answer);
  throw EIntfCastError(QStringLiteral("Interface not supported"));
}

// The identity of an interface, as a list keeps it to check what is appended.
class TInterfaceId {
public:
  template <class I> static TInterfaceId Of() { return TInterfaceId(&AnswersImpl<I>); }

  bool IsAnsweredBy(IInterface *object) const { return FAnswers(object); }
  bool operator==(const TInterfaceId &other) const = default;

private:
  using TAnswers = bool (*)(IInterface *);
  explicit TInterfaceId(TAnswers answers) : FAnswers(answers) {}
  template <class I> static bool AnswersImpl(IInterface *object)
  {
    return InterfaceCast<I>(object) != nullptr;
  }

  TAnswers FAnswers;
};
