/*
 * Exposes the simulator to JavaScript as a table of named callbacks. Node.js enters through
 * guarded(), which makes a fresh JsReader, runs one body and turns a kept error or a C++ exception
 * into a JavaScript one. A body that takes arguments reads them first and calls the simulator only
 * if the reader is still ok, so rejected input leaves the world as it was. The world itself lives
 * behind the sim:: functions and is shared between calls.
 */
#include "scripting_functions.h"

#include <exception>

#include "script_readers.h"

namespace velmora::sim_module {
namespace {

napi_value undefined(napi_env env) {
  napi_value value = nullptr;
  napi_get_undefined(env, &value);
  return value;
}

// JavaScript numbers are doubles, so integers are exact up to 2^53.
napi_value number(napi_env env, double value) {
  napi_value result = nullptr;
  napi_create_double(env, value, &result);
  return result;
}

// The one boundary between Node-API and the body of a scripting function: nothing unwinds past it.
template <napi_value (*Body)(JsReader&, napi_callback_info)>
napi_value guarded(napi_env env, napi_callback_info info) noexcept {
  try {
    // The reader lives for one call, so an error kept in one call cannot spoil the next.
    JsReader reader(env);
    napi_value result = Body(reader, info);
    // A null result from a body means either nothing to return or bad input. It is replaced by
    // undefined, and finish() then tells the two apart by the kept error.
    return reader.finish(result != nullptr ? result : undefined(env));
  } catch (const std::exception& error) {
    napi_throw_error(env, nullptr, error.what());
  } catch (...) {
    // Catches whatever does not derive from std::exception. The function is noexcept, so an
    // exception that got past these handlers would terminate the process.
    napi_throw_error(env, nullptr, "unexpected failure in the simulator module");
  }
  return nullptr;
}

napi_value reset(JsReader&, napi_callback_info) {
  sim::reset();
  return nullptr;
}

napi_value add_session(JsReader& reader, napi_callback_info info) {
  const sim::SessionSpec layout = read_session_spec(reader, reader.arguments(info, 1)[0]);
  if (!reader.ok()) return nullptr;
  // The simulator's key goes back to the script, which passes it to updateSession, removeSession
  // and the other calls that take a key.
  return number(reader.env(), sim::add_session(layout));
}

napi_value update_session(JsReader& reader, napi_callback_info info) {
  const auto arguments = reader.arguments(info, 2);
  const sim::SessionKey key = read_session_key(reader, arguments[0], "key");
  // The layout is read into a new record, not merged with the session's present one: {sourceAppId:
  // 'x'} passes on an empty title and zero times. The key is read first, so a bad key is reported
  // ahead of a bad layout.
  const sim::SessionSpec layout = read_session_spec(reader, arguments[1]);
  if (reader.ok()) sim::update_session(key, layout);
  return nullptr;
}

napi_value remove_session(JsReader& reader, napi_callback_info info) {
  const sim::SessionKey key = read_session_key(reader, reader.arguments(info, 1)[0], "key");
  if (reader.ok()) sim::remove_session(key);
  return nullptr;
}

napi_value set_session_order(JsReader& reader, napi_callback_info info) {
  std::vector<sim::SessionKey> keys;
  for (napi_value key : reader.elements(reader.arguments(info, 1)[0], "the order")) {
    // One bad key rejects the whole order, since the simulator is called only after the loop. An
    // empty array is valid and passes an empty list.
    keys.push_back(read_session_key(reader, key, "each key"));
  }
  if (reader.ok()) sim::set_session_order(keys);
  return nullptr;
}

napi_value set_current_session(JsReader& reader, napi_callback_info info) {
  const napi_value key = reader.arguments(info, 1)[0];
  std::optional<sim::SessionKey> current;
  // Null, undefined and a missing argument all leave `current` empty, which asks for no current
  // session; any other value must be the key of an existing one.
  if (!reader.is_absent(key)) current = read_session_key(reader, key, "key");
  if (reader.ok()) sim::set_current_session(current);
  return nullptr;
}

napi_value fail(JsReader& reader, napi_callback_info info) {
  // Unlike JsReader::fail, which reports bad input of this very call, this registers a fault with
  // the simulator.
  const sim::Fault fault = read_fault(reader, reader.arguments(info, 1)[0]);
  if (reader.ok()) sim::add_fault(fault);
  return nullptr;
}

napi_value set_async(JsReader& reader, napi_callback_info info) {
  const sim::AsyncScript script = read_async_script(reader, reader.arguments(info, 1)[0]);
  if (reader.ok()) sim::set_async(script);
  return nullptr;
}

napi_value set_mta_joined(JsReader& reader, napi_callback_info info) {
  const bool joined = reader.boolean(reader.arguments(info, 1)[0], "joined");
  if (reader.ok()) sim::set_mta_joined(joined);
  return nullptr;
}

napi_value set_thread_apartment(JsReader& reader, napi_callback_info info) {
  const std::string kind = reader.utf8(reader.arguments(info, 1)[0], "the apartment");
  // The simulator decides which names are valid, so this error can arise only after the call. The
  // ok() test comes first to keep the empty default of a failed read from being passed on as a
  // name.
  if (reader.ok() && !sim::set_thread_apartment(kind)) reader.fail("unknown apartment: " + kind);
  return nullptr;
}

napi_value set_library_available(JsReader& reader, napi_callback_info info) {
  const auto arguments = reader.arguments(info, 2);
  const std::string name = reader.utf8(arguments[0], "the library name");
  const bool available = reader.boolean(arguments[1], "available");
  if (reader.ok()) sim::set_library_available(name, available);
  return nullptr;
}

napi_value set_factories_agile(JsReader& reader, napi_callback_info info) {
  const bool agile = reader.boolean(reader.arguments(info, 1)[0], "agile");
  if (reader.ok()) sim::set_factories_agile(agile);
  return nullptr;
}

napi_value set_clock(JsReader& reader, napi_callback_info info) {
  const napi_value value = reader.arguments(info, 1)[0];
  std::optional<INT64> file_time;
  // An absent value passes nullopt instead of a time. Values above 2^53 should come as a BigInt:
  // as a plain number, 9007199254740993 arrives as 9007199254740992.
  if (!reader.is_absent(value)) file_time = reader.int64(value, "the clock");
  if (reader.ok()) sim::set_clock(file_time);
  return nullptr;
}

napi_value raise(JsReader& reader, napi_callback_info info) {
  const sim::Raise raise = read_raise(reader, reader.arguments(info, 1)[0]);
  // Within this body `raise` is the record just read, which hides the function's own name; the
  // work is done by the simulator's function.
  if (reader.ok()) sim::raise(raise);
  return nullptr;
}

napi_value raise_now(JsReader& reader, napi_callback_info info) {
  const sim::Raise raise = read_raise(reader, reader.arguments(info, 1)[0]);
  if (reader.ok()) sim::raise_now(raise);
  return nullptr;
}

napi_value wait_for_raises(JsReader&, napi_callback_info) {
  sim::wait_for_raises();
  return nullptr;
}

napi_value counter(JsReader& reader, napi_callback_info info) {
  const std::string name = reader.utf8(reader.arguments(info, 1)[0], "the counter name");
  // Needed before the lookup, because a failed read leaves an empty name.
  if (!reader.ok()) return nullptr;
  return number(reader.env(), static_cast<double>(sim::counter(name)));
}

napi_value counters(JsReader& reader, napi_callback_info) {
  napi_value object = nullptr;
  if (napi_create_object(reader.env(), &object) != napi_ok) return nullptr;
  // Fills a new object on each call, so a script can keep one result and compare it with a later
  // one.
  for (const auto& [name, value] : sim::counters()) {
    napi_set_named_property(reader.env(), object, name.c_str(), number(reader.env(), static_cast<double>(value)));
  }
  return object;
}

// Pairs each JavaScript name with its own instantiation of guarded(), since Node-API needs a plain
// function pointer per function. The module entry walks this table, so a new function needs only a
// body and a row here.
constexpr ScriptingFunction kFunctions[] = {
    {"reset", guarded<reset>},
    {"addSession", guarded<add_session>},
    {"updateSession", guarded<update_session>},
    {"removeSession", guarded<remove_session>},
    {"setSessionOrder", guarded<set_session_order>},
    {"setCurrentSession", guarded<set_current_session>},
    {"fail", guarded<fail>},
    {"setAsync", guarded<set_async>},
    {"setMtaJoined", guarded<set_mta_joined>},
    {"setThreadApartment", guarded<set_thread_apartment>},
    {"setLibraryAvailable", guarded<set_library_available>},
    {"setFactoriesAgile", guarded<set_factories_agile>},
    {"setClock", guarded<set_clock>},
    {"raise", guarded<raise>},
    {"raiseNow", guarded<raise_now>},
    {"waitForRaises", guarded<wait_for_raises>},
    {"counter", guarded<counter>},
    {"counters", guarded<counters>},
};

}  // namespace

// `count` must not be null. The table has static storage, so the returned pointer stays valid and
// the caller must not free it.
const ScriptingFunction* scripting_functions(std::size_t* count) {
  *count = std::size(kFunctions);
  return kFunctions;
}

}  // namespace velmora::sim_module
