/*
 * Converts JavaScript values to C++ values with one error slot shared by the reads of a call.
 * arguments() and elements() give raw handles, property() picks a field, and the typed readers
 * test the JavaScript type before converting. A bad value goes to fail() and reads as an empty or
 * zero default, so a caller needs no check after each step but must test ok() before acting on the
 * results. finish() comes last, because only there does the kept error become a JavaScript
 * exception.
 */
#include "js_reader.h"

#include <cmath>

namespace velmora::sim_module {

void JsReader::fail(std::string message) {
  // Later messages are dropped: they may only be consequences of the defaults returned after the
  // first failure.
  if (!error_) error_ = std::move(message);
}

napi_value JsReader::finish(napi_value result) {
  if (!error_) return result;
  bool pending = false;
  // A property getter may have thrown while it was read. That exception is still pending and says
  // more than "cannot read ...", so it is left in place and no TypeError is added.
  napi_is_exception_pending(env_, &pending);
  if (!pending) napi_throw_type_error(env_, nullptr, error_->c_str());
  return nullptr;
}

std::vector<napi_value> JsReader::arguments(napi_callback_info info, std::size_t count) {
  std::vector<napi_value> values(count, nullptr);
  // Node-API fills up to `count` slots and ignores extra arguments. The vector keeps its size even
  // on failure, so callers may index below `count` unchecked; slots left null read as undefined
  // through type_of().
  std::size_t given = count;
  if (napi_get_cb_info(env_, info, &given, values.data(), nullptr, nullptr) != napi_ok) fail("cannot read arguments");
  return values;
}

napi_valuetype JsReader::type_of(napi_value value) {
  napi_valuetype type = napi_undefined;
  // Accepting a null handle lets callers pass nullptr for a value that is not there.
  if (value == nullptr || napi_typeof(env_, value, &type) != napi_ok) return napi_undefined;
  return type;
}

bool JsReader::expect(napi_value value, napi_valuetype type, const char* what, const char* expected) {
  // Once an error is kept this refuses even a value of the right type, which is what makes the
  // later typed reads return defaults.
  if (!ok()) return false;
  if (type_of(value) == type) return true;
  fail(std::string(what) + " must be " + expected);
  return false;
}

bool JsReader::is_absent(napi_value value) {
  const napi_valuetype type = type_of(value);
  return type == napi_undefined || type == napi_null;
}

std::optional<napi_value> JsReader::property(napi_value object, const char* name) {
  if (!ok() || is_absent(object)) return std::nullopt;
  napi_value value = nullptr;
  if (napi_get_named_property(env_, object, name, &value) != napi_ok) {
    fail(std::string("cannot read ") + name);
    return std::nullopt;
  }
  // Only undefined counts as omitted. A null property is returned as a value, so each caller
  // decides whether null is allowed.
  if (type_of(value) == napi_undefined) return std::nullopt;
  return value;
}

bool JsReader::is_object_or_absent(napi_value value, const char* what) {
  if (is_absent(value)) return true;
  return expect(value, napi_object, what, "an object");
}

Text JsReader::text_or_null(napi_value value, const char* what) {
  if (type_of(value) == napi_null) return std::nullopt;
  return text(value, what);
}

std::u16string JsReader::text(napi_value value, const char* what) {
  if (!expect(value, napi_string, what, "a string")) return {};
  std::size_t length = 0;
  napi_get_value_string_utf16(env_, value, nullptr, 0, &length);
  // The first call gives the length without the terminator, but the second also writes a
  // terminator, hence one extra unit that resize() removes. For "abc" the length is 3, the buffer
  // 4 and the result 3.
  std::u16string units(length + 1, u'\0');
  napi_get_value_string_utf16(env_, value, units.data(), units.size(), &length);
  units.resize(length);
  return units;
}

std::string JsReader::utf8(napi_value value, const char* what) {
  if (!expect(value, napi_string, what, "a string")) return {};
  std::size_t length = 0;
  napi_get_value_string_utf8(env_, value, nullptr, 0, &length);
  // Same two steps as text(), but counted in UTF-8 bytes: "é" has length 2 here and 1 there.
  std::string text(length + 1, '\0');
  napi_get_value_string_utf8(env_, value, text.data(), text.size(), &length);
  text.resize(length);
  return text;
}

bool JsReader::boolean(napi_value value, const char* what) {
  if (!expect(value, napi_boolean, what, "a boolean")) return false;
  bool result = false;
  napi_get_value_bool(env_, value, &result);
  return result;
}

std::int32_t JsReader::int32(napi_value value, const char* what) {
  if (!expect(value, napi_number, what, "a number")) return 0;
  std::int32_t result = 0;
  napi_get_value_int32(env_, value, &result);
  return result;
}

std::uint32_t JsReader::uint32(napi_value value, const char* what) {
  if (!expect(value, napi_number, what, "a number")) return 0;
  std::uint32_t result = 0;
  napi_get_value_uint32(env_, value, &result);
  return result;
}

std::int64_t JsReader::int64(napi_value value, const char* what) {
  if (!ok()) return 0;
  if (type_of(value) == napi_bigint) {
    std::int64_t result = 0;
    bool lossless = false;
    napi_get_value_bigint_int64(env_, value, &result, &lossless);
    // A BigInt outside the range, such as 2n ** 63n, is cut to its low 64 bits; `lossless` is what
    // reveals it.
    if (!lossless) fail(std::string(what) + " must fit in 64 signed bits");
    return result;
  }
  if (!expect(value, napi_number, what, "a number or a BigInt")) return 0;
  double number = 0;
  napi_get_value_double(env_, value, &number);
  // Infinity equals its own truncation, so it needs the isfinite() test; 1.5 fails because trunc
  // gives 1.
  if (!std::isfinite(number) || number != std::trunc(number)) fail(std::string(what) + " must be an integer");
  std::int64_t result = 0;
  napi_get_value_int64(env_, value, &result);
  return result;
}

// Reading modulo 2^32 makes both spellings meet: -2147024891 + 4294967296 = 2147942405, which is
// 0x80070005.
HRESULT JsReader::code(napi_value value, const char* what) { return static_cast<HRESULT>(uint32(value, what)); }

std::vector<std::uint8_t> JsReader::bytes(napi_value value, const char* what) {
  if (!ok()) return {};
  bool typed = false;
  napi_is_typedarray(env_, value, &typed);
  // Starts as a rejected type, so if the info call fails the value is refused instead of being
  // read through a null pointer.
  napi_typedarray_type type = napi_int8_array;
  std::size_t length = 0;
  void* data = nullptr;
  if (typed) napi_get_typedarray_info(env_, value, &type, &length, &data, nullptr, nullptr);
  if (!typed || (type != napi_uint8_array && type != napi_uint8_clamped_array)) {
    fail(std::string(what) + " must be a Buffer or a Uint8Array");
    return {};
  }
  const auto* first = static_cast<const std::uint8_t*>(data);
  // Copies the bytes, so the result does not depend on the JavaScript buffer staying alive or
  // unchanged. Elements are one byte wide here, so `length` is also the byte count.
  return std::vector<std::uint8_t>(first, first + length);
}

std::vector<napi_value> JsReader::elements(napi_value value, const char* what) {
  if (!ok()) return {};
  bool array = false;
  napi_is_array(env_, value, &array);
  if (!array) {
    fail(std::string(what) + " must be an array");
    return {};
  }
  std::uint32_t length = 0;
  napi_get_array_length(env_, value, &length);
  std::vector<napi_value> items(length, nullptr);
  for (std::uint32_t i = 0; i < length; ++i) napi_get_element(env_, value, i, &items[i]);
  return items;
}

}  // namespace velmora::sim_module
