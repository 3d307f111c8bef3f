#pragma once
// Crash-safe whole-file writes of one file on a thread of their own, so the
// frame that changes the content never waits for the device. The caller hands
// over the newest bytes; while a write runs only the newest pending content is
// kept (older pending ones are dropped unwritten: the newest holds them).
// Outcomes are collected for the caller's thread to report.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

class BackgroundFileWriter {
 public:
  struct Outcome {
    std::uint64_t ticket = 0;  // the submission it is about; 0: none ended since the last take
    bool ok = true;
    std::string error;  // why it failed
  };

  explicit BackgroundFileWriter(std::filesystem::path target);
  // Writes what is pending, then stops the thread.
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // Takes the bytes (the caller's string gets back a buffer of earlier
  // content to reuse, so steady submissions allocate nothing) and returns the
  // submission's ticket, counting from 1.
  std::uint64_t submit(std::string& bytes);
  // Waits until every submission so far has been written or has failed.
  void flush();
  // The newest ticket whose content is on disk.
  std::uint64_t written() const;
  // The newest outcome since the last take (a success after a failure hides
  // the failure: the file is whole and current again).
  Outcome takeOutcome();

 private:
  void run();

  const std::filesystem::path target_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::string pending_, writing_;
  std::uint64_t submitted_ = 0, ended_ = 0, written_ = 0;
  bool hasPending_ = false, stop_ = false;
  Outcome outcome_;
  std::thread thread_;  // last: starts once everything above is set
};

}  // namespace eng
