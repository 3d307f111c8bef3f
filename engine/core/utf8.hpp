#pragma once
// UTF-8 helpers for texts, typed input and the files the game reads. Malformed bytes decode to U+FFFD
// one byte at a time, so a broken string still shows and never overruns.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at s[i]; advances i past it (at least one byte).
char32_t next(std::string_view s, std::size_t& i);
void append(std::string& out, char32_t cp);
// Removes the last code point; false when the string is empty.
bool popBack(std::string& s);
std::size_t length(std::string_view s);
// Whether the code point is drawn two columns wide (CJK ideographs, kana, hangul, full-width forms).
bool isWide(char32_t cp);

// UTF-16, the string form of Java and so of the Android host: characters past
// the basic plane become surrogate pairs, NUL stays a character. Malformed
// UTF-8 and unpaired surrogates become U+FFFD.
std::u16string toUtf16(std::string_view s);
std::string fromUtf16(std::u16string_view s);

}  // namespace eng::utf8
