/*
 * Checks how singletons are created, retried after a failed initialisation and torn down. The test
 * classes write their initialisation, finalisation and destruction into one shared log, and the
 * tests compare that log with the expected sequence. Since the log outlives a single test, each
 * test clears it first. The first test uses the static TSingleton::Instance, while the others use
 * a local TSingletonList whose lifetime they control.
 */
#include "foundation/Singleton.h"
#include "platform/rtl/Exception.h"
#include "tests/support/Printers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the singletons of these tests did, in order.
QStringList &Log()
{
  static QStringList log;
  return log;
}

class TCounter : public TSingleton {
public:
  explicit TCounter(TCreationKey key) : TSingleton(key) {}
  int Value = 0;

protected:
  void Initialize() override { Log() << "TCounter initialised"; }
};

// Inherits Initialize(), so it logs the same text as its base although it must get an instance of
// its own.
class TSubCounter : public TCounter {
public:
  explicit TSubCounter(TCreationKey key) : TCounter(key) {}
};

class TFlaky : public TSingleton {
public:
  explicit TFlaky(TCreationKey key) : TSingleton(key) {}
  // Static, so the count carries over from one instance to the next. The first Initialize() sees 1
  // and throws, the second sees 0 and succeeds.
  static inline int FailuresLeft = 1;

protected:
  void Initialize() override
  {
    Log() << "TFlaky initialise";
    if (FailuresLeft-- > 0)
      throw Exception(QStringLiteral("cannot open the table"));
  }
  void Finalize() override { Log() << "TFlaky finalised"; }
};

// Each N makes a distinct class and therefore a separate singleton.
template <int N> class TNamed : public TSingleton {
public:
  explicit TNamed(TCreationKey key) : TSingleton(key) {}
  ~TNamed() override { Log() << QStringLiteral("freed %1").arg(N); }

protected:
  void Finalize() override
  {
    Log() << QStringLiteral("finalised %1").arg(N);
    // The failure sits in the middle one of three, so the log shows whether 2 is still freed and 3
    // still finalised.
    if (N == 2)
      throw Exception(QStringLiteral("finalisation failed"));
  }
};

} // namespace

TEST(Singleton, OneInstancePerClass)
{
  Log().clear();
  TCounter &first = TSingleton::Instance<TCounter>();
  first.Value = 5;
  TCounter &second = TSingleton::Instance<TCounter>();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.Value, 5);

  TSubCounter &sub = TSingleton::Instance<TSubCounter>();
  EXPECT_NE(static_cast<TCounter *>(&sub), &first);
  EXPECT_EQ(&sub, &TSingleton::Instance<TSubCounter>());
  // Two entries, one for each class: the repeated Instance calls initialise nothing again.
  EXPECT_EQ(Log(), (QStringList{"TCounter initialised", "TCounter initialised"}));
}

TEST(Singleton, FailedInitialisationRegistersNothingAndIsRetried)
{
  Log().clear();
  TSingletonList list;
  EXPECT_THROW(list.Instance<TFlaky>(), Exception);
  // Finalize() runs even though Initialize() threw.
  EXPECT_EQ(Log(), (QStringList{"TFlaky initialise", "TFlaky finalised"}));

  TFlaky &instance = list.Instance<TFlaky>();
  EXPECT_EQ(&instance, &list.Instance<TFlaky>());
  EXPECT_EQ(Log(), (QStringList{"TFlaky initialise", "TFlaky finalised", "TFlaky initialise"}));
}

TEST(Singleton, EndOfTheRegistryFinalisesInOrderIgnoringErrors)
{
  Log().clear();
  {
    // The inner block ends the list's life before the log is compared.
    TSingletonList list;
    list.Instance<TNamed<1>>();
    list.Instance<TNamed<2>>();
    list.Instance<TNamed<3>>();
  }
  EXPECT_EQ(Log(),
            (QStringList{"finalised 1", "freed 1", "finalised 2", "freed 2", "finalised 3", "freed 3"}));
}
