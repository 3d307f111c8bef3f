#pragma once
// Whole-file reads and crash-safe whole-file writes. Nothing here throws:
// every call reports success and, on failure, a one-line error text.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

struct FileRead {
  // Missing: no such file, or a folder on its path is not a folder.
  // Failed: it could not be opened or read, or it is not a regular file.
  enum class Status { Ok, Missing, TooLarge, Failed };
  Status status = Status::Failed;
  std::string bytes;  // the whole content when Ok
  std::string error;  // what went wrong otherwise (empty for Missing)

  bool ok() const { return status == Status::Ok; }
};

// Reads the whole file. A file longer than `maxBytes` is not read (TooLarge),
// so a damaged or hostile file cannot make the reader allocate without bound;
// a FIFO, device or folder in its place is refused without waiting on it.
FileRead readFile(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces `target` with `bytes` so that the file on disk is always either the
// old or the new complete content, even across a crash or power loss: the
// bytes go to a temporary file of a name no other writer uses
// ("<target>.tmp-XXXXXX") in the same folder, are flushed to the device, and
// the temporary file is renamed over the target; the folder is then synced so
// the rename itself is durable. The file is readable and writable by its
// owner only (a save is nobody else's business). On failure the target is left as it was, the
// temporary file is removed, and `error` (when given) says why.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error = nullptr);

// Removes the temporary files that writes of `target` cut short by a crash
// left beside it. Only for the folder's one owner (another writer's file
// would go too); returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& target);

}  // namespace eng
