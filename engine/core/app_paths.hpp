#pragma once
// Where the application keeps its private files (the archive, preferences).
#include <string>

namespace eng {

// The persistent data folder, without a trailing slash. Set once at start-up
// by the executable (or a test) before anything is saved.
const std::string& persistentDataPath();
void setPersistentDataPath(std::string folder);

}  // namespace eng
