/*
 * Keeps string preferences in memory and mirrors them to a JSON file. Every access goes through
 * load(), which reads the file on the first call, and each change rewrites the whole file.
 * Failures to read or write are logged, not thrown.
 */
#include "engine/core/preferences.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/app_paths.hpp"
#include "engine/core/context.hpp"
#include "engine/core/file_io.hpp"
#include "engine/core/log.hpp"

namespace eng {
namespace {
constexpr std::size_t kMaxBytes = 1 << 20;
std::filesystem::path file() { return std::filesystem::path(persistentDataPath()) / "preferences.json"; }
}  // namespace

void Preferences::load() {
  if (loaded_) return;
  // Set before reading, so a missing or broken file is tried and reported once, not on every
  // access.
  loaded_ = true;
  values_.clear();
  const FileRead r = readFile(file(), kMaxBytes);
  if (!r.ok()) {
    if (r.status != FileRead::Status::Missing) log::warning("preferences unreadable: " + r.error);
    return;
  }
  // With exceptions off, malformed text yields a discarded value, which fails the object test
  // below.
  const auto j = nlohmann::json::parse(r.bytes, nullptr, false);
  if (!j.is_object()) {
    log::warning("preferences unreadable: not a JSON object");
    return;
  }
  for (const auto& [k, v] : j.items())
    if (v.is_string()) values_[k] = v.get<std::string>();
}

std::optional<std::string> Preferences::getString(std::string_view key) {
  load();
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool Preferences::hasKey(std::string_view key) {
  load();
  return values_.find(key) != values_.end();
}

void Preferences::setString(std::string_view key, std::string value) {
  // Must come first: a later load() would clear the new value.
  load();
  values_[std::string(key)] = std::move(value);
  save();
}

void Preferences::deleteKey(std::string_view key) {
  load();
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    save();
  }
}

void Preferences::save() const {
  // Starting from an explicit object makes an empty store save as {} rather than null, which
  // load() would reject.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values_) j[k] = v;
  std::string error;
  // Invalid UTF-8 in a value must not throw out of a save.
  const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!writeFileAtomically(file(), text, &error)) log::warning("preferences not saved: " + error);
}

Preferences& preferences() { return context().preferences; }

}  // namespace eng
