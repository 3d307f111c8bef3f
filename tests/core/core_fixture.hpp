#pragma once
// A fresh engine per test over the templates and scenes next to this file,
// with the game's component types registered, and a capture of the debug log.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "game/register_components.hpp"

namespace coretest {

inline std::filesystem::path assetsDir() { return std::filesystem::path(__FILE__).parent_path() / "assets"; }

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    eng::resources().setRoot(assetsDir());
    eng::clearTemplateCache();
    tilefall::registerCoreComponents();
  }

  // Lines of the log with exactly this text.
  int logged(std::string_view text) const { return log.count(text); }

  eng::Engine engine;
  eng::LogCapture log;
};

}  // namespace coretest
