// Class activation and its process-wide cache. The cache outlives every test, so each test starts by emptying
// it: the cases hold in any order, shuffled or repeated.
#include <thread>

#include "platform/activation_factory.h"
#include "sim_fixture.h"

namespace velmora::testing {
namespace {

using platform::activation_factory;
using platform::kBufferClass;
using platform::kDataReaderClass;
using platform::kSessionManagerClass;

class Activation : public SimulatorTest {
 protected:
  // The base SetUp must run first: it renews the simulated world and joins the apartment, while
  // the slots live in the process and survive that reset.
  void SetUp() override {
    SimulatorTest::SetUp();
    for (const platform::ActivatableClass* runtime_class : {&kSessionManagerClass, &kBufferClass, &kDataReaderClass}) {
      // The exchange takes the pointer and leaves null in one atomic step, so the reference the
      // slot held is given up exactly once. An empty slot yields null and is skipped.
      if (IUnknown* cached = runtime_class->slot.exchange(nullptr)) cached->Release();
    }
  }
};

TEST_F(Activation, WithoutCombaseTheClassIsNotAvailable) {
  sim::set_library_available("combase.dll", false);
  auto factory = activation_factory(kSessionManagerClass);
  ASSERT_FALSE(factory.ok());
  EXPECT_EQ(factory.error().code, CLASS_E_CLASSNOTAVAILABLE);
  // A missing library is noticed before any activation is attempted, so the count stays at 0.
  EXPECT_EQ(sim::counter("activations"), 0);
  EXPECT_EQ(kSessionManagerClass.slot.load(), nullptr);
}

TEST_F(Activation, AFailedActivationIsReportedAndNothingIsCached) {
  sim::Fault fault;
  fault.operation = "RoGetActivationFactory";
  fault.code = REGDB_E_CLASSNOTREG;
  sim::add_fault(fault);
  auto factory = activation_factory(kSessionManagerClass);
  ASSERT_FALSE(factory.ok());
  EXPECT_EQ(factory.error().code, REGDB_E_CLASSNOTREG);
  EXPECT_EQ(kSessionManagerClass.slot.load(), nullptr);
}

TEST_F(Activation, ANonAgileFactoryServesOneCallAndIsNeverCached) {
  sim::set_factories_agile(false);
  for (int call = 1; call <= 2; ++call) {
    auto factory = activation_factory(kSessionManagerClass);
    ASSERT_TRUE(factory.ok());
    // The count rises with the calls, 1 and then 2, which shows that the second call activated
    // afresh instead of finding a stored factory.
    EXPECT_EQ(sim::counter("activations"), call);
  }
  EXPECT_EQ(kSessionManagerClass.slot.load(), nullptr);
}

TEST_F(Activation, WithoutTheApartmentTheProcessJoinsItOnceAndRetriesOnce) {
  sim::set_mta_joined(false);
  auto factory = activation_factory(kSessionManagerClass);
  ASSERT_TRUE(factory.ok());
  EXPECT_EQ(sim::counter("CoIncrementMTAUsage"), 1);
  // The first activation fails for want of the apartment, the second follows the join: two
  // activations, one join.
  EXPECT_EQ(sim::counter("activations"), 2);
  EXPECT_NE(kSessionManagerClass.slot.load(), nullptr);
}

TEST_F(Activation, ACachedFactoryNeedsNoActivation) {
  ASSERT_TRUE(activation_factory(kSessionManagerClass).ok());
  ASSERT_NE(kSessionManagerClass.slot.load(), nullptr);
  sim::reset();                // counts from zero again; the cache stays
  sim::set_mta_joined(false);  // would fail a fresh activation
  sim::set_library_available("combase.dll", false);
  // With neither apartment nor library, success can come only from the slot.
  for (int call = 0; call < 3; ++call) EXPECT_TRUE(activation_factory(kSessionManagerClass).ok());
  EXPECT_EQ(sim::counter("activations"), 0);
  EXPECT_EQ(sim::counter("CoIncrementMTAUsage"), 0);
}

TEST_F(Activation, WhenTheRetryAlsoFailsItsFailureIsReturned) {
  sim::set_mta_joined(false);
  sim::set_library_available("ole32.dll", false);  // joining is impossible
  auto factory = activation_factory(kDataReaderClass);
  ASSERT_FALSE(factory.ok());
  EXPECT_EQ(factory.error().code, CO_E_NOTINITIALIZED);
  // The second activation is tried even though the join failed, and there is no third.
  EXPECT_EQ(sim::counter("activations"), 2);
  EXPECT_EQ(kDataReaderClass.slot.load(), nullptr);
}

TEST_F(Activation, ThreadsRacingToActivateAllSucceedAndOneFactoryStays) {
  std::vector<std::thread> threads;
  std::atomic<int> succeeded{0};
  for (int i = 0; i < 12; ++i) {
    // The count is atomic because twelve threads add to it at once.
    threads.emplace_back([&] { succeeded += activation_factory(kBufferClass).ok() ? 1 : 0; });
  }
  // The joins must come before the count and the slot are read, and a thread destroyed unjoined
  // would end the process.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(succeeded.load(), 12);
  IUnknown* cached = kBufferClass.slot.load();
  ASSERT_NE(cached, nullptr);
  // A later call must hand out the very pointer that stayed in the slot after the race.
  EXPECT_EQ(activation_factory(kBufferClass).value().get(), cached);
}

}  // namespace
}  // namespace velmora::testing
