// One player's evening, headless and through input alone: the splash, the
// start panel, a skin bought in the shop, a race played by the built-in
// driver, the result with its award chain (treasure boxes, then the skin
// unlock offer), and the next race.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/autoplay.hpp"
#include "engine/core/app_paths.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "engine/render/renderers.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_driver.hpp"
#include "game/boot/splash.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "game/register_components.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/skin_panel.hpp"
#include "game/ui/start_panel.hpp"
#include "game/ui/treasure_box_item.hpp"
#include "game/ui/treasure_box_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "support/splash_scene.hpp"

namespace tilefall {
namespace {

class FullRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilefall-run-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    StaticData::Instance().Reset();
    GameData::Instance().Reset();
    RoleManager::Instance().CleanAllRole();
  }
  void TearDown() override {
    RoleManager::Instance().CleanAllRole();
    driver.reset();
    engine.reset();
    StaticData::Instance().Reset();
    GameData::Instance().Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Runs frames until `done` holds; false when `seconds` of game time pass first.
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (int n = 0; n < static_cast<int>(seconds * 60); ++n) {
      if (done()) return true;
      engine->runFrame();
    }
    return done();
  }
  void Tap(const std::string& path) {
    // The driver's finger may still be on the glass when a race ends.
    if (engine->input().pointerHeld()) driver->input()->release();
    while (!driver->idle() || engine->input().pointerHeld()) engine->runFrame();
    ASSERT_TRUE(driver->tap(path)) << path;
    engine->runFrames(3);
  }
  bool Shown(const eng::Ref<eng::Button>& b) { return b && b->sceneObject().activeInHierarchy(); }
  UIManager& ui() { return UIManager::Instance(); }
  std::shared_ptr<PlayerInfo> info() { return GameData::Instance().PlayerInfo(); }

  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::UiDriver> driver;
};

TEST_F(FullRunTest, BootShopRaceAwardsAndTheNextRace) {
  // A returning player's archive (the first-play guide is behind them) with enough gold
  // for one skin, three keys and a full unlock bar.
  eng::setPersistentDataPath(dir.string());
  {
    auto start = StaticData::CreatePlayerInfo();
    start->Gold = 50;
    start->Key = 3;
    start->Unlock = 100;
    start->First = false;
    ASSERT_TRUE(StaticData::Instance().SavePlayerInfo(StaticData::Instance().ArchiveFilePath(), *start));
  }
  eng::preferences().reset();
  eng::resources().setRoot(TILEFALL_ASSETS);
  eng::clearTemplateCache();
  registerGameComponents();
  eng::EngineConfig config;
  config.seed = 11;
  engine = std::make_unique<eng::Engine>(config);
  driver = std::make_unique<eng::UiDriver>(*engine);

  // The splash, as its scene lays it out: a logo and a caption; "Main" follows.
  testsupport::MakeSplash(*engine);
  ASSERT_TRUE(RunUntil([&] { return engine->sceneName() == "Main"; }, 5));
  BattleManager& bm = BattleManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return ui().startPanel && ui().startPanel->IsShown() && bm.player.valid(); }, 2));

  // The shop: skin 202 costs the 50 gold, becomes the runner at once.
  Tap("UIRoot/StartPanel/Shop");
  ASSERT_TRUE(ui().shopPanel->IsShown());
  const eng::Ref<Player> before = bm.player;
  Tap("UIRoot/ShopPanel/Grid/Content/Item_" + std::to_string(RoleIndex(202)));
  EXPECT_EQ(info()->SelectRoleID, 202);
  EXPECT_EQ(info()->Gold, 0);
  ASSERT_TRUE(bm.player.valid());
  EXPECT_FALSE(bm.player == before) << "the runner was replaced";
  const auto tint = eng::Color::parseHtml(*StaticData::Instance().GetRoleInfo(202)->Color);
  ASSERT_TRUE(bm.player->colorMesh.valid());
  EXPECT_EQ(bm.player->colorMesh->material().color(), *tint);
  Tap("UIRoot/ShopPanel/Close");
  EXPECT_FALSE(ui().shopPanel->IsShown());

  // Races by the built-in driver until one is won (a loss goes round through "again").
  OverPanel& over = *ui().overPanel;
  Autoplay::Options options;
  options.races = 1;
  bool won = false;
  for (int attempt = 0; attempt < 4 && !won; ++attempt) {
    Autoplay player(*engine, options);
    ASSERT_TRUE(RunUntil(
        [&] {
          if (over.IsShown()) return true;
          player.step();
          return false;
        },
        240));
    won = over.isWin;
    if (!won) {
      ASSERT_TRUE(Shown(over.close2) || Shown(over.close));
      Tap((Shown(over.close2) ? over.close2 : over.close)->sceneObject().path());
      ASSERT_TRUE(RunUntil([&] { return ui().startPanel->IsShown() && bm.player.valid(); }, 2));
    }
  }
  ASSERT_TRUE(won) << "no win in four races";
  const int level = info()->Level;

  // One second after the result: the treasure boxes (three keys spent).
  auto& boxes = *dynamic_cast<TreasureBoxPanel*>(ui().treasureBoxPanel.get());
  ASSERT_TRUE(RunUntil([&] { return boxes.IsShown(); }, 1.5f));
  EXPECT_LT(info()->Key, 3);
  const int diamonds = info()->Diamond;
  ASSERT_TRUE(RunUntil([&] { return boxes.treasureItemList[0]->isAnimEnd; }, 5));
  for (int k = 0; k < 3; ++k) Tap("UIRoot/TreasureBoxPanel/Boxes/Box_" + std::to_string(k));
  EXPECT_EQ(boxes.openCount, 0);
  EXPECT_GT(info()->Diamond, diamonds) << "at most one of three awards is not diamonds";
  ASSERT_TRUE(RunUntil([&] { return Shown(boxes.next); }, 2.5f));
  Tap("UIRoot/TreasureBoxPanel/Next");
  EXPECT_FALSE(boxes.IsShown());

  // Then the unlock offer (the bar was full); off the phone the advertisement completes at once.
  auto& offer = *dynamic_cast<SkinPanel*>(ui().skinPanel.get());
  ASSERT_TRUE(offer.IsShown());
  ASSERT_NE(offer.roleInfo, nullptr);
  const int offered = offer.roleInfo->ID;
  Tap("UIRoot/SkinPanel/Unlock");
  EXPECT_EQ(info()->SelectRoleID, offered);
  EXPECT_TRUE(IsRoleOwned(*info(), offered));
  Tap("UIRoot/SkinPanel/Close");
  EXPECT_FALSE(offer.IsShown());

  // The chain has ended: continue leads to the next race with the new skin.
  ASSERT_TRUE(RunUntil([&] { return Shown(over.close); }, 2));
  Tap("UIRoot/OverPanel/Close");
  EXPECT_FALSE(over.IsShown());
  ASSERT_TRUE(RunUntil([&] { return ui().startPanel->IsShown() && bm.player.valid() && !bm.IsStartLevel; }, 2));
  EXPECT_GE(info()->Level, level);
  EXPECT_EQ(bm.player->colorMesh->material().color(),
            *eng::Color::parseHtml(StaticData::Instance().GetRoleInfo(offered)->Color.value_or("")));
  // And it starts like the first one.
  Autoplay next(*engine, options);
  EXPECT_TRUE(RunUntil(
      [&] {
        if (bm.IsStartLevel) return true;
        next.step();
        return false;
      },
      10));
}

}  // namespace
}  // namespace tilefall
