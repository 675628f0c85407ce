// JsReader: reads the arguments of a scripting call from JavaScript values. The first bad input is kept and
// thrown as a TypeError when the call ends; after it every read gives a default, so a reader's caller can read
// everything and check once. Main thread only, inside a call from Node.js.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/simulator/simulator.h"

namespace velmora::sim_module {

using sim::Text;

class JsReader {
 public:
  explicit JsReader(napi_env env) : env_(env) {}

  napi_env env() const { return env_; }
  bool ok() const { return !error_; }
  void fail(std::string message);
  // Throws the kept error, if any; gives `result` otherwise (null after a throw).
  napi_value finish(napi_value result);

  // The call's arguments; missing ones are undefined.
  std::vector<napi_value> arguments(napi_callback_info info, std::size_t count);

  bool is_absent(napi_value value);  // undefined or null
  // The property, or nullopt when it is undefined (or `object` itself is absent).
  std::optional<napi_value> property(napi_value object, const char* name);
  // An object, or an absent value standing for one with every field left out.
  bool is_object_or_absent(napi_value value, const char* what);

  Text text_or_null(napi_value value, const char* what);
  std::u16string text(napi_value value, const char* what);
  std::string utf8(napi_value value, const char* what);
  bool boolean(napi_value value, const char* what);
  std::int32_t int32(napi_value value, const char* what);
  std::uint32_t uint32(napi_value value, const char* what);
  std::int64_t int64(napi_value value, const char* what);               // a number or a BigInt
  HRESULT code(napi_value value, const char* what);                     // 0x80070005 and -2147024891 alike
  std::vector<std::uint8_t> bytes(napi_value value, const char* what);  // a Buffer or Uint8Array
  std::vector<napi_value> elements(napi_value value, const char* what);

  // A property read with `read`, or `fallback` when it is undefined.
  template <class T, class Read>
  T field(napi_value object, const char* name, T fallback, Read read) {
    const std::optional<napi_value> value = property(object, name);
    return value ? (this->*read)(*value, name) : fallback;
  }

 private:
  napi_valuetype type_of(napi_value value);
  bool expect(napi_value value, napi_valuetype type, const char* what, const char* expected);

  napi_env env_;
  std::optional<std::string> error_;
};

}  // namespace velmora::sim_module
