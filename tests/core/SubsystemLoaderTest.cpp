#include "core/SubsystemLoader.h"
#include "core/DialogRegistry.h"
#include "core/ServiceRegistry.h"
#include "platform/rtl/Exception.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct IProbeService {
  static constexpr const char *ServiceName = "probe service";
  virtual ~IProbeService() = default;
};

const QString ProbeKey = QStringLiteral("SubsystemLoaderTest.Probe");
const QString ProbeClass = QStringLiteral("TSubsystemLoaderProbe");

// What a subsystem registers: a dialog class for a node key and a service.
void registerProbe()
{
  TDialogRegistry::Instance().Register(ProbeKey,
                                       TFormClass{ProbeClass, [](QWidget *) -> TForm * { return nullptr; }});
  InstallService<IProbeService>(std::make_shared<IProbeService>());
}

class SubsystemLoaderTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    SetSubsystemLoader({});
    InstallService<IProbeService>(nullptr);
    TDialogRegistry::Instance().Clear();
  }
};

// Every look-up of a dialog class or of a service that is not installed loads the subsystems first
// and finds what they register; the loader runs once.
TEST_F(SubsystemLoaderTest, EveryLookUpLoadsTheSubsystemsOnce)
{
  const std::pair<const char *, std::function<bool()>> lookUps[] = {
      {"Find", [] { return bool(TDialogRegistry::Instance().Find(ProbeKey)); }},
      {"FindClass", [] { return bool(TDialogRegistry::Instance().FindClass(ProbeClass)); }},
      {"Contains", [] { return TDialogRegistry::Instance().Contains(ProbeKey); }},
      {"ServiceInstalled", [] { return ServiceInstalled<IProbeService>(); }},
      {"Service",
       [] {
         Service<IProbeService>();
         return true;
       }},
  };
  for (const auto &[name, lookUp] : lookUps) {
    SCOPED_TRACE(name);
    TearDown();
    int runs = 0;
    SetSubsystemLoader([&] {
      ++runs;
      registerProbe();
    });
    EXPECT_TRUE(lookUp());
    EXPECT_TRUE(lookUp());
    EXPECT_TRUE(ServiceInstalled<IProbeService>());
    EXPECT_EQ(runs, 1);
  }
}

// A look-up made while the subsystems register (a registration asking for a service) does not run
// the loader again.
TEST_F(SubsystemLoaderTest, ALookUpDuringTheLoadDoesNotLoadAgain)
{
  int runs = 0;
  SetSubsystemLoader([&] {
    ++runs;
    EXPECT_FALSE(ServiceInstalled<IProbeService>());
    registerProbe();
  });
  EXPECT_TRUE(TDialogRegistry::Instance().Contains(ProbeKey));
  EXPECT_EQ(runs, 1);
}

// A load that fails raises to the look-up, which tells the user why, and is tried again at the next
// look-up; the program goes on without the subsystems until then.
TEST_F(SubsystemLoaderTest, AFailedLoadRaisesAndIsTriedAgain)
{
  int runs = 0;
  SetSubsystemLoader([&] {
    if (++runs == 1)
      throw Exception(QStringLiteral("The subsystems could not be loaded:\nno module"));
    registerProbe();
  });
  try {
    Service<IProbeService>();
    ADD_FAILURE() << "the failed load was not raised";
  } catch (const Exception &error) {
    EXPECT_EQ(error.Message(), QStringLiteral("The subsystems could not be loaded:\nno module"));
  }
  EXPECT_TRUE(TDialogRegistry::Instance().Find(ProbeKey));
  EXPECT_EQ(runs, 2);
}

// Without a loader (the tests register the subsystems themselves) a look-up finds what is registered.
TEST_F(SubsystemLoaderTest, WithoutALoaderNothingIsLoaded)
{
  EXPECT_FALSE(ServiceInstalled<IProbeService>());
  EXPECT_FALSE(TDialogRegistry::Instance().Find(ProbeKey));
  EXPECT_THROW(Service<IProbeService>(), Exception);
}

} // namespace
