#pragma once
// Text encodings of the archive file. The game writes pure ASCII; a file that
// a person saved with a byte-order mark (UTF-8, UTF-16 or UTF-32) still reads.

#include <string>
#include <string_view>

namespace tilefall {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The encoding announced by a byte-order mark at the start of `bytes`, UTF-8
// when there is none; `markLength` receives the mark's length (0 for none).
TextEncoding DetectEncoding(std::string_view bytes, std::size_t* markLength = nullptr);

// The text as UTF-8: a leading mark of `encoding` is dropped, and malformed
// sequences become U+FFFD, as a forgiving reader decodes them.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

}  // namespace tilefall
