// The JSON mapping: the reading rules, the limits and the byte-exact writer.

#include "game/data/json_record.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "game/data/text_encoding.hpp"

namespace tilefall {
namespace {

using json_record::FormatFloat;
using json_record::Json;

// Checks the JSON layer from both sides: numbers and strings are compared with exact expected text
// and read back, and small JSON texts are parsed and then mapped onto TaskInfo and PlayerInfo.
// Parsing comes first and yields a Json value; Read then fills the record or reports an error that
// names the field. The last tests cover the bounds on nesting and size, and the decoding of raw
// bytes into UTF-8 by their byte order mark.
TEST(FormatFloat, WritesTheShortestRoundTripFormWithPointZeroForWholeNumbers) {
  struct Case {
    double value;
    const char* text;
  };
  // Small values change form between 0.0001, kept plain, and 0.00001, written as 1E-05 with a
  // signed exponent of at least two digits. For large ones the digits count too: 1e15 takes an
  // exponent, while the 16-digit 1234567890123456 stays plain and gains ".0". JSON has no form for
  // NaN or infinity, so both become 0.0.
  const Case cases[] = {
      {0.0, "0.0"},
      {10.0, "10.0"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {3.0, "3.0"},
      {static_cast<double>(0.1f), "0.10000000149011612"},  // a float widened, not re-rounded
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1234567890123456.0"},  // 16 digits: still plain
      {1.2345678901234568e17, "1.2345678901234568E+17"},
      {static_cast<double>(FLT_MAX), "3.4028234663852886E+38"},
      {std::numeric_limits<double>::quiet_NaN(), "0.0"},
      {std::numeric_limits<double>::infinity(), "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
}

TEST(FormatFloat, EveryFloatReadsBackExactly) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  // By default the distribution spans the whole 32-bit range, so negative and subnormal floats can
  // turn up as well.
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t b = bits(rng);
    float f;
    std::memcpy(&f, &b, sizeof f);
    // NaN and infinity are written as 0.0 and could not read back as themselves.
    if (!std::isfinite(f)) continue;
    const std::string text = FormatFloat(static_cast<double>(f));
    Json j;
    std::string error;
    ASSERT_TRUE(json_record::ParseText(text, j, error)) << text << ": " << error;
    ASSERT_TRUE(j.is_number()) << text;
    // The text holds the float widened to double, so narrowing the parsed value must give back the
    // same float.
    EXPECT_EQ(static_cast<float>(j.get<double>()), f) << text;
  }
}

TEST(Writer, EscapesToPureAscii) {
  struct Case {
    std::string in;
    const char* out;
  };
  // Strings with control bytes carry an explicit length, since a plain literal would end at the
  // zero in "a\0b". For the pair, U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give
  // D83D and its lower ten, 0x200, give DE00. Malformed input yields one U+FFFD per byte here, so
  // the cut-off E6 B8 becomes two.
  const Case cases[] = {
      {"plain text/with slash", R"("plain text/with slash")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001F\u007F")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"游客", R"("\u6E38\u5BA2")"},
      {"é", R"("\u00E9")"},
      {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},        // beyond the BMP: a surrogate pair
      {"x\xFFy\xE6\xB8", R"("x\uFFFDy\uFFFD\uFFFD")"},  // malformed bytes never reach the file
  };
  for (const auto& c : cases) {
    std::string out;
    json_record::Writer(out).String(c.in);
    EXPECT_EQ(out, c.out);
  }
}

TEST(Writer, EscapedStringsReadBackEqual) {
  const std::string s = "a\"b\\c/\b\t\n\f\r\x01\x7f游客é\xF0\x9F\x98\x80";
  std::string out;
  json_record::Writer(out).String(s);
  Json j;
  std::string error;
  ASSERT_TRUE(json_record::ParseText(out, j, error)) << error;
  EXPECT_EQ(j.get<std::string>(), s);
}

// Reads `text` as a TaskInfo (it has int, float, string and enum fields).
bool ReadTask(const std::string& text, TaskInfo& out, std::string& error) {
  Json j;
  // Read runs only on text that parsed, so the error comes from the first stage that failed.
  return json_record::ParseText(text, j, error) && json_record::Read(j, out, error);
}

TEST(ReadingRules, AcceptWhatEachFieldTypeTakes) {
  TaskInfo t;
  std::string error;
  // Takes both ends of the int range, an exponent in a float field and a key the record does not
  // have, whose nested value is skipped.
  ASSERT_TRUE(ReadTask(R"({"ID":-2147483648,"FlightTime":3,"SpeedUpTime":2.5e-1,"Des":null,"TaskType":7,)"
                       R"("Ranking":2147483647,"comment":{"any":[1,"x",null]}})",
                       t, error))
      << error;
  EXPECT_EQ(t.ID, INT_MIN);
  EXPECT_EQ(t.FlightTime, 3.0f);  // an integer into a float field
  EXPECT_EQ(t.SpeedUpTime, 0.25f);
  EXPECT_FALSE(t.Des.has_value());
  EXPECT_EQ(static_cast<int>(t.TaskType), 7);  // enumerations keep any integer
  EXPECT_EQ(t.Ranking, INT_MAX);
  EXPECT_EQ(t.DiamondNumber, 0);  // absent: the default
}

TEST(ReadingRules, RefuseEverythingElse) {
  const char* cases[] = {
      R"({"ID":3.0})",           // an int field takes no fraction
      R"({"ID":1e2})",           // nor an exponent
      R"({"ID":"3"})",           // nor a string
      R"({"ID":true})",          //
      R"({"ID":null})",          // nor null
      R"({"ID":2147483648})",    // nor what int cannot hold
      R"({"ID":-2147483649})",   //
      R"({"FlightTime":"1"})",   // a float field takes numbers only
      R"({"FlightTime":null})",  //
      R"({"FlightTime":1e39})",  // beyond float range
      R"({"Des":5})",            // a string field takes strings or null
      R"({"Des":["a"]})",        //
      R"({"TaskType":1.5})",     // enumerations are integers
      R"({"TaskType":"Ranking"})",
      R"([])",                   // a record is an object
      R"({"ID":1)",              // not JSON at all
      R"({"ID":1} x)",           // trailing text
      "",
  };
  for (const char* text : cases) {
    // A new record and an empty error for each text, so a message left by an earlier case cannot
    // satisfy the check.
    TaskInfo t;
    std::string error;
    EXPECT_FALSE(ReadTask(text, t, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ReadingRules, BoolsListsAndNestedRecords) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Null is accepted for the nested record, where it means there is none, but refused for the
  // list, which must be an array even when empty. One bad element or field fails the whole read.
  const Case cases[] = {
      {R"({"IsMusic":true,"First":false})", true},
      {R"({"IsMusic":1})", false},
      {R"({"IsMusic":null})", false},
      {R"({"TaskInfo":null})", true},
      {R"({"TaskInfo":{"ID":3,"unknown":1}})", true},
      {R"({"TaskInfo":[]})", false},
      {R"({"TaskInfo":{"Ranking":"1"}})", false},  // an error inside a nested record
      {R"({"RolePriceInfoList":[]})", true},
      {R"({"RolePriceInfoList":null})", false},
      {R"({"RolePriceInfoList":{"ID":1}})", false},
      {R"({"RolePriceInfoList":[{"ID":1},5]})", false},
      {R"({"RolePriceInfoList":[{"ID":1,"Price":1.5}]})", false},
  };
  for (const auto& c : cases) {
    Json j;
    std::string error;
    PlayerInfo p;
    const bool ok = json_record::ParseText(c.text, j, error) && json_record::Read(j, p, error);
    EXPECT_EQ(ok, c.ok) << c.text << ": " << error;
  }
}

TEST(ReadingRules, ErrorsNameTheField) {
  Json j;
  std::string error;
  PlayerInfo p;
  ASSERT_TRUE(json_record::ParseText(R"({"RolePriceInfoList":[{"ID":1},{"Price":"x"}]})", j, error));
  EXPECT_FALSE(json_record::Read(j, p, error));
  // The index counts from zero: the second element holds the string price, so the path says [1].
  EXPECT_NE(error.find("RolePriceInfoList[1].Price"), std::string::npos) << error;
}

TEST(ReadingRules, NullListElementsAreDropped) {
  Json j;
  std::string error;
  PlayerInfo p;
  ASSERT_TRUE(json_record::ParseText(R"({"RolePriceInfoList":[null,{"ID":202,"Price":7},null]})", j, error));
  ASSERT_TRUE(json_record::Read(j, p, error)) << error;
  // Two nulls around one row leave a list of one, with no default rows in their place.
  EXPECT_EQ(p.RolePriceInfoList, (std::vector<RolePriceInfo>{{202, 7}}));
}

TEST(Limits, NestingAndSizeAreBounded) {
  // Builds balanced brackets, so at kMaxDepth + 1 only the depth can be the reason for refusal.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  Json j;
  std::string error;
  EXPECT_TRUE(json_record::ParseText(nested(json_record::kMaxDepth), j, error)) << error;
  EXPECT_FALSE(json_record::ParseText(nested(json_record::kMaxDepth + 1), j, error));
  // The brackets are never closed, so the limit has to act while the text is being read. Recursion
  // this deep could exhaust the stack.
  EXPECT_FALSE(json_record::ParseText(std::string(500000, '['), j, error));  // and it returns at once
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(json_record::ParseText("[\"" + std::string(1000, '[') + "\\\"{\"]", j, error)) << error;

  std::string big(json_record::kMaxTextBytes + 2, 'x');
  // Quotes at both ends make this a well-formed JSON string, leaving its size as the only ground
  // for refusal.
  big.front() = big.back() = '"';
  EXPECT_FALSE(json_record::ParseText(big, j, error));
  EXPECT_NE(error.find("limit"), std::string::npos);
}

TEST(TextEncoding, MarksChooseTheDecoding) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::string text;
  };
  // Literals with zero bytes need the s suffix, or they would end at the first zero. FF FE opens
  // both the UTF-16LE and the UTF-32LE mark, so the two zero bytes after it must be looked at
  // before choosing. A bad sequence gives one U+FFFD per byte: two for C0 AF, three for ED A0 80.
  const Case cases[] = {
      {"{}", TextEncoding::Utf8, "{}"},
      {"\xEF\xBB\xBF{}", TextEncoding::Utf8, "{}"},
      {"\xFF\xFE{\0}\0"s, TextEncoding::Utf16LE, "{}"},
      {"\xFE\xFF\0{\0}"s, TextEncoding::Utf16BE, "{}"},
      {"\xFF\xFE\0\0{\0\0\0"s, TextEncoding::Utf32LE, "{"},
      {"\0\0\xFE\xFF\0\0\0{"s, TextEncoding::Utf32BE, "{"},
      {"\xFF\xFE\x38\x6E\x3D\xD8\x00\xDE"s, TextEncoding::Utf16LE, "游\xF0\x9F\x98\x80"},
      {"\xFF\xFE\x00\xD8{\0"s, TextEncoding::Utf16LE, "\xEF\xBF\xBD{"},  // unpaired surrogate
      {"a\xC0\xAFz", TextEncoding::Utf8, "a\xEF\xBF\xBD\xEF\xBF\xBDz"},  // overlong form
      {"\xED\xA0\x80", TextEncoding::Utf8, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectEncoding(c.bytes), c.encoding);
    // The bytes are passed with their mark, and the expected text shows that decoding drops it.
    EXPECT_EQ(DecodeText(c.bytes, c.encoding), c.text);
  }
}

}  // namespace
}  // namespace tilefall
