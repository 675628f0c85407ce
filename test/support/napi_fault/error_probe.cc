/*
 * Lets a JavaScript caller feed chosen values straight into the addon's error conversion and
 * argument reader. The entry point attaches the callbacks to a new object; those that deal with
 * errors unpack their arguments, build an ErrorRecord through one shared helper and pass it to
 * error_to_js or throw_error. The remaining callback runs read_call_arguments and hands back what
 * it read. No state is kept between calls.
 */
#include "napi_fault/error_probe.h"

#include <string>
#include <utility>

#include "addon/js_errors.h"
#include "napi_fault/js_helpers.h"

namespace error_probe {
namespace {

// Nothing is coerced: a status that is not a number becomes 9 and a reason that is not a string
// becomes empty, so a call without arguments gives the record {9, ""}.
velmora::ErrorRecord record_from(napi_env env, napi_value status, napi_value reason) {
  const double status_number = control::as_number(env, status).value_or(9);
  return velmora::ErrorRecord{static_cast<napi_status>(static_cast<int>(status_number)),
                              control::as_string(env, reason).value_or(std::string{})};
}

napi_value to_error(napi_env env, napi_callback_info info) {
  const control::Arguments call = control::arguments(env, info);
  return velmora::error_to_js(env, record_from(env, call.values[0], call.values[1]));
}

napi_value throw_record(napi_env env, napi_callback_info info) {
  const control::Arguments call = control::arguments(env, info);
  velmora::throw_error(env, record_from(env, call.values[0], call.values[1]));
  return nullptr;
}

napi_value throw_record_after(napi_env env, napi_callback_info info) {
  const control::Arguments call = control::arguments(env, info);
  napi_value ignored = nullptr;
  // The status is not looked at: if the function throws, its exception is still pending when
  // throw_error runs, which is the situation this callback sets up. The record's fields therefore
  // start at the second argument.
  napi_call_function(env, control::undefined(env), call.values[0], 0, nullptr, &ignored);
  velmora::throw_error(env, record_from(env, call.values[1], call.values[2]));
  return nullptr;
}

napi_value read_one(napi_env env, napi_callback_info info) {
  velmora::Result<velmora::CallArguments> read = velmora::read_call_arguments(env, info, 1);
  // value() may be read only past this check; on failure the error is taken out of the result and
  // thrown instead.
  if (!read) {
    velmora::throw_error(env, read.take_error());
    return nullptr;
  }
  napi_value pair = nullptr;
  napi_create_array_with_length(env, 2, &pair);
  napi_set_element(env, pair, 0, read.value().receiver);
  napi_set_element(env, pair, 1, read.value().argument);
  return pair;
}

}  // namespace

napi_value make(napi_env env) {
  napi_value probe = nullptr;
  napi_create_object(env, &probe);
  control::set(env, probe, "toError", control::function(env, "toError", to_error));
  control::set(env, probe, "throwRecord", control::function(env, "throwRecord", throw_record));
  control::set(env, probe, "throwRecordAfter", control::function(env, "throwRecordAfter", throw_record_after));
  control::set(env, probe, "readOne", control::function(env, "readOne", read_one));
  return probe;
}

}  // namespace error_probe
