// The result panel: the win form's place, crown and unlock progress with the
// award chain on its timeline, the loss form's revival, the diamond reward
// and its tripling, and the continue buttons.

#include <gmock/gmock.h>

#include <string>

#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/treasure_box_panel.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

class OverPanelTest : public RaceUiTest {
 protected:
  void SetUp() override {
    RaceUiTest::SetUp();
    Boot();
    BuildScene();
    frames(1);
  }
  bool Shown(const eng::Ref<eng::Button>& b) { return b->sceneObject().activeInHierarchy(); }
  // Game seconds as whole frames.
  void Seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(OverPanelTest, FirstPlaceGivesACrownAndTwentyUnlockPoints) {
  auto host = std::make_shared<RecordingHost>();
  tilefall::SetHost(host);
  info()->Level = 4;
  tilefall::OverPanel& o = over();
  o.Show(true, 0);
  EXPECT_TRUE(o.IsShown());
  EXPECT_TRUE(o.win->activeSelf());
  EXPECT_FALSE(o.lose->activeSelf());
  EXPECT_EQ(o.rank->text(), "第 1 名");
  EXPECT_EQ(o.level->text(), "第 4 关");
  EXPECT_TRUE(o.crown->activeSelf());
  EXPECT_EQ(info()->Crown, 1);
  EXPECT_EQ(info()->Unlock, 20);
  EXPECT_THAT(ArchiveText(), testing::AllOf(testing::HasSubstr("\"Crown\":1"), testing::HasSubstr("\"Unlock\":20")));
  EXPECT_FLOAT_EQ(o.progress->fillAmount(), 0.2f);
  EXPECT_EQ(o.progressText->text(), "20%");
  EXPECT_EQ(o.diamond->text(), "40");
  EXPECT_THAT(host->Of("umengOnEvent"), testing::Contains("level_win,4"));
  EXPECT_TRUE(tasks().over->activeSelf());

  // Timeline: hidden and dead at first, live with the buttons at 1 s, continue shown at 2 s in any case.
  EXPECT_FALSE(o.isClick);
  EXPECT_FALSE(Shown(o.close));
  Seconds(0.5f);
  EXPECT_FALSE(o.isClick);
  Seconds(0.55f);
  EXPECT_TRUE(o.isClick);
  EXPECT_TRUE(Shown(o.close));
  EXPECT_TRUE(Shown(o.get3));
}

TEST_F(OverPanelTest, PlacesBeyondFourthGiveNeitherCrownNorProgress) {
  const struct {
    int ranking;
    int unlock;
  } cases[] = {{1, 15}, {2, 10}, {3, 5}, {4, 0}, {8, 0}};
  for (const auto& c : cases) {
    info()->Unlock = 0;
    info()->Crown = 0;
    over().Show(true, c.ranking);
    EXPECT_EQ(over().rank->text(), "第 " + std::to_string(c.ranking + 1) + " 名");
    EXPECT_FALSE(over().crown->activeSelf());
    EXPECT_EQ(info()->Crown, 0);
    EXPECT_EQ(info()->Unlock, c.unlock) << "place " << c.ranking + 1;
    EXPECT_FLOAT_EQ(over().progress->fillAmount(), static_cast<float>(c.unlock) / 100);
  }
}

TEST_F(OverPanelTest, FullProgressOpensTheSkinUnlockASecondLater) {
  info()->Unlock = 95;
  over().Show(true, 1);
  EXPECT_EQ(info()->Unlock, 110);
  EXPECT_FLOAT_EQ(over().progress->fillAmount(), 1);
  EXPECT_EQ(over().progressText->text(), "100%");
  Seconds(0.9f);
  EXPECT_FALSE(ui().skinPanel->IsShown());
  Seconds(0.2f);
  EXPECT_TRUE(ui().skinPanel->IsShown());
  EXPECT_EQ(info()->Unlock, 0);
  EXPECT_FALSE(Shown(over().get3));  // the award panel has the stage
  Seconds(1);
  EXPECT_TRUE(Shown(over().close));  // continue comes back at 2 s in any case
}

TEST_F(OverPanelTest, ThreeKeysOpenTheTreasureBoxes) {
  info()->Key = 3;
  over().Show(true, 2);
  Seconds(1.05f);
  EXPECT_TRUE(ui().treasureBoxPanel->IsShown());
  EXPECT_EQ(info()->Key, 0);
  EXPECT_THAT(ArchiveText(), testing::HasSubstr("\"Key\":0"));
  EXPECT_FALSE(ui().skinPanel->IsShown());
}

TEST_F(OverPanelTest, ContinueDoesNothingInTheFirstSecondOfAWin) {
  info()->Level = 2;
  tilefall::gameState().tasks.isFinish = true;
  over().Show(true, 0);
  over().Click();
  EXPECT_TRUE(over().IsShown());
  EXPECT_EQ(info()->Level, 2);
  Seconds(2.1f);
  tap("OverPanel/Close");
  EXPECT_FALSE(over().IsShown());
  EXPECT_FALSE(tasks().over->activeSelf());
  EXPECT_TRUE(start().IsShown());
  EXPECT_EQ(info()->Level, 3);  // every task was met
}

TEST_F(OverPanelTest, ALossIsLiveAtOnceAndContinueReplaysTheLevel) {
  auto host = std::make_shared<RecordingHost>();
  tilefall::SetHost(host);
  info()->Level = 5;
  director().IsStartLevel = true;
  tasks().ShowGameTask();
  over().Show(false, 0);
  EXPECT_FALSE(over().win->activeSelf());
  EXPECT_TRUE(over().lose->activeSelf());
  EXPECT_TRUE(over().isClick);
  EXPECT_FALSE(tasks().game->activeSelf());
  EXPECT_THAT(host->Of("umengOnEvent"), testing::Contains("level_fail,5"));
  tap("OverPanel/Lose/Close2");
  EXPECT_FALSE(over().IsShown());
  EXPECT_TRUE(start().IsShown());
  EXPECT_FALSE(director().IsStartLevel);
  EXPECT_EQ(info()->Level, 5);
  EXPECT_THAT(host->Of("showIntAd"), testing::Contains(testing::HasSubstr("level_fail")));
}

TEST_F(OverPanelTest, RevivalClosesThePanelAndTheTaskListsAndRearmsTheStart) {
  Runner("Me", 3, false);
  director().IsStartLevel = true;
  over().Show(false, 0);
  tasks().ShowOverTask();
  tap("OverPanel/Lose/Revive");  // the advertisement completes at once off Android
  EXPECT_FALSE(over().IsShown());
  EXPECT_FALSE(tasks().over->activeSelf());
  EXPECT_TRUE(director().IsResurgence);
  EXPECT_TRUE(hud().IsShown());
}

TEST_F(OverPanelTest, TheRewardIsPaidAndTheAdvertisementTriplesIt) {
  const int before = info()->Diamond;
  over().Show(true, 5);
  EXPECT_EQ(info()->Diamond, before + 40);
  tap("OverPanel/Get3");
  EXPECT_EQ(over().diamond->text(), "120");
  EXPECT_EQ(info()->Diamond, before + 120);
  EXPECT_THAT(ArchiveText(), testing::HasSubstr("\"Diamond\":" + std::to_string(before + 120)));
  EXPECT_FALSE(Shown(over().get3));
  // The award chain ends by showing the buttons again, but a reward is tripled only once.
  Seconds(1.05f);
  EXPECT_TRUE(Shown(over().close));
  EXPECT_FALSE(Shown(over().get3));
  EXPECT_EQ(info()->Diamond, before + 120);
  // The next result can be tripled again.
  over().Show(true, 5);
  Seconds(1.05f);
  EXPECT_TRUE(Shown(over().get3));
}

TEST_F(OverPanelTest, AChainThatEndsWithNoSkinToOfferShowsTheButtons) {
  // Every skin owned: the unlock panel has nothing to offer and stays closed.
  info()->RolePriceInfoList.clear();
  for (const auto& row : tilefall::StaticData::Instance().GetRoleInfoList())
    info()->RolePriceInfoList.push_back({row->ID, 0});
  struct Case {
    const char* what;
    int keys;
    float boxSeconds;  // time spent on the treasure boxes
  };
  const Case cases[] = {
      {"straight from the result", 0, 0},
      {"after a quick look at the boxes", 3, 0.3f},
      {"after the continue button's timer fired behind the boxes", 3, 1.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    info()->Key = c.keys;
    info()->Unlock = 95;
    over().Show(true, 1);
    Seconds(1.05f);
    if (c.keys > 0) {
      auto* boxes = dynamic_cast<tilefall::TreasureBoxPanel*>(ui().treasureBoxPanel.get());
      ASSERT_NE(boxes, nullptr);
      ASSERT_TRUE(boxes->IsShown());
      Seconds(c.boxSeconds);
      boxes->Next();
    }
    EXPECT_FALSE(ui().skinPanel->IsShown());
    EXPECT_EQ(info()->Unlock, 0);
    EXPECT_TRUE(Shown(over().close));
    EXPECT_TRUE(Shown(over().get3));
    over().Close();
  }
}

}  // namespace
}  // namespace uitest
