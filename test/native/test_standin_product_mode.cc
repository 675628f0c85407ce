// The stand-in as the product runs it: no reset is ever called, so the world is empty and released objects are
// freed at once (no zombie is kept, nothing grows). A process of its own, since the first reset of a process
// switches it to test mode for good.
#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace velmora::test {
namespace {

TEST(ProductMode, AnEmptyWorldWhoseObjectsAreFreedAtOnce) {
  com_ptr<platform::ManagerStatics> statics;
  ASSERT_EQ(activate(kManagerClass, statics), CO_E_NOTINITIALIZED) << "a process starts outside the apartment";
  ASSERT_EQ(join_mta(), S_OK);
  ASSERT_EQ(activate(kManagerClass, statics), S_OK);

  for (int round = 0; round < 3; ++round) {
    com_ptr<platform::ManagerOperation> operation;
    ASSERT_EQ(statics->RequestAsync(operation.put()), S_OK);
    com_ptr<platform::Manager> manager;
    ASSERT_EQ(operation->GetResults(manager.put()), S_OK);
    com_ptr<platform::SessionList> sessions;
    ASSERT_EQ(manager->GetSessions(sessions.put()), S_OK);
    unsigned size = 1;
    ASSERT_EQ(sessions->get_Size(&size), S_OK);
    EXPECT_EQ(size, 0u);
    com_ptr<platform::Session> current;
    ASSERT_EQ(manager->GetCurrentSession(current.put()), S_OK);
    EXPECT_FALSE(current);
  }
  EXPECT_EQ(sim::counter("live.objects"), 0);
  EXPECT_EQ(sim::counter("zombies"), 0);
  EXPECT_EQ(sim::counter("calls.ManagerStatics.RequestAsync"), 3);
}

}  // namespace
}  // namespace velmora::test
