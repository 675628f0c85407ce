/*
 * Turns single D-Bus values and track-number texts into C++ values, with an empty optional for
 * whatever does not fit. The iterator readers check the type before fetching, because libdbus
 * writes each value in its own width through the given pointer. The list reader builds on the text
 * reader, and the number reader falls back on the integer one.
 */
#include "platform/mpris/message_values.h"

#include <cmath>
#include <cstdlib>

namespace velmora::mpris {

std::optional<std::string> read_text(DBusMessageIter* value) {
  const int type = dbus_message_iter_get_arg_type(value);
  if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH) return std::nullopt;
  const char* text = nullptr;
  // The fetched pointer belongs to the message, so the text is copied into a string that can
  // outlive it.
  dbus_message_iter_get_basic(value, &text);
  return std::string(text == nullptr ? "" : text);
}

std::optional<std::vector<std::string>> read_text_list(DBusMessageIter* value) {
  const int type = dbus_message_iter_get_arg_type(value);
  if (type == DBUS_TYPE_STRING) return std::vector<std::string>{*read_text(value)};
  if (type != DBUS_TYPE_ARRAY || dbus_message_iter_get_element_type(value) != DBUS_TYPE_STRING) return std::nullopt;
  std::vector<std::string> list;
  DBusMessageIter element;
  // An empty array gives an iterator without a valid type, so the loop ends at once and the result
  // is a present but empty list.
  dbus_message_iter_recurse(value, &element);
  while (dbus_message_iter_get_arg_type(&element) == DBUS_TYPE_STRING) {
    list.push_back(*read_text(&element));
    dbus_message_iter_next(&element);
  }
  return list;
}

std::optional<std::int64_t> read_integer(DBusMessageIter* value) {
  DBusBasicValue basic{};
  switch (dbus_message_iter_get_arg_type(value)) {
    case DBUS_TYPE_BYTE:
      dbus_message_iter_get_basic(value, &basic);
      return basic.byt;
    case DBUS_TYPE_INT16:
      dbus_message_iter_get_basic(value, &basic);
      return basic.i16;
    case DBUS_TYPE_UINT16:
      dbus_message_iter_get_basic(value, &basic);
      return basic.u16;
    case DBUS_TYPE_INT32:
      dbus_message_iter_get_basic(value, &basic);
      return basic.i32;
    case DBUS_TYPE_UINT32:
      dbus_message_iter_get_basic(value, &basic);
      return basic.u32;
    case DBUS_TYPE_INT64:
      dbus_message_iter_get_basic(value, &basic);
      return basic.i64;
    case DBUS_TYPE_UINT64:
      dbus_message_iter_get_basic(value, &basic);
      // The upper half of the uint64 range has no int64 counterpart; it reads as absent instead of
      // turning negative.
      if (basic.u64 > static_cast<dbus_uint64_t>(INT64_MAX)) return std::nullopt;
      return static_cast<std::int64_t>(basic.u64);
    case DBUS_TYPE_DOUBLE: {
      dbus_message_iter_get_basic(value, &basic);
      // Beyond +-2^63 the conversion would be undefined.
      if (!std::isfinite(basic.dbl) || std::fabs(basic.dbl) >= 9.2e18) return std::nullopt;
      return static_cast<std::int64_t>(basic.dbl);
    }
    default:
      return std::nullopt;
  }
}

std::optional<double> read_number(DBusMessageIter* value) {
  // Doubles are taken before the integer reader, which would cut 1.5 down to 1.
  if (dbus_message_iter_get_arg_type(value) == DBUS_TYPE_DOUBLE) {
    double number = 0;
    dbus_message_iter_get_basic(value, &number);
    if (!std::isfinite(number)) return std::nullopt;
    return number;
  }
  if (auto integer = read_integer(value)) return static_cast<double>(*integer);
  return std::nullopt;
}

std::optional<std::int64_t> leading_number(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  std::size_t end = start;
  while (end < text.size() && end - start < 18 && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == start) return std::nullopt;
  // At most 18 digits are taken, which fit in int64, so strtoll cannot overflow.
  return std::strtoll(text.substr(start, end - start).c_str(), nullptr, 10);
}

}  // namespace velmora::mpris
