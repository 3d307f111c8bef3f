// Any bytes in the archive file: the reader must neither crash nor hang, and
// whatever it accepts must be written and read back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include <memory>

#include "game/data/json_record.hpp"
#include "game/data/player_archive.hpp"
#include "game/data/text_encoding.hpp"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tilefall;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ArchiveText read = ParseArchive(bytes, DetectEncoding(bytes));
  if (read.status == ArchiveText::Status::Error && read.error.empty()) Fail("an error without a message", "");
  if (read.status != ArchiveText::Status::Record) return 0;

  std::string first;
  WriteArchive(*read.record, first);
  for (const char c : first)
    if (static_cast<unsigned char>(c) > 0x7E || (static_cast<unsigned char>(c) < 0x20 && c != '\n'))
      Fail("the written archive is not printable ASCII", first);
  const ArchiveText again = ParseArchive(first, TextEncoding::Utf8);
  if (again.status != ArchiveText::Status::Record) Fail("a written archive does not read back", first + again.error);
  std::string second;
  WriteArchive(*again.record, second);
  if (second != first) Fail("a written archive changes when read and written again", first + "\n" + second);

  // The same bytes as a table must not crash either.
  json_record::Json j;
  std::string error;
  std::vector<std::shared_ptr<TaskInfo>> rows;
  if (json_record::ParseText(DecodeText(bytes, TextEncoding::Utf8), j, error)) json_record::ReadRows(j, rows, error);
  return 0;
}
