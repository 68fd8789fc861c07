#include "core/SubsystemLoader.h"

#include <utility>

namespace {

std::function<void()> &pendingLoader()
{
  static std::function<void()> loader;
  return loader;
}

} // namespace

void SetSubsystemLoader(std::function<void()> loader)
{
  pendingLoader() = std::move(loader);
}

void LoadSubsystems()
{
  std::function<void()> &pending = pendingLoader();
  if (!pending)
    return;
  // Taken off first: what the loader registers looks things up too.
  const std::function<void()> loader = std::exchange(pending, nullptr);
  try {
    loader();
  } catch (...) {
    if (!pending)
      pending = loader;
    throw;
  }
}
