// What reading a session costs on the calling thread: the manager, a full snapshot with and without a
// thumbnail, one part alone, and a wait that has to block.
#include <benchmark/benchmark.h>

#include "platform/session_manager.h"
#include "platform/simulator/simulator.h"
#include "utils/session_builder.h"

namespace {

using namespace velmora;

// A size of zero marks the thumbnail absent rather than present and empty, so the run with Arg(0)
// has no image to read. Every byte holds the same filler value; only the amount matters.
sim::SessionSpec session_with_thumbnail(std::size_t bytes) {
  sim::SessionSpec layout;
  layout.sourceAppId = u"Bench.Player";
  layout.media.title = u"A fairly ordinary song title";
  layout.media.artist = u"Some Artist";
  layout.media.albumTitle = u"Album";
  layout.media.albumArtist = u"Some Artist";
  layout.media.genres = {u"Pop", u"Rock"};
  layout.media.thumbnail.present = bytes > 0;
  layout.media.thumbnail.bytes.assign(bytes, 0x5a);
  return layout;
}

// Asks for index 0 without looking at the list's size, so a session must have been added to the
// world before the call.
platform::com_ptr<platform::Session> first_session(platform::Manager* manager) {
  platform::com_ptr<platform::SessionList> list;
  manager->GetSessions(list.put());
  platform::com_ptr<platform::Session> session;
  list->GetAt(0, session.put());
  return session;
}

void BM_ObtainManager(benchmark::State& state) {
  sim::reset();
  sim::set_mta_joined(true);
  for (auto _ : state) benchmark::DoNotOptimize(platform::obtain_manager());
}
BENCHMARK(BM_ObtainManager);

void BM_SessionSnapshot(benchmark::State& state) {
  // Google Benchmark may call the function several times while it settles on an iteration count,
  // so each call sets the world up again before adding its one session.
  sim::reset();
  sim::set_mta_joined(true);
  sim::add_session(session_with_thumbnail(static_cast<std::size_t>(state.range(0))));
  auto manager = platform::obtain_manager();
  // The manager and the session are obtained before the loop, so only the snapshot itself is
  // timed.
  auto session = first_session(manager.value().get());
  for (auto _ : state) benchmark::DoNotOptimize(build_session_snapshot(session.get()));
  state.SetLabel(state.range(0) ? "with thumbnail" : "no thumbnail");
  // The range is the thumbnail size, so 1000 iterations at 65536 report 65,536,000 bytes; without
  // a thumbnail the total is zero.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SessionSnapshot)->Arg(0)->Arg(64 << 10)->Arg(1 << 20);

void BM_TimelineOnly(benchmark::State& state) {
  sim::reset();
  sim::set_mta_joined(true);
  sim::add_session(session_with_thumbnail(0));
  auto manager = platform::obtain_manager();
  auto session = first_session(manager.value().get());
  for (auto _ : state) benchmark::DoNotOptimize(read_timeline(session.get()));
}
BENCHMARK(BM_TimelineOnly);

void BM_BlockingWait(benchmark::State& state) {
  sim::reset();
  sim::set_mta_joined(true);
  // The timed call is the same as in BM_ObtainManager; only the way the request completes differs,
  // so comparing the two shows what the wait adds.
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = sim::Completion::DuringPutCompleted});
  for (auto _ : state) benchmark::DoNotOptimize(platform::obtain_manager());
  state.SetLabel("event + handler + wait");
}
BENCHMARK(BM_BlockingWait);

}  // namespace

BENCHMARK_MAIN();
