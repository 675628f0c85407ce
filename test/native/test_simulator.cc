// The simulated world as the system relies on it: class activation and the apartment, each way an asynchronous
// operation completes, scripted faults with their error information, the zombies that report over-releases,
// events raised on other threads, and reading a whole session (thumbnail included) with nothing left alive.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "sim_test_support.h"

namespace velmora::test {
namespace {

namespace streams = ABI::Windows::Storage::Streams;

// What a second put_Completed on the same operation returns; CompletionModeTest checks it.
constexpr HRESULT kIllegalDelegateAssignment = static_cast<HRESULT>(0x80000018u);

// Resets the simulator before and after each test, so counters start from zero and scripted
// faults, sessions and threads do not carry over. The helpers use EXPECT where they return a
// value, because GoogleTest's ASSERT macros work only in functions returning void.
class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }

  // A manager, obtained as the system obtains one, once the process has joined the apartment.
  static com_ptr<platform::Manager> request_manager() {
    // Sets the joined state directly, so a test that uses this helper does not need join_mta
    // first.
    sim::set_mta_joined(true);
    com_ptr<platform::ManagerStatics> statics;
    EXPECT_EQ(activate(kManagerClass, statics), S_OK);
    com_ptr<platform::ManagerOperation> operation;
    EXPECT_EQ(statics->RequestAsync(operation.put()), S_OK);
    com_ptr<platform::Manager> manager;
    // Takes the result without waiting, which works only while RequestAsync is left to finish at
    // once. A test that scripts another mode has to drive the operation itself, as
    // CompletionModeTest does.
    EXPECT_EQ(operation->GetResults(manager.put()), S_OK);
    return manager;
  }

  // Reads every part of the current session, as the system's builders do, and checks it against the layout.
  static void read_everything(const sim::SessionSpec& layout, const std::vector<std::uint8_t>& image);

  // The index is a place in the list as it is now, not a session key. The list is released on
  // return, while the session stays alive through the returned pointer.
  static com_ptr<platform::Session> session_at(platform::Manager* manager, unsigned index) {
    com_ptr<platform::SessionList> list;
    EXPECT_EQ(manager->GetSessions(list.put()), S_OK);
    com_ptr<platform::Session> session;
    EXPECT_EQ(list->GetAt(index, session.put()), S_OK);
    return session;
  }
};

TEST_F(SimulatorTest, ActivationNeedsTheApartmentAndGivesTheRegisteredFactories) {
  com_ptr<platform::ManagerStatics> statics;
  // Before the process joins the apartment, activation fails and must leave the pointer empty.
  EXPECT_EQ(activate(kManagerClass, statics), CO_E_NOTINITIALIZED);
  EXPECT_FALSE(statics);
  ASSERT_EQ(join_mta(), S_OK);
  ASSERT_EQ(activate(kManagerClass, statics), S_OK);
  EXPECT_TRUE(statics.try_query<IAgileObject>());

  com_ptr<streams::IBufferFactory> buffers;
  com_ptr<streams::IDataReaderStatics> readers;
  EXPECT_EQ(activate(u"Windows.Storage.Streams.Buffer", buffers), S_OK);
  EXPECT_EQ(activate(u"Windows.Storage.Streams.DataReader", readers), S_OK);
  com_ptr<streams::IBufferFactory> wrong_interface;
  // A known class without the asked interface and an unknown class fail with different codes.
  EXPECT_EQ(activate(kManagerClass, wrong_interface), E_NOINTERFACE);
  EXPECT_EQ(activate(u"Windows.Media.Nothing", wrong_interface), REGDB_E_CLASSNOTREG);

  // Failed activations count too: one before the join, the manager, the buffer and the reader,
  // then the two with wrong_interface, six in all.
  EXPECT_EQ(sim::counter("activations"), 6);
  EXPECT_EQ(sim::counter("calls.RoGetActivationFactory"), 6);
  EXPECT_EQ(sim::counter("CoIncrementMTAUsage"), 1);
  // The three factories are still held at this point, so the zero shows they are left out of the
  // count and not that they were released.
  EXPECT_EQ(sim::counter("live.objects"), 0) << "agile factories live for the process, uncounted";
}

// With agility off, each activation makes its own object, and that object counts as alive until
// released. This is the opposite of the shared, uncounted factories in the test above.
TEST_F(SimulatorTest, NonAgileFactoriesAreFreshCountedObjects) {
  sim::set_mta_joined(true);
  sim::set_factories_agile(false);
  com_ptr<platform::ManagerStatics> first, second;
  ASSERT_EQ(activate(kManagerClass, first), S_OK);
  ASSERT_EQ(activate(kManagerClass, second), S_OK);
  EXPECT_NE(first.get(), second.get());
  EXPECT_FALSE(first.try_query<IAgileObject>());
  EXPECT_EQ(sim::counter("live.ManagerStatics"), 2);
  first.reset();
  second.reset();
  expect_nothing_alive();
}

TEST_F(SimulatorTest, UnavailableLibrariesCannotBeLoaded) {
  // Upper case here and lower case below name the same library, so the lookup ignores case.
  HMODULE loaded_before = LoadLibraryA("COMBASE.DLL");
  ASSERT_NE(loaded_before, nullptr);
  // The library is loaded but does not offer this function, which gives a different error from a
  // library that cannot be loaded.
  EXPECT_EQ(GetProcAddress(loaded_before, "CoIncrementMTAUsage"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  sim::set_library_available("combase.dll", false);
  EXPECT_EQ(LoadLibraryA("combase.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // Making a library unavailable also affects a handle obtained earlier.
  EXPECT_EQ(GetProcAddress(loaded_before, "RoGetActivationFactory"), nullptr);
  EXPECT_NE(LoadLibraryA("ole32.dll"), nullptr);
  // Nothing made user32.dll unavailable; it fails because the simulator does not offer it, while
  // ole32.dll just above is untouched by the loss of combase.dll.
  EXPECT_EQ(LoadLibraryA("user32.dll"), nullptr);
}

// One mode and what can be seen of it. status_first_read is the status before a handler is
// registered, final_status the one the handler is told. has_result stands apart from results
// because S_OK can come with a null manager.
struct CompletionCase {
  const char* name;
  sim::Completion mode;
  std::optional<HRESULT> error_code;
  wf::AsyncStatus status_first_read;
  bool invoked_inside_put_completed;
  wf::AsyncStatus final_status;
  HRESULT results;
  bool has_result;
};

class CompletionModeTest : public SimulatorTest, public ::testing::WithParamInterface<CompletionCase> {};

// The system's blocking wait: Status, then put_Completed with a handler, then GetResults.
TEST_P(CompletionModeTest, CompletesAsScripted) {
  const CompletionCase& expected = GetParam();
  sim::set_mta_joined(true);
  // The delay leaves 300 ms for the steps up to the check after put_Completed. The Delayed row
  // expects to find the operation still running there, so a much shorter delay could fail on a
  // slow machine.
  sim::set_async({.operation = "ManagerStatics.RequestAsync",
                  .mode = expected.mode,
                  .delayMs = 300,
                  .errorCode = expected.error_code});
  com_ptr<platform::ManagerStatics> statics;
  ASSERT_EQ(activate(kManagerClass, statics), S_OK);
  com_ptr<platform::ManagerOperation> operation;
  ASSERT_EQ(statics->RequestAsync(operation.put()), S_OK);

  com_ptr<wf::IAsyncInfo> info;
  ASSERT_EQ(operation.query_to(info.put()), S_OK);
  // Starts as Error so that a get_Status that writes nothing is caught in each row but the one
  // that expects Error.
  wf::AsyncStatus status = wf::AsyncStatus::Error;
  ASSERT_EQ(info->get_Status(&status), S_OK);
  EXPECT_EQ(status, expected.status_first_read);

  auto handler = ManagerCompletion::make();
  ASSERT_EQ(operation->put_Completed(handler.get()), S_OK);
  // Read before any waiting, so a count of 1 can only come from an invocation made while
  // put_Completed was running, unless the delay had already passed.
  EXPECT_EQ(handler->invocations() == 1, expected.invoked_inside_put_completed);
  // Blocks until the handler has been invoked once; the status and sender below exist only after
  // that.
  ASSERT_TRUE(handler->wait_for(1));
  // A handler invoked inside put_Completed runs on the caller's own thread, while a delayed
  // completion arrives on another one.
  if (expected.invoked_inside_put_completed) {
    EXPECT_TRUE(handler->invoked_only_on(std::this_thread::get_id()));
  } else {
    EXPECT_TRUE(handler->invoked_on_other_than(std::this_thread::get_id()));
  }
  EXPECT_EQ(handler->last_status(), expected.final_status);
  // The sender must be the operation's own interface pointer, not the IAsyncInfo one queried
  // above.
  EXPECT_EQ(handler->last_sender(), static_cast<const void*>(operation.get()));

  com_ptr<platform::Manager> manager;
  EXPECT_EQ(operation->GetResults(manager.put()), expected.results);
  EXPECT_EQ(static_cast<bool>(manager), expected.has_result);
  // An operation takes one handler in its life, and a second is refused even after completion and
  // even if it is the same one.
  EXPECT_EQ(operation->put_Completed(handler.get()), kIllegalDelegateAssignment);

  sim::reset();  // joins the completion thread, whose reference to the operation goes with it
  EXPECT_EQ(handler->references(), 1u) << "the operation let go of the handler after invoking it";
  // The test's own references have to go before the check, or they would be reported as alive. The
  // handler may remain, since the simulator does not count the test's recorders.
  manager.reset();
  info.reset();
  operation.reset();
  expect_nothing_alive();
}

// Canceled without a code gives E_ABORT; with a code it gives that code. NullResult looks like a
// success in status and HRESULT and shows only in the missing manager. Delayed is the one row
// where the handler is not invoked inside put_Completed.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, CompletionModeTest,
    ::testing::Values(
        CompletionCase{"Immediate", sim::Completion::Immediate, {}, wf::Completed, true, wf::Completed, S_OK, true},
        CompletionCase{"Delayed", sim::Completion::Delayed, {}, wf::Started, false, wf::Completed, S_OK, true},
        CompletionCase{"DuringPutCompleted",
                       sim::Completion::DuringPutCompleted,
                       {},
                       wf::Started,
                       true,
                       wf::Completed,
                       S_OK,
                       true},
        CompletionCase{"Canceled", sim::Completion::Canceled, {}, wf::Canceled, true, wf::Canceled, E_ABORT, false},
        CompletionCase{"CanceledWithCode", sim::Completion::Canceled, E_ACCESSDENIED, wf::Canceled, true, wf::Canceled,
                       E_ACCESSDENIED, false},
        CompletionCase{"Error", sim::Completion::Error, RPC_E_DISCONNECTED, wf::Error, true, wf::Error,
                       RPC_E_DISCONNECTED, false},
        CompletionCase{"NullResult", sim::Completion::NullResult, {}, wf::Completed, true, wf::Completed, S_OK, false}),
    [](const ::testing::TestParamInfo<CompletionCase>& info) { return std::string(info.param.name); });

TEST_F(SimulatorTest, AFaultHitsOnlyItsCallIndexAndLeavesErrorInformation) {
  const sim::SessionKey key = sim::add_session({.sourceAppId = u"app"});
  // Tied to one session by its key, and call indexes start at 0, so callIndex 1 hits the second
  // read.
  sim::Fault fault{.operation = "Session.get_SourceAppUserModelId", .session = key};
  fault.callIndex = 1;
  fault.code = E_ACCESSDENIED;
  fault.errorInfo = true;
  fault.description = u"Access is denied.";
  fault.restrictedDescription = u"the app said no";
  // Differs from the code the call returns, so the check below can tell which of the two
  // GetErrorDetails hands out.
  fault.detailsCode = E_FAIL;
  sim::add_fault(fault);
  auto manager = request_manager();
  auto session = session_at(manager.get(), 0);

  std::vector<HRESULT> results;
  const auto read_ids = [&](int calls) {
    for (int call = 0; call < calls; ++call) {
      HSTRING id = nullptr;
      results.push_back(session->get_SourceAppUserModelId(&id));
      // A failing read leaves id null, and WindowsDeleteString accepts null, so success and
      // failure need no separate handling.
      WindowsDeleteString(id);
    }
  };
  read_ids(3);
  // No code is set, and the E_FAIL in the results below shows that this is the default.
  sim::Fault later{.operation = "Session.get_SourceAppUserModelId"};
  later.callIndex = 4;  // counted from the reset: the three calls made already count
  sim::add_fault(later);
  read_ids(2);
  // Calls 0 to 4 in order: the second meets the first fault, and the fifth, which is the last of
  // the two later reads, meets the second fault.
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, E_ACCESSDENIED, S_OK, S_OK, E_FAIL}));
  EXPECT_EQ(sim::counter("calls.Session.get_SourceAppUserModelId"), 5);

  // The second fault asked for no error information, and the successful calls between did not
  // clear any, so this is still what the second call left behind.
  com_ptr<IErrorInfo> error_info;
  ASSERT_EQ(GetErrorInfo(0, error_info.put()), S_OK);
  auto restricted = error_info.try_query<IRestrictedErrorInfo>();
  ASSERT_TRUE(restricted);
  BSTR description = nullptr, restricted_description = nullptr, sid = nullptr;
  HRESULT code = S_OK;
  ASSERT_EQ(restricted->GetErrorDetails(&description, &code, &restricted_description, &sid), S_OK);
  // The length comes from the BSTR itself, not from a search for a terminator.
  EXPECT_EQ(std::u16string(description, SysStringLen(description)), u"Access is denied.");
  EXPECT_EQ(std::u16string(restricted_description, SysStringLen(restricted_description)), u"the app said no");
  EXPECT_EQ(code, E_FAIL);
  EXPECT_EQ(sid, nullptr);
  // GetErrorDetails passes ownership of its strings to the caller. The sid was checked to be null,
  // so there is nothing to free for it.
  SysFreeString(description);
  SysFreeString(restricted_description);

  com_ptr<IErrorInfo> taken_already;
  EXPECT_EQ(GetErrorInfo(0, taken_already.put()), S_FALSE) << "GetErrorInfo hands the information over";
  EXPECT_FALSE(taken_already);
  error_info.reset();
  restricted.reset();
  session.reset();
  manager.reset();
  sim::reset();
  expect_nothing_alive();
}

// The information object is there, but reading its details fails. Its output strings must then
// stay null, so that a caller has nothing to free or print.
TEST_F(SimulatorTest, FailingErrorDetailsHandOutNothing) {
  sim::Fault fault{.operation = "Manager.GetSessions"};
  fault.errorInfo = true;
  fault.detailsFail = true;
  sim::add_fault(fault);
  auto manager = request_manager();
  com_ptr<platform::SessionList> list;
  EXPECT_EQ(manager->GetSessions(list.put()), E_FAIL);
  com_ptr<IErrorInfo> error_info;
  ASSERT_EQ(GetErrorInfo(0, error_info.put()), S_OK);
  BSTR description = nullptr, restricted_description = nullptr, sid = nullptr;
  HRESULT code = S_OK;
  EXPECT_TRUE(FAILED(error_info.try_query<IRestrictedErrorInfo>()->GetErrorDetails(&description, &code,
                                                                                   &restricted_description, &sid)));
  EXPECT_EQ(description, nullptr);
  EXPECT_EQ(restricted_description, nullptr);
}

// The list holds a, b, a. A fault on GetAt that names session b hits index 1 alone, although no
// call index is given, and the reads on either side succeed.
TEST_F(SimulatorTest, SessionListFaultsTargetTheIndexOfTheirSession) {
  const sim::SessionKey a = sim::add_session({.sourceAppId = u"a"});
  const sim::SessionKey b = sim::add_session({.sourceAppId = u"b"});
  sim::set_session_order({a, b, a});
  sim::add_fault({.operation = "SessionList.GetAt", .session = b});
  auto manager = request_manager();
  com_ptr<platform::SessionList> list;
  ASSERT_EQ(manager->GetSessions(list.put()), S_OK);
  unsigned size = 0;
  ASSERT_EQ(list->get_Size(&size), S_OK);
  ASSERT_EQ(size, 3u);
  com_ptr<platform::Session> first, second, third;
  EXPECT_EQ(list->GetAt(0, first.put()), S_OK);
  EXPECT_EQ(list->GetAt(1, second.put()), E_FAIL);
  EXPECT_FALSE(second);
  EXPECT_EQ(list->GetAt(2, third.put()), S_OK);
  // Indexes 0 and 2 name the same session, so they must give the same pointer; code that compares
  // sessions by address relies on this.
  EXPECT_EQ(first.get(), third.get()) << "one object per session";
  com_ptr<platform::Session> past_end;
  // The size is 3, so index 3 is the first one past the end.
  EXPECT_EQ(list->GetAt(3, past_end.put()), E_BOUNDS);
}

TEST_F(SimulatorTest, NullResultFaultsAndCreateEventFailures) {
  // A current session really is set, so the null below comes from the fault and not from an empty
  // simulator.
  sim::set_current_session(sim::add_session({.sourceAppId = u"app"}));
  sim::Fault null_current{.operation = "Manager.GetCurrentSession"};
  // The call still returns S_OK; a caller that checks only the HRESULT would go on with a null
  // session.
  null_current.returnNull = true;
  sim::add_fault(null_current);
  sim::Fault no_event{.operation = "Win32.CreateEventW"};
  no_event.code = ERROR_NOT_ENOUGH_MEMORY;
  sim::add_fault(no_event);

  auto manager = request_manager();
  com_ptr<platform::Session> current;
  EXPECT_EQ(manager->GetCurrentSession(current.put()), S_OK);
  EXPECT_FALSE(current);
  // The Win32 failure shows as a null handle with the fault's code as the last error, and the
  // event that was not made is not counted as created.
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(sim::counter("events.created"), 0);
}

// Objects stay addressable after their last release, so a call on a dead one is counted and
// answers 0 instead of crashing the test run.
TEST_F(SimulatorTest, OverReleasesAreCountedNotFatal) {
  sim::set_mta_joined(true);
  com_ptr<streams::IBufferFactory> factory;
  ASSERT_EQ(activate(u"Windows.Storage.Streams.Buffer", factory), S_OK);
  streams::IBuffer* buffer = nullptr;
  ASSERT_EQ(factory->Create(16, &buffer), S_OK);
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(buffer->AddRef(), 0u);
  // Gives up the reference the smart pointer holds; the 1 that is left belongs to the process-wide
  // factory.
  EXPECT_EQ(factory->Release(), 1u);
  factory->Release();  // below the reference the process-lifetime factory keeps
  // The pointer's reference was already released by hand, so its destructor must not release it
  // again.
  factory.detach();

  HSTRING text = nullptr;
  ASSERT_EQ(WindowsCreateString(u"abc", 3, &text), S_OK);
  WindowsDeleteString(text);
  WindowsDeleteString(text);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(CloseHandle(event), TRUE);
  EXPECT_EQ(CloseHandle(event), FALSE);
  EXPECT_EQ(SetEvent(event), FALSE);

  // Six calls above act on something already given up: the second Release and the AddRef on the
  // buffer, the extra factory Release, the second string deletion, the second CloseHandle and the
  // SetEvent. Five count as over-releases and one as an invalid handle.
  EXPECT_EQ(sim::counter("overReleases"), 5);
  EXPECT_EQ(sim::counter("invalidHandles"), 1);
  EXPECT_EQ(sim::counter("live.objects"), 0);
  EXPECT_EQ(sim::counter("live.strings"), 0);
}

TEST_F(SimulatorTest, RaisedEventsReachHandlersOnOtherThreadsUntilRemoved) {
  const sim::SessionKey key = sim::add_session({.sourceAppId = u"app"});
  auto manager = request_manager();
  auto session = session_at(manager.get(), 0);
  auto sessions_changed = SessionsChangedRecorder::make();
  auto media_changed = MediaChangedRecorder::make();
  EventRegistrationToken manager_token{}, session_token{};
  ASSERT_EQ(manager->add_SessionsChanged(sessions_changed.get(), &manager_token), S_OK);
  ASSERT_EQ(session->add_MediaPropertiesChanged(media_changed.get(), &session_token), S_OK);
  // Tokens differ across objects as well, so one handed to the wrong object cannot match a
  // registration there by chance.
  EXPECT_NE(manager_token.value, session_token.value);
  EXPECT_EQ(sim::counter("handlers.SessionsChanged"), 1);

  // Four threads raising five times each give the 20 invocations expected below, and two threads
  // raising three times give 6.
  sim::raise({.event = sim::Event::SessionsChanged, .threads = 4, .perThread = 5});
  sim::raise({.event = sim::Event::MediaPropertiesChanged, .session = key, .threads = 2, .perThread = 3});
  // The raises run on other threads, so the counts are final only after this.
  sim::wait_for_raises();
  EXPECT_EQ(sessions_changed->invocations(), 20);
  EXPECT_EQ(media_changed->invocations(), 6);
  EXPECT_TRUE(sessions_changed->invoked_on_other_than(std::this_thread::get_id()));
  // Each raising thread reached the handler itself; the invocations were not gathered onto one
  // thread.
  EXPECT_EQ(sessions_changed->thread_count(), 4u);
  EXPECT_EQ(media_changed->last_sender(), static_cast<const void*>(session.get()));
  EXPECT_NE(media_changed->last_arguments(), nullptr);
  EXPECT_EQ(sim::counter("invocations.MediaPropertiesChanged"), 6);

  EXPECT_EQ(manager->remove_SessionsChanged(manager_token), S_OK);
  EXPECT_EQ(manager->remove_SessionsChanged(manager_token), S_OK) << "an unknown token is accepted";
  EXPECT_EQ(sim::counter("unknownTokens"), 1);
  // Only the test's own reference is left, so removal made the manager release the handler.
  EXPECT_EQ(sessions_changed->references(), 1u);
  sim::raise_now({.event = sim::Event::SessionsChanged});
  EXPECT_EQ(sessions_changed->invocations(), 20);

  // Closing the session releases its handlers although the test still holds the session object and
  // never removed the token.
  sim::remove_session(key);
  EXPECT_EQ(media_changed->references(), 1u) << "a closed session lets go of its handlers";
  EXPECT_EQ(sim::counter("handlers.MediaPropertiesChanged"), 0);
  // Registering on a closed session reports success but stores nothing, so the count stays 1 and
  // the raise below does not reach the recorder.
  ASSERT_EQ(session->add_MediaPropertiesChanged(media_changed.get(), &session_token), S_OK);
  EXPECT_EQ(media_changed->references(), 1u) << "and keeps no handler added later";
  sim::raise_now({.event = sim::Event::MediaPropertiesChanged});
  EXPECT_EQ(media_changed->invocations(), 6);

  session.reset();
  manager.reset();
  expect_nothing_alive();
}

// A manager that dies with a handler still registered must release it. The count goes from 2 to 1,
// and a later raise finds nobody to call.
TEST_F(SimulatorTest, AnObjectThatDiesReleasesItsHandlers) {
  auto manager = request_manager();
  auto handler = SessionsChangedRecorder::make();
  EventRegistrationToken token{};
  ASSERT_EQ(manager->add_SessionsChanged(handler.get(), &token), S_OK);
  EXPECT_EQ(handler->references(), 2u);
  manager.reset();
  EXPECT_EQ(handler->references(), 1u);
  EXPECT_EQ(sim::counter("handlers.SessionsChanged"), 0);
  sim::raise_now({.event = sim::Event::SessionsChanged});
  EXPECT_EQ(handler->invocations(), 0);
  expect_nothing_alive();
}

// Reads a whole session as the system's builders do, thumbnail included, and checks what came back.
TEST_F(SimulatorTest, ASessionReadsBackAsScriptedWithNothingLeftAlive) {
  // Larger than the 1 MiB buffer used for reading, so the image could not arrive in one read even
  // without the first-read limit.
  std::vector<std::uint8_t> image(2'000'000);
  // The pattern repeats only every 256 bytes, so data read from a slightly wrong offset does not
  // match.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  sim::SessionSpec layout;
  // The length is passed explicitly: i, d, the lone surrogate and the exclamation mark make 4
  // units, and the surrogate has to come back unchanged.
  layout.sourceAppId = std::u16string(u"id\xD800!", 4);  // an unpaired surrogate survives
  layout.media.title = u"Title";
  // The missing second genre must read back as a null string in its place, not shorten the list.
  layout.media.genres = {u"Rock", std::nullopt};
  layout.media.albumTrackCount = -3;
  layout.media.thumbnail = {.present = true, .bytes = image, .firstReadLimit = 1000};
  // 99 is no defined playback status, which shows that the raw number is passed through unchecked.
  // The missing type must come back as a null reference.
  layout.playback = {.status = 99, .typePresent = false};
  layout.timeline = {.position = INT64_MIN, .endTime = INT64_MAX};
  sim::set_current_session(sim::add_session(layout));
  // An ASSERT that fails inside the helper returns from the helper only, so the lines below still
  // run.
  read_everything(layout, image);
  sim::reset();
  expect_nothing_alive();
}

void SimulatorTest::read_everything(const sim::SessionSpec& layout, const std::vector<std::uint8_t>& image) {
  auto manager = request_manager();
  com_ptr<platform::Session> session;
  ASSERT_EQ(manager->GetCurrentSession(session.put()), S_OK);

  HSTRING id = nullptr;
  // The asynchronous calls in this helper are left to finish at once, which is why their
  // GetResults follow directly, without a handler or a wait.
  ASSERT_EQ(session->get_SourceAppUserModelId(&id), S_OK);
  EXPECT_EQ(take_text(id), *layout.sourceAppId);

  com_ptr<platform::MediaPropertiesOperation> media_operation;
  ASSERT_EQ(session->TryGetMediaPropertiesAsync(media_operation.put()), S_OK);
  com_ptr<platform::MediaProperties> media;
  ASSERT_EQ(media_operation->GetResults(media.put()), S_OK);
  HSTRING title = nullptr, artist = nullptr;
  ASSERT_EQ(media->get_Title(&title), S_OK);
  EXPECT_EQ(take_text(title), u"Title");
  ASSERT_EQ(media->get_Artist(&artist), S_OK);
  // The artist was not scripted. A null HSTRING is how the Windows Runtime represents an empty
  // string, so it comes with S_OK and needs no deletion.
  EXPECT_EQ(artist, nullptr);
  INT32 count = 0;
  ASSERT_EQ(media->get_AlbumTrackCount(&count), S_OK);
  EXPECT_EQ(count, -3);
  com_ptr<platform::GenreList> genres;
  ASSERT_EQ(media->get_Genres(genres.put()), S_OK);
  HSTRING genre = nullptr;
  ASSERT_EQ(genres->GetAt(0, &genre), S_OK);
  EXPECT_EQ(take_text(genre), u"Rock");
  ASSERT_EQ(genres->GetAt(1, &genre), S_OK);
  EXPECT_EQ(genre, nullptr);

  // The thumbnail: open, one read into a 1 MiB buffer, then a data reader over what the read delivered.
  com_ptr<streams::IRandomAccessStreamReference> reference;
  ASSERT_EQ(media->get_Thumbnail(reference.put()), S_OK);
  com_ptr<platform::OpenStreamOperation> open_operation;
  ASSERT_EQ(reference->OpenReadAsync(open_operation.put()), S_OK);
  com_ptr<streams::IRandomAccessStreamWithContentType> stream;
  ASSERT_EQ(open_operation->GetResults(stream.put()), S_OK);
  com_ptr<streams::IBufferFactory> buffers;
  ASSERT_EQ(activate(u"Windows.Storage.Streams.Buffer", buffers), S_OK);
  com_ptr<streams::IBuffer> buffer;
  ASSERT_EQ(buffers->Create(1'048'576, buffer.put()), S_OK);
  // Reading is done through IInputStream, which the opened stream has to offer as a further
  // interface.
  auto input = stream.try_query<streams::IInputStream>();
  ASSERT_TRUE(input);
  com_ptr<platform::ReadOperation> read;
  ASSERT_EQ(input->ReadAsync(buffer.get(), 1'048'576, streams::InputStreamOptions_None, read.put()), S_OK);
  com_ptr<streams::IBuffer> read_result;
  ASSERT_EQ(read->GetResults(read_result.put()), S_OK);
  // The read hands back the very buffer it was given, so the length and the bytes can be taken
  // from buffer below.
  EXPECT_EQ(read_result.get(), buffer.get());
  UINT32 length = 0;
  ASSERT_EQ(buffer->get_Length(&length), S_OK);
  // The image has 2,000,000 bytes and the request allows 1,048,576, but the limit of 1000 is the
  // smallest of the three. A reader must go by the length delivered, not by the length it asked
  // for.
  EXPECT_EQ(length, 1000u) << "the first read stops at the first-read limit";
  com_ptr<streams::IDataReaderStatics> readers;
  ASSERT_EQ(activate(u"Windows.Storage.Streams.DataReader", readers), S_OK);
  com_ptr<streams::IDataReader> reader;
  ASSERT_EQ(readers->FromBuffer(buffer.get(), reader.put()), S_OK);
  std::vector<BYTE> bytes(length);
  ASSERT_EQ(reader->ReadBytes(length, bytes.data()), S_OK);
  EXPECT_EQ(std::memcmp(bytes.data(), image.data(), length), 0);
  BYTE past_end = 0;
  // The 1000 bytes have been consumed, so even a single further one is out of bounds.
  EXPECT_EQ(reader->ReadBytes(1, &past_end), E_BOUNDS);

  com_ptr<platform::PlaybackInfo> playback;
  ASSERT_EQ(session->GetPlaybackInfo(playback.put()), S_OK);
  mc::GlobalSystemMediaTransportControlsSessionPlaybackStatus status{};
  ASSERT_EQ(playback->get_PlaybackStatus(&status), S_OK);
  EXPECT_EQ(static_cast<int>(status), 99);
  com_ptr<platform::PlaybackTypeReference> type;
  ASSERT_EQ(playback->get_PlaybackType(type.put()), S_OK);
  EXPECT_FALSE(type);
  com_ptr<platform::TimelineProperties> timeline;
  ASSERT_EQ(session->GetTimelineProperties(timeline.put()), S_OK);
  wf::TimeSpan position{}, end{};
  ASSERT_EQ(timeline->get_Position(&position), S_OK);
  ASSERT_EQ(timeline->get_EndTime(&end), S_OK);
  // The extremes must come through exactly, without being clamped or overflowing on the way.
  EXPECT_EQ(position.Duration, INT64_MIN);
  EXPECT_EQ(end.Duration, INT64_MAX);
}

TEST_F(SimulatorTest, AnInfiniteWaitBlocksUntilAnotherThreadSetsTheEvent) {
  // Manual reset and not signaled at first: the first wait has to block, and the signal then stays
  // on for the second.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  std::atomic<bool> set{false};
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Set before the event is signaled. The other way round, the waiting thread could wake and
    // find the flag still false.
    set = true;
    SetEvent(event);
  });
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(set);
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0) << "manual reset keeps the signal";
  // The setter may still be inside SetEvent when the waits return, so it is joined before the
  // handle is closed.
  setter.join();
  EXPECT_EQ(CloseHandle(event), TRUE);
  // The second wait counts although it returned at once.
  EXPECT_EQ(sim::counter("waits"), 2);
  EXPECT_EQ(sim::counter("events.created"), 1);
  EXPECT_EQ(sim::counter("events.closed"), 1);
  expect_nothing_alive();
}

// The texts are compared whole, including the closing line break and the missing full stop in the
// class factory message. The last code has no text and must give length 0.
TEST_F(SimulatorTest, SystemMessagesAreTheWindowsTexts) {
  struct Case {
    DWORD code;
    std::u16string_view text;
  };
  for (const Case& c :
       {Case{0x00000000, u"The operation completed successfully.\r\n"}, Case{0x80070005, u"Access is denied.\r\n"},
        Case{0x800401F0, u"CoInitialize has not been called.\r\n"},
        Case{0x80040111, u"ClassFactory cannot supply requested class\r\n"},
        Case{0x8007000E, u"Not enough memory resources are available to complete this operation.\r\n"},
        Case{0x12345678, u""}}) {
    // With the allocate flag FormatMessageW stores the address of a new buffer here, hence the
    // cast below. The pointer stays null when there is no message.
    WCHAR* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, c.code, 0, reinterpret_cast<WCHAR*>(&text), 0, nullptr);
    // The length leaves out the terminator: "Access is denied." with its line break is 17 + 2 = 19
    // characters.
    EXPECT_EQ(length, c.text.size()) << std::hex << c.code;
    EXPECT_EQ(std::u16string_view(text == nullptr ? u"" : text, length), c.text);
    // Frees the buffer that FormatMessageW allocated; LocalFree accepts null, which covers the
    // code without a text.
    LocalFree(text);
  }
  expect_nothing_alive();
}

TEST_F(SimulatorTest, TheClockIsRealOrScripted) {
  FILETIME time{};
  GetSystemTimePreciseAsFileTime(&time);
  // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32 is
  // undefined. The result counts steps of 100 ns since 1601.
  const auto real = static_cast<INT64>((static_cast<UINT64>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  EXPECT_GT(real, INT64{133'000'000'000'000'000}) << "later than 2022";
  sim::set_clock(INT64{116'444'736'000'000'000} - 1);  // just before 1970
  GetSystemTimePreciseAsFileTime(&time);
  // The scripted time must arrive split into its two halves. One step later, at 1970 exactly, the
  // low half would be 0xD53E8000 and the high half the same.
  EXPECT_EQ(time.dwHighDateTime, 0x019DB1DEu);
  EXPECT_EQ(time.dwLowDateTime, 0xD53E7FFFu);
}

}  // namespace
}  // namespace velmora::test
