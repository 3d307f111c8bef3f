#pragma once
// The debug log. Game code writes short messages (many of them Chinese, UTF-8)
// and carries on; nothing here throws.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace log {

void write(LogLevel level, std::string_view message);
inline void debug(std::string_view m) { write(LogLevel::Debug, m); }
inline void info(std::string_view m) { write(LogLevel::Info, m); }
inline void warning(std::string_view m) { write(LogLevel::Warning, m); }
inline void error(std::string_view m) { write(LogLevel::Error, m); }

// Lines below this level are dropped (the default sink prints Info and up).
void setMinimumLevel(LogLevel level);
LogLevel minimumLevel();

// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink setSink(LogSink sink);

}  // namespace log

// Collects every line written while it lives; for tests.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // Number of lines whose text equals `text` exactly.
  int count(std::string_view text) const;
  // Whether any line contains `fragment`.
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  LogSink previous_;
  LogLevel previousLevel_;
};

}  // namespace eng
