/*
 * Converts UTF-16 to UTF-8 by joining surrogate pairs into code points and encoding each one in
 * one to four bytes. Lengths are explicit throughout, so NUL characters inside a text are kept.
 */
#include "utils/text.h"

#include <cstdint>

namespace velmora {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The ranges are tested from small to large, so each code point gets its shortest form. Callers
// pass no surrogates.
void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

std::string utf16_to_utf8(const WCHAR* units, std::size_t count) {
  std::string out;
  // Enough for pure ASCII; other text may need up to three bytes per unit, and the string then
  // grows.
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t unit = static_cast<std::uint16_t>(units[i]);
    // The bound is tested before the next unit is read, so a high surrogate at the end is handled
    // as unpaired.
    if (is_high_surrogate(unit) && i + 1 < count && is_low_surrogate(static_cast<std::uint16_t>(units[i + 1]))) {
      const char32_t low = static_cast<std::uint16_t>(units[++i]);
      // Each surrogate carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex,
      // encoded as F0 9F 98 80.
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(out, kReplacementCharacter);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

std::string hstring_to_utf8(HSTRING string) {
  UINT32 length = 0;
  const WCHAR* units = WindowsGetStringRawBuffer(string, &length);
  if (units == nullptr || length == 0) return {};
  return utf16_to_utf8(units, length);
}

}  // namespace velmora
