#include "foundation/Singleton.h"

#include "platform/rtl/Exception.h"

namespace {

bool programListEnded = false;

} // namespace

TSingletonList::~TSingletonList()
{
  for (auto &[type, instance] : FItems) {
    try {
      instance->Finalize();
    } catch (...) {
      // The program is ending: nobody is left to report to.
    }
    instance.reset();
  }
}

TSingletonList &TSingletonList::Program()
{
  struct TProgramList : TSingletonList {
    ~TProgramList() { programListEnded = true; }
  };
  if (programListEnded)
    throw Exception(QStringLiteral("TSingleton: singleton list is missing"));
  static TProgramList list;
  return list;
}

TSingleton *TSingletonList::Find(const std::type_index &type) const
{
  for (const auto &[registered, instance] : FItems)
    if (registered == type)
      return instance.get();
  return nullptr;
}

TSingleton &TSingletonList::Register(const std::type_index &type, std::unique_ptr<TSingleton> instance)
{
  try {
    instance->Initialize();
  } catch (...) {
    instance->Finalize();
    throw;
  }
  FItems.emplace_back(type, std::move(instance));
  return *FItems.back().second;
}
