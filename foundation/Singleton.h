// Objects that exist once per program run. TSingleton::Instance<T>() yields the one live instance
// of class T, created and initialised at the first request; the registry finalises every instance
// when the program ends.
#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

class TSingletonList;

class TSingleton {
protected:
  // Only the registry can make the key, so descendants cannot be created around it:
  //   class TTranslationTable : public TSingleton {
  //   public:
  //     explicit TTranslationTable(TCreationKey key) : TSingleton(key) {}
  //   };
  class TCreationKey {
    friend class TSingletonList;
    TCreationKey() = default;
  };

public:
  explicit TSingleton(TCreationKey) {}
  virtual ~TSingleton() = default;
  TSingleton(const TSingleton &) = delete;
  TSingleton &operator=(const TSingleton &) = delete;

  // The instance of T (a descendant with a constructor taking the key) in the program's registry.
  template <class T> static T &Instance();

protected:
  // One-time set-up, run once when the instance is created. If it raises, Finalize runs, nothing
  // is registered and the error reaches the caller; the next request tries again.
  virtual void Initialize() {}
  // Releases what the instance holds, once, when the registry ends.
  virtual void Finalize() {}

private:
  friend class TSingletonList;
};

// The registry of live instances, keyed by their exact class. One lives for the program run; its
// end finalises and frees the instances in the order they were registered, ignoring their errors.
class TSingletonList {
public:
  TSingletonList() = default;
  ~TSingletonList();
  TSingletonList(const TSingletonList &) = delete;
  TSingletonList &operator=(const TSingletonList &) = delete;

  template <class T> T &Instance()
  {
    return static_cast<T &>(
        FindOrCreate(typeid(T), [] { return std::make_unique<T>(TSingleton::TCreationKey()); }));
  }

  // The program's registry. Raises "TSingleton: singleton list is missing" once it has ended.
  static TSingletonList &Program();

private:
  template <class Make> TSingleton &FindOrCreate(const std::type_index &type, Make make)
  {
    if (TSingleton *found = Find(type))
      return *found;
    return Register(type, make());
  }
  TSingleton *Find(const std::type_index &type) const;
  TSingleton &Register(const std::type_index &type, std::unique_ptr<TSingleton> instance);

  std::vector<std::pair<std::type_index, std::unique_ptr<TSingleton>>> FItems;
};

template <class T> T &TSingleton::Instance()
{
  static_assert(std::is_base_of_v<TSingleton, T>);
  return TSingletonList::Program().Instance<T>();
}
