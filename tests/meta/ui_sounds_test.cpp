// The screens' sounds: taps on buttons of every panel, box openings, gems
// reaching the counter and a skin unlocked; both switches silence them, and
// the next music track does not cut them.
#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/ui/controls.hpp"
#include "game/race/battle_manager.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/skin_panel.hpp"
#include "game/ui/start_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/ui/treasure_box_panel.hpp"
#include "meta_fixture.hpp"

namespace metatest {
namespace {

class UiSoundsTest : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    eng::setAudioBackend(nullptr);  // a fresh recorder
  }
  static int played(const char* clip) { return eng::recordingAudio()->countOneShots(clip); }
  tilefall::BattleManager& director() { return tilefall::BattleManager::Instance(); }
};

TEST_F(UiSoundsTest, EveryButtonOfThePanelsClicks) {
  BuildScene();
  struct Case {
    const char* path;
  };
  // Buttons of the start panel's and the shop's templates, the settings button twice (open, close).
  const Case cases[] = {{"UIRoot/StartPanel/Set"}, {"UIRoot/StartPanel/Set"}, {"UIRoot/StartPanel/Shop"},
                        {"UIRoot/ShopPanel/Close"}};
  int taps = 0;
  for (const Case& c : cases) {
    Tap(c.path);
    EXPECT_EQ(played("Music/Button"), ++taps) << c.path;
  }
}

TEST_F(UiSoundsTest, ASwitchClicksWhenTappedNotWhenTheGameSetsIt) {
  BuildScene();
  Tap("UIRoot/StartPanel/SpeedUpToggle");
  EXPECT_EQ(played("Music/Button"), 1) << "a tap on the boost switch";
  // The start screen coming back turns the boost switch off again, by code.
  tilefall::StartPanel* panel = ui().startPanel.get();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->speedUp->isOn());
  panel->Close();
  panel->Show();
  ASSERT_FALSE(panel->speedUp->isOn());
  EXPECT_EQ(played("Music/Button"), 1) << "the game reset the switch: no tap, no sound";
}

TEST_F(UiSoundsTest, EitherSwitchSilencesTheScreens) {
  BuildScene();
  struct Case {
    bool music, effects;
    int sounds;
  };
  const Case cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    director().SetMusic(c.music);
    director().SetMusicEffect(c.effects);
    eng::recordingAudio()->clear();
    Tap("UIRoot/StartPanel/Shop");
    Tap("UIRoot/ShopPanel/Close");
    EXPECT_EQ(played("Music/Button"), 2 * c.sounds) << "music " << c.music << ", effects " << c.effects;
  }
}

TEST_F(UiSoundsTest, TheNextTrackDoesNotCutATap) {
  BuildScene();
  Tap("UIRoot/StartPanel/Shop");
  ASSERT_EQ(eng::recordingAudio()->soundingOneShots(), 1);
  director().PlayBgMusic();
  EXPECT_EQ(eng::recordingAudio()->soundingOneShots(), 1);
}

TEST_F(UiSoundsTest, BoxesGemsAndTheUnlockHaveTheirSounds) {
  OwnAllBut({305});
  info()->Key = 3;
  info()->Unlock = 95;
  tilefall::GameData::Instance().Save();
  BuildScene();
  // Second place: 15 points fill the bar; the boxes come first, the offer after them.
  ui().overPanel->Show(true, 1);
  seconds(1.05f);
  auto& boxes = *dynamic_cast<tilefall::TreasureBoxPanel*>(ui().treasureBoxPanel.get());
  ASSERT_TRUE(boxes.IsShown());
  seconds(4.7f);  // the reveal
  EXPECT_EQ(played("Music/BoxOpen"), 0);
  // Only diamond awards left, so every box flies five gems.
  std::erase_if(boxes.awardInfoList, [](const tilefall::AwardBoxInfo& a) { return a.Type != tilefall::AwardType::Gold; });
  ASSERT_GE(boxes.awardInfoList.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    Tap("UIRoot/TreasureBoxPanel/Boxes/Box_" + std::to_string(k));
    EXPECT_EQ(played("Music/BoxOpen"), k + 1);
    EXPECT_EQ(played("Music/Coin"), 5 * k) << "the gems are still on their way";
    seconds(1.0f);
    EXPECT_EQ(played("Music/Coin"), 5 * (k + 1)) << "one ting per landed gem";
  }

  // Skipping on to the offer and unlocking for an advertisement (completed at once without a host).
  boxes.Next();
  seconds(1.0f);
  auto& offer = *dynamic_cast<tilefall::SkinPanel*>(ui().skinPanel.get());
  ASSERT_TRUE(offer.IsShown());
  EXPECT_EQ(played("Music/Unlock"), 0);
  Tap("UIRoot/SkinPanel/Unlock");
  EXPECT_EQ(played("Music/Unlock"), 1);
}

}  // namespace
}  // namespace metatest
