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

}  // namespace eng::utf8
