#pragma once
// The preference store: small string values by key, kept in
// "<data folder>/preferences.json" and written (crash-safe) on every change.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Preferences {
 public:
  // Reads the file of the current data folder (once; later calls reuse it).
  void load();
  std::optional<std::string> getString(std::string_view key);
  void setString(std::string_view key, std::string value);
  bool hasKey(std::string_view key);
  void deleteKey(std::string_view key);
  // Forgets what was read, so the next access reads the file again (tests, data folder changes).
  void reset() {
    values_.clear();
    loaded_ = false;
  }

 private:
  void save() const;
  std::map<std::string, std::string, std::less<>> values_;
  bool loaded_ = false;
};

Preferences& preferences();

}  // namespace eng
