// The race flow on the real assets: the start tap, the release, victory with
// and without open tasks, failure and revival, replay, the guide, level
// numbers past the last template.

#include "engine/core/layers.hpp"
#include "engine/core/template.hpp"
#include "engine/render/camera.hpp"
#include "game/bridge/android_control.hpp"
#include "game/core/object_pool.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/huangguan.hpp"
#include "director_fixture.hpp"

namespace racetest {
namespace {

using tilefall::BattleManager;
using tilefall::Player;

// Numbers are padded with zeros to three digits, and longer ones are kept whole: 7 gives 007, 1234
// stays 1234.
TEST(LevelTemplatePath, ThreeDigitsUpTo999) {
  struct Case {
    int n;
    const char* path;
  };
  for (const Case c : {Case{1, "Prefabs/Level/Level_001"}, Case{7, "Prefabs/Level/Level_007"},
                       Case{9, "Prefabs/Level/Level_009"}, Case{10, "Prefabs/Level/Level_010"},
                       Case{12, "Prefabs/Level/Level_012"}, Case{30, "Prefabs/Level/Level_030"},
                       Case{99, "Prefabs/Level/Level_099"}, Case{100, "Prefabs/Level/Level_100"},
                       Case{1234, "Prefabs/Level/Level_1234"}})
    EXPECT_EQ(BattleManager::LevelTemplatePath(c.n), c.path);
}

using RaceFlow = DirectorTest;

// Everything the first race needs exists after StartGame, but the runners' bodies stay kinematic,
// so physics cannot move them before the release.
TEST_F(RaceFlow, StartGamePreparesTheFirstRaceAndWaitsForTheTap) {
  Start();
  auto& bm = director();
  EXPECT_EQ(bm.mainCamera.get(), engine->findComponent<tilefall::FollowTranget>());
  ASSERT_TRUE(bm.level);
  EXPECT_EQ(runners().size(), 10u);
  EXPECT_TRUE(bm.huangguan) << "the crown is made once";
  for (const char* pool : {"effect_baoshi", "effect_jiasu_huang", "effect_jinbi"})
    EXPECT_NE(tilefall::ObjectPool::Instance().FindPool(pool), nullptr) << pool;
  EXPECT_FALSE(bm.IsStartLevel);
  EXPECT_TRUE(ui().startPanel->IsShown());
  // A second of frames without input shows that only a tap gets the race going.
  frames(60);
  EXPECT_FALSE(bm.IsStartLevel) << "nothing starts by itself";
  for (Player* p : runners()) EXPECT_TRUE(kinematic(*p)) << p->roleName;
}

TEST_F(RaceFlow, APressOverTheUiNeverStartsTheRace) {
  Start();
  eng::UiDriver d(*engine);
  // This tap lands on a button of the start panel, while startTap looks for a point with no
  // element under it. The same panel is up for both, so only the place of the press differs.
  ASSERT_TRUE(d.tap("UIRoot/StartPanel/Set"));
  frames(3);
  EXPECT_FALSE(director().IsStartLevel);
  startTap();
  EXPECT_TRUE(director().IsStartLevel);
}

// The start has two steps. The tap sets IsStartLevel, swaps the panels and empties the energy bar,
// while the bodies stay kinematic; only the button on the task panel releases them.
TEST_F(RaceFlow, TheTapShowsTheTasksAndTheHudAndTheButtonReleasesEveryRunner) {
  Start();
  auto& bm = director();
  // A leftover from an earlier race, so that the 0 below shows a reset and not just the initial
  // value.
  bm.energy = 40;
  startTap();
  EXPECT_TRUE(bm.IsStartLevel);
  EXPECT_FALSE(ui().startPanel->IsShown());
  EXPECT_TRUE(ui().gamePanel->IsShown());
  EXPECT_TRUE(ui().taskPanel->start->activeSelf());
  EXPECT_FLOAT_EQ(bm.energy, 0);
  for (Player* p : runners()) EXPECT_TRUE(kinematic(*p));

  pressStartButton();
  for (Player* p : runners()) EXPECT_FALSE(kinematic(*p)) << p->roleName;
  // The runner picks up the rig at its release, and from then on it can boost.
  EXPECT_EQ(human().cameraPos.get(), bm.mainCamera.get());
  EXPECT_TRUE(ui().taskPanel->game->activeSelf());
  EXPECT_FLOAT_EQ(human().speed, 10) << "no start boost without the option";
  frames(120);
  EXPECT_TRUE(bm.mainCamera->isFollow);
  EXPECT_GT(human().id, 3);
}

// The delay before the camera follows runs on game time. Eight frames are too few, the guide then
// sets the time scale to 0 so that 60 more add nothing, and two frames after it closes the delay
// is over.
TEST_F(RaceFlow, CameraStartsFollowingAFractionOfASecondAfterTheReleaseAndNotWhileTheGuideIsUp) {
  Start();
  startTap();
  director().StartMove();
  frames(8);
  EXPECT_FALSE(director().mainCamera->isFollow);
  director().ShowGuide();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0);
  frames(60);
  EXPECT_FALSE(director().mainCamera->isFollow) << "game time stands still";
  director().CloseGuide();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1);
  frames(2);
  EXPECT_TRUE(director().mainCamera->isFollow);
}

// With the option on, the tap only asks the host for the advertisement. The silent host answers
// nothing by itself, so the race stays unstarted until the test delivers the completion.
TEST_F(RaceFlow, BoostedStartGoesThroughTheAdvertisementAndGivesTheStartBoost) {
  auto host = std::make_shared<SilentHost>();
  tilefall::SetHost(host);
  Start();
  tilefall::gameState().race.startBoost = true;
  startTap();
  EXPECT_FALSE(director().IsStartLevel) << "only the advertisement's completion starts the race";
  ASSERT_FALSE(host->calls.empty());
  EXPECT_NE(std::find(host->calls.begin(), host->calls.end(), "showRwAd js_video"), host->calls.end());
  AdCompleted();
  frames(1);
  EXPECT_TRUE(director().IsStartLevel);
  tilefall::gameState().race.startBoost = true;  // showing nothing in between keeps the option
  pressStartButton();
  // The start boost uses the pad's numbers: 10 * 1.5 = 15 for two seconds.
  EXPECT_FLOAT_EQ(human().speed, 15);
  EXPECT_TRUE(human().isSpeedUp);
  EXPECT_FLOAT_EQ(human().speedUpSumTime, 2);
  EXPECT_FLOAT_EQ(human().speedUpSpeed, 1.5f);
  // (Its end after two seconds is the boost rules' own; pads on the track would restart it here.)
}

TEST_F(RaceFlow, FirstPlacePassesLevelOneAndTheNextRaceIsPrepared) {
  Start(1);
  Race();
  frames(30);
  audio().clear();
  arrive(human());
  EXPECT_EQ(audio().countOneShots("Music/Terminus"), 1);
  EXPECT_EQ(audio().countOneShots("Music/Terminus2"), 1);
  EXPECT_TRUE(ui().overPanel->IsShown());
  EXPECT_FALSE(ui().gamePanel->IsShown());
  EXPECT_TRUE(director().isStopMusic);
  // The place shown is one more than the AI runners that arrived earlier, here 0 + 1.
  EXPECT_EQ(ui().taskPanel->Present()->Ranking, 1);
  EXPECT_TRUE(tilefall::gameState().tasks.isFinish);

  // Kept only to compare addresses; the old runner is destroyed with its track and must not be
  // read through this pointer.
  const Player* old = &human();
  director().PassLevel();
  EXPECT_EQ(info()->Level, 2);
  // Destroyed objects go at the end of the frame, so the new field is checked after one.
  frames(1);
  EXPECT_NE(&human(), old);
  EXPECT_EQ(runners().size(), 10u);
  EXPECT_LE(human().id, 1) << "a fresh runner at the start";
  EXPECT_FALSE(director().IsStartLevel);
  EXPECT_TRUE(ui().startPanel->IsShown());
  EXPECT_EQ(director().ranking, 0);
  EXPECT_EQ(eng::Camera::main()->sceneObject().parent(), &director().mainCamera->sceneObject())
      << "the camera came back from the finish line before the old track went";
}

TEST_F(RaceFlow, AWinWithATaskStillOpenRacesTheSameLevelAgain) {
  Start(2);  // level 2: collect 3 diamonds
  Race();
  auto field = ais();
  ASSERT_GE(field.size(), 3u);
  // Three AI runners cross the line first, which puts the human fourth. The director's ranking
  // stays at 3 because the human's own arrival is not counted in it.
  for (int i = 0; i < 3; ++i) arrive(*field[static_cast<std::size_t>(i)]);
  audio().clear();
  arrive(human());
  EXPECT_EQ(director().ranking, 3);
  // Only a win in first place plays this sound; the other one accompanies every place tested here.
  EXPECT_EQ(audio().countOneShots("Music/Terminus"), 0);
  EXPECT_EQ(audio().countOneShots("Music/Terminus2"), 1);
  EXPECT_EQ(ui().taskPanel->Present()->Ranking, 4);
  EXPECT_FALSE(tilefall::gameState().tasks.isFinish);
  // PassLevel moves on only when the tasks are finished. No diamonds were collected, so the level
  // number stays at 2 and a new field is built for it.
  director().PassLevel();
  EXPECT_EQ(info()->Level, 2);
  frames(1);
  EXPECT_EQ(runners().size(), 10u);
}

TEST_F(RaceFlow, FallingBelowTheFinishLosesOnceAndFreezesTheAiRunners) {
  Start();
  Race();
  frames(30);
  // The limit is measured from the height of the finish, not from the tile under the runner, and
  // the comparison is strict: 7 below is still allowed, 7.1 is not.
  const float limit = level().terminus->sceneObject().position().y - 7;
  human().isMove = false;  // hold it where it is put
  for (const auto& b : human().rigidbodys) b->setKinematic(true);
  human().hips->setPosition({human().hips->position().x, limit, human().hips->position().z});
  frames(3);
  EXPECT_FALSE(human().isOver) << "exactly 7 below does not lose";
  EXPECT_FALSE(ui().overPanel->IsShown());

  // The HUD's ranking names the leader before the fall.
  Player* leader = nullptr;
  // Looked up before the fall, because the director must remember this same runner as firstPlayer
  // for a later revival.
  for (Player* p : ais())
    if (p->ranking == 1) leader = p;
  ASSERT_NE(leader, nullptr) << "an AI runner leads: they start ahead";
  audio().clear();
  human().isMove = true;
  human().hips->setPosition({human().hips->position().x, limit - 0.1f, human().hips->position().z});
  frames(2);
  EXPECT_TRUE(human().isOver);
  EXPECT_TRUE(ui().overPanel->IsShown());
  EXPECT_FALSE(ui().gamePanel->IsShown());
  EXPECT_EQ(audio().countOneShots("Music/Shed"), 1);
  EXPECT_EQ(director().firstPlayer.get(), leader);
  EXPECT_FALSE(director().mainCamera->isFollow);
  // The AI runners are stopped in both ways, by the move flag and by kinematic bodies, so neither
  // their step nor physics carries them on behind the result panel.
  for (Player* p : ais()) {
    EXPECT_FALSE(p->isMove);
    EXPECT_TRUE(kinematic(*p));
  }
  frames(60);
  EXPECT_TRUE(ui().overPanel->IsShown()) << "lost once";
}

// A revival sets the human one tile past the leader, facing that tile, and hangs the camera on it
// again. IsResurgence stays set until the release, where it suppresses the start boost.
TEST_F(RaceFlow, RevivalPutsTheRunnerPastTheLeaderAndTheStartTapIsLiveAgainWithoutBoost) {
  auto host = std::make_shared<SilentHost>();
  Start();
  Race();
  frames(60);
  Player* leader = nullptr;
  for (Player* p : ais())
    if (p->ranking == 1) leader = p;
  ASSERT_NE(leader, nullptr);
  director().Failure();
  // The loss has frozen the AI runners, so this tile number still holds when the revival reads it.
  const int at = leader->id;
  ui().overPanel->StartRevive();  // the result panel's revival, once its advertisement was watched
  EXPECT_TRUE(director().IsResurgence);
  EXPECT_EQ(human().id, at + 1);
  const eng::SceneObject& tile = director().GetCubePos(at + 1)->sceneObject();
  EXPECT_LT(distance(human().sceneObject().position(), tile.position()), 1e-4f);
  EXPECT_EQ(human().targetDir.get(), &tile);
  EXPECT_TRUE(ui().gamePanel->IsShown());
  EXPECT_EQ(director().mainCamera->sceneObject().parent(), &human().sceneObject());
  frames(1);

  // The tap again goes through the advertisement when the option is on.
  tilefall::SetHost(host);
  // The option still leads through the advertisement after a revival, but the speed of 10 below
  // shows that it brings no boost.
  tilefall::gameState().race.startBoost = true;
  startTap();
  EXPECT_NE(std::find(host->calls.begin(), host->calls.end(), "showRwAd js_video"), host->calls.end());
  AdCompleted();
  frames(1);
  EXPECT_TRUE(ui().taskPanel->start->activeSelf());
  pressStartButton();
  EXPECT_FALSE(director().IsResurgence);
  EXPECT_FLOAT_EQ(human().speed, 10) << "no start boost after a revival";
  // Runners that are switched off are passed over; the release matters only for those still in the
  // race.
  for (Player* p : runners())
    if (p->sceneObject().activeSelf()) {
      EXPECT_FALSE(kinematic(*p)) << p->roleName;
    }
}

TEST_F(RaceFlow, RevivalBesideALeaderOnTheLastTileUsesThatTile) {
  Start();
  Race();
  ASSERT_TRUE(level().cubeList2);
  // The main path is numbered from 0 to size - 1 and fork tiles continue from size. Adding one to
  // the last main tile therefore gives a tile that exists but lies on a fork, so a null check
  // alone would not catch it.
  const int last = static_cast<int>(level().cubeList2->size()) - 1;
  ASSERT_NE(level().GetCube(last + 1, false), nullptr) << "fork tiles are numbered after the main path";
  Player* leader = ais().front();
  leader->id = last;
  director().firstPlayer.reset(leader);
  director().Failure();
  ui().overPanel->StartRevive();
  EXPECT_EQ(human().id, last) << "not onto the first fork tile";
}

TEST_F(RaceFlow, RevivalBesideALeaderOnAForkIsOnTheMainPathAheadOfIt) {
  Start();
  Race();
  // The first number after the main path is the first fork tile. Progress maps it back to a place
  // on the main path, and the revival takes the tile after that place.
  const int fork = static_cast<int>(level().cubeList2->size());
  Player* leader = ais().front();
  leader->id = fork;
  director().firstPlayer.reset(leader);
  director().Failure();
  ui().overPanel->StartRevive();
  EXPECT_EQ(human().id, level().Progress(fork) + 1);
}

TEST_F(RaceFlow, RevivalWithoutALeaderOfThisRaceUsesTheRunnersOwnTile) {
  Start();
  Race();
  human().id = 12;
  // With no leader to measure from, the runner's own tile is used as it is, without the step
  // ahead: 12 stays 12.
  director().firstPlayer.reset();
  director().Revive();
  EXPECT_EQ(human().id, 12);
}

// Again rebuilds the race without touching the level number, closes all three views of the task
// panel and brings back the start panel, so the flow begins anew at the tap.
TEST_F(RaceFlow, AgainReplaysTheSameLevelWithAFreshField) {
  Start(3);
  Race();
  frames(30);
  director().Failure();
  // These addresses serve only for comparison with the new field; the runners behind them are gone
  // after the next frame.
  const auto before = runners();
  director().Again();  // the result panel's continue after a loss, which then closes the panel
  ui().overPanel->Close();
  EXPECT_EQ(info()->Level, 3);
  EXPECT_FALSE(director().IsStartLevel);
  EXPECT_TRUE(ui().startPanel->IsShown());
  EXPECT_FALSE(ui().taskPanel->start->activeSelf());
  EXPECT_FALSE(ui().taskPanel->game->activeSelf());
  EXPECT_FALSE(ui().taskPanel->over->activeSelf());
  frames(1);
  const auto after = runners();
  ASSERT_EQ(after.size(), 10u);
  for (Player* p : after) EXPECT_EQ(std::find(before.begin(), before.end(), p), before.end());
  EXPECT_EQ(director().mainCamera->sceneObject().parent(), &human().sceneObject());
  startTap();
  EXPECT_TRUE(director().IsStartLevel) << "the start tap is live again";
}

TEST_F(RaceFlow, PastTheLastTemplateARandomOneIsRacedWithItsTasksButTheRealLevelsColour) {
  Start(31);
  const std::string name = level().sceneObject().name();
  ASSERT_EQ(name.rfind("Level_", 0), 0u) << name;
  // The template's name tells which level was drawn: the six characters of the prefix are cut off,
  // so Level_007 gives 7.
  const int drawn = std::stoi(name.substr(6));
  EXPECT_GE(drawn, 1);
  EXPECT_LE(drawn, 29);
  // The colour follows the real level number and wraps after 14: (31 - 1) % 14 = 2. The tasks
  // below come from the row of the drawn level instead.
  EXPECT_EQ(director().qiuColor, director().colors[(31 - 1) % 14]);
  auto row = tilefall::StaticData::Instance().GetLevelInfo(drawn);
  ASSERT_TRUE(row);
  ASSERT_FALSE(tilefall::gameState().tasks.taskInfos.empty());
  EXPECT_EQ(tilefall::gameState().tasks.taskInfos.front()->ID, row->TaskID1);
}

TEST_F(RaceFlow, ALevelLeftBehindIsReleasedOnceItsObjectsAreGone) {
  Start(1);
  // Only a weak reference is kept, since a shared one would itself hold the template in memory.
  // The temporary result is gone after this line, so the check that follows proves the running
  // level is an owner.
  const std::weak_ptr<const eng::Template> track = eng::loadTemplate("Prefabs/Level/Level_001");
  ASSERT_FALSE(track.expired());
  director().RecycleLevel();
  // The level's objects hold the template until they are destroyed at the end of this frame.
  frames(1);
  EXPECT_TRUE(track.expired()) << "a finished level's parsed template would stay for the whole session";
}

TEST_F(RaceFlow, AMissingLevelTemplateMakesNoTrackNoRunnersAndNoTasks) {
  Start(1);
  // A copy, so that the comparison at the end is with the list as it was before NextLevel.
  const auto tasks = tilefall::gameState().tasks.taskInfos;
  director().RecycleLevel();
  // Emptied by hand, so that an empty level afterwards shows NextLevel made no track.
  director().level.reset();
  info()->Level = 0;  // no template has this number
  director().NextLevel();
  EXPECT_FALSE(director().level);
  EXPECT_TRUE(runners().empty());
  EXPECT_EQ(tilefall::gameState().tasks.taskInfos, tasks);
}

}  // namespace
}  // namespace racetest

namespace racetest {
namespace {

TEST_F(RaceFlow, TheLevelsTaskIdsAreHandedOverOnceEachAndUnknownOnesSkipped) {
  Start(1);
  auto& data = tilefall::StaticData::Instance();
  // Puts a row with three task ids straight into the level table. The ids from 901 up must be new
  // there, or Add fails and the assertion reports it.
  auto add = [&data](int id, int a, int b, int c) {
    auto row = std::make_shared<tilefall::LevelInfo>();
    row->ID = id;
    row->TaskID1 = a;
    row->TaskID2 = b;
    row->TaskID3 = c;
    ASSERT_TRUE(data.levelInfoDic.Add(id, row));
  };
  auto ids = [] {
    std::vector<int> out;
    for (const auto& t : tilefall::gameState().tasks.taskInfos) out.push_back(t->ID);
    return out;
  };
  add(901, 203, 203, 110);
  add(902, 999, 301, 999);  // 999 has no task row
  add(903, 998, 997, 996);
  // The second 203 is dropped and the order of the rest is kept, so three ids become two tasks.
  director().SetTask(901);
  EXPECT_EQ(ids(), (std::vector<int>{203, 110}));
  // Each call replaces the previous list. Unknown ids on both sides of 301 show that skipping one
  // does not end the search.
  director().SetTask(902);
  EXPECT_EQ(ids(), (std::vector<int>{301}));
  director().SetTask(903);
  EXPECT_TRUE(ids().empty());
  EXPECT_TRUE(tilefall::gameState().tasks.isFinish) << "no tasks: a victory passes the level";

  // A level without a row: logged, and the panel keeps what it had.
  director().SetTask(901);
  // The list was just refilled with two tasks, so keeping it can be told from clearing it. The
  // capture starts here to count only the message for 904, which has no row.
  eng::LogCapture log;
  director().SetTask(904);
  EXPECT_EQ(log.count("关卡信息为空"), 1);
  EXPECT_EQ(ids(), (std::vector<int>{203, 110}));
}

}  // namespace
}  // namespace racetest
