/*
 * Turns bounded JSON text into values and turns record values back into ASCII JSON text. Parsing
 * goes through ParseText, which screens length and nesting before the parser builds anything; the
 * record templates then pull fields out with ReadInt and ReadFloat and word their errors with
 * TypeName. Output goes the other way, with the Writer methods appending to the caller's string
 * and FormatFloat choosing the notation of a number. Failures come back as false, with no JSON
 * exception leaving ParseText.
 */
#include "game/data/json_record.hpp"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/utf8.hpp"
#include "game/data/text_encoding.hpp"

namespace tilefall::json_record {
namespace {

// Deepest bracket nesting of the text, strings skipped. Run before parsing so
// that a wall of brackets is refused before any value is built for it.
int NestingDepth(std::string_view text, int stopAbove) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          // One level too many settles the answer: with a limit of 32, the 33rd open bracket
          // returns 33 and the rest is not scanned.
          if (deepest > stopAbove) return deepest;
        }
        break;
      case ']':
      case '}':
        // Bracket kinds are not matched here, and a stray closer can take the count below zero;
        // the parser refuses such text itself.
        --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

constexpr char kHex[] = "0123456789ABCDEF";

void AppendUnit(std::string& out, unsigned unit) {
  out += "\\u";
  out.push_back(kHex[(unit >> 12) & 0xF]);
  out.push_back(kHex[(unit >> 8) & 0xF]);
  out.push_back(kHex[(unit >> 4) & 0xF]);
  out.push_back(kHex[unit & 0xF]);
}

}  // namespace

bool ParseText(std::string_view text, Json& out, std::string& error) {
  if (text.size() > kMaxTextBytes) {
    error = "text of " + std::to_string(text.size()) + " bytes is over the limit of " + std::to_string(kMaxTextBytes);
    return false;
  }
  if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
    error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  // The parser reports bad input by throwing. The throw comes before the assignment, so `out`
  // keeps its former value on failure.
  try {
    out = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

namespace detail {

std::string TypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number with a fraction or exponent";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

// The library stores a non-negative integer as unsigned, and is_number_integer is true for that
// kind too, so the unsigned test has to come first. That branch does not compare with `lo`, which
// must therefore not be above zero. A number written as 5.0 is a float and is refused.
bool ReadInt(const Json& j, long long lo, long long hi, long long& out) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (hi < 0 || v > static_cast<std::uint64_t>(hi)) return false;
    out = static_cast<long long>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
  }
  return false;
}

// Everything passes through double and is then rounded to the nearest float, so 16777217 reads as
// 16777216. The negated comparison also turns away NaN, and `out` is untouched on failure.
bool ReadFloat(const Json& j, float& out) {
  double d = 0;
  if (j.is_number_unsigned()) {
    d = static_cast<double>(j.get<std::uint64_t>());
  } else if (j.is_number_integer()) {
    d = static_cast<double>(j.get<std::int64_t>());
  } else if (j.is_number_float()) {
    d = j.get<double>();
  } else {
    return false;
  }
  // Beyond float range the value would become infinite, which no file can hold.
  if (!(std::fabs(d) <= FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace detail

void Writer::Int(long long v) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room. It adds no terminator, hence the append up to r.ptr.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void Writer::Float(double v) { out_ += FormatFloat(v); }

void Writer::String(std::string_view s) {
  out_.push_back('"');
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c <= 0x7E) {
      if (c == '"' || c == '\\') out_.push_back('\\');
      out_.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    switch (c) {
      case '\b':
        out_ += "\\b";
        ++i;
        continue;
      case '\t':
        out_ += "\\t";
        ++i;
        continue;
      case '\n':
        out_ += "\\n";
        ++i;
        continue;
      case '\f':
        out_ += "\\f";
        ++i;
        continue;
      case '\r':
        out_ += "\\r";
        ++i;
        continue;
      default:
        break;
    }
    // The loop relies on this call to move i past the bytes it decoded.
    const char32_t cp = eng::utf8::next(s, i);  // malformed bytes become U+FFFD
    if (cp >= 0x10000) {
      const char32_t u = cp - 0x10000;
      AppendUnit(out_, 0xD800 + static_cast<unsigned>(u >> 10));
      AppendUnit(out_, 0xDC00 + static_cast<unsigned>(u & 0x3FF));
    } else {
      AppendUnit(out_, static_cast<unsigned>(cp));
    }
  }
  out_.push_back('"');
}

std::string FormatFloat(double v) {
  // No JSON number stands for these; they can only come from arithmetic, and
  // writing them would make the whole file unreadable.
  if (!std::isfinite(v)) return "0.0";
  // Negative zero compares equal to 0, so only the sign bit can tell the two apart.
  if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";

  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));  // "-d.ddde+XX"
  std::string out;
  if (sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const std::size_t e = sci.find('e');
  // With the point removed, the value is 0.digits times ten to the power of scale: 1500 arrives as
  // 1.5e+03 and gives digits "15" and scale 4.
  std::string digits;
  for (const char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());

  const int count = static_cast<int>(digits.size());
  const int scale = exponent + 1;  // digits before the decimal point
  // 1e14 has scale 15 and stays plain, while 1e15 has scale 16 and becomes 1E+15. A 17-digit
  // number stays plain up to scale 17. At the small end 0.0001 has scale -3 and stays plain;
  // 0.00001 becomes 1E-05.
  const int maxPlain = count > 15 ? count : 15;
  if (scale > maxPlain || scale < -3) {
    out.push_back(digits[0]);
    if (count > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int a = exponent < 0 ? -exponent : exponent;
    if (a < 10) out.push_back('0');
    out += std::to_string(a);
    return out;
  }
  if (scale <= 0) {
    out += "0.";
    // 0.05 has digits "5" and scale -1, so one zero goes between the point and the digits.
    out.append(static_cast<std::size_t>(-scale), '0');
    out += digits;
  } else if (scale >= count) {
    out += digits;
    // Zeros fill the places the digits do not reach: "15" with scale 4 becomes 1500.0.
    out.append(static_cast<std::size_t>(scale - count), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(scale));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(scale), std::string::npos);
  }
  return out;
}

}  // namespace tilefall::json_record
