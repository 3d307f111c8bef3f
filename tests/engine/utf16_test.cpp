// UTF-8 to UTF-16 and back, as strings cross to Java: pairs past the basic
// plane, NUL kept, broken input replaced rather than passed on.
#include <gtest/gtest.h>

#include "engine/core/utf8.hpp"

namespace {

using namespace std::string_literals;

TEST(Utf16, ConvertsBothWays) {
  const struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"level_win", u"level_win"},
      {"\u73A9\u5BB6", u"\u73A9\u5BB6"},
      {"\U0001F600", u"\xD83D\xDE00"s},
      {"a\0b"s, u"a\0b"s},
      {"\U0010FFFF", u"\xDBFF\xDFFF"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::utf8::toUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(eng::utf8::fromUtf16(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, ReplacesWhatIsNotText) {
  const std::u16string replacement = u"\uFFFD";
  // Broken UTF-8: a stray continuation byte, a cut sequence, an encoded surrogate.
  EXPECT_EQ(eng::utf8::toUtf16("\x80"), replacement);
  EXPECT_EQ(eng::utf8::toUtf16("a\xE7\x8E"), u"a\uFFFD\uFFFD"s);
  EXPECT_EQ(eng::utf8::toUtf16("\xED\xA0\xBD"), u"\uFFFD\uFFFD\uFFFD"s);
  // Unpaired surrogates from Java: alone, high at the end, low first.
  const struct Case {
    std::u16string utf16;
    std::string utf8;
  } lone[] = {
      {u"\xD83D"s, "\uFFFD"},
      {u"x\xD83D"s, "x\uFFFD"},
      {u"\xDE00\xD83D"s, "\uFFFD\uFFFD"},
      {u"\xD83Dz"s, "\uFFFDz"},
  };
  for (const Case& c : lone) EXPECT_EQ(eng::utf8::fromUtf16(c.utf16), c.utf8);
}

}  // namespace
