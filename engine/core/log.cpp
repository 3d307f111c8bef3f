/*
 * Filters each message by the minimum level in the shared context, then hands it to the installed
 * sink, or to stderr when there is none. LogCapture borrows both settings for its lifetime and
 * puts them back in its destructor, so nested captures must end in reverse order.
 */
#include "engine/core/log.hpp"

#include <cstdio>

#include "engine/core/context.hpp"

namespace eng {
namespace {

void printToStderr(LogLevel level, std::string_view message) {
  // Indexed by the numeric value of LogLevel, so the order must match the enum.
  static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(message.size()),
               message.data());
}

}  // namespace

namespace log {

void write(LogLevel level, std::string_view message) {
  Context& c = context();
  if (level < c.logMinimum) return;
  if (c.logSink)
    c.logSink(level, message);
  else
    printToStderr(level, message);
}

void setMinimumLevel(LogLevel level) { context().logMinimum = level; }
LogLevel minimumLevel() { return context().logMinimum; }

LogSink setSink(LogSink next) {
  LogSink& sink = context().logSink;
  // An empty sink means stderr, so the caller gets a real function it can call or hand back later.
  LogSink previous = sink ? std::move(sink) : LogSink(printToStderr);
  sink = std::move(next);
  return previous;
}

}  // namespace log

LogCapture::LogCapture() : previousLevel_(log::minimumLevel()) {
  log::setMinimumLevel(LogLevel::Debug);
  previous_ = log::setSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  log::setSink(std::move(previous_));
  log::setMinimumLevel(previousLevel_);
}

int LogCapture::count(std::string_view text) const {
  int n = 0;
  for (const auto& line : lines_) n += line.text == text ? 1 : 0;
  return n;
}

bool LogCapture::contains(std::string_view fragment) const {
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace eng
