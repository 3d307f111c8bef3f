/*
 * Passes file contents to a worker thread that writes them outside the lock. submit() swaps the
 * bytes into pending_ under mutex_ and wakes run(), which swaps them on into writing_, a buffer
 * that only the worker touches. Tickets tie the two sides together: flush() waits until ended_ has
 * caught up with submitted_.
 */
#include "engine/core/background_writer.hpp"

#include <utility>

#include "engine/core/file_io.hpp"

namespace eng {

BackgroundFileWriter::BackgroundFileWriter(std::filesystem::path target)
    : target_(std::move(target)), thread_([this] { run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::uint64_t BackgroundFileWriter::submit(std::string& bytes) {
  std::uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    pending_.swap(bytes);
    hasPending_ = true;
    ticket = ++submitted_;
  }
  wake_.notify_one();
  return ticket;
}

void BackgroundFileWriter::flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return ended_ == submitted_; });
}

std::uint64_t BackgroundFileWriter::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

BackgroundFileWriter::Outcome BackgroundFileWriter::takeOutcome() {
  std::lock_guard lock(mutex_);
  Outcome o = std::move(outcome_);
  outcome_ = {};
  return o;
}

void BackgroundFileWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return hasPending_ || stop_; });
    if (!hasPending_) return;  // stopping with nothing left to write
    writing_.swap(pending_);
    hasPending_ = false;
    // If 2 and 3 arrive while 1 is being written, the next pass takes ticket 3, and ended_ jumps
    // from 1 to 3.
    const std::uint64_t ticket = submitted_;  // the pending content is the newest submission
    lock.unlock();
    std::string error;
    const bool ok = writeFileAtomically(target_, writing_, &error);
    lock.lock();
    // Dropped submissions ended with this one: its content holds theirs.
    ended_ = ticket;
    if (ok) written_ = ticket;
    outcome_ = Outcome{ticket, ok, std::move(error)};
    // A submission made during the write keeps flush() waiting for another pass.
    if (ended_ == submitted_) idle_.notify_all();
  }
}

}  // namespace eng
