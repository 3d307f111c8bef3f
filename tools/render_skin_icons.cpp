// Renders the shop's skin pictures (Textures/UI/<IconName>.png) from the
// skins' display models with the game's own renderer, offscreen, so that a
// picture and the model it stands for cannot drift apart. Every row of the
// skin table stands in its own cell of one sheet, drawn over a key colour
// with the light and view of the UI's models, at kSamples x kSamples samples
// per picture pixel; each cell is boxed down to a kIcon x kIcon picture whose
// alpha is the share of samples the model covers. Mesa's software renderer
// draws the same sheet on every run, so the pictures regenerate byte for byte.
//
//   xvfb-run -a build/render_skin_icons [assets-folder]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "engine/platform/png_io.hpp"
#include "engine/platform/window.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/state_flags.hpp"
#include "game/data/static_data.hpp"
#include "game/register_components.hpp"
#include "game/ui/skin_model.hpp"

namespace {

constexpr int kIcon = 160;   // picture size in pixels
constexpr int kSamples = 4;  // samples per picture pixel and axis
constexpr int kCell = kIcon * kSamples;
constexpr int kColumns = 4;
constexpr float kBodyHeight = 2.3f;  // model units, feet to the top of the accessory
const eng::Color kKey{1, 0, 1, 1};   // no skin comes near pure magenta

bool isKey(const std::uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; }

// One picture from its cell of the sheet: colour averaged over the model's samples.
eng::platform::Pixels cut(const eng::platform::Pixels& sheet, int cell) {
  eng::platform::Pixels out;
  out.width = out.height = kIcon;
  out.rgba.assign(static_cast<std::size_t>(kIcon) * kIcon * 4, 0);
  const int x0 = (cell % kColumns) * kCell, y0 = (cell / kColumns) * kCell;
  for (int y = 0; y < kIcon; ++y) {
    for (int x = 0; x < kIcon; ++x) {
      int sum[3] = {0, 0, 0}, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const std::size_t at = (static_cast<std::size_t>(y0 + y * kSamples + sy) * sheet.width + x0 + x * kSamples + sx) * 4;
          const std::uint8_t* p = sheet.rgba.data() + at;
          if (isKey(p)) continue;
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
          ++covered;
        }
      }
      std::uint8_t* o = out.rgba.data() + (static_cast<std::size_t>(y) * kIcon + x) * 4;
      if (covered == 0) continue;
      for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((sum[c] + covered / 2) / covered);
      o[3] = static_cast<std::uint8_t>((covered * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path assets = argc > 1 ? argv[1] : TILEFALL_SOURCE_ASSETS;
  eng::resources().setRoot(assets);
  eng::clearTemplateCache();
  tilefall::registerGameComponents();
  const auto rows = tilefall::StaticData::Instance().LoadInfo<tilefall::RoleInfo>(
      tilefall::StaticData::ConfigPath, "RoleInfo");
  if (!rows || rows->empty()) {
    std::fprintf(stderr, "render_skin_icons: no skin table under %s\n", assets.c_str());
    return 2;
  }
  if (auto problem = eng::platform::displayProblem(true)) {
    std::fprintf(stderr, "render_skin_icons: no display (%s); run it under xvfb-run\n", problem->c_str());
    return 2;
  }
  const int count = static_cast<int>(rows->size());
  const std::filesystem::path sheetFile = std::filesystem::temp_directory_path() / "tilefall-skin-sheet.png";

  eng::platform::WindowOptions window;
  window.width = kColumns * kCell;
  window.height = (count + kColumns - 1) / kColumns * kCell;
  window.vsync = false;
  window.screenshot = sheetFile.string();
  window.screenshotFrame = 3;  // the models are made and laid out by then
  eng::platform::WindowedRun run;
  std::vector<eng::Ref<eng::SceneObject>> models;
  eng::Ref<eng::Canvas> canvasRef;
  run.makeEngine = [&] {
    auto engine = std::make_unique<eng::Engine>(eng::EngineConfig{});
    eng::SceneObject& sheet = engine->createObject("Sheet");
    auto& canvas = sheet.addComponent<eng::Canvas>();
    canvas.scaleMode = eng::Canvas::ScaleMode::ConstantPixelSize;
    canvasRef = &canvas;
    eng::SceneObject& back = engine->createObject("Key", &sheet);
    back.addComponent<eng::RectLayout>().stretchToParent();
    back.addComponent<eng::Image>().setColor(kKey);
    for (int k = 0; k < count; ++k) {
      eng::SceneObject& o = engine->createObject("Model_" + std::to_string(k), &sheet);
      o.addComponent<eng::StateFlags>();
      o.addComponent<tilefall::SkinModel>().SetRole((*rows)[static_cast<std::size_t>(k)]);
      models.emplace_back(&o);
    }
    return engine;
  };
  // Placed once the window has given the canvas the sheet's size: screen
  // pixels from the bottom left, cell k counted from the top left.
  run.beforeFrame = [&](eng::Engine&) {
    eng::Canvas* canvas = canvasRef.get();
    if (!canvas) return false;
    canvas->refresh();
    const float scale = 0.86f * static_cast<float>(kCell) / kBodyHeight;
    for (int k = 0; k < count; ++k) {
      eng::SceneObject* o = models[static_cast<std::size_t>(k)].get();
      if (!o) return false;
      const float x = (static_cast<float>(k % kColumns) + 0.5f) * kCell;
      const float top = static_cast<float>(window.height - (k / kColumns) * kCell);
      o->setPosition({x, top - static_cast<float>(kCell) * 0.93f, 0});
      o->setLocalScale({scale, scale, scale});
    }
    return true;
  };
  if (const int status = eng::platform::runWindowed(window, run); status != 0) return status;

  eng::platform::Pixels sheet;
  if (!eng::platform::readPng(sheetFile.string(), sheet)) return 1;
  std::filesystem::remove(sheetFile);
  int written = 0;
  for (int k = 0; k < count; ++k) {
    const auto& row = (*rows)[static_cast<std::size_t>(k)];
    if (!row->IconName || row->IconName->empty()) continue;
    const std::filesystem::path file = assets / "Textures" / "UI" / (*row->IconName + ".png");
    if (auto err = eng::platform::writePng(file.string(), cut(sheet, k)); !err.empty()) {
      std::fprintf(stderr, "render_skin_icons: %s\n", err.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("render_skin_icons: %d pictures under %s\n", written, (assets / "Textures" / "UI").c_str());
  return 0;
}
