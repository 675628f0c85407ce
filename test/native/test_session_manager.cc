// Obtaining the session manager and the blocking wait, over every way an asynchronous operation can end.
#include <thread>

#include "platform/completion_handler.h"
#include "platform/standin/free_threaded_marshaler.h"
#include "platform/wait_for_operation.h"
#include "sim_fixture.h"

namespace velmora::testing {
namespace {

using platform::obtain_manager;

// The operation is finished at its first status read, so obtain_manager goes straight to
// GetResults. Zero events, waits and put_Completed calls show that the status is looked at before
// anything for a wait is set up.
TEST_F(SimulatorTest, AnOperationAlreadyFinishedCostsNoEventAndNoWait) {
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = sim::Completion::Immediate});
  auto manager = obtain_manager();
  ASSERT_TRUE(manager.ok());
  EXPECT_EQ(sim::counter("events.created"), 0);
  EXPECT_EQ(sim::counter("waits"), 0);
  EXPECT_EQ(sim::counter("calls.ManagerOperation.put_Completed"), 0);
  EXPECT_EQ(sim::counter("calls.ManagerOperation.GetResults"), 1);
}

// One way of ending well. events_created serves as the expected count for events created, events
// closed and waits alike, so it is 1 where the wait is needed and 0 where it is not.
struct CompletionCase {
  const char* name;
  sim::Completion mode;
  int delay_ms;
  int events_created;
};

// Test names print the case, not its bytes (whose padding is uninitialized).
void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }

class WaitCompletion : public SimulatorTest, public ::testing::WithParamInterface<CompletionCase> {};

// Comparing the three counters with one number catches a leaked handle (created 1, closed 0) as
// well as an event that was made but not waited on.
TEST_P(WaitCompletion, GivesTheManagerWithOneEventClosedAfterTheWait) {
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = GetParam().mode, .delayMs = GetParam().delay_ms});
  auto manager = obtain_manager();
  // Stops the test here on failure, because value() below needs a result that holds a manager.
  ASSERT_TRUE(manager.ok()) << manager.error().reason;
  EXPECT_TRUE(manager.value());
  EXPECT_EQ(sim::counter("events.created"), GetParam().events_created);
  EXPECT_EQ(sim::counter("events.closed"), GetParam().events_created);
  EXPECT_EQ(sim::counter("waits"), GetParam().events_created);
}

// "Later" finishes 30 ms after the request, so the first status read still finds it running.
// "DuringPutCompleted" finishes inside the registration of the handler, before the wait begins,
// and still costs one event and one wait. "Immediate" needs neither.
INSTANTIATE_TEST_SUITE_P(Modes, WaitCompletion,
                         ::testing::Values(CompletionCase{"Later", sim::Completion::Delayed, 30, 1},
                                           CompletionCase{"DuringPutCompleted", sim::Completion::DuringPutCompleted, 0,
                                                          1},
                                           CompletionCase{"Immediate", sim::Completion::Immediate, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way of ending badly: how the operation ends, the code it carries, and the exact text
// expected, which closes with that code as eight hex digits.
struct FailureCase {
  const char* name;
  sim::Completion mode;
  HRESULT code;
  const char* reason;
};

// Test names print the case, not its bytes (whose padding is uninitialized).
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ObtainManagerFailure : public SimulatorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ObtainManagerFailure, GivesTheWindowsTextOfTheFailure) {
  sim::set_async({.operation = "ManagerStatics.RequestAsync",
                  .mode = GetParam().mode,
                  .delayMs = 5,
                  .errorCode = GetParam().code});
  auto manager = obtain_manager();
  ASSERT_FALSE(manager.ok());
  // The status is the same for each ending, so the reason is what tells them apart.
  EXPECT_EQ(manager.error().status, napi_generic_failure);
  EXPECT_EQ(manager.error().reason, GetParam().reason);
}

// "NullManager" is the case to watch: the operation succeeds with S_OK but delivers no manager.
// That must still be an error and not an empty pointer in a good result, and its reason is then
// the success text with 0x00000000.
INSTANTIATE_TEST_SUITE_P(
    Endings, ObtainManagerFailure,
    ::testing::Values(FailureCase{"Error", sim::Completion::Error, E_ACCESSDENIED, "Access is denied. (0x80070005)"},
                      FailureCase{"Canceled", sim::Completion::Canceled, E_ABORT, "Operation aborted (0x80004004)"},
                      FailureCase{"NullManager", sim::Completion::NullResult, S_OK,
                                  "The operation completed successfully. (0x00000000)"}),
    [](const auto& info) { return std::string(info.param.name); });

// One call on the way to the manager that is made to fail, with the text its code must turn into.
struct StepFault {
  const char* operation;
  HRESULT code;
  const char* reason;
};

void PrintTo(const StepFault& c, std::ostream* out) { *out << c.operation; }

class ObtainManagerStepFault : public SimulatorTest, public ::testing::WithParamInterface<StepFault> {};

TEST_P(ObtainManagerStepFault, ReleasesEverythingAndReportsTheStep) {
  // Delayed and not Immediate, because an operation finished at once never reaches put_Completed
  // and the fault on that step would not be hit.
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = sim::Completion::Delayed, .delayMs = 5});
  sim::Fault fault;
  fault.operation = GetParam().operation;
  fault.code = GetParam().code;
  sim::add_fault(fault);
  auto manager = obtain_manager();
  ASSERT_FALSE(manager.ok());
  EXPECT_EQ(manager.error().reason, GetParam().reason);
}

// The rows follow the order in which a wait reaches the calls: request, query for the status
// interface, status, handler registration, results.
INSTANTIATE_TEST_SUITE_P(
    Steps, ObtainManagerStepFault,
    ::testing::Values(
        StepFault{"ManagerStatics.RequestAsync", E_OUTOFMEMORY,
                  "Not enough memory resources are available to complete this operation. (0x8007000E)"},
        StepFault{"ManagerOperation.QueryInterface", E_NOINTERFACE, "No such interface supported (0x80004002)"},
        StepFault{"ManagerOperation.get_Status", E_ILLEGAL_METHOD_CALL,
                  "A method was called at an unexpected time. (0x8000000E)"},
        StepFault{"ManagerOperation.put_Completed", E_INVALIDARG, "The parameter is incorrect. (0x80070057)"},
        StepFault{"ManagerOperation.GetResults", E_FAIL, "Unspecified error (0x80004005)"}),
    [](const auto& info) {
      // GoogleTest does not accept a dot in a parameter name and advises against underscores, so
      // both are replaced: "ManagerOperation.get_Status" becomes "ManagerOperationXgetXStatus".
      std::string name = info.param.operation;
      for (char& c : name)
        if (c == '.' || c == '_') c = 'X';
      return name;
    });

TEST_F(SimulatorTest, AnEventThatCannotBeCreatedGivesTheWin32ErrorAsHresult) {
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = sim::Completion::Delayed, .delayMs = 5});
  sim::Fault fault;
  // For a Win32 function the fault's code is the error that GetLastError will report, not an
  // HRESULT. Here 8 becomes 0x80070008, whose text differs from that of E_OUTOFMEMORY, 0x8007000E.
  fault.operation = "Win32.CreateEventW";
  fault.code = 8;  // ERROR_NOT_ENOUGH_MEMORY
  sim::add_fault(fault);
  auto manager = obtain_manager();
  ASSERT_FALSE(manager.ok());
  EXPECT_EQ(manager.error().reason, "Not enough memory resources are available to process this command. (0x80070008)");
  // The event comes before the handler is registered, so when it cannot be made the operation
  // holds no handler that would signal it.
  EXPECT_EQ(sim::counter("calls.ManagerOperation.put_Completed"), 0);
}

// The restricted description replaces the system's text for the code: without it, E_ACCESSDENIED
// would read "Access is denied." The code is still appended.
TEST_F(SimulatorTest, RestrictedErrorInformationOfTheFailingCallIsUsed) {
  sim::Fault fault;
  fault.operation = "ManagerStatics.RequestAsync";
  fault.code = E_ACCESSDENIED;
  fault.errorInfo = true;
  // The trailing spaces and line break must be trimmed before the code is added, or they would
  // stand in the middle of the reason.
  fault.restrictedDescription = u"The media session service refused the caller.  \r\n";
  sim::add_fault(fault);
  auto manager = obtain_manager();
  ASSERT_FALSE(manager.ok());
  EXPECT_EQ(manager.error().reason, "The media session service refused the caller. (0x80070005)");
}

TEST_F(SimulatorTest, TwoCallsMakeTwoRequestsAndTwoManagers) {
  auto first = obtain_manager();
  auto second = obtain_manager();
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  // Both managers are still held here, so different addresses do mean different objects; had the
  // first been freed, its address could have been used again.
  EXPECT_NE(first.value().get(), second.value().get());
  EXPECT_EQ(sim::counter("calls.ManagerStatics.RequestAsync"), 2);
}

// Eight threads make ten requests each, and the 2 ms delay makes them overlap in the wait. A
// completion that woke the wrong waiter or was lost would show as a hang or as fewer than 80
// managers.
TEST_F(SimulatorTest, ConcurrentWaitsOnManyThreadsAllComplete) {
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = sim::Completion::Delayed, .delayMs = 2});
  std::vector<std::thread> threads;
  std::atomic<int> obtained{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 10; ++j) obtained += obtain_manager().ok() ? 1 : 0;
    });
  }
  // The threads write to obtained by reference, so they must be joined before it is read and
  // before it goes out of scope.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(obtained.load(), 80);
}

using ManagerHandler =
    platform::CompletionHandler<platform::ManagerOperation,
                                platform::AsyncOperationTraits<platform::ManagerOperation>::Delegate>;

// The handler is held by a raw pointer so that its count can be followed by hand: new gives 1, a
// successful query makes it 2, and the Release after it returns 1. No event is needed because the
// handler is never invoked.
TEST_F(SimulatorTest, CompletionHandlerAnswersItsDelegateUnknownAndAgile) {
  HANDLE event = nullptr;
  auto* handler = new ManagerHandler(event);
  // Written out instead of asked of interface_id, so that a wrong id there cannot agree with
  // itself.
  const IID completion_iid = {0x10f0074e, 0x923d, 0x5510, {0x8f, 0x4a, 0xdd, 0xe3, 0x77, 0x54, 0xca, 0x0e}};
  for (const IID& iid : {completion_iid, platform::interface_id<IUnknown>(), platform::interface_id<IAgileObject>()}) {
    void* object = nullptr;
    EXPECT_EQ(handler->QueryInterface(iid, &object), S_OK);
    // IAgileObject is a marker without methods of its own, so the delegate's pointer can serve for
    // it as well as for IUnknown.
    EXPECT_EQ(object, static_cast<void*>(
                          static_cast<platform::AsyncOperationTraits<platform::ManagerOperation>::Delegate*>(handler)));
    EXPECT_EQ(handler->Release(), 1u);
  }
  // The completion delegate of another kind of operation is a separate interface, and claiming it
  // would let a caller invoke the handler with the wrong types.
  const IID media_completion_iid = {0x84593a3d, 0x951a, 0x55b6, {0x83, 0x53, 0x52, 0x05, 0xe5, 0x77, 0x79, 0x7b}};
  // Starts non-null so that the check for null below proves the failed query cleared it, as COM
  // requires.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(handler->QueryInterface(media_completion_iid, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // Reaching 0 here also shows that the refused query added no reference.
  EXPECT_EQ(handler->Release(), 0u);
}

TEST_F(SimulatorTest, CompletionHandlerAnswersIMarshalThroughTheMarshalerItAggregates) {
  auto* handler = new ManagerHandler(nullptr);
  IUnknown* identity = static_cast<platform::AsyncOperationTraits<platform::ManagerOperation>::Delegate*>(handler);
  platform::com_ptr<IMarshal> marshal;
  // Brings the handler's count from 1 to 2, since the marshaler forwards its counting to the
  // handler. The AddRef below therefore gives 3 and the Release 2.
  ASSERT_EQ(handler->QueryInterface(platform::interface_id<IMarshal>(), marshal.put_void()), S_OK);
  EXPECT_EQ(standin::free_threaded_marshaler_outer(marshal.get()), identity);
  // Every interface of the aggregated marshaler speaks for the handler: its count and its identity.
  EXPECT_EQ(marshal->AddRef(), 3u);
  EXPECT_EQ(marshal->Release(), 2u);
  platform::com_ptr<IUnknown> unknown;
  ASSERT_EQ(marshal->QueryInterface(platform::interface_id<IUnknown>(), unknown.put_void()), S_OK);
  EXPECT_EQ(unknown.get(), identity);
  unknown.reset();
  // Both pointers count on the handler, so they must be dropped before its last Release can return
  // 0. The marshaler itself stays alive until then, because the handler owns it.
  marshal.reset();
  EXPECT_EQ(sim::counter("live.FreeThreadedMarshaler"), 1);
  EXPECT_EQ(handler->Release(), 0u);
  EXPECT_EQ(sim::counter("live.FreeThreadedMarshaler"), 0) << "the handler frees its marshaler";
}

TEST_F(SimulatorTest, AHandlerWhoseMarshalerCannotBeMadeIsStillAgileAndStillCompletesTheWait) {
  sim::add_fault({.operation = "CoCreateFreeThreadedMarshaler", .code = E_OUTOFMEMORY});
  auto* handler = new ManagerHandler(nullptr);
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(handler->QueryInterface(platform::interface_id<IMarshal>(), &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(handler->QueryInterface(platform::interface_id<IAgileObject>(), &object), S_OK);
  // Gives back the reference from the IAgileObject query; the Release after it gives back the one
  // from new.
  handler->Release();
  EXPECT_EQ(handler->Release(), 0u);

  // The fault has not been withdrawn, so this runs a complete wait in a process where making the
  // marshaler was set to fail.
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = sim::Completion::Delayed, .delayMs = 5});
  EXPECT_TRUE(obtain_manager().ok());
}

// The expected counts per kind of apartment. A dispatching wait is also a pumping one, so the
// second count never exceeds the first, and pumping and plain waits add up to one.
struct ApartmentCase {
  const char* name;
  const char* apartment;
  int pumping_waits;      // CoWaitForMultipleHandles
  int dispatching_waits;  // ... asked to dispatch calls
  int plain_waits;        // WaitForSingleObject
};

void PrintTo(const ApartmentCase& c, std::ostream* out) { *out << c.name; }

class WaitInApartment : public SimulatorTest, public ::testing::WithParamInterface<ApartmentCase> {};

// A thread of a single-threaded apartment must keep dispatching while it waits: the completion may be sent to it.
TEST_P(WaitInApartment, WaitsTheWayTheCallingThreadsApartmentNeeds) {
  ASSERT_TRUE(sim::set_thread_apartment(GetParam().apartment));
  // Completing inside put_Completed still goes through the wait, whatever the load on the machine.
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = sim::Completion::DuringPutCompleted});
  auto manager = obtain_manager();
  ASSERT_TRUE(manager.ok()) << manager.error().reason;
  EXPECT_EQ(sim::counter("CoWaitForMultipleHandles"), GetParam().pumping_waits);
  EXPECT_EQ(sim::counter("CoWaitForMultipleHandles.dispatchCalls"), GetParam().dispatching_waits);
  EXPECT_EQ(sim::counter("waits"), GetParam().plain_waits);
  // The event is closed whichever of the two waits was used.
  EXPECT_EQ(sim::counter("events.closed"), 1);
}

// Single-threaded apartments need the COM wait, which keeps serving calls into the thread. The
// application kind must also ask for calls to be dispatched, hence its 1, 1, 0. Threads of the
// multithreaded and neutral apartments have no such duty and block plainly.
INSTANTIATE_TEST_SUITE_P(Apartments, WaitInApartment,
                         ::testing::Values(ApartmentCase{"SingleThreaded", "sta", 1, 0, 0},
                                           ApartmentCase{"MainSingleThreaded", "mainsta", 1, 0, 0},
                                           ApartmentCase{"ApplicationSingleThreaded", "asta", 1, 1, 0},
                                           ApartmentCase{"MultiThreaded", "mta", 0, 0, 1},
                                           ApartmentCase{"Neutral", "neutral", 0, 0, 1},
                                           ApartmentCase{"ImplicitMultiThreaded", "default", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatorTest, AThreadInNoApartmentWaitsPlainly) {
  // Outside the multithreaded apartment activation fails first; the manager's operation is still awaited.
  sim::set_mta_joined(false);
  APTTYPE type = APTTYPE_MTA;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  // Has to come before obtain_manager, whose retry joins the process to the multithreaded
  // apartment; afterwards this call would no longer fail.
  EXPECT_EQ(CoGetApartmentType(&type, &qualifier), CO_E_NOTINITIALIZED);
  sim::set_async({.operation = "ManagerStatics.RequestAsync", .mode = sim::Completion::DuringPutCompleted});
  EXPECT_TRUE(obtain_manager().ok());  // the retry after CoIncrementMTAUsage joins the process
  EXPECT_EQ(sim::counter("CoWaitForMultipleHandles"), 0);
  EXPECT_EQ(sim::counter("waits"), 1);
}

// Zero is kept apart because putting it in the Win32 facility would give 0x80070000, a failure
// code. For 0x12345 the bits above the low 16 are dropped, leaving 0x2345 and so 0x80072345.
TEST(Win32ErrorCode, KeepsTheLow16BitsInTheWin32Facility) {
  EXPECT_EQ(platform::hresult_from_win32_error(0), S_OK);
  EXPECT_EQ(platform::hresult_from_win32_error(5), static_cast<HRESULT>(0x80070005u));
  EXPECT_EQ(platform::hresult_from_win32_error(0x12345), static_cast<HRESULT>(0x80072345u));
}

}  // namespace
}  // namespace velmora::testing
