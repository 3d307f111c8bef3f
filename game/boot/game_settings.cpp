/*
 * Holds the one GameSettings object of the process and fills it from a JSON file. A load starts
 * from the defaults, takes over the members that pass their type and range checks, and replaces
 * the shared settings as a whole at the end, so nothing of an earlier load or override survives
 * it.
 */
#include "game/boot/game_settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/file_io.hpp"
#include "engine/core/log.hpp"

namespace tilefall {

GameSettings& gameSettings() {
  static GameSettings s;
  return s;
}

void loadGameSettings(const std::filesystem::path& file) {
  GameSettings s;
  const eng::FileRead r = eng::readFile(file, 64 * 1024);
  if (r.ok()) {
    // With exceptions turned off, broken text gives a discarded value, which then fails the
    // is_object test.
    const auto j = nlohmann::json::parse(r.bytes, nullptr, false);
    if (!j.is_object()) {
      eng::log::warning("settings unreadable (not a JSON object): " + file.string());
    } else {
      if (auto v = j.find("paramUrl"); v != j.end() && v->is_string()) s.paramUrl = v->get<std::string>();
      if (auto v = j.find("paramTimeoutMs"); v != j.end() && v->is_number_integer() && v->get<long>() > 0)
        s.paramTimeoutMs = v->get<long>();
      // Only a non-negative integer counts: -5 or 2.5 leaves the default 16384 in place, and
      // 2000000 is cut to 1048576.
      if (auto v = j.find("paramMaxBytes"); v != j.end() && v->is_number_unsigned()) {
        s.paramMaxBytes = v->get<std::size_t>();
        if (s.paramMaxBytes > kParamMaxBytesLimit) {
          eng::log::warning("settings: paramMaxBytes " + std::to_string(s.paramMaxBytes) + " is above the limit; " +
                            std::to_string(kParamMaxBytesLimit) + " is used");
          s.paramMaxBytes = kParamMaxBytesLimit;
        }
      }
    }
  } else if (r.status != eng::FileRead::Status::Missing) {
    eng::log::warning("settings unreadable: " + r.error);
  }
  gameSettings() = s;
}

}  // namespace tilefall
