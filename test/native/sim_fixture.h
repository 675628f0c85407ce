// The fixture of native tests: a fresh simulated world per test, and after each test the check that nothing
// the system obtained from the platform was left alive or released once too often.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/com_ptr.h"
#include "platform/session_manager.h"
#include "platform/simulator/simulator.h"
#include "platform/standin/thread_group.h"
#include "platform/winrt.h"

namespace velmora::testing {

class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    sim::set_mta_joined(true);
  }

  // Whatever the world itself still holds goes with the reset; what is alive after it was left by the system.
  void TearDown() override {
    sim::wait_for_raises();
    standin::completion_threads().join_all();  // late completions nobody waited for
    EXPECT_EQ(sim::counter("overReleases"), 0);
    sim::reset();
    EXPECT_EQ(sim::counter("live.objects"), 0) << "platform objects left alive";
    EXPECT_EQ(sim::counter("live.strings"), 0) << "strings left alive";
    EXPECT_EQ(sim::counter("live.events"), 0) << "event handles left open";
  }

  static platform::com_ptr<platform::Manager> manager() {
    auto manager = platform::obtain_manager();
    EXPECT_TRUE(manager.ok()) << (manager.ok() ? "" : manager.error().reason);
    return manager.ok() ? manager.take_value() : nullptr;
  }

  // The session at `index` of a fresh manager's list.
  static platform::com_ptr<platform::Session> session_at(unsigned index) {
    platform::com_ptr<platform::SessionList> list;
    EXPECT_EQ(manager()->GetSessions(list.put()), S_OK);
    platform::com_ptr<platform::Session> session;
    EXPECT_EQ(list->GetAt(index, session.put()), S_OK);
    return session;
  }

  static sim::SessionSpec playing(std::u16string id, std::u16string title = u"Song") {
    sim::SessionSpec layout;
    layout.sourceAppId = std::move(id);
    layout.media.title = std::move(title);
    layout.media.artist = u"Artist";
    layout.media.albumTitle = u"Album";
    layout.media.albumArtist = u"Album Artist";
    layout.media.genres = {u"Pop"};
    layout.media.albumTrackCount = 12;
    layout.media.trackNumber = 3;
    layout.playback.status = 4;
    layout.playback.type = 1;
    layout.timeline.position = 15'000'000;
    layout.timeline.endTime = 2'000'000'000;
    return layout;
  }
};

}  // namespace velmora::testing
