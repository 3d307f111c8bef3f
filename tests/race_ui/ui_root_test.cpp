// The UI root template: every panel reference resolves, the scene holds what
// the race needs, and the panels start as the flow expects.

#include <gmock/gmock.h>

#include <cstdio>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/ui/task_item.hpp"
#include "game/ui/randking_item.hpp"
#include "game/ui/ranking_item.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using tilefall::BasePanel;

TEST_F(RaceUiTest, UiRootBuildsWithEveryPanelAndNoWarnings) {
  Boot();
  eng::LogCapture log;
  BuildScene();
  frames(2);
  for (const auto& line : log.lines()) EXPECT_LT(line.level, eng::LogLevel::Warning) << line.text;

  tilefall::UIManager& m = ui();
  ASSERT_TRUE(m.canvas);
  const std::vector<BasePanel*> panels{m.startPanel.get(), m.gamePanel.get(),  m.overPanel.get(),
                                       m.taskPanel.get(),  m.shopPanel.get(),  m.skinPanel.get(),
                                       m.exitPanel.get(),  m.treasureBoxPanel.get()};
  for (BasePanel* p : panels) {
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->group) << p->sceneObject().name();
  }
  // At launch only the start panel (and the task panel, whose groups come and go) is shown.
  EXPECT_TRUE(m.startPanel->IsShown());
  EXPECT_TRUE(m.taskPanel->IsShown());
  for (BasePanel* p : {static_cast<BasePanel*>(m.gamePanel.get()), static_cast<BasePanel*>(m.overPanel.get()),
                       m.shopPanel.get(), m.skinPanel.get(), m.exitPanel.get(), m.treasureBoxPanel.get()}) {
    EXPECT_FALSE(p->IsShown()) << p->sceneObject().name();
    EXPECT_FALSE(p->group->blocksRaycasts) << p->sceneObject().name();
  }

  // Ten runners fit: rows and labels, labels at least as many as rows.
  std::vector<tilefall::RandkingItem*> rows;
  std::vector<tilefall::RankingItem*> labels;
  m.gamePanel->sceneObject().getComponentsInChildren(rows, true);
  m.gamePanel->sceneObject().getComponentsInChildren(labels, true);
  EXPECT_GE(rows.size(), 10u);
  EXPECT_GE(labels.size(), rows.size());
  for (auto* r : rows) EXPECT_TRUE(r->bg);
  for (auto* l : labels) EXPECT_TRUE(l->name && l->ranking && l->head);

  tilefall::GamePanel& h = hud();
  ASSERT_GE(h.key.size(), 3u);
  for (auto& k : h.key) EXPECT_TRUE(k);
  EXPECT_TRUE(h.reset && h.gold && h.diamond && h.crown && h.instruction && h.speedUpBar && h.cd && h.speedUp &&
              h.rect && h.guide && h.ranking && h.closeGuide);

  tilefall::TaskPanel& t = tasks();
  ASSERT_GE(t.startTaskItemList.size(), 3u);
  EXPECT_EQ(t.startTaskItemList.size(), t.gameTaskItemList.size());
  EXPECT_EQ(t.startTaskItemList.size(), t.overTaskItemList.size());
  for (auto* list : {&t.startTaskItemList, &t.gameTaskItemList, &t.overTaskItemList})
    for (auto& row : *list) ASSERT_TRUE(row && row->des);
  for (auto* list : {&t.gameTaskItemList, &t.overTaskItemList})
    for (auto& row : *list) EXPECT_TRUE(row->slider && row->tick && row->progress);
  EXPECT_TRUE(t.start && t.game && t.over && t.win && t.lose && t.startLevel);

  tilefall::StartPanel& s = start();
  EXPECT_TRUE(s.set && s.shop && s.input && s.level && s.hint && s.hand && s.musicEffect && s.music && s.speedUp &&
              s.speedUpBtn && s.musicEffectImage && s.musicImage && s.setPanel);
  tilefall::OverPanel& o = over();
  EXPECT_TRUE(o.close && o.close2 && o.revive && o.level && o.rank && o.win && o.lose && o.crown && o.get3 &&
              o.diamond && o.progress && o.progressText);
}

// Where a graphic of the element at `path` first draws in the frame's draw list; -1 when it does not.
int DrawIndex(const eng::Engine& e, eng::SceneObject* o) {
  const auto& commands = eng::UiSystem::of(const_cast<eng::Engine&>(e)).drawList().commands;
  for (std::size_t i = 0; i < commands.size(); ++i)
    if (o && &commands[i].graphic->sceneObject() == o) return static_cast<int>(i);
  return -1;
}

TEST_F(RaceUiTest, BackdropsAreSolidAndDrawInTheirOrder) {
  Boot();
  BuildScene();
  frames(1);
  auto at = [&](const char* path) {
    eng::SceneObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return DrawIndex(*engine, o);
  };

  // The first-play guide during a race: its backdrop covers the race's task card
  // and lies under the boost button it points at.
  hud().Show();
  tasks().ShowGameTask();
  hud().ShowGuide();
  frames(1);
  const int guide = at("GamePanel/Guide"), card = at("TaskPanel/Game/Panel"), boost = at("GamePanel/SpeedUp");
  ASSERT_GE(guide, 0);
  ASSERT_GE(card, 0);
  EXPECT_GT(guide, card) << "the task card draws over the guide's backdrop";
  EXPECT_GT(boost, guide) << "the boost button is under the guide's backdrop";
  hud().CloseGuide();
  hud().Close();

  // The result with its task card, the boxes and the skin offer over it.
  over().BasePanel::Show();
  tasks().ShowOverTask();
  ui().treasureBoxPanel->BasePanel::Show();
  ui().skinPanel->BasePanel::Show();
  frames(1);
  const int result = at("OverPanel/Dim"), resultCard = at("TaskPanel/Over/Panel"), proceed = at("OverPanel/Close");
  const int boxes = at("TreasureBoxPanel/Dim"), offer = at("SkinPanel/Dim");
  EXPECT_LT(result, resultCard) << "the result's task card is under its backdrop";
  for (int overlay : {boxes, offer}) {
    EXPECT_GT(overlay, resultCard);
    EXPECT_GT(overlay, proceed);
  }
  // Plain colours, opaque: nothing underneath reads through, in bands or otherwise.
  for (const char* path : {"OverPanel/Dim", "TreasureBoxPanel/Dim", "SkinPanel/Dim"}) {
    auto* dim = find(path) ? find(path)->getComponent<eng::Image>() : nullptr;
    ASSERT_NE(dim, nullptr) << path;
    EXPECT_EQ(dim->sprite(), nullptr) << path;
    EXPECT_EQ(dim->color().a, 1.0f) << path;
  }
}

TEST_F(RaceUiTest, PicturesTheUiLoadsExist) {
  // One row picture per place, in place order by name.
  const auto ranking = eng::loadSprites("Textures/UI/ranking/");
  ASSERT_GE(ranking.size(), 10u);
  for (std::size_t i = 1; i < ranking.size(); ++i) EXPECT_LT(ranking[i - 1]->path, ranking[i]->path);
  // Every portrait an AI runner may draw.
  char path[64];
  for (int n = 2; n <= 133; ++n) {
    std::snprintf(path, sizeof path, "Textures/UI/head/000%03d", n);
    EXPECT_NE(eng::loadSprite(path), nullptr) << path;
  }
}

}  // namespace
}  // namespace uitest
