// Smoke tests of what the game draws: the executable takes screenshots
// under Xvfb with Mesa's software OpenGL, and the same run is replayed
// headless in this process to learn where things are (UI rectangles, runner
// and tile positions). The checks are not pixel-exact; they catch pictures
// not drawn, drawn in the wrong place or upside down, texts without glyphs
// and a 3D scene that is missing.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderers.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_driver.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/core/utf8.hpp"
#include "game/boot/launcher.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/cube.hpp"
#include "game/race/player.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/skin_model.hpp"

namespace {

namespace fs = std::filesystem;
using eng::Rect;
using eng::Vec2;

struct Rgb {
  float r = 0, g = 0, b = 0;
};
float distance(Rgb a, Rgb b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool load(const std::string& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
  }
  // (x, y) with y from the top row.
  const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  // A screen pixel (origin bottom left, as the engine counts).
  Rgb screen(int x, int y) const {
    const std::uint8_t* p = at(std::clamp(x, 0, width - 1), std::clamp(height - 1 - y, 0, height - 1));
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  float alpha(int x, int y) const { return at(x, y)[3] / 255.0f; }
};

Rgb hsvHue(Rgb c, float& hue, float& saturation) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  saturation = mx > 0 ? (mx - mn) / mx : 0;
  const float d = mx - mn;
  if (d <= 1e-6f) hue = 0;
  else if (mx == c.r) hue = 60 * std::fmod((c.g - c.b) / d + 6, 6.0f);
  else if (mx == c.g) hue = 60 * ((c.b - c.r) / d + 2);
  else hue = 60 * ((c.r - c.g) / d + 4);
  return c;
}

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = TILEFALL_EXE;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    dir_ = fs::temp_directory_path() / ("tilefall-render-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    engine_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The executable's picture of frame `frame`; fails the test when it cannot make one.
  // Taps: FRAME:PATH, as the executable's --tap takes them.
  using Taps = std::vector<std::pair<std::int64_t, std::string>>;
  Picture shoot(const std::string& name, std::int64_t frame, bool autoplay, const Taps& taps = {}) {
    const fs::path data = dir_ / (name + "-data");
    const fs::path out = dir_ / (name + ".png");
    const fs::path log = dir_ / (name + ".log");
    fs::create_directories(data);
    if (fs::exists(dir_ / "archive.json")) fs::copy_file(dir_ / "archive.json", data / "persistentInfo.json");
    // Under the sanitizers the leak check stays off in the executable: the X
    // server connection, D-Bus and Mesa's JIT keep memory to the end by design
    // (errors of our own code still stop it).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string env = std::string("ASAN_OPTIONS='") + (asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0' ";
    const std::string cmd = env + "xvfb-run -a -s '-screen 0 1024x1280x24' '" + exe_ + "' --scene Main --seed 1 --data-dir '" +
                            data.string() + "' --screenshot '" + out.string() + "' --at-frame " +
                            std::to_string(frame) + (autoplay ? " --autoplay" : "") + tapOptions(taps) +
                            " --render-stats >'" + log.string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    Picture p;
    EXPECT_EQ(rc, 0) << cmd << "\n" << readLog(log);
    EXPECT_TRUE(p.load(out.string())) << "no picture from " << cmd << "\n" << readLog(log);
    EXPECT_EQ(p.width, 540);
    EXPECT_EQ(p.height, 960);
    lastLog_ = readLog(log);
    if (const char* keep = std::getenv("TILEFALL_KEEP_SCREENSHOTS")) fs::copy_file(out, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
    return p;
  }
  static std::string tapOptions(const Taps& taps) {
    std::string s;
    for (const auto& [at, path] : taps) s += " --tap " + std::to_string(at) + ":" + path;
    return s;
  }
  // A player who has raced before: the first-play guide, which stops the race until it is closed, stays away.
  void returningPlayer() {
    replay(2, false);
    tilefall::GameData::Instance().PlayerInfo()->First = false;
    tilefall::GameData::Instance().Save();
    engine_.reset();
    fs::copy_file(dir_ / "replay-data" / "persistentInfo.json", dir_ / "archive.json");
  }

  static std::string readLog(const fs::path& f) {
    std::string s;
    if (auto text = std::unique_ptr<std::FILE, int (*)(std::FILE*)>(std::fopen(f.c_str(), "r"), &std::fclose)) {
      char buf[4096];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, text.get())) > 0) s.append(buf, n);
    }
    return s.size() > 4000 ? s.substr(s.size() - 4000) : s;
  }

  // The same run, headless in this process, up to frame `frame`.
  eng::Engine& replay(std::int64_t frame, bool autoplay, std::function<bool(eng::Engine&)> until = {},
                      const Taps& taps = {}) {
    const fs::path data = dir_ / "replay-data";
    fs::remove_all(data);
    fs::create_directories(data);
    if (fs::exists(dir_ / "archive.json")) fs::copy_file(dir_ / "archive.json", data / "persistentInfo.json");
    tilefall::StaticData::Instance().Reset();
    tilefall::GameData::Instance().Reset();
    tilefall::LaunchOptions o;
    o.dataDir = data;
    o.assetsDir = TILEFALL_ASSETS;
    o.seed = 1;
    engine_.reset();
    engine_ = tilefall::launch(o);
    tilefall::Autoplay::Options options;
    options.races = 1;
    driver_ = autoplay ? std::make_unique<tilefall::Autoplay>(*engine_, options) : nullptr;
    std::unique_ptr<eng::UiDriver> tapper;
    std::size_t nextTap = 0;
    while (engine_->time().frameCount < frame) {
      if (driver_ && !driver_->step()) driver_.reset();  // as the executable does: on with the result shown
      if (nextTap < taps.size()) {  // and as it plays --tap
        if (!tapper) tapper = std::make_unique<eng::UiDriver>(*engine_);
        while (nextTap < taps.size() && taps[nextTap].first <= engine_->time().frameCount + 1 && tapper->idle())
          tapper->tap(taps[nextTap++].second);
      }
      engine_->runFrame();
      if (until && until(*engine_)) break;
    }
    return *engine_;
  }

  // The draw commands that nothing else drawn later covers (apart from the
  // element's own children, such as a button's label).
  std::vector<const eng::UiDrawCommand*> uncovered(const eng::UiDrawList& list) const {
    std::vector<const eng::UiDrawCommand*> out;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
      const auto& c = list.commands[i];
      if (!c.graphic || c.color.a < 0.95f) continue;
      const Rect r = rectOf(*c.graphic);
      bool covered = false;
      for (std::size_t j = i + 1; j < list.commands.size() && !covered; ++j) {
        const auto& d = list.commands[j];
        if (!d.graphic || d.color.a < 0.05f) continue;
        if (isBelow(d.graphic->sceneObject(), c.graphic->sceneObject())) continue;
        const Rect o = rectOf(*d.graphic).intersect(r);
        covered = o.width * o.height > 0.02f * r.width * r.height;
      }
      if (!covered) out.push_back(&c);
    }
    return out;
  }
  static bool isBelow(const eng::SceneObject& o, const eng::SceneObject& ancestor) {
    for (const eng::SceneObject* p = &o; p; p = p->parent())
      if (p == &ancestor) return true;
    return false;
  }
  static Rect rectOf(const eng::Graphic& g) { return g.layoutIfAny() ? g.layoutIfAny()->worldRect() : Rect{}; }

  // How well the picture shows the image's sprite over its rectangle: the
  // median colour difference over the sprite's opaque texels.
  float spriteDifference(const Picture& shot, const eng::Image& image, const eng::Color& tint, int& opaqueTexels) const {
    const eng::Sprite* s = image.activeSprite();
    Picture sprite;
    const auto* entry = eng::resources().find(s->texture, "sprite");
    if (!entry || !sprite.load(entry->file.string())) return 1;
    opaqueTexels = 0;
    const Rect r = rectOf(image);
    std::vector<float> diffs;
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; y += 2) {
      for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; x += 2) {
        const float u = s->uv.x + (static_cast<float>(x) + 0.5f - r.x) / r.width * s->uv.width;
        const float v = s->uv.y + (static_cast<float>(y) + 0.5f - r.y) / r.height * s->uv.height;
        const int sx = std::clamp(static_cast<int>(u * sprite.width), 0, sprite.width - 1);
        const int sy = std::clamp(sprite.height - 1 - static_cast<int>(v * sprite.height), 0, sprite.height - 1);
        if (sprite.alpha(sx, sy) < 0.98f) continue;
        ++opaqueTexels;
        const std::uint8_t* t = sprite.at(sx, sy);
        const Rgb want{t[0] / 255.0f * tint.r, t[1] / 255.0f * tint.g, t[2] / 255.0f * tint.b};
        diffs.push_back(distance(want, shot.screen(x, y)));
      }
    }
    if (diffs.size() < 20) return 0;  // a translucent picture: nothing to compare
    std::nth_element(diffs.begin(), diffs.begin() + static_cast<std::ptrdiff_t>(diffs.size() / 2), diffs.end());
    return diffs[diffs.size() / 2];
  }

  // Rows of the text's rectangle crossed by three or more runs of its colour:
  // real Chinese glyphs have many, an empty box at most two, nothing none.
  static int richRows(const Picture& shot, const Rect& r, Rgb ink) {
    int rows = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
      int runs = 0;
      bool in = false;
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const bool on = distance(shot.screen(x, y), ink) < 0.2f;
        if (on && !in) ++runs;
        in = on;
      }
      rows += runs >= 3;
    }
    return rows;
  }
  static bool hasWide(std::string_view s) {
    for (std::size_t i = 0; i < s.size();)
      if (eng::utf8::isWide(eng::utf8::next(s, i))) return true;
    return false;
  }

  // Checks every uncovered, fully opaque picture and Chinese text of the UI.
  void checkUi(const Picture& shot, eng::Engine& e, int& images, int& texts) {
    images = texts = 0;
    eng::UiSystem& ui = eng::UiSystem::of(e);
    for (const eng::UiDrawCommand* c : uncovered(ui.drawList())) {
      const eng::SceneObject& o = c->graphic->sceneObject();
      const Rect r = rectOf(*c->graphic);
      if (r.width < 24 || r.height < 24 || r.x < 0 || r.y < 0 || r.x + r.width > 540 || r.y + r.height > 960) continue;
      if (const auto* img = dynamic_cast<const eng::Image*>(c->graphic)) {
        if (!img->activeSprite() || img->type() != eng::Image::Type::Simple) continue;
        int opaque = 0;
        EXPECT_LT(spriteDifference(shot, *img, c->color, opaque), 0.12f) << "picture of " << o.name() << " is not drawn where it is";
        images += opaque >= 20;
      } else if (const auto* text = dynamic_cast<const eng::Text*>(c->graphic)) {
        if (!hasWide(text->text())) continue;
        EXPECT_GE(richRows(shot, r, {c->color.r, c->color.g, c->color.b}), 3)
            << "text \"" << text->text() << "\" of " << o.name() << " has no glyphs";
        ++texts;
      }
    }
  }

  // Draw calls of the picture's frame, from the executable's figures; -1 when missing.
  double drawCalls() const {
    const auto at = lastLog_.find("per frame: ");
    return at == std::string::npos ? -1 : std::atof(lastLog_.c_str() + at + 11);
  }

  std::string exe_;
  std::string lastLog_;
  fs::path dir_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<tilefall::Autoplay> driver_;
};

TEST_F(Screenshots, StartPanelShowsItsPicturesAndTexts) {
  constexpr int kFrame = 30;
  const Picture shot = shoot("start", kFrame, false);
  ASSERT_FALSE(shot.rgba.empty());
  eng::Engine& e = replay(kFrame, false);
  int images = 0, texts = 0;
  checkUi(shot, e, images, texts);
  EXPECT_GE(images, 4) << "the start panel's buttons and icons";
  EXPECT_GE(texts, 2) << "the level, the name and the hints";
}

// What of the race the main camera sees: runners with a coloured body and
// tiles, each where no UI lies over it.
struct RaceView {
  struct Spot {
    Vec2 screen;
    eng::Color color;
    float distance = 0;  // from the camera
  };
  std::vector<Spot> runners, tiles;

  static RaceView of(eng::Engine& e) {
    RaceView v;
    const eng::Camera* cam = eng::Camera::main();
    if (!cam) return v;
    const eng::UiDrawList& ui = eng::UiSystem::of(e).drawList();
    auto visible = [&](eng::Vec3 world, Vec2& screen) {
      const eng::Vec3 s = cam->worldToScreenPoint(world);
      screen = {s.x, s.y};
      if (s.z <= cam->nearClip || s.x < 8 || s.y < 8 || s.x > 532 || s.y > 952) return false;
      for (const auto& c : ui.commands)
        if (c.graphic && c.color.a > 0.02f && c.graphic->layoutIfAny() &&
            c.graphic->layoutIfAny()->worldRect().contains(screen))
          return false;
      return true;
    };
    std::vector<tilefall::Player*> players;
    e.findComponents(players);
    for (tilefall::Player* p : players) {
      const eng::SkinnedMesh* body = p->colorMesh.get();
      Vec2 s;
      if (body && body->currentMaterial() && p->hips.get() && visible(p->hips->position(), s))
        v.runners.push_back({s, body->currentMaterial()->color(), 0});
    }
    std::vector<tilefall::Cube*> cubes;
    e.findComponents(cubes);
    for (tilefall::Cube* c : cubes) {
      const eng::MeshRenderer* mr = c->sceneObject().getComponentInChildren<eng::MeshRenderer>();
      Vec2 s;
      if (!mr || !mr->currentMaterial() || !visible(mr->sceneObject().position(), s)) continue;
      bool nearRunner = false;
      for (const Spot& r : v.runners) nearRunner = nearRunner || (r.screen - s).length() < 90;
      if (!nearRunner)
        v.tiles.push_back({s, mr->currentMaterial()->color(), (mr->sceneObject().position() - cam->sceneObject().position()).length()});
    }
    return v;
  }
  int colourfulRunners() const {
    int n = 0;
    for (const Spot& r : runners) {
      float h, sat;
      hsvHue({r.color.r, r.color.g, r.color.b}, h, sat);
      n += sat >= 0.35f;
    }
    return n;
  }
};

TEST_F(Screenshots, RaceFrameShowsTheTrackAndTheRunners) {
  // The first frame of the race, after the start tap, in which the camera sees runners and tiles.
  RaceView view;
  eng::Engine& e = replay(60 * 60, true, [&](eng::Engine& en) {
    if (en.time().frameCount < 60 || en.time().frameCount % 10 != 0) return false;
    // The human runner on the track and the camera above it: runners are seen, not the track's underside.
    std::vector<tilefall::Player*> players;
    en.findComponents(players);
    const eng::Camera* cam = eng::Camera::main();
    bool humanOnTrack = false;
    for (tilefall::Player* p : players)
      if (!p->isAI && p->hips.get() && cam)
        humanOnTrack = !p->isExitCube && cam->sceneObject().position().y > p->hips->position().y + 1;
    if (!humanOnTrack) return false;
    view = RaceView::of(en);
    return view.colourfulRunners() >= 2 && view.tiles.size() >= 3;
  });
  ASSERT_GE(view.colourfulRunners(), 2) << "no frame of the race shows runners on the track";
  const Picture shot = shoot("race", e.time().frameCount, true);
  ASSERT_FALSE(shot.rgba.empty());

  // Tiles, balls and the bones of all runners are instanced, the UI shares its atlas: a phone's budget.
  EXPECT_GT(drawCalls(), 0);
  EXPECT_LE(drawCalls(), 40);

  // Runners: the pixel at the hips has the hue of the body.
  int checked = 0, matched = 0;
  for (const auto& r : view.runners) {
    float wantHue, wantSat, gotHue, gotSat;
    hsvHue({r.color.r, r.color.g, r.color.b}, wantHue, wantSat);
    if (wantSat < 0.35f) continue;  // pale bodies have no hue to compare
    ++checked;
    hsvHue(shot.screen(static_cast<int>(r.screen.x), static_cast<int>(r.screen.y)), gotHue, gotSat);
    const float dh = std::fabs(gotHue - wantHue);
    matched += std::min(dh, 360 - dh) < 30 && gotSat > 0.15f;
  }
  EXPECT_GE(matched * 2, checked) << matched << " of " << checked << " runners drawn at their place";
  // Tiles near the camera (before the distance fog): the pixel is not the
  // bare sky that would show there without them. (The floors are pale, close
  // to the sky's colours, so their own colour tells too little.)
  const eng::Camera* cam = eng::Camera::main();
  const eng::Material* sky = eng::renderSettings().skybox.get();
  ASSERT_TRUE(cam && sky);
  auto skyAt = [&](Vec2 p) {
    const float up = cam->screenPointToRay(p).direction.y;
    const auto smooth = [](float a, float b, float x) {
      const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
      return t * t * (3 - 2 * t);
    };
    const eng::Color h = sky->getColor("_HorizonColor");
    const eng::Color o = up >= 0 ? sky->getColor("_TopColor") : sky->getColor("_BottomColor");
    const float k = up >= 0 ? smooth(0, 0.7f, up) : smooth(0, 0.35f, -up);
    return Rgb{h.r + (o.r - h.r) * k, h.g + (o.g - h.g) * k, h.b + (o.b - h.b) * k};
  };
  int tiles = 0, floors = 0;
  for (const auto& t : view.tiles) {
    if (t.distance > 40) continue;
    ++tiles;
    const Rgb got = shot.screen(static_cast<int>(t.screen.x), static_cast<int>(t.screen.y));
    floors += distance(got, skyAt(t.screen)) > 0.05f;
  }
  ASSERT_GE(tiles, 3) << "tiles near the camera";
  EXPECT_GE(floors * 4, tiles * 3) << floors << " of " << tiles << " tiles drawn";
}

TEST_F(Screenshots, ResultPanelAppearsAfterAnAutoplayedRace) {
  // Where the result panel is fully shown in the replay, the executable takes its picture.
  returningPlayer();
  std::int64_t shown = -1;
  eng::Engine& e = replay(60 * 240, true, [&](eng::Engine& en) {
    auto* over = en.findComponent<tilefall::OverPanel>();
    const auto* g = over ? over->sceneObject().getComponent<eng::PanelGroup>() : nullptr;
    if (over && over->IsShown() && g && g->alpha >= 0.999f && shown < 0) shown = en.time().frameCount;
    return shown >= 0 && en.time().frameCount >= shown + 30;
  });
  ASSERT_GT(shown, 0) << "the race did not reach its result";
  const std::int64_t frame = e.time().frameCount;
  const Picture shot = shoot("result", frame, true);
  ASSERT_FALSE(shot.rgba.empty());
  int images = 0, texts = 0;
  checkUi(shot, e, images, texts);
  EXPECT_GE(images, 2) << "the result panel's buttons";
  EXPECT_GE(texts, 2) << "the result panel's title and labels";
}

// The shop with nine paid-for skins: their models are drawn in the cells (the
// pictures there are hidden, so the body colour at a model's chest can only
// come from the model), and the whole frame stays within 40 draw calls.
TEST_F(Screenshots, ShopDrawsNinePaidSkinsAsModelsWithinFortyDrawCalls) {
  returningPlayer();
  replay(2, false);
  auto p = tilefall::GameData::Instance().PlayerInfo();
  p->RolePriceInfoList.clear();
  for (int id : {201, 202, 203, 204, 205, 206, 301, 302, 303}) p->RolePriceInfoList.push_back({id, 0});
  tilefall::GameData::Instance().Save();
  engine_.reset();
  fs::copy_file(dir_ / "replay-data" / "persistentInfo.json", dir_ / "archive.json", fs::copy_options::overwrite_existing);

  constexpr std::int64_t kFrame = 90;
  const Taps taps{{20, "UIRoot/StartPanel/Shop"}};
  const Picture shot = shoot("shop", kFrame, false, taps);
  ASSERT_FALSE(shot.rgba.empty());
  EXPECT_GT(drawCalls(), 0) << lastLog_;
  EXPECT_LE(drawCalls(), 40) << lastLog_;

  eng::Engine& e = replay(kFrame, false, {}, taps);
  tilefall::ShopPanel* shop = tilefall::ShopPanel::Find();
  ASSERT_TRUE(shop && shop->IsShown());
  int drawn = 0;
  for (const auto& flags : shop->animator) {
    const auto* model = flags ? flags->getComponent<tilefall::SkinModel>() : nullptr;
    if (!model || !model->sceneObject().activeInHierarchy() || !model->body.get()) continue;
    const eng::SceneObject* chest = model->body->find("Body");
    const auto* mr = chest ? chest->getComponent<eng::MeshRenderer>() : nullptr;
    ASSERT_NE(mr, nullptr);
    const eng::Vec3 at = chest->position();
    SCOPED_TRACE(model->role->ID);
    float want, got, wantSat, gotSat;
    const eng::Color c = mr->currentMaterial()->color();
    hsvHue({c.r, c.g, c.b}, want, wantSat);
    hsvHue(shot.screen(static_cast<int>(at.x), static_cast<int>(at.y)), got, gotSat);
    EXPECT_GT(gotSat, 0.25f) << "the body's colour, not the card's";
    EXPECT_LT(std::min(std::fabs(want - got), 360 - std::fabs(want - got)), 25.0f);
    ++drawn;
  }
  EXPECT_EQ(drawn, 9);
  (void)e;
}

}  // namespace
