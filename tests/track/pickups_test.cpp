// Diamonds, the key and gold coins: who takes them and what they pay.

#include "engine/audio/audio.hpp"
#include "game/race/diamond.hpp"
#include "game/race/jinbi.hpp"
#include "game/race/key.hpp"
#include "game/ui/game_panel.hpp"
#include "pieces_fixture.hpp"

namespace tracktest {
namespace {

using tilefall::Diamond;
using tilefall::Key;

class Pickups : public PiecesTest {
 protected:
  // The archive as saved on disk.
  std::shared_ptr<tilefall::PlayerInfo> Saved() {
    auto& sd = tilefall::StaticData::Instance();
    // Pending saves have to reach the disk first, or the load could return an older archive. The
    // result is read from the file, so it checks the saving and not just the values in memory.
    sd.FlushSaves();
    return sd.LoadPlayerInfo(sd.ArchiveFilePath());
  }
};

TEST_F(Pickups, AnAiRunnerLeavesTheDiamondAndTheHumanTakesIt) {
  eng::SceneObject& d = Piece("Prefabs/Track/Diamond", {0, 1, 0});
  auto& diamond = *d.getComponent<Diamond>();
  // The reference turns false once the object is destroyed. The plain references d and diamond
  // must not be used after the rise ends.
  eng::Ref<eng::SceneObject> alive(&d);
  auto& ai = Runner(true, {3, 0, 0});
  auto& human = Runner(false, {-3, 0, 0});
  const int before = info()->Diamond;

  diamond.onTriggerEnter(BodyCollider(ai));
  EXPECT_FALSE(diamond.player);
  EXPECT_TRUE(d.getComponent<eng::Collider>()->enabled()) << "still there for the human";

  diamond.onTriggerEnter(BodyCollider(human));
  EXPECT_EQ(diamond.player.get(), &human);
  EXPECT_FALSE(d.getComponent<eng::Collider>()->enabled()) << "taken once";
  EXPECT_EQ(d.parent(), human.hips->parent()) << "it rides with the runner";
  EXPECT_EQ(progress().DiamondNumber, 1) << "counted for the task at once";

  // The task count stays at 1, since a runner has many bones and each could report a touch.
  diamond.onTriggerEnter(BodyCollider(human));  // a second bone of the same runner
  EXPECT_EQ(progress().DiamondNumber, 1);
  EXPECT_EQ(info()->Diamond, before) << "paid when the rise ends";

  // Fifteen frames, enough for the rise to end and the payment to be made.
  seconds(0.25f);
  EXPECT_EQ(info()->Diamond, before + 1);
  EXPECT_EQ(Saved()->Diamond, before + 1) << "saved at once";
  EXPECT_FLOAT_EQ(director().energy, 10);
  EXPECT_EQ(audio().countOneShots("Music/Diamond"), 1);
  EXPECT_EQ(Active("effect_baoshi"), 1u);
  EXPECT_FALSE(alive) << "gone";
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1) << "no guide after the first play";
}

TEST_F(Pickups, OnTheFirstPlayTheFirstDiamondStopsTimeForTheGuide) {
  // The fixture clears this flag for the other tests, so it has to be set again before the diamond
  // is taken.
  info()->First = true;
  auto& human = Runner(false, {-4, 0, 0});
  eng::SceneObject& d = Piece("Prefabs/Track/Diamond", {0, 1, 0});
  d.getComponent<Diamond>()->onTriggerEnter(BodyCollider(human));
  // Counts frames, not game time, so it still returns when the guide sets the time scale to 0.
  seconds(0.25f);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0);
  EXPECT_TRUE(tilefall::UIManager::Instance().gamePanel->guide->activeSelf());
}

TEST_F(Pickups, TheKeyPaysAKeyAndNeitherEnergyNorATask) {
  auto& human = Runner(false, {-4, 0, 0});
  eng::SceneObject& k = Piece("Prefabs/key", {0, 2, 0});
  eng::Ref<eng::SceneObject> alive(&k);
  auto& key = *k.getComponent<Key>();
  key.onTriggerEnter(BodyCollider(Runner(true, {4, 0, 0})));
  EXPECT_FALSE(key.player);
  key.onTriggerEnter(BodyCollider(human));
  seconds(0.25f);
  EXPECT_EQ(info()->Key, 1);
  EXPECT_EQ(Saved()->Key, 1);
  // The diamond test finds 10 energy and one counted diamond after the same steps; a key must
  // leave both at 0.
  EXPECT_FLOAT_EQ(director().energy, 0);
  EXPECT_EQ(progress().DiamondNumber, 0);
  EXPECT_EQ(audio().countOneShots("Music/Diamond"), 1);
  EXPECT_EQ(Active("effect_baoshi"), 1u);
  EXPECT_FALSE(alive);
}

TEST_F(Pickups, PiecesIgnoreWhatIsNotARunner) {
  eng::SceneObject& d = Piece("Prefabs/Track/Diamond", {0, 1, 0});
  // A collider tagged "Role" with no runner above it, and a runner's bone without the tag.
  eng::SceneObject& stray = engine->createObject("Stray");
  // A piece needs both the tag and a runner above the collider. Each of the two touches lacks one
  // of them, so neither may set the player.
  stray.setTag("Role");
  auto& strayCollider = stray.addComponent<eng::SphereShape>();
  auto& human = Runner(false, {5, 0, 0});
  human.hips->setTag("Untagged");
  d.getComponent<Diamond>()->onTriggerEnter(strayCollider);
  d.getComponent<Diamond>()->onTriggerEnter(BodyCollider(human));
  EXPECT_FALSE(d.getComponent<Diamond>()->player);
}

TEST_F(Pickups, EachCoinRisesThenPaysOneGoldSavedAtOnce) {
  std::vector<eng::Ref<eng::SceneObject>> coins;
  for (int i = 0; i < 3; ++i) coins.emplace_back(&Piece("Prefabs/jinbi", {0, 0, static_cast<float>(i)}));
  eng::SceneObject* coin = coins[0].get();
  // Piece runs a frame per coin, so the first coin has already risen for three frames; the height
  // is taken after those.
  const float y0 = coin->position().y;
  frames(6);
  EXPECT_GT(coin->position().y, y0 + 0.3f) << "rising";
  EXPECT_EQ(info()->Gold, 0);
  // The last coin has now had 1 + 6 + 12 = 19 frames, about 0.32 s, so even the youngest has paid.
  // The pointer coin is no longer valid from here on.
  seconds(0.2f);
  EXPECT_EQ(info()->Gold, 3);
  EXPECT_EQ(Saved()->Gold, 3);
  EXPECT_EQ(Active("effect_jinbi"), 3u);
  for (const auto& c : coins) EXPECT_FALSE(c);
}

}  // namespace
}  // namespace tracktest
