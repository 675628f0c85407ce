// __wrap_<function> for every Node-API function in VELMORA_WRAPPED_NAPI (test/CMakeLists.txt). Each finds
// the real function once, by name, in the global scope of the process: the node executable defines the
// Node-API functions itself, so the real ones are whatever dlopen(NULL) sees.
#include "napi_fault/napi_fault.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace napi_fault {
namespace {

// A name's position is its index in State::calls and in ArmedFault::function. The array size must
// equal the number of names, since a larger one would leave empty names at the end. The entries
// are string literals, so data() is zero-terminated, as dlsym needs.
constexpr std::array<std::string_view, 29> kWrapped = {
    "napi_create_function",
    "napi_set_named_property",
    "napi_define_class",
    "napi_get_cb_info",
    "napi_wrap",
    "napi_unwrap",
    "napi_type_tag_object",
    "napi_check_object_type_tag",
    "napi_create_object",
    "napi_create_string_utf8",
    "napi_create_uint32",
    "napi_create_double",
    "napi_create_array_with_length",
    "napi_set_element",
    "napi_get_null",
    "napi_get_undefined",
    "napi_create_buffer",
    "napi_create_external_buffer",
    "napi_create_buffer_copy",
    "napi_create_error",
    "napi_throw",
    "napi_is_exception_pending",
    "napi_get_and_clear_last_exception",
    "napi_get_value_string_utf8",
    "napi_create_threadsafe_function",
    "napi_call_threadsafe_function",
    "napi_release_threadsafe_function",
    "napi_call_function",
    "napi_fatal_exception",
};
// One past the last valid index, so it must be checked for before indexing State::calls.
constexpr std::size_t kNotWrapped = kWrapped.size();

// Being constexpr, this lets each wrapper fix its index at compile time; arm and calls use the
// same search at run time for names that come from JavaScript.
constexpr std::size_t index_of(std::string_view name) {
  for (std::size_t i = 0; i < kWrapped.size(); ++i) {
    if (kWrapped[i] == name) return i;
  }
  return kNotWrapped;
}

struct ArmedFault {
  std::size_t function;
  std::int64_t first_call;  // absolute call index, or -1 for every call
  std::int64_t end_call;    // one past the last failing call
  napi_status status;
  std::optional<std::string> throw_message;

  // A negative first_call matches at once, so end_call plays no part for a fault that takes every
  // call. Otherwise the window is half open: first_call 12 and end_call 15 fail calls 12, 13 and
  // 14.
  bool matches(std::size_t called, std::int64_t index) const {
    return called == function && (first_call < 0 || (index >= first_call && index < end_call));
  }
};

// A copy of the fault's outcome, made under the lock, so the wrapper can use it after unlocking
// even if disarm empties the list meanwhile.
struct Injection {
  napi_status status;
  std::optional<std::string> throw_message;
};

struct State {
  std::mutex mutex;  // guards `faults` and the thread-safe function bookkeeping
  std::vector<ArmedFault> faults;
  // Indexed like kWrapped. The counters are atomic because arm and calls read them without holding
  // the mutex.
  std::array<std::atomic<std::int64_t>, kWrapped.size()> calls{};
  // Holds functions neither released nor finalized. Since it is a set, a function that is first
  // released and later finalized leaves it only once, which subtracting the two counters from
  // created would get wrong.
  std::unordered_set<napi_threadsafe_function> live_threadsafe;
  // The live field is not kept up to date here; threadsafe_function_counts fills it in from the
  // set.
  ThreadsafeFunctionCounts threadsafe;
};

// Never destroyed: thread-safe function calls may still arrive from other threads while the process exits.
State& state() {
  static State* const instance = new State;
  return *instance;
}

// Counts the call and tells whether an armed fault takes it.
std::optional<Injection> take_call(std::size_t function) {
  State& s = state();
  // fetch_add returns the value before the increment, so indexes start at 0. A call that a fault
  // takes is counted as well, which is what moves a fault's window past its end.
  const std::int64_t index = s.calls[function].fetch_add(1);
  std::lock_guard lock(s.mutex);
  // The earliest armed fault that matches wins. Faults are not removed once used up; they stop
  // matching when the counter passes their window and stay listed until disarm.
  for (const ArmedFault& fault : s.faults) {
    if (fault.matches(function, index)) return Injection{fault.status, fault.throw_message};
  }
  return std::nullopt;
}

// The real function is not called, so its output parameters stay as the caller left them. Wrappers
// of functions without an env parameter pass null, and for them throw_message has no effect.
napi_status inject(const Injection& injection, napi_env env) {
  // napi_throw_error is not wrapped, so this is the real one: the exception is pending when the caller looks.
  if (injection.throw_message && env != nullptr) napi_throw_error(env, nullptr, injection.throw_message->c_str());
  return injection.status;
}

// Index is a template parameter so that functions of the same type do not share one cached
// pointer: napi_get_null and napi_get_undefined have equal signatures and would otherwise both
// reach whichever was looked up first.
template <std::size_t Index, class Function>
Function real() {
  static const Function function = [] {
    void* symbol = dlsym(dlopen(nullptr, RTLD_LAZY), kWrapped[Index].data());
    // Without the symbol the wrapper has nothing to forward to, so the process ends with the
    // missing name on stderr.
    if (symbol == nullptr) {
      std::fprintf(stderr, "napi_fault: %s not found in the process\n", kWrapped[Index].data());
      std::abort();
    }
    return reinterpret_cast<Function>(symbol);
  }();
  return function;
}

// The finalizer of a wrapped thread-safe function: runs the addon's own, then counts it.
struct FinalizerChain {
  // May be null when the addon gave no finalizer; counted_finalize checks for that.
  napi_finalize finalize;
  void* data;
  napi_threadsafe_function function = nullptr;  // set once creation has succeeded
};

void counted_finalize(napi_env env, void* data, void* hint) {
  // Takes ownership, so the chain is freed when this function returns, after its last use in the
  // erase below.
  const std::unique_ptr<FinalizerChain> chain(static_cast<FinalizerChain*>(data));
  // Must run before the lock is taken: the addon's finalizer may call wrapped functions, and
  // take_call locks the same non-recursive mutex. The hint is the context given at creation and is
  // passed on unchanged.
  if (chain->finalize != nullptr) chain->finalize(env, chain->data, hint);
  State& s = state();
  std::lock_guard lock(s.mutex);
  ++s.threadsafe.finalized;
  // Does nothing if the function was already released.
  s.live_threadsafe.erase(chain->function);
}

void count_created(napi_threadsafe_function function) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ++s.threadsafe.created;
  s.live_threadsafe.insert(function);
}

// Release and finalization are counted apart: one function that is created, released and then
// finalized adds one to each of the three counters and leaves live at 0.
void count_released(napi_threadsafe_function function) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ++s.threadsafe.released;
  s.live_threadsafe.erase(function);
}

}  // namespace

// The views point at string literals, so copies of them stay valid for the life of the process.
const std::vector<std::string_view>& wrapped_functions() {
  static const std::vector<std::string_view> names(kWrapped.begin(), kWrapped.end());
  return names;
}

bool arm(const Fault& fault) {
  const std::size_t function = index_of(fault.function);
  // A count below 1 would give an empty window that never matches, so it is refused along with
  // unknown names.
  if (function == kNotWrapped || fault.count < 1) return false;
  State& s = state();
  const std::int64_t base = s.calls[function].load();
  std::lock_guard lock(s.mutex);
  // Turns the relative call number into an absolute index. If the function has been called 10
  // times, call 0 with count 1 gives the window from 10 up to but not including 11, which is the
  // very next call. A negative call becomes -1, meaning every call.
  const std::int64_t first = fault.call < 0 ? -1 : base + fault.call;
  s.faults.push_back(ArmedFault{function, first, first + fault.count, fault.status, fault.throw_message});
  return true;
}

// Only the faults go. Call counters and thread-safe function counts carry on, so a test has to
// compare them with values it read earlier rather than with zero.
void disarm() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.faults.clear();
}

// An unknown name gives nullopt, which keeps it apart from a wrapped function that has not been
// called yet and gives 0.
std::optional<std::int64_t> calls(std::string_view function) {
  const std::size_t index = index_of(function);
  if (index == kNotWrapped) return std::nullopt;
  return state().calls[index].load();
}

// Copies the counters and the set's size under one lock, so the four numbers belong to the same
// moment.
ThreadsafeFunctionCounts threadsafe_function_counts() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ThreadsafeFunctionCounts counts = s.threadsafe;
  counts.live = static_cast<std::int64_t>(s.live_threadsafe.size());
  return counts;
}

}  // namespace napi_fault

// One wrapper per function: count the call, fail it if a fault takes it, else call the real function.
#define NAPI_FAULT_WRAP(fn, env_argument, parameters, arguments)                                                   \
  extern "C" napi_status __wrap_##fn parameters {                                                                  \
    constexpr std::size_t kIndex = napi_fault::index_of(#fn);                                                      \
    static_assert(kIndex != napi_fault::kNotWrapped, #fn " is missing from the wrapped list");                     \
    if (const auto injection = napi_fault::take_call(kIndex)) return napi_fault::inject(*injection, env_argument); \
    return napi_fault::real<kIndex, decltype(&fn)>() arguments;                                                    \
  }

// In each use the first argument supplies the exported name, the index and the pointer type that
// the looked-up symbol is cast to. The parameter list must therefore agree with the declaration in
// node_api.h, and the argument list must pass the parameters on in the same order. Adding a
// function needs an entry in kWrapped too, or the static_assert stops the build.
NAPI_FAULT_WRAP(napi_create_function, env,
                (napi_env env, const char* name, size_t length, napi_callback cb, void* data, napi_value* result),
                (env, name, length, cb, data, result))
NAPI_FAULT_WRAP(napi_set_named_property, env, (napi_env env, napi_value object, const char* name, napi_value value),
                (env, object, name, value))
NAPI_FAULT_WRAP(napi_define_class, env,
                (napi_env env, const char* name, size_t length, napi_callback constructor, void* data,
                 size_t property_count, const napi_property_descriptor* properties, napi_value* result),
                (env, name, length, constructor, data, property_count, properties, result))
NAPI_FAULT_WRAP(napi_get_cb_info, env,
                (napi_env env, napi_callback_info info, size_t* argc, napi_value* argv, napi_value* this_arg,
                 void** data),
                (env, info, argc, argv, this_arg, data))
NAPI_FAULT_WRAP(napi_wrap, env,
                (napi_env env, napi_value object, void* native, napi_finalize finalize, void* hint, napi_ref* result),
                (env, object, native, finalize, hint, result))
NAPI_FAULT_WRAP(napi_unwrap, env, (napi_env env, napi_value object, void** result), (env, object, result))
NAPI_FAULT_WRAP(napi_type_tag_object, env, (napi_env env, napi_value value, const napi_type_tag* tag),
                (env, value, tag))
NAPI_FAULT_WRAP(napi_check_object_type_tag, env,
                (napi_env env, napi_value value, const napi_type_tag* tag, bool* result), (env, value, tag, result))
NAPI_FAULT_WRAP(napi_create_object, env, (napi_env env, napi_value* result), (env, result))
NAPI_FAULT_WRAP(napi_create_string_utf8, env, (napi_env env, const char* text, size_t length, napi_value* result),
                (env, text, length, result))
NAPI_FAULT_WRAP(napi_create_uint32, env, (napi_env env, uint32_t value, napi_value* result), (env, value, result))
NAPI_FAULT_WRAP(napi_create_double, env, (napi_env env, double value, napi_value* result), (env, value, result))
NAPI_FAULT_WRAP(napi_create_array_with_length, env, (napi_env env, size_t length, napi_value* result),
                (env, length, result))
NAPI_FAULT_WRAP(napi_set_element, env, (napi_env env, napi_value object, uint32_t index, napi_value value),
                (env, object, index, value))
NAPI_FAULT_WRAP(napi_get_null, env, (napi_env env, napi_value* result), (env, result))
NAPI_FAULT_WRAP(napi_get_undefined, env, (napi_env env, napi_value* result), (env, result))
NAPI_FAULT_WRAP(napi_create_buffer, env, (napi_env env, size_t length, void** data, napi_value* result),
                (env, length, data, result))
NAPI_FAULT_WRAP(napi_create_external_buffer, env,
                (napi_env env, size_t length, void* data, napi_finalize finalize, void* hint, napi_value* result),
                (env, length, data, finalize, hint, result))
NAPI_FAULT_WRAP(napi_create_buffer_copy, env,
                (napi_env env, size_t length, const void* data, void** result_data, napi_value* result),
                (env, length, data, result_data, result))
NAPI_FAULT_WRAP(napi_create_error, env, (napi_env env, napi_value code, napi_value message, napi_value* result),
                (env, code, message, result))
NAPI_FAULT_WRAP(napi_throw, env, (napi_env env, napi_value error), (env, error))
NAPI_FAULT_WRAP(napi_is_exception_pending, env, (napi_env env, bool* result), (env, result))
NAPI_FAULT_WRAP(napi_get_and_clear_last_exception, env, (napi_env env, napi_value* result), (env, result))
NAPI_FAULT_WRAP(napi_get_value_string_utf8, env,
                (napi_env env, napi_value value, char* buffer, size_t size, size_t* result),
                (env, value, buffer, size, result))
NAPI_FAULT_WRAP(napi_call_threadsafe_function, nullptr,
                (napi_threadsafe_function function, void* data, napi_threadsafe_function_call_mode mode),
                (function, data, mode))
NAPI_FAULT_WRAP(napi_call_function, env,
                (napi_env env, napi_value receiver, napi_value function, size_t argc, const napi_value* argv,
                 napi_value* result),
                (env, receiver, function, argc, argv, result))
NAPI_FAULT_WRAP(napi_fatal_exception, env, (napi_env env, napi_value error), (env, error))

// Creation and release are counted, and creation swaps in a counting finalizer, so that tests can see how many
// thread-safe functions the addon still holds.
extern "C" napi_status __wrap_napi_create_threadsafe_function(napi_env env, napi_value function,
                                                              napi_value async_resource, napi_value async_resource_name,
                                                              size_t max_queue_size, size_t initial_thread_count,
                                                              void* finalize_data, napi_finalize finalize,
                                                              void* context, napi_threadsafe_function_call_js call_js,
                                                              napi_threadsafe_function* result) {
  constexpr std::size_t kIndex = napi_fault::index_of("napi_create_threadsafe_function");
  // An injected failure returns before anything is created: no chain is allocated, nothing is
  // counted and the addon's finalizer will not run for this attempt.
  if (const auto injection = napi_fault::take_call(kIndex)) return napi_fault::inject(*injection, env);
  // Wraps the addon's finalizer and its data. The chain takes the place of finalize_data in the
  // real call, and the unique_ptr frees it if creation fails.
  auto chain = std::make_unique<napi_fault::FinalizerChain>(napi_fault::FinalizerChain{finalize, finalize_data});
  const napi_status status = napi_fault::real<kIndex, decltype(&napi_create_threadsafe_function)>()(
      env, function, async_resource, async_resource_name, max_queue_size, initial_thread_count, chain.get(),
      napi_fault::counted_finalize, context, call_js, result);
  // Only on success does *result hold a function to record, and only then may the chain be given
  // up to the finalizer.
  if (status == napi_ok) {
    chain.release()->function = *result;  // counted_finalize owns the chain now; it runs later, on this thread
    napi_fault::count_created(*result);
  }
  return status;
}

extern "C" napi_status __wrap_napi_release_threadsafe_function(napi_threadsafe_function function,
                                                               napi_threadsafe_function_release_mode mode) {
  constexpr std::size_t kIndex = napi_fault::index_of("napi_release_threadsafe_function");
  // An injected failure skips the real release, so the function stays in the live set and the
  // addon still holds it.
  if (const auto injection = napi_fault::take_call(kIndex)) return napi_fault::inject(*injection, nullptr);
  const napi_status status = napi_fault::real<kIndex, decltype(&napi_release_threadsafe_function)>()(function, mode);
  // A release that fails is not counted. After the real call the handle serves only as a key for
  // the set and is not dereferenced.
  if (status == napi_ok) napi_fault::count_released(function);
  return status;
}
