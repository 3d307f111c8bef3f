#include "game/data/text_encoding.hpp"

namespace tilefall {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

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
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size()) {
      const char32_t low = unit(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 2;
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        continue;
      }
    }
    AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
  }
  if (i < s.size()) AppendUtf8(out, kReplacement);
  return out;
}

std::string DecodeUtf32(std::string_view s, bool little) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  for (; i + 3 < s.size(); i += 4) {
    const char32_t cp = little ? (Byte(s, i) | (Byte(s, i + 1) << 8) | (Byte(s, i + 2) << 16) |
                                  (static_cast<char32_t>(Byte(s, i + 3)) << 24))
                               : ((static_cast<char32_t>(Byte(s, i)) << 24) | (Byte(s, i + 1) << 16) |
                                  (Byte(s, i + 2) << 8) | Byte(s, i + 3));
    AppendUtf8(out, IsScalar(cp) ? cp : kReplacement);
  }
  if (i < s.size()) AppendUtf8(out, kReplacement);
  return out;
}

}  // namespace

TextEncoding DetectEncoding(std::string_view b, std::size_t* markLength) {
  auto starts = [&](std::string_view mark) { return b.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  TextEncoding e = TextEncoding::Utf8;
  std::size_t n = 0;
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
    const std::size_t from = i;
    const char32_t cp = NextCodePoint(bytes, i);
    if (cp == kReplacement && i - from == 1) {  // malformed; a real U+FFFD takes three bytes
      AppendUtf8(out, kReplacement);
    } else {
      out.append(bytes.substr(from, i - from));
    }
  }
  return out;
}

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const unsigned char b0 = Byte(s, i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = Byte(s, i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || !IsScalar(cp)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace tilefall
