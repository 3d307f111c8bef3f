// The race HUD: the live ranking (order, rows, labels, crown, scrolling, gold
// for places gained), the balances and keys, and the boost button with its
// energy bar, cooldown and the guide.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "game/core/event_define.hpp"
#include "game/core/event_system2.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/huangguan.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/ui/randking_item.hpp"
#include "game/ui/ranking_item.hpp"
#include "game/ui/shop_scroll_rect.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using tilefall::Player;
using tilefall::RankingItem;
using tilefall::RandkingItem;

class HudTest : public RaceUiTest {
 protected:
  void SetUp() override {
    RaceUiTest::SetUp();
    Boot();
    BuildScene();
    // A still camera of our own at the origin, looking along +z, stands in for the rig's.
    if (eng::Camera* rig = eng::Camera::main()) rig->sceneObject().setTag("Untagged");
    eng::SceneObject& cam = engine->createObject("Main Camera");
    cam.setTag("MainCamera");
    camera = &cam.addComponent<eng::Camera>();
    frames(1);
  }

  std::vector<RandkingItem*> Rows() {
    std::vector<RandkingItem*> v;
    hud().sceneObject().getComponentsInChildren(v, true);
    return v;
  }
  std::vector<RankingItem*> Labels() {
    std::vector<RankingItem*> v;
    hud().sceneObject().getComponentsInChildren(v, true);
    return v;
  }
  // Rows in the order the list shows them (sibling order).
  std::vector<std::string> ShownRows() {
    std::vector<std::string> out;
    eng::SceneObject* content = find("GamePanel/Ranking/View/Content");
    for (std::size_t i = 0; i < content->childCount(); ++i) {
      eng::SceneObject& row = content->child(i);
      if (row.activeSelf()) out.push_back(row.getComponent<RandkingItem>()->name->text());
    }
    return out;
  }

  eng::Camera* camera = nullptr;
};

TEST_F(HudTest, RankingOrdersRunnersByProgressAndFillsRowsAndLabels) {
  Player& me = Runner("Me", 5, false);
  Player& fresh = Runner("Fresh", 12, true, {1, 0, 12});
  Player& single = Runner("Single", 1, true, {-1, 0, 8});
  eng::SceneObject& crownObject = engine->createObject("Crown");
  director().huangguan = &crownObject.addComponent<tilefall::Huangguan>();

  hud().Show();
  auto rows = Rows();
  auto labels = Labels();
  ASSERT_GE(rows.size(), 10u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->sceneObject().activeSelf(), i < 3) << i;
    EXPECT_EQ(labels[i]->sceneObject().activeSelf(), i < 3) << i;
  }
  // Row backgrounds are the place pictures in order; the player has no portrait, AI runners do.
  EXPECT_EQ(rows[0]->bg->sprite()->path, "Textures/UI/ranking/rank_01");
  EXPECT_EQ(rows[2]->bg->sprite()->path, "Textures/UI/ranking/rank_03");
  EXPECT_EQ(labels[1]->target.get(), me.hips.get());
  EXPECT_FALSE(labels[1]->head->sceneObject().parent()->activeSelf());
  for (int i : {0, 2}) {
    ASSERT_TRUE(labels[i]->head->sceneObject().parent()->activeSelf());
    EXPECT_THAT(labels[i]->head->sprite()->path, testing::StartsWith("Textures/UI/head/000"));
  }
  EXPECT_EQ(hud().playerRand, 1);
  // The list's title stays above the list, where the layout puts it.
  EXPECT_EQ(hud().instruction->sceneObject().parent(), hud().ranking->parent());

  frames(1);
  EXPECT_EQ(fresh.ranking, 1);
  EXPECT_EQ(me.ranking, 2);
  EXPECT_EQ(single.ranking, 3);
  EXPECT_THAT(ShownRows(), testing::ElementsAre("1-Fresh", "2-Me", "3-Single"));
  EXPECT_EQ(labels[0]->ranking->text(), "第 1 名");
  EXPECT_EQ(labels[1]->name->text(), "Me");
  EXPECT_EQ(director().huangguan->target.get(), fresh.hips.get());
  // The top three rows stick out to the left, the leader most.
  const float rest = rows[0]->oldX;
  EXPECT_EQ(rows[0]->bg->sceneObject().localPosition().x, rest - 120);
  EXPECT_EQ(rows[1]->bg->sceneObject().localPosition().x, rest - 80);
  EXPECT_EQ(rows[2]->bg->sceneObject().localPosition().x, rest - 40);

  // Overtaking reorders the list and moves the crown.
  single.SetID(20);
  frames(1);
  EXPECT_THAT(ShownRows(), testing::ElementsAre("1-Single", "2-Fresh", "3-Me"));
  EXPECT_EQ(director().huangguan->target.get(), single.hips.get());
  EXPECT_EQ(me.ranking, 3);
  EXPECT_EQ(rows[1]->bg->sceneObject().localPosition().x, rest - 40);  // the player's row, now third

  // Closed, the HUD stops ranking.
  hud().Close();
  me.SetID(30);
  frames(1);
  EXPECT_EQ(me.ranking, 3);
}

TEST_F(HudTest, ARunnerOnAForkRanksByTheMainPathBesideIt) {
  eng::SceneObject* track = engine->instantiate("Prefabs/Level/Level_001");
  ASSERT_NE(track, nullptr);
  tilefall::Level& lv = *track->getComponent<tilefall::Level>();
  director().level = &lv;
  ASSERT_TRUE(lv.cubeList2);
  const int firstFork = static_cast<int>(lv.cubeList2->size());
  ASSERT_NE(lv.GetCube(firstFork, false), nullptr) << "the level has a fork";
  const int beside = lv.Progress(firstFork);
  ASSERT_LT(beside, firstFork);

  Player& me = Runner("Me", firstFork, false);
  Player& ahead = Runner("Ahead", beside + 4, true);
  Player& behind = Runner("Behind", beside - 4, true);
  hud().Show();
  frames(1);
  EXPECT_EQ(ahead.ranking, 1);
  EXPECT_EQ(me.ranking, 2) << "numbered after the main path, the fork tile would make the player the leader";
  EXPECT_EQ(behind.ranking, 3);
}

TEST_F(HudTest, PlacesGainedPayOneGoldCoinEach) {
  Player& me = Runner("Me", 0, false);
  std::vector<Player*> ai;
  for (int i = 0; i < 6; ++i) ai.push_back(&Runner("AI" + std::to_string(i), 10 * (i + 1), true));
  hud().Show();
  frames(1);
  ASSERT_EQ(me.ranking, 7);
  const int gold0 = info()->Gold;

  // From place 7 to place 2 in one update: 5 coins, 0.1 s apart.
  me.SetID(55);
  frames(1);
  ASSERT_EQ(me.ranking, 2);
  frames(120);
  EXPECT_EQ(info()->Gold, gold0 + 5);
  // Falling back pays nothing; rising again pays only the places gained.
  me.SetID(35);
  frames(60);
  ASSERT_EQ(me.ranking, 4);
  EXPECT_EQ(info()->Gold, gold0 + 5);
  me.SetID(55);
  frames(120);
  ASSERT_EQ(me.ranking, 2);
  EXPECT_EQ(info()->Gold, gold0 + 7);
}

TEST_F(HudTest, TheRankListScrollsToKeepThePlayersRowInView) {
  Player& me = Runner("Me", 0, false);
  for (int i = 0; i < 9; ++i) Runner("AI" + std::to_string(i), 100 - 10 * i, true);
  hud().Show();
  hud().ShowRanking();
  tilefall::ShopScrollRect& list = *hud().rect;
  const struct {
    int id;  // between the AI runners' tiles 100, 90, ... 20
    int place;
    float target;
  } cases[] = {{200, 1, 1}, {85, 3, 1}, {75, 4, 0.66666f}, {65, 5, 0.25f}, {55, 6, 0}, {0, 10, 0}};
  for (const auto& c : cases) {
    me.SetID(c.id);
    frames(1);
    ASSERT_EQ(me.ranking, c.place);
    EXPECT_FLOAT_EQ(list.targetHorizontalPosition, c.target) << "place " << c.place;
  }
  // A negative index changes nothing.
  list.SetTraget(-1);
  EXPECT_FLOAT_EQ(list.targetHorizontalPosition, 0);
  // The view eases to the target.
  me.SetID(200);
  frames(180);
  EXPECT_NEAR(list.scrollRect->verticalNormalizedPosition(), 1.0f, 0.01f);
  me.SetID(65);
  frames(180);
  EXPECT_NEAR(list.scrollRect->verticalNormalizedPosition(), 0.25f, 0.01f);
}

TEST_F(HudTest, FloatingLabelsFollowTheirRunnerAndShrinkWithDistance) {
  Runner("Me", 0, false, {0, 0, 10});
  Runner("Far", 1, true, {0, 0, 40});
  Runner("Behind", 2, true, {0, 0, -10});
  hud().Show();
  frames(1);
  auto labels = Labels();
  RankingItem* near = nullptr;
  RankingItem* far = nullptr;
  RankingItem* behind = nullptr;
  for (RankingItem* l : labels) {
    if (!l->sceneObject().activeSelf()) continue;
    if (l->name->text() == "Me") near = l;
    if (l->name->text() == "Far") far = l;
    if (l->name->text() == "Behind") behind = l;
  }
  ASSERT_TRUE(near && far && behind);
  const eng::Vec3 s = near->sceneObject().localScale();
  EXPECT_NEAR(s.x, 1 - 0.03f * 10, 1e-4);
  const eng::Vec2 expected = ui().WorldToUGUI({0, RankingItem::kAboveHips, 10});
  EXPECT_NEAR(near->sceneObject().localPosition().x, expected.x, 1e-3);
  EXPECT_NEAR(near->sceneObject().localPosition().y, expected.y, 1e-3);
  EXPECT_EQ(far->sceneObject().localScale().x, 0);  // 40 units away: past 33.3
  EXPECT_EQ(behind->sceneObject().localScale().x, 0);

  // Ahead and high up, in view but where the label would reach under the balances: not shown.
  const float top = ui().CanvasSize().y * 0.5f - RankingItem::kTopBand;
  const eng::Camera* cam = ui().MainCamera();
  float y = 0;
  while (y < 30 && ui().WorldToUGUI({0, y + RankingItem::kAboveHips, 20}).y < top) y += 0.25f;
  ASSERT_TRUE(tilefall::UIManager::IsAPointInACamera(cam, {0, y, 20})) << "the test needs a point still in view";
  far->target->setPosition({0, y, 20});
  frames(1);
  EXPECT_EQ(far->sceneObject().localScale().x, 0);
  far->target->setPosition({0, y - 3, 20});
  frames(1);
  EXPECT_GT(far->sceneObject().localScale().x, 0) << "lower down it shows";

  // Labels follow their runner even while the HUD is closed.
  hud().Close();
  near->target->setPosition({0, 0, 20});
  frames(1);
  EXPECT_NEAR(near->sceneObject().localScale().x, 1 - 0.03f * 20, 1e-4);
}

TEST_F(HudTest, BalancesAndKeyIconsFollowTheWallet) {
  hud().Show();
  tilefall::GameData& data = tilefall::GameData::Instance();
  data.AddGold(12, true);
  data.AddDiamond(3, true);
  data.AddCrown(2, true);
  EXPECT_EQ(hud().gold->text(), "12");
  EXPECT_EQ(hud().diamond->text(), "3");
  EXPECT_EQ(hud().crown->text(), "2");

  const struct {
    int keys;
    std::vector<bool> shown;
  } cases[] = {{0, {false, false, false}}, {2, {true, true, false}}, {5, {true, true, true}}, {1, {true, false, false}}};
  for (const auto& c : cases) {
    info()->Key = 0;
    data.AddKey(c.keys, true);  // a gain announces itself on the bus
    std::vector<bool> shown;
    for (auto& k : hud().key) shown.push_back(k->sceneObject().activeSelf());
    EXPECT_EQ(shown, c.shown) << c.keys << " keys";
  }

  // Closed, the HUD no longer listens.
  hud().Close();
  data.AddGold(1, true);
  EXPECT_EQ(hud().gold->text(), "12");
}

class BoostButtonTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    me = &Runner("Me", 0, false);
    me->cameraPos = engine->findComponent<tilefall::FollowTranget>();
    ASSERT_TRUE(me->cameraPos);
    me->SetSpeed(10);
    hud().Show();
    button = *driver->screenPointOf("UIRoot/GamePanel/SpeedUp");
  }
  void Press() {
    input->press(button);
    frames(1);
  }
  void Release() {
    input->release();
    frames(1);
  }
  Player* me = nullptr;
  eng::Vec2 button;
};

TEST_F(BoostButtonTest, HoldingBoostsUntilTheBarRunsOutThenCoolsDownForOneSecond) {
  director().AddEnergy(100);
  EXPECT_FLOAT_EQ(hud().speedUpBar->fillAmount(), 1);
  Press();
  EXPECT_TRUE(hud().isDown);
  EXPECT_TRUE(me->isClickUp);
  EXPECT_FLOAT_EQ(me->speed, 15);

  // The bar empties while held: the boost ends and the cooldown starts.
  director().AddEnergy(-100);
  EXPECT_FALSE(hud().isDown);
  EXPECT_FALSE(me->isClickUp);
  EXPECT_FLOAT_EQ(me->speed, 10);
  EXPECT_FLOAT_EQ(hud().cdTime, 1);
  Release();  // the release of that hold does nothing more

  // Refused during the cooldown, even with energy back.
  director().AddEnergy(50);
  frames(30);
  EXPECT_GT(hud().cd->fillAmount(), 0.4f);
  Press();
  EXPECT_FALSE(hud().isDown);
  Release();
  EXPECT_GT(hud().cdTime, 0);

  // Accepted once a second of game time has passed.
  frames(30);
  EXPECT_LE(hud().cdTime, 0);
  EXPECT_FLOAT_EQ(hud().cd->fillAmount(), 0);
  Press();
  EXPECT_TRUE(hud().isDown);
  Release();
  EXPECT_FALSE(hud().isDown);
  EXPECT_NEAR(hud().cdTime, 1 - 1.0f / 60, 1e-4);  // the release frame's late step already counted
}

TEST_F(BoostButtonTest, AnEmptyBarRefusesThePressAndAStrayReleaseIsIgnored) {
  director().AddEnergy(-10);
  Press();
  EXPECT_FALSE(hud().isDown);
  EXPECT_FALSE(me->isClickUp);
  Release();
  EXPECT_EQ(hud().cdTime, 0);  // no cooldown without an accepted press
  // Energy above the maximum shows a full bar.
  hud().UpdateSpeedUpBar(1.7f);
  EXPECT_FLOAT_EQ(hud().speedUpBar->fillAmount(), 1);
}

TEST_F(BoostButtonTest, ThePressClosesTheGuideThatFreezesTime) {
  director().AddEnergy(100);
  ASSERT_TRUE(info()->First);
  director().ShowGuide();
  EXPECT_EQ(engine->time().timeScale, 0);
  EXPECT_TRUE(hud().guide->activeSelf());
  // Frozen: the cooldown does not run while the guide is shown.
  hud().cdTime = 0.5f;
  frames(30);
  EXPECT_FLOAT_EQ(hud().cdTime, 0.5f);
  hud().cdTime = 0;

  Press();
  EXPECT_FALSE(hud().guide->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 1);
  EXPECT_FALSE(info()->First);
  EXPECT_TRUE(hud().isDown);  // then the normal press rules apply
  Release();

  // The guide's own button does the same.
  director().ShowGuide();
  tap("GamePanel/Guide/CloseGuide");
  EXPECT_FALSE(hud().guide->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 1);
}

}  // namespace
}  // namespace uitest
