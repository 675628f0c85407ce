// Tolerant readers of the values players publish, each given an iterator at the value inside a variant. A value
// of another type than the reader accepts reads as absent. Any thread.
#pragma once

#include <dbus/dbus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::mpris {

// 's' or 'o'.
std::optional<std::string> read_text(DBusMessageIter* value);

// 'as', or a single 's' as a list of one.
std::optional<std::vector<std::string>> read_text_list(DBusMessageIter* value);

// Any integer type, or a finite 'd' (truncated towards zero), within the range of int64.
std::optional<std::int64_t> read_integer(DBusMessageIter* value);

// 'd', or any integer type.
std::optional<double> read_number(DBusMessageIter* value);

// A decimal text's leading number, as players publish "3" or "3/12" for track numbers.
std::optional<std::int64_t> leading_number(const std::string& text);

}  // namespace velmora::mpris
