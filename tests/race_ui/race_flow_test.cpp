// Races on the real level and runner templates, played through taps on the
// screen and its UI: the start tap, the task list's start button, the boost
// button, the result panel's buttons and the HUD's reset. They check what the
// UI shows along the way on a real field of ten runners. The arrival itself
// is the finish line's call, made directly where a race would run long.

#include <gmock/gmock.h>

#include <optional>
#include <set>
#include <string>

#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/race/huangguan.hpp"
#include "game/race/level.hpp"
#include "game/race/terminus.hpp"
#include "game/ui/randking_item.hpp"
#include "game/ui/ranking_item.hpp"
#include "game/ui/exit_panel.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using tilefall::Player;

class RaceFlowUi : public RaceUiTest {
 protected:
  void Start(int level = 1) {
    Boot();
    info()->Level = level;
    info()->First = false;  // no guide in these races
    BuildScene();
    director().StartGame();
    frames(2);
  }
  // A point on the screen that no UI element takes.
  eng::Vec2 FreePoint() {
    for (float y : {0.5f, 0.45f, 0.55f, 0.4f, 0.6f})
      for (float x : {0.5f, 0.4f, 0.6f}) {
        const eng::Vec2 p{static_cast<float>(engine->screenWidth()) * x, static_cast<float>(engine->screenHeight()) * y};
        if (!driver->hitAt(p)) return p;
      }
    ADD_FAILURE() << "no free point on the screen";
    return {};
  }
  void TapScreen() {
    driver->tapAt(FreePoint());
    while (!driver->idle()) frames(1);
    frames(1);
  }
  // Taps start and the task list's start button: the runners are released.
  void StartRace() {
    TapScreen();
    ASSERT_TRUE(director().IsStartLevel);
    ASSERT_TRUE(active("TaskPanel/Start/Panel/StartLevel"));
    tap("TaskPanel/Start/Panel/StartLevel");
    ASSERT_TRUE(active("TaskPanel/Game"));
  }
  // Runs until the result panel shows (or the time is up), pressing the boost
  // button whenever it would be accepted.
  bool RunToResult(float seconds) {
    const int limit = static_cast<int>(seconds * 60);
    bool held = false;
    for (int f = 0; f < limit && !over().IsShown(); ++f) {
      if (!held && hud().IsShown() && hud().cdTime <= 0 && hud().speedUpBar->fillAmount() > 0.5f) {
        input->press(*driver->screenPointOf("UIRoot/GamePanel/SpeedUp"));
        held = true;
      } else if (held && !hud().isDown) {
        input->release();
        held = false;
      }
      frames(1);
      if (hud().IsShown()) CheckHud();
    }
    if (held) input->release();
    frames(1);
    return over().IsShown();
  }
  // What the HUD shows during a race matches the field.
  void CheckHud() {
    auto& roles = tilefall::RoleManager::Instance().GetRoleList();
    ASSERT_EQ(roles.size(), 10u);
    const Player* leader = roles[0].get();
    if (director().huangguan) {
      EXPECT_EQ(director().huangguan->target.get(), leader->hips.get());
    }
    for (std::size_t i = 1; i < roles.size(); ++i) ASSERT_GE(roles[i - 1]->id, roles[i]->id);
    for (std::size_t i = 0; i < roles.size(); ++i) ASSERT_EQ(roles[i]->ranking, static_cast<int>(i) + 1);
    checked_++;
  }
  std::vector<std::string> ShownRows() {
    std::vector<std::string> out;
    eng::SceneObject* content = find("GamePanel/Ranking/View/Content");
    for (std::size_t i = 0; i < content->childCount(); ++i)
      if (content->child(i).activeSelf()) out.push_back(content->child(i).getComponent<tilefall::RandkingItem>()->name->text());
    return out;
  }
  int checked_ = 0;
};

TEST_F(RaceFlowUi, ARaceFromTheStartTapToTheNextRaceThroughTheUi) {
  Start(1);
  ASSERT_TRUE(start().IsShown());
  StartRace();
  EXPECT_FALSE(start().IsShown());
  EXPECT_TRUE(hud().IsShown());
  EXPECT_TRUE(hud().ranking->activeSelf());
  frames(2);

  // Ten rows in place order, "place-name", with the player's name among them.
  const auto rows = ShownRows();
  ASSERT_EQ(rows.size(), 10u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_THAT(rows[i], testing::StartsWith(std::to_string(i + 1) + "-"));
    names.insert(rows[i].substr(rows[i].find('-') + 1));
  }
  EXPECT_TRUE(names.count(info()->Name.value_or("")));
  EXPECT_TRUE(names.count("Fresh") && names.count("Jelly"));

  // Up to thirty seconds of racing with the boost button, then (if still on the track) the arrival.
  RunToResult(30);
  EXPECT_GT(checked_, 240);  // at least four seconds of live ranking, however the race went
  if (!over().IsShown()) director().level->terminus->Victory(*director().player);
  ASSERT_TRUE(over().IsShown());
  EXPECT_FALSE(hud().IsShown());
  const int level = info()->Level;
  const bool won = over().isWin;
  const bool finished = tilefall::gameState().tasks.isFinish;
  EXPECT_TRUE(active("TaskPanel/Over") == won);
  if (won) {
    // Live after a second, the continue button shown by two seconds at the latest.
    frames(125);
    ASSERT_TRUE(over().close->sceneObject().activeInHierarchy());
    tap("OverPanel/Close");
  } else {
    tap("OverPanel/Lose/Close2");
  }
  EXPECT_FALSE(over().IsShown());
  EXPECT_TRUE(start().IsShown());
  EXPECT_FALSE(active("TaskPanel/Over"));
  EXPECT_FALSE(director().IsStartLevel);
  EXPECT_EQ(info()->Level, won && finished ? level + 1 : level);
  frames(2);
  EXPECT_EQ(tilefall::RoleManager::Instance().GetRoleList().size(), 10u);

  // And the next race starts the same way.
  StartRace();
  EXPECT_TRUE(hud().IsShown());
}

// However the back key's question is answered, the race stood still while it
// was asked and runs on at the clock's earlier scale (0 under the first-play
// guide's own pause); a second back key while asking changes nothing.
TEST_F(RaceFlowUi, TheQuitQuestionHoldsTheRaceUntilAnswered) {
  Start(1);
  StartRace();
  frames(180);  // past the count-down: the runners move
  struct Case {
    const char* answer;
    float scaleBefore;
    int backKeys;
  };
  const Case cases[] = {{"ExitPanel/Sheet/No", 1.0f, 1}, {"ExitPanel/Sheet/Close", 1.0f, 2},
                        {"ExitPanel/Sheet/No", 0.0f, 2}};
  tilefall::ExitPanel& exit = *tilefall::ExitPanel::Find();
  const eng::SceneObject& runner = *director().player->hips;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " after " + std::to_string(c.backKeys) + " back keys");
    engine->time().timeScale = c.scaleBefore;
    for (int k = 0; k < c.backKeys; ++k) exit.Open();  // what the back key does
    ASSERT_TRUE(exit.IsShown());
    const double clock = engine->time().time;
    const eng::Vec3 at = runner.position();
    frames(60);
    EXPECT_EQ(engine->time().time, clock);
    EXPECT_EQ(runner.position(), at);
    tap(c.answer);
    EXPECT_FALSE(exit.IsShown());
    EXPECT_EQ(engine->time().timeScale, c.scaleBefore);
  }
  engine->time().timeScale = 1.0f;
  const eng::Vec3 at = runner.position();
  frames(30);
  EXPECT_NE(runner.position(), at) << "the race runs on once answered";
}

TEST_F(RaceFlowUi, TheResetButtonReplaysTheLevelMidRace) {
  Start(3);
  StartRace();
  frames(120);
  ASSERT_TRUE(hud().IsShown());
  tap("GamePanel/Reset");
  EXPECT_FALSE(hud().IsShown());
  EXPECT_TRUE(start().IsShown());
  EXPECT_FALSE(director().IsStartLevel);
  EXPECT_FALSE(active("TaskPanel/Game"));
  EXPECT_EQ(info()->Level, 3);
  frames(2);
  EXPECT_LE(director().player->id, 1);  // a fresh field
  for (const auto& r : tilefall::RoleManager::Instance().GetRoleList()) EXPECT_LE(r->id, 46);
  StartRace();
}

TEST_F(RaceFlowUi, AFallShowsTheLossAndTheRevivalButtonPutsTheRunnerBack) {
  Start(2);
  StartRace();
  frames(60);
  // Off the track: the human runner falls until the fall check ends the race.
  Player& me = *director().player;
  me.hips->setPosition(me.hips->position() + eng::Vec3{60, 0, 0});
  for (int f = 0; f < 600 && !over().IsShown(); ++f) frames(1);
  ASSERT_TRUE(over().IsShown());
  EXPECT_FALSE(over().isWin);
  EXPECT_TRUE(active("OverPanel/Lose/Revive"));
  EXPECT_FALSE(active("OverPanel/Win"));

  tap("OverPanel/Lose/Revive");  // the advertisement completes at once off Android
  EXPECT_FALSE(over().IsShown());
  EXPECT_TRUE(hud().IsShown());
  EXPECT_TRUE(director().IsResurgence);
  ASSERT_TRUE(director().player);
  EXPECT_NE(director().player.get(), &me);
  // The start tap is live again, then the task list's button resumes the race.
  StartRace();
  EXPECT_FALSE(director().IsResurgence);
  frames(30);
  EXPECT_TRUE(director().player->isMove);
}

}  // namespace
}  // namespace uitest
