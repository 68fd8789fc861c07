// A test's own maker for a service whose interface makes objects with one `Create`.
#pragma once

#include <memory>
#include <utility>

namespace testsupport {

namespace detail {
template <class I, class F, class R, class... A> std::shared_ptr<I> makerOf(F function, R (I::*)(A...))
{
  struct TMaker : I {
    explicit TMaker(F f) : Function(std::move(f)) {}
    R Create(A... arguments) override { return Function(std::forward<A>(arguments)...); }
    F Function;
  };
  return std::make_shared<TMaker>(std::move(function));
}
} // namespace detail

// An implementation of the maker interface I whose `Create` runs the function:
//   InstallService(MakerOf<IUserManagerMaker>([](TOracleSession *) { return ...; }));
template <class I, class F> std::shared_ptr<I> MakerOf(F function)
{
  return detail::makerOf<I>(std::move(function), &I::Create);
}

} // namespace testsupport
