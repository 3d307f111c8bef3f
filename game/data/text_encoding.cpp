/*
 * Turns bytes in one of five Unicode encodings into UTF-8. DetectEncoding only looks at the
 * leading mark; DecodeText drops that mark when it belongs to the requested encoding and passes
 * the rest to the matching decoder. Bad input does not stop the decoding: each decoder puts U+FFFD
 * in its place and goes on.
 */
#include "game/data/text_encoding.hpp"

#include "engine/core/utf8.hpp"

namespace tilefall {
namespace {

using eng::utf8::kReplacement;

unsigned char Byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

bool IsScalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

std::string DecodeUtf16(std::string_view s, bool little) {
  std::string out;
  out.reserve(s.size());
  auto unit = [&](std::size_t i) -> char32_t {
    return little ? (Byte(s, i) | (Byte(s, i + 1) << 8)) : ((Byte(s, i) << 8) | Byte(s, i + 1));
  };
  std::size_t i = 0;
  while (i + 1 < s.size()) {
    const char32_t u = unit(i);
    i += 2;
    // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. If the next unit is not a low surrogate it is not consumed, so it
    // is decoded by itself on the next turn.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size()) {
      const char32_t low = unit(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 2;
        eng::utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        continue;
      }
    }
    eng::utf8::append(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
  }
  // A single byte left at the end is half a unit and becomes one replacement character.
  if (i < s.size()) eng::utf8::append(out, kReplacement);
  return out;
}

std::string DecodeUtf32(std::string_view s, bool little) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  for (; i + 3 < s.size(); i += 4) {
    // The top byte is widened to char32_t before the shift by 24; as an int, a value of 0x80 or
    // more would run into the sign bit.
    const char32_t cp = little ? (Byte(s, i) | (Byte(s, i + 1) << 8) | (Byte(s, i + 2) << 16) |
                                  (static_cast<char32_t>(Byte(s, i + 3)) << 24))
                               : ((static_cast<char32_t>(Byte(s, i)) << 24) | (Byte(s, i + 1) << 16) |
                                  (Byte(s, i + 2) << 8) | Byte(s, i + 3));
    eng::utf8::append(out, IsScalar(cp) ? cp : kReplacement);
  }
  if (i < s.size()) eng::utf8::append(out, kReplacement);
  return out;
}

}  // namespace

TextEncoding DetectEncoding(std::string_view b, std::size_t* markLength) {
  auto starts = [&](std::string_view mark) { return b.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  TextEncoding e = TextEncoding::Utf8;
  std::size_t n = 0;
  // The UTF-32LE mark begins with the UTF-16LE mark, so the four-byte marks must be tested first.
  // The sv suffix keeps the zero bytes in the literals; a plain C string would end at the first
  // one.
  if (starts("\x00\x00\xFE\xFF"sv)) {
    e = TextEncoding::Utf32BE, n = 4;
  } else if (starts("\xFF\xFE\x00\x00"sv)) {
    e = TextEncoding::Utf32LE, n = 4;
  } else if (starts("\xFE\xFF"sv)) {
    e = TextEncoding::Utf16BE, n = 2;
  } else if (starts("\xFF\xFE"sv)) {
    e = TextEncoding::Utf16LE, n = 2;
  } else if (starts("\xEF\xBB\xBF"sv)) {
    n = 3;
  }
  if (markLength) *markLength = n;
  return e;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  std::size_t mark = 0;
  if (DetectEncoding(bytes, &mark) == encoding) bytes.remove_prefix(mark);
  switch (encoding) {
    case TextEncoding::Utf16LE:
      return DecodeUtf16(bytes, true);
    case TextEncoding::Utf16BE:
      return DecodeUtf16(bytes, false);
    case TextEncoding::Utf32LE:
      return DecodeUtf32(bytes, true);
    case TextEncoding::Utf32BE:
      return DecodeUtf32(bytes, false);
    case TextEncoding::Utf8:
      break;
  }
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // Remembers the start of the sequence, so that well-formed bytes can be copied as they are.
    const std::size_t from = i;
    const char32_t cp = eng::utf8::next(bytes, i);
    if (cp == kReplacement && i - from == 1) {  // malformed; a real U+FFFD takes three bytes
      eng::utf8::append(out, kReplacement);
    } else {
      out.append(bytes.substr(from, i - from));
    }
  }
  return out;
}

}  // namespace tilefall
