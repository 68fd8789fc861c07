// Generic routines over iterator ranges of typed lists, and the functor interfaces that give them
// their behaviour. A range runs from First up to, not including, the position that Equals Last.
#pragma once

#include "foundation/StdContainers.h"

#include <utility>

class IUnaryFunctor : public IInterface {
public:
  virtual bool Execute(const IInterfacePtr &item) = 0;
};

// A strict order: true when A sorts before B, false for items that compare equal.
class IBinaryPredicate : public IInterface {
public:
  virtual bool Execute(const IInterfacePtr &a, const IInterfacePtr &b) = 0;
};

using IUnaryFunctorPtr = std::shared_ptr<IUnaryFunctor>;
using IBinaryPredicatePtr = std::shared_ptr<IBinaryPredicate>;

namespace StdAlgorithms {

// Calls the functor with every item of the range; returns the functor.
IUnaryFunctorPtr ForEach(const IIteratorPtr &first, const IIteratorPtr &last,
                         const IUnaryFunctorPtr &functor);
// The position of the first item for which the predicate is true, or one equal to Last.
IIteratorPtr FindIf(const IIteratorPtr &first, const IIteratorPtr &last, const IUnaryFunctorPtr &predicate);
// Moves the items for which the predicate is false, in their order, to the front of the range and
// returns the end of them; the caller erases from there to Last.
IIteratorPtr RemoveIf(const IIteratorPtr &first, const IIteratorPtr &last, const IUnaryFunctorPtr &predicate);
// Sets the items of the range on Output one after the other (a back inserter appends them);
// returns the source position reached, which equals Last.
IIteratorPtr Copy(const IIteratorPtr &first, const IIteratorPtr &last, IIteratorPtr output);
// Orders the items of the range by Less (not stable).
void Sort(const IIteratorPtr &first, const IIteratorPtr &last, const IBinaryPredicatePtr &less);

} // namespace StdAlgorithms

// Functors from callables taking the item as interface I; an item that does not answer I raises
// EIntfCastError "Interface not supported".
template <class I> I &FunctorItemAs(const IInterfacePtr &item)
{
  if (I *typed = InterfaceCast<I>(item.get()))
    return *typed;
  throw EIntfCastError(QStringLiteral("Interface not supported"));
}

template <class I, class F> class TUnaryFunctor final : public IUnaryFunctor {
public:
  explicit TUnaryFunctor(F function) : FFunction(std::move(function)) {}
  bool Execute(const IInterfacePtr &item) override { return FFunction(FunctorItemAs<I>(item)); }

private:
  F FFunction;
};

template <class I, class F> class TBinaryPredicate final : public IBinaryPredicate {
public:
  explicit TBinaryPredicate(F function) : FFunction(std::move(function)) {}
  bool Execute(const IInterfacePtr &a, const IInterfacePtr &b) override
  {
    return FFunction(FunctorItemAs<I>(a), FunctorItemAs<I>(b));
  }

private:
  F FFunction;
};

// MakeUnaryFunctor<ILocation>([&](ILocation &location) { return location.GetId() == id; })
template <class I, class F> IUnaryFunctorPtr MakeUnaryFunctor(F function)
{
  return std::make_shared<TUnaryFunctor<I, F>>(std::move(function));
}

// MakeBinaryPredicate<ILocation>([](ILocation &a, ILocation &b) { return a.GetName() < b.GetName(); })
template <class I, class F> IBinaryPredicatePtr MakeBinaryPredicate(F function)
{
  return std::make_shared<TBinaryPredicate<I, F>>(std::move(function));
}
