#include "engine/core/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace eng {
namespace {

std::string describe(std::string_view what, const std::filesystem::path& path, int err) {
  std::string s(what);
  s += ' ';
  s += path.string();
  s += ": ";
  s += std::strerror(err);
  return s;
}

// Closes the descriptor when it goes out of scope unless released first.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports the close's own error (a delayed write error can surface here).
  int close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

// Between the target's name and the six characters that make a temporary name unique.
constexpr std::string_view kTempMark = ".tmp-";

bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

FileRead readFile(const std::filesystem::path& path, std::size_t maxBytes) {
  FileRead r;
  // Non-blocking so that opening a FIFO does not wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    if (errno == ENOENT || errno == ENOTDIR) {
      r.status = FileRead::Status::Missing;
    } else {
      r.error = describe("cannot open", path, errno);
    }
    return r;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    r.error = describe("cannot stat", path, errno);
    return r;
  }
  if (S_ISDIR(st.st_mode)) {
    r.error = describe("cannot read", path, EISDIR);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.error = "cannot read " + path.string() + ": not a regular file";
    return r;
  }
  if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    r.status = FileRead::Status::TooLarge;
    r.error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return r;
  }
  // The size may change under us: read until end
  // of file, keeping at most one byte beyond the limit to tell it was passed.
  const std::size_t cap = maxBytes < std::numeric_limits<std::size_t>::max() / 2 ? maxBytes + 1 : maxBytes;
  r.bytes.resize(std::min(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096, cap));
  std::size_t have = 0;
  for (;;) {
    if (have == r.bytes.size()) {
      if (have >= cap) break;
      r.bytes.resize(std::min(r.bytes.size() * 2, cap));
    }
    const ssize_t n = ::read(fd.get(), r.bytes.data() + have, r.bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.bytes.clear();
      r.error = describe("cannot read", path, errno);
      return r;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > maxBytes) {
    r.bytes.clear();
    r.status = FileRead::Status::TooLarge;
    r.error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return r;
  }
  r.bytes.resize(have);
  r.status = FileRead::Status::Ok;
  return r;
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
  std::string name = target.string();
  name += kTempMark;
  name += "XXXXXX";
  std::filesystem::path temp;
  {
    Fd fd(::mkostemp(name.data(), O_CLOEXEC));
    temp = name;
    if (!fd.valid()) return fail(error, describe("cannot create", temp, errno));
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t n = ::write(fd.get(), p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(error, describe("cannot write", temp, err));
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    // Without this a crash shortly after the rename can leave an empty target:
    // the rename may reach the disk before the data does.
    if (::fsync(fd.get()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      return fail(error, describe("cannot flush", temp, err));
    }
    if (fd.close() != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      return fail(error, describe("cannot close", temp, err));
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail(error, describe("cannot replace", target, err));
  }
  // The new content is in place; syncing the folder only makes the rename
  // survive a power loss (before it the old file would come back, still whole).
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  return true;
}

int removeStaleTemporaries(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = target.filename().string() + std::string(kTempMark);
  // The fixed name earlier versions wrote through.
  const std::string old = target.filename().string() + ".tmp";
  int removed = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool stale = name == old || (name.size() == prefix.size() + 6 && name.starts_with(prefix));
    std::error_code rc;
    if (stale && it->is_regular_file(rc) && std::filesystem::remove(it->path(), rc)) ++removed;
  }
  return removed;
}

}  // namespace eng
