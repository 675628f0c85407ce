// Making single JavaScript values, each failure an ErrorRecord naming what could not be made. Main thread only.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <string_view>

#include "addon/error_record.h"

namespace velmora {

Result<napi_value> make_string(napi_env env, std::string_view utf8);
Result<napi_value> make_uint32(napi_env env, std::uint32_t value);
Result<napi_value> make_double(napi_env env, double value);
Result<napi_value> make_null(napi_env env);
Result<napi_value> make_object(napi_env env);
Result<napi_value> make_array(napi_env env, std::size_t length);

// `key` is NUL-terminated.
Result<Done> set_property(napi_env env, napi_value object, const char* key, napi_value value);
Result<Done> set_element(napi_env env, napi_value array, std::uint32_t index, napi_value value);

// The JavaScript type of a value, as `typeof` names it, with "null" for null and "external" for externals.
std::string_view js_type_name(napi_env env, napi_value value);

}  // namespace velmora
