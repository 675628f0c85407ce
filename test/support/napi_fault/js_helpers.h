// Small Node-API helpers for the test-only modules. Main thread only. Failures are not examined: these
// modules only serve tests, and a failed call shows up there as a missing or wrong value.
#pragma once

#include <node_api.h>

#include <optional>
#include <string>

namespace control {

inline napi_value undefined(napi_env env) {
  napi_value value = nullptr;
  napi_get_undefined(env, &value);
  return value;
}

inline napi_value number(napi_env env, double value) {
  napi_value result = nullptr;
  napi_create_double(env, value, &result);
  return result;
}

// The length is passed explicitly, so zero bytes inside the text are kept.
inline napi_value string(napi_env env, const std::string& text) {
  napi_value result = nullptr;
  napi_create_string_utf8(env, text.data(), text.size(), &result);
  return result;
}

// The name must be zero-terminated, since its length is left to Node to measure. No data pointer
// is attached to the callback.
inline napi_value function(napi_env env, const char* name, napi_callback body) {
  napi_value result = nullptr;
  napi_create_function(env, name, NAPI_AUTO_LENGTH, body, nullptr, &result);
  return result;
}

inline void set(napi_env env, napi_value object, const char* key, napi_value value) {
  napi_set_named_property(env, object, key, value);
}

// The first `count` (at most 4) arguments; missing ones are undefined.
struct Arguments {
  napi_value receiver = nullptr;
  napi_value values[4] = {};
};
inline Arguments arguments(napi_env env, napi_callback_info info) {
  Arguments result;
  // On input this is the capacity of values and must not exceed the array's size, or Node would
  // write past it. On return it holds the number of arguments really passed, which is dropped:
  // with two arguments, values[2] and values[3] are undefined.
  size_t count = 4;
  napi_get_cb_info(env, info, &count, result.values, &result.receiver, nullptr);
  return result;
}
inline napi_value first_argument(napi_env env, napi_callback_info info) { return arguments(env, info).values[0]; }

// Measures first, then copies. The length is in bytes without the terminator, so "Café" gives 5
// and the second call is told 6; the extra byte is the terminator slot std::string already has. A
// value that is not a string gives nullopt instead of being converted.
inline std::optional<std::string> as_string(napi_env env, napi_value value) {
  size_t length = 0;
  if (napi_get_value_string_utf8(env, value, nullptr, 0, &length) != napi_ok) return std::nullopt;
  std::string text(length, '\0');
  napi_get_value_string_utf8(env, value, text.data(), length + 1, &length);
  return text;
}

// There is no conversion from other types: the string "9" gives nullopt.
inline std::optional<double> as_number(napi_env env, napi_value value) {
  double number = 0;
  if (napi_get_value_double(env, value, &number) != napi_ok) return std::nullopt;
  return number;
}

// A property that does not exist is not a failure: it reads as undefined, which as_string and
// as_number then reject. Null is returned only when the read itself fails, for example on an
// undefined object. Callers get nullopt in both cases.
inline napi_value property(napi_env env, napi_value object, const char* key) {
  napi_value value = nullptr;
  if (napi_get_named_property(env, object, key, &value) != napi_ok) return nullptr;
  return value;
}
inline std::optional<std::string> string_property(napi_env env, napi_value object, const char* key) {
  napi_value value = property(env, object, key);
  return value == nullptr ? std::nullopt : as_string(env, value);
}
inline std::optional<double> number_property(napi_env env, napi_value object, const char* key) {
  napi_value value = property(env, object, key);
  return value == nullptr ? std::nullopt : as_number(env, value);
}

}  // namespace control
