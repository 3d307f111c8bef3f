// The wallet and progress operations: what they change, when they save, and
// which announce a gain.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "data_fixture.hpp"
#include "game/core/event_define.hpp"
#include "game/core/event_system2.hpp"

namespace tilefall::test {
namespace {

// Runs the wallet and progress operations of GameData and compares three views of the result: the
// record in memory, the archive on disk and the number of AddDiamond events. Saves finish on
// another thread, so the helpers that look at the disk flush first and only then check or load the
// file. The currency tests share one table of members and loop over it, which holds the four
// currencies to the same rules. A test that needs to know whether a save happened deletes the
// archive first and looks for it to return.
class Wallet : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Boot();
    // Added after Boot, so events sent during start-up are not counted. The listener receives
    // other event ids too, hence the test on the id.
    listener = EventSystem2::AddGlobalListener([this](int id, const std::any&) {
      if (id == EventDefine::AddDiamond) ++gains;
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it must be gone before the fixture is destroyed.
    EventSystem2::RemoveGlobalListener(listener);
    DataTest::TearDown();
  }

  GameData& data() { return GameData::Instance(); }
  PlayerInfo& info() { return *data().PlayerInfo(); }
  // Removes the archive file, so a later write shows as the file coming back.
  void forgetFile() {
    // Without the flush, a save still pending could recreate the file after its removal and look
    // like a new one.
    StaticData::Instance().FlushSaves();
    std::filesystem::remove(archive());
  }
  bool written() const {
    StaticData::Instance().FlushSaves();
    return std::filesystem::exists(archive());
  }
  PlayerInfo onDisk() const {
    StaticData::Instance().FlushSaves();
    // The load result is dereferenced unchecked, so something must have been saved before this is
    // called.
    return *StaticData::Instance().LoadPlayerInfo(archive().string());
  }

  int listener = 0;
  int gains = 0;
};

struct Currency {
  const char* name;
  // A member pointer reads the same field from the live record and from a copy loaded from disk.
  int PlayerInfo::*balance;
  std::function<void(GameData&, int, bool)> add;
  std::function<bool(GameData&, int)> has;
  std::function<bool(GameData&, int)> use;
};

// Each std::function wraps a member function, so the GameData object becomes its first argument.
const Currency kCurrencies[] = {
    {"gold", &PlayerInfo::Gold, &GameData::AddGold, &GameData::GetIsHaveGold, &GameData::UseGold},
    {"diamond", &PlayerInfo::Diamond, &GameData::AddDiamond, &GameData::GetIsHaveDiamond, &GameData::UseDiamond},
    {"crown", &PlayerInfo::Crown, &GameData::AddCrown, &GameData::GetIsHaveCrown, &GameData::UseCrown},
    {"key", &PlayerInfo::Key, &GameData::AddKey, &GameData::GetIsHaveKey, &GameData::UseKey},
};

TEST_F(Wallet, SpendingRefusesWhatIsNotThereAndSavesOnlyWhenSpent) {
  for (const auto& c : kCurrencies) {
    SCOPED_TRACE(c.name);
    info().*c.balance = 30;
    gains = 0;
    // The previous currency's successful spending left an archive, so it is removed again in each
    // round.
    forgetFile();
    EXPECT_FALSE(c.has(data(), 50));
    EXPECT_FALSE(c.use(data(), 50));
    EXPECT_EQ(info().*c.balance, 30);
    EXPECT_FALSE(written());

    // The balance equals the price exactly: 50 of 50 must be enough and leave 0.
    info().*c.balance = 50;
    EXPECT_TRUE(c.has(data(), 50));
    EXPECT_TRUE(c.use(data(), 50));
    EXPECT_EQ(info().*c.balance, 0);
    ASSERT_TRUE(written());
    EXPECT_EQ(onDisk().*c.balance, 0);
    EXPECT_EQ(gains, 0);  // spending announces nothing
  }
}

TEST_F(Wallet, EveryGainIsAnnouncedAndSavedOnlyWhenAsked) {
  for (const auto& c : kCurrencies) {
    SCOPED_TRACE(c.name);
    info().*c.balance = 0;
    gains = 0;
    forgetFile();
    c.add(data(), 5, false);
    EXPECT_EQ(info().*c.balance, 5);
    EXPECT_EQ(gains, 1);
    EXPECT_FALSE(written());

    // The next save of anything writes the unsaved gain too.
    data().SetMusic(false);
    // Fatal on failure, because the next line loads and dereferences the archive.
    ASSERT_TRUE(written());
    EXPECT_EQ(onDisk().*c.balance, 5);

    // Gains are reset once per currency, so this is the second event, and 5 + 2 gives 7 on disk.
    c.add(data(), 2, true);
    EXPECT_EQ(gains, 2);
    EXPECT_EQ(onDisk().*c.balance, 7);
  }
}

TEST_F(Wallet, TheGainIsOnDiskWhenItIsAnnounced) {
  int diskGold = -1;
  // Reads the archive from inside the event. The flush in onDisk can only complete a save already
  // requested, so seeing 4 shows that saving came before announcing. A result of -1 would mean
  // that no event arrived.
  const int key = EventSystem2::AddGlobalListener([&](int, const std::any&) { diskGold = onDisk().Gold; });
  data().AddGold(4, true);
  EventSystem2::RemoveGlobalListener(key);
  EXPECT_EQ(diskGold, 4);
}

TEST_F(Wallet, UnlockProgressIsFlooredAtZero) {
  data().AddUnLock(100);
  EXPECT_EQ(onDisk().Unlock, 100);
  // Taking 999 from 100 must stop at 0, not reach -899. The later 15 - 10 = 5 shows that counting
  // goes on normally from the floor.
  data().UseUnLock(999);
  EXPECT_EQ(info().Unlock, 0);
  EXPECT_EQ(onDisk().Unlock, 0);
  data().AddUnLock(15);
  data().UseUnLock(10);
  EXPECT_EQ(onDisk().Unlock, 5);
}

TEST_F(Wallet, SettingsNameAndSelectionAreSaved) {
  data().SetMusic(false);
  data().SetMusicEffect(false);
  data().SetFirst(false);
  data().ChangeName("Runner 1");
  // The id needs a row in the role table, since SelectRole ignores ids without one.
  data().SelectRole(303);
  const PlayerInfo p = onDisk();
  EXPECT_FALSE(p.IsMusic);
  EXPECT_FALSE(p.IsMusicEffect);
  EXPECT_FALSE(p.First);
  EXPECT_EQ(p.Name, "Runner 1");
  EXPECT_EQ(p.SelectRoleID, 303);
  EXPECT_EQ(gains, 0);
}

TEST_F(Wallet, UpdateRoleInfoAppendsOrReplacesEveryEntryOfTheSkin) {
  RoleInfo row;
  row.ID = 302;
  row.Price = 400;
  data().UpdateRoleInfo(row);
  // Skin 201 is already in the booted player's list, so 302 is appended after it.
  EXPECT_EQ(onDisk().RolePriceInfoList, (std::vector<RolePriceInfo>{{201, 0}, {302, 400}}));

  info().RolePriceInfoList.push_back({302, 400});  // a doubled entry from an edited file
  row.Price = 0;
  data().UpdateRoleInfo(row);
  // Both 302 entries must drop to 0. Changing only the first would leave a stale price of 400 in
  // the second.
  EXPECT_EQ(onDisk().RolePriceInfoList, (std::vector<RolePriceInfo>{{201, 0}, {302, 0}, {302, 0}}));
}

TEST_F(Wallet, ASkinAwardSelectsAndOwnsTheSkin) {
  ASSERT_NE(StaticData::Instance().GetRoleInfo(305), nullptr);
  data().AddAward(AwardBoxInfo{AwardType::Role, 305, 100});
  EXPECT_EQ(StaticData::Instance().GetRoleInfo(305)->Price, 0);
  const PlayerInfo p = onDisk();
  EXPECT_EQ(p.SelectRoleID, 305);
  EXPECT_EQ(p.RolePriceInfoList, (std::vector<RolePriceInfo>{{201, 0}, {305, 0}}));
  EXPECT_EQ(p.Diamond, 0);  // the award's amount is not paid for a skin
  EXPECT_EQ(gains, 0);
}

TEST_F(Wallet, ASkinAwardGoesThroughTheShopWhenThereIsOne) {
  std::shared_ptr<RoleInfo> handed;
  // With a handler set, the award hands over the row, and it is this handler that calls
  // UpdateRoleInfo to record the ownership.
  data().buySucceed = [&](const std::shared_ptr<RoleInfo>& row) {
    handed = row;
    data().UpdateRoleInfo(*row);
  };
  data().AddAward(AwardBoxInfo{AwardType::Role, 402, 0});
  EXPECT_EQ(handed, StaticData::Instance().GetRoleInfo(402));  // the table's own row
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->Price, 0);
  EXPECT_EQ(onDisk().RolePriceInfoList.back(), (RolePriceInfo{402, 0}));
}

TEST_F(Wallet, ADiamondAwardPaysDiamonds) {
  // AwardType::Gold credits the Diamond balance: 125 arrives there and Gold stays at 0.
  data().AddAward(AwardBoxInfo{AwardType::Gold, 0, 125});
  EXPECT_EQ(onDisk().Diamond, 125);
  EXPECT_EQ(onDisk().Gold, 0);
  EXPECT_EQ(gains, 1);
}

TEST_F(Wallet, PassLevelAdvancesAndClearsTheTaskProgress) {
  info().Level = 7;
  auto task = std::make_shared<TaskInfo>();
  task->Ranking = 10;
  data().SaveTaskInfo(task);
  ASSERT_NE(onDisk().TaskInfo, nullptr);
  EXPECT_EQ(onDisk().TaskInfo->Ranking, 10);
  data().PassLevel();
  EXPECT_EQ(onDisk().Level, 8);
  EXPECT_EQ(onDisk().TaskInfo, nullptr);
  // The raw text is checked as well, because a loaded record cannot tell a TaskInfo written as
  // null from one left out.
  EXPECT_NE(archiveBytes().find(R"("Level":8,)"), std::string::npos);
  EXPECT_NE(archiveBytes().find(R"("TaskInfo":null,)"), std::string::npos);
}

TEST_F(Wallet, GainsAndTheLevelStopAtTheTopOfTheRange) {
  constexpr int kTop = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    int PlayerInfo::*value;
    std::function<void(GameData&)> gain;
  };
  const Case cases[] = {
      {"gold", &PlayerInfo::Gold, [](GameData& d) { d.AddGold(5, true); }},
      {"diamond", &PlayerInfo::Diamond, [](GameData& d) { d.AddDiamond(5, true); }},
      {"crown", &PlayerInfo::Crown, [](GameData& d) { d.AddCrown(5, true); }},
      {"key", &PlayerInfo::Key, [](GameData& d) { d.AddKey(5, true); }},
      {"unlock progress", &PlayerInfo::Unlock, [](GameData& d) { d.AddUnLock(5); }},
      {"level", &PlayerInfo::Level, [](GameData& d) { d.PassLevel(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One below the top, a gain of 5 would overflow int, so it must stop at the top. PassLevel
    // adds 1 and lands there exactly; the second call then has no room left for any of the values.
    info().*c.value = kTop - 1;
    c.gain(data());
    EXPECT_EQ(info().*c.value, kTop);
    c.gain(data());
    EXPECT_EQ(info().*c.value, kTop);
    EXPECT_EQ(onDisk().*c.value, kTop);
  }
}

TEST_F(Wallet, ASkinWithoutATableRowIsNeverSelected) {
  data().SelectRole(303);
  data().SelectRole(999);
  EXPECT_EQ(info().SelectRoleID, 303);
  // An award without a table row must leave both the selection and the list of owned skins as they
  // were.
  data().AddAward(AwardBoxInfo{AwardType::Role, 998, 0});
  EXPECT_EQ(info().SelectRoleID, 303);
  EXPECT_EQ(onDisk().SelectRoleID, 303);
  EXPECT_EQ(info().RolePriceInfoList, (std::vector<RolePriceInfo>{{201, 0}}));
}

}  // namespace
}  // namespace tilefall::test
