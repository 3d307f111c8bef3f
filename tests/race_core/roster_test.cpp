// The field of runners and the level colours.

#include <cstdio>
#include <set>
#include <string>

#include "engine/render/render_settings.hpp"
#include "engine/render/renderers.hpp"
#include "director_fixture.hpp"
#include "runner_fixture.hpp"
#include "game/race/follow_tranget.hpp"

namespace racetest {
namespace {

using tilefall::Player;
using Roster = DirectorTest;

// The roster is read back in order: the human first, then the AI runners, with startTiles listing
// their tiles in that same order. Names and tiles are fixed, while speeds are checked as a range
// and a count.
TEST_F(Roster, TheHumanOnTileZeroAndNineNamedAiRunnersOnEveryFifthTile) {
  Start();
  auto all = runners();
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[0], &human()) << "the human runner comes first";
  EXPECT_FALSE(human().isAI);
  EXPECT_EQ(startTiles.front(), 0);
  EXPECT_FLOAT_EQ(human().speed, 10);
  EXPECT_FLOAT_EQ(human().oldSpeed, 10);
  EXPECT_EQ(human().roleName, info()->Name.value_or(""));
  const char* names[] = {"Fresh", "Single", "Screwtape", "Princess", "Flash", "Expert", "Bliss", "White", "Jelly"};
  int slow = 0;
  for (int i = 0; i < 9; ++i) {
    // Index 0 is the human, so AI runner i is entry i + 1. Its tile is 5 + 5 * i: 5 for i = 0 and
    // 45 for i = 8.
    Player& ai = *all[static_cast<std::size_t>(i + 1)];
    EXPECT_TRUE(ai.isAI);
    const int t = 5 + 5 * i;
    EXPECT_EQ(startTiles[static_cast<std::size_t>(i + 1)], t);
    EXPECT_EQ(ai.roleName, names[i]);
    EXPECT_FLOAT_EQ(ai.speed, ai.oldSpeed);
    // An AI speed is either exactly 12 or a whole number from 17 to 21. Which runners get 12 is
    // left open; the count after the loop requires two of them.
    if (ai.speed == 12) {
      ++slow;
    } else {
      EXPECT_GE(ai.speed, 17);
      EXPECT_LE(ai.speed, 21);
      EXPECT_FLOAT_EQ(ai.speed, std::round(ai.speed));
    }
    const eng::SceneObject& tile = director().GetCubePos(t)->sceneObject();
    EXPECT_LT(distance(ai.sceneObject().position(), tile.position()), 1e-4f);
  }
  EXPECT_EQ(slow, 2);
}

// Strengths are pooled over four fields of nine AI runners, 36 in total, and the values 0, 1 and 2
// must each turn up. One field lacking a strength does not fail the test.
TEST_F(Roster, EveryStrengthTurnsUpOverAFewFields) {
  std::set<int> strengths;
  Start();
  for (int race = 0; race < 4; ++race) {
    // The first round uses the field that Start made, so four rounds need three restarts.
    if (race > 0) director().Again();
    frames(1);
    for (Player* p : ais()) strengths.insert(static_cast<int>(p->aiType));
  }
  EXPECT_EQ(strengths, (std::set<int>{0, 1, 2}));
}

// The cases follow index = (level - 1) % 14: level 14 gives 13, level 15 wraps to 0 and level 16
// gives 1. Ball colour, floor, sky and finish must stay in step, so a new colour needs an entry in
// each list.
TEST_F(Roster, LevelColoursWrapAfterFourteenLevels) {
  struct Case {
    int level;
    const char* html;
    int index;
  };
  Start();
  for (const Case c : {Case{1, "#488aa3", 0}, Case{14, "#ffffff", 13}, Case{15, "#488aa3", 0}, Case{16, "#fd5058", 1}}) {
    // The level number is set before the old level is recycled and the next one built, because the
    // colours are checked on the level that NextLevel makes.
    info()->Level = c.level;
    director().RecycleLevel();
    director().NextLevel();
    auto& bm = director();
    EXPECT_EQ(bm.qiuColor, *eng::Color::parseHtml(c.html)) << c.level;
    // These assertions stop the test before the lists are indexed below, where the largest index
    // used is 13.
    ASSERT_GE(bm.floorMaterials.size(), 14u);
    ASSERT_GE(bm.skyMaterials.size(), 14u);
    ASSERT_GE(bm.terminusMaterials.size(), 14u);
    const auto* mesh = level().cubeList.front()->mesh.get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->sharedMaterial(), bm.floorMaterials[static_cast<std::size_t>(c.index)]) << c.level;
    EXPECT_EQ(eng::renderSettings().skybox, bm.skyMaterials[static_cast<std::size_t>(c.index)]) << c.level;
    frames(1);
  }
}

TEST_F(Roster, ASkinWithoutColourKeepsTheTemplateColourAndOneWithColourTintsTheBody) {
  Start();
  // A runner without a colour mesh or material yields the clear colour, so comparisons fail
  // cleanly instead of reading through null.
  auto colourOf = [](const Player& p) {
    const eng::Material* m = p.colorMesh ? p.colorMesh->currentMaterial() : nullptr;
    return m ? m->color() : eng::Color::clear();
  };
  // Skin 201 has no colour of its own.
  auto tpl = engine->instantiate("Prefabs/Role/Runner_Classic");
  ASSERT_NE(tpl, nullptr);
  const eng::Color templateColour = colourOf(*tpl->getComponent<Player>());
  EXPECT_EQ(colourOf(human()), templateColour);

  // The new skin is the look of one AI runner already on the track: that one
  // changes into another skin on its tile, with its name, speed and strength;
  // the others are not touched.
  Player& twin = *ais()[3];
  // Zero means no skin found. The search matches prefab name and parsed colour together, since
  // either alone could fit several skins; rows without a colour are skipped before parsing.
  int twinSkin = 0;
  for (const auto& row : tilefall::StaticData::Instance().GetRoleInfoList())
    if (*row->PrefabName == twin.sceneObject().name() && row->Color && !row->Color->empty() &&
        *eng::Color::parseHtml(*row->Color) == colourOf(twin))
      twinSkin = row->ID;
  ASSERT_NE(twinSkin, 0);
  // Tile, name, speed, strength and colour are copied before ChangeRole, as the twin is replaced
  // there and its reference must not be used afterwards.
  const int tile = twin.id;
  const std::string name = twin.roleName;
  const float speed = twin.oldSpeed;
  const auto strength = twin.aiType;
  auto others = ais();
  others.erase(others.begin() + 3);
  const auto twinColour = colourOf(twin);
  tilefall::GameData::Instance().SelectRole(twinSkin);
  director().ChangeRole();
  EXPECT_EQ(colourOf(human()), twinColour);
  EXPECT_EQ(human().id, 0);
  EXPECT_EQ(director().mainCamera->sceneObject().parent(), &human().sceneObject());
  ASSERT_EQ(ais().size(), 9u);
  // Eight runners remain after the twin is taken out, and they must be the same objects in the
  // same order. The replacement is therefore the ninth and last entry, which back() reads.
  for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(ais()[i], others[i]) << "the other AI runners are not touched";
  Player& redressed = *ais().back();
  // Looks clash when both prefab name and colour agree; sharing just one of them is allowed.
  EXPECT_FALSE(redressed.sceneObject().name() == human().sceneObject().name() && colourOf(redressed) == colourOf(human()));
  EXPECT_EQ(redressed.id, tile);
  EXPECT_EQ(redressed.roleName, name);
  EXPECT_FLOAT_EQ(redressed.oldSpeed, speed);
  EXPECT_EQ(redressed.aiType, strength);
  EXPECT_LT(distance(redressed.sceneObject().position(), director().GetCubePos(tile)->sceneObject().position()), 1e-4f);
  EXPECT_EQ(runners().size(), 10u);
}

// Each runner wears its skin's look (body kind and colour), the face and the
// accessory on its own bones, so they tumble with them; no AI runner wears
// the player's look, and the AI runners' looks vary.
TEST_F(Roster, RunnersWearTheirLooksAndNoAiRunnerLooksLikeThePlayer) {
  // A look is the object name plus the colour to three decimals, for example "Runner_Classic 1.000
  // 0.500 0.000". Colours that differ by less than the rounding count as the same look.
  auto lookOf = [](const Player& p) {
    const eng::Material* m = p.colorMesh ? p.colorMesh->currentMaterial() : nullptr;
    const eng::Color c = m ? m->color() : eng::Color::clear();
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.3f %.3f %.3f", c.r, c.g, c.b);
    return p.sceneObject().name() + buf;
  };
  Start();
  // Collected across the five player skins, so the final minimum of 8 applies to 45 AI runners
  // together, not to a single field.
  std::set<std::string> aiLooks;
  for (int skin : {201, 202, 303, 305, 404}) {
    SCOPED_TRACE(skin);
    tilefall::GameData::Instance().SelectRole(skin);
    director().Again();
    frames(1);
    const auto row = tilefall::StaticData::Instance().GetRoleInfo(skin);
    EXPECT_EQ(human().sceneObject().name(), *row->PrefabName);
    for (Player* ai : ais()) {
      EXPECT_NE(lookOf(*ai), lookOf(human()));
      aiLooks.insert(lookOf(*ai));
    }
    for (Player* p : runners()) {
      const eng::SceneObject* spine = p->hips->find("spine");
      const eng::SceneObject* head = p->hips->find("spine/head");
      ASSERT_TRUE(spine && head);
      // The face rides on the head; an accessory on the head (hats, ears, horns) or the chest (a backpack).
      for (const char* slot : {"eye", "pupil", "accessory"}) {
        const eng::SceneObject* skinObject = p->sceneObject().find(slot);
        ASSERT_NE(skinObject, nullptr) << slot;
        const auto* sk = skinObject->getComponent<eng::SkinnedMesh>();
        ASSERT_TRUE(sk && !sk->parts.empty()) << slot;
        // True for the eye and the pupil, which must sit on the head; the accessory may also sit
        // on the spine bone.
        const bool onHeadOnly = std::string(slot) != "accessory";
        for (const auto& part : sk->parts)
          EXPECT_TRUE(part.bone.get() == head || (!onHeadOnly && part.bone.get() == spine)) << slot << " of " << p->sceneObject().name();
      }
      // A set counts a bone once however many mesh parts hang on it, so 11 means distinct bones.
      std::set<const eng::SceneObject*> bones;
      for (const auto& part : p->colorMesh->parts) bones.insert(part.bone.get());
      EXPECT_EQ(bones.size(), 11u) << "the body covers every bone";
    }
  }
  EXPECT_GE(aiLooks.size(), 8u) << "the AI runners take many skins";
}

// Three arrivals are reported but the count ends at 1: the human and a null runner leave it
// unchanged. Recycling the level sets it back to 0 and empties the registry without a frame in
// between.
TEST_F(Roster, ArrivalsOfAiRunnersCountAndTheHumanRunnersDoesNot) {
  Start();
  auto& bm = director();
  bm.AddRanking(ais()[0]);
  bm.AddRanking(&human());
  bm.AddRanking(nullptr);
  EXPECT_EQ(bm.ranking, 1);
  bm.RecycleLevel();
  EXPECT_EQ(bm.ranking, 0);
  EXPECT_TRUE(runners().empty()) << "the registry is emptied at once";
}

// The name is stored in the game data first; the director's ChangeName then brings it to the
// runner already on the track.
TEST_F(Roster, RenamingReachesTheRunner) {
  Start();
  tilefall::GameData::Instance().ChangeName("Ada");
  director().ChangeName();
  EXPECT_EQ(human().roleName, "Ada");
}

}  // namespace
}  // namespace racetest

namespace racetest {
namespace {

using Registry = RunnerTest;

TEST_F(Registry, ListsEachRunnerOnceAndForgetsRunnersThatAreGone) {
  auto& reg = tilefall::RoleManager::Instance();
  tilefall::Player& a = makeRunner("A", 10, false);
  tilefall::Player& b = makeRunner("B", 17, true);
  reg.AddRole(&a);
  reg.AddRole(&b);
  reg.AddRole(&a);
  ASSERT_EQ(reg.GetRoleList().size(), 2u);
  // Gone without RecycleAllRole, as when the engine of an earlier run is torn down.
  engine->destroyImmediate(a.sceneObject());
  tilefall::Player& c = makeRunner("C", 17, true);
  // The list still has two entries: the destroyed runner's place is dropped, b moves to the front
  // and c follows it.
  reg.AddRole(&c);
  ASSERT_EQ(reg.GetRoleList().size(), 2u);
  EXPECT_EQ(reg.GetRoleList()[0].get(), &b);
  EXPECT_EQ(reg.GetRoleList()[1].get(), &c);
  // RemoveRole takes b off the list but leaves its scene object alive, whereas RecycleAllRole also
  // destroys the runners still listed, here c.
  reg.RemoveRole(&b);
  EXPECT_EQ(reg.GetRoleList().size(), 1u);
  reg.RecycleAllRole();
  EXPECT_TRUE(reg.GetRoleList().empty());
  frames(1);
  EXPECT_EQ(engine->find("C"), nullptr) << "its scene object was destroyed";
  EXPECT_NE(engine->find("B"), nullptr) << "a removed runner is not the registry's to destroy";
}

}  // namespace
}  // namespace racetest
