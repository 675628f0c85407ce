/*
 * Decodes UTF-8 by hand into UTF-16 and never fails: a byte that starts no valid sequence becomes
 * U+FFFD and decoding resumes at the next byte.
 */
#include "platform/mpris/text_units.h"

#include <cstdint>

namespace velmora::mpris {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The length of a sequence from its lead byte; 0 for a byte that cannot lead one.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could lead only overlong forms, so the later overlong test needs just lengths 3
  // and 4.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::u16string utf16_units(std::string_view utf8) {
  std::u16string units;
  // Enough for any input, as no sequence yields more units than it has bytes.
  units.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = sequence_length(lead);
    if (length == 0 || i + length > utf8.size()) {
      units.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: for length 3 it is 0x0F, so E2 82 AC gives 0x20AC.
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (!valid || overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      units.push_back(kReplacement);
      // Skips one byte, not the whole sequence, so E2 41 still yields the "A".
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      code -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<std::size_t>(length);
  }
  return units;
}

}  // namespace velmora::mpris
