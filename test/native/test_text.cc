// utf16_to_utf8 and hstring_to_utf8: known answers for every path of the decoder.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "utils/text.h"

namespace velmora {
namespace {

struct Utf16Case {
  const char* name;
  // The units are given one by one, so a zero or a lone surrogate can be written as a plain
  // number, and the length comes from the list rather than from a terminator.
  std::vector<char16_t> units;
  std::string utf8;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Utf16Case; a failing case is then reported by its name.
void PrintTo(const Utf16Case& c, std::ostream* out) { *out << c.name; }

class Utf16ToUtf8 : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8, GivesTheExpectedBytes) {
  const Utf16Case& c = GetParam();
  const std::u16string units(c.units.begin(), c.units.end());
  // The cast relies on WCHAR being 16 bits wide like char16_t. The length is passed explicitly, so
  // the zero in NulIsKept does not end the input. For EmojiPair the expected code point is 0x10000
  // + (0x3C << 10) + 0x3B5 = U+1F3B5, which is F0 9F 8E B5.
  EXPECT_EQ(utf16_to_utf8(reinterpret_cast<const WCHAR*>(units.data()), units.size()), c.utf8);
}

// U+FFFD is EF BF BD in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    KnownAnswers, Utf16ToUtf8,
    testing::Values(
        Utf16Case{"Empty", {}, ""}, Utf16Case{"Ascii", {u'A', u'b', u' ', u'1', u'~'}, "Ab 1~"},
        Utf16Case{"NulIsKept", {u'a', 0, u'b'}, std::string("a\0b", 3)},
        Utf16Case{"TwoByteAccents", {u'\u00e9', u'\u00fc', u'\u07ff'}, "\xC3\xA9\xC3\xBC\xDF\xBF"},
        Utf16Case{"ThreeByteLastBeforeSurrogates", {0xD7FF, 0xE000, 0xFFFF}, "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
        Utf16Case{"EmojiPair", {0xD83C, 0xDFB5}, "\xF0\x9F\x8E\xB5"},
        Utf16Case{"HighestPair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
        Utf16Case{"LoneHighAtEnd", {u'a', 0xD83C}, "a\xEF\xBF\xBD"},
        Utf16Case{"LoneLow", {0xDFB5, u'z'}, "\xEF\xBF\xBDz"},
        Utf16Case{"HighThenNonLowKeepsTheNextUnit", {0xD83C, u'x'}, "\xEF\xBF\xBDx"},
        Utf16Case{"HighThenHighThenLow", {0xD83C, 0xD83C, 0xDFB5}, "\xEF\xBF\xBD\xF0\x9F\x8E\xB5"},
        Utf16Case{"LowThenHighIsTwoReplacements", {0xDFB5, 0xD83C}, "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<Utf16Case>& info) { return std::string(info.param.name); });

TEST(HstringToUtf8, NullStringGivesEmptyText) { EXPECT_EQ(hstring_to_utf8(nullptr), ""); }

TEST(HstringToUtf8, ConvertsTheStringsUnits) {
  const char16_t units[] = {u'C', u'a', u'f', u'\u00e9', 0xD83C};
  HSTRING string = nullptr;
  // The array has no terminator, so 5 must match its number of units. The last unit is a high
  // surrogate with no partner and has to come out as U+FFFD.
  ASSERT_EQ(WindowsCreateString(reinterpret_cast<const WCHAR*>(units), 5, &string), S_OK);
  EXPECT_EQ(hstring_to_utf8(string), "Caf\xC3\xA9\xEF\xBF\xBD");
  // A failed EXPECT_EQ does not leave the test, so the string is deleted even when the comparison
  // fails.
  WindowsDeleteString(string);
}

}  // namespace
}  // namespace velmora
