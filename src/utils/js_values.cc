/*
 * Wraps single Node-API calls so that a status other than napi_ok becomes an ErrorRecord holding
 * that status and a message. The value makers pass a lambda with their one call to a shared
 * helper, while the two setters check the status themselves because their messages include the key
 * or index. js_type_name has no error result and answers "unknown" instead.
 */
#include "utils/js_values.h"

#include <string>

namespace velmora {
namespace {

// Runs `make`, a Node-API call that fills `value`, and gives the value or an error named by `failure`.
template <class Make>
Result<napi_value> made(Make make, const char* failure) {
  // The handle leaves this function only after napi_ok, so a caller that checks the result does
  // not see the null it starts as.
  napi_value value = nullptr;
  if (const napi_status status = make(&value); status != napi_ok) return ErrorRecord{status, failure};
  return value;
}

}  // namespace

Result<napi_value> make_string(napi_env env, std::string_view utf8) {
  return made([&](napi_value* value) { return napi_create_string_utf8(env, utf8.data(), utf8.size(), value); },
              "Failed to convert a text into a JavaScript string");
}

Result<napi_value> make_uint32(napi_env env, std::uint32_t number) {
  return made([&](napi_value* value) { return napi_create_uint32(env, number, value); },
              "Failed to convert an unsigned integer into a JavaScript number");
}

Result<napi_value> make_double(napi_env env, double number) {
  return made([&](napi_value* value) { return napi_create_double(env, number, value); },
              "Failed to convert a double into a JavaScript number");
}

Result<napi_value> make_null(napi_env env) {
  return made([&](napi_value* value) { return napi_get_null(env, value); }, "Failed to get the JavaScript null value");
}

Result<napi_value> make_object(napi_env env) {
  return made([&](napi_value* value) { return napi_create_object(env, value); }, "");
}

// The array has its length from the start, but its slots stay empty until set_element fills them.
Result<napi_value> make_array(napi_env env, std::size_t length) {
  return made([&](napi_value* value) { return napi_create_array_with_length(env, length, value); },
              "Failed to create napi Array");
}

Result<Done> set_property(napi_env env, napi_value object, const char* key, napi_value value) {
  if (const napi_status status = napi_set_named_property(env, object, key, value); status != napi_ok) {
    // The message is built only on failure; for the key "media" it reads "Failed to set property
    // with field `media`".
    return ErrorRecord{status, std::string("Failed to set property with field `") + key + "`"};
  }
  return Done{};
}

Result<Done> set_element(napi_env env, napi_value array, std::uint32_t index, napi_value value) {
  if (const napi_status status = napi_set_element(env, array, index, value); status != napi_ok) {
    return ErrorRecord{status, "Failed to set element with index `" + std::to_string(index) + "`"};
  }
  return Done{};
}

// The views returned point at string literals, so they stay valid without an owner. A type outside
// the listed cases also gives "unknown".
std::string_view js_type_name(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  if (napi_typeof(env, value, &type) != napi_ok) return "unknown";
  switch (type) {
    case napi_undefined:
      return "undefined";
    case napi_null:
      return "null";
    case napi_boolean:
      return "boolean";
    case napi_number:
      return "number";
    case napi_string:
      return "string";
    case napi_symbol:
      return "symbol";
    case napi_object:
      return "object";
    case napi_function:
      return "function";
    case napi_external:
      return "external";
    case napi_bigint:
      return "bigint";
  }
  return "unknown";
}

}  // namespace velmora
