/*
 * Changes the player's record in memory and has StaticData write it. The operations fetch the
 * shared record through PlayerInfo() and do nothing when it is null. The Add methods for keys,
 * gold, diamonds and crowns go through Sum and then Gained, which saves on request and broadcasts.
 * The matching Use methods go through Spend, which saves but does not broadcast.
 */
#include "game/data/game_data.hpp"

#include <any>
#include <limits>

#include "engine/core/log.hpp"
#include "game/core/event_define.hpp"
#include "game/core/event_system2.hpp"
#include "game/data/static_data.hpp"

namespace tilefall {

// A null result is not remembered, so the next call asks StaticData again.
std::shared_ptr<PlayerInfo> GameData::PlayerInfo() {
  if (!playerInfo) playerInfo = StaticData::Instance().GetPlayerInfo();
  return playerInfo;
}

// Drops only this reference and saves nothing.
void GameData::Reset() { playerInfo.reset(); }

// On overflow the sign of `num` tells which end was passed: 2147483640 plus 10 gives 2147483647.
int GameData::Sum(int balance, int num) {
  int sum;
  if (!__builtin_add_overflow(balance, num, &sum)) return sum;
  // A balance at the top of the range stays there rather than wrapping to a debt.
  return num > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// Every caller raises the same event, whichever balance grew, and it goes out even when nothing is
// saved. Saving comes first, so listeners are told after the write was requested.
void GameData::Gained(bool isSave) {
  if (isSave) Save();
  EventSystem2::Broadcast(EventDefine::AddDiamond, std::any());
}

// The member pointer lets one body serve four balances. With 50 held, spending 30 leaves 20 and
// saves; spending 60 returns false and changes nothing.
bool GameData::Spend(int tilefall::PlayerInfo::*balance, int num) {
  auto p = PlayerInfo();
  if (!p || !((*p).*balance >= num)) return false;
  (*p).*balance -= num;
  Save();
  return true;
}

void GameData::AddAward(const AwardBoxInfo& info) {
  if (info.Type == AwardType::Gold) {
    AddDiamond(info.Num, true);
    return;
  }
  auto row = StaticData::Instance().GetRoleInfo(info.SkinId);
  if (!row) {
    eng::log::warning("skin award for skin " + std::to_string(info.SkinId) + " without a table row");
    return;
  }
  SelectRole(info.SkinId);
  // Must come before both branches: UpdateRoleInfo copies this price into the record, where 0
  // means nothing is left to pay.
  row->Price = 0;
  if (buySucceed) {
    buySucceed(row);
  } else {
    UpdateRoleInfo(*row);
  }
}

void GameData::SetMusic(bool isOn) {
  if (auto p = PlayerInfo()) {
    p->IsMusic = isOn;
    Save();
  }
}

void GameData::SetMusicEffect(bool isOn) {
  if (auto p = PlayerInfo()) {
    p->IsMusicEffect = isOn;
    Save();
  }
}

void GameData::AddUnLock(int num) {
  if (auto p = PlayerInfo()) {
    p->Unlock = Sum(p->Unlock, num);
    Save();
  }
}

// Unlike the Use methods that go through Spend, this never refuses: using 5 of 2 leaves 0.
void GameData::UseUnLock(int num) {
  if (auto p = PlayerInfo()) {
    p->Unlock -= num;
    if (p->Unlock < 0) p->Unlock = 0;
    Save();
  }
}

void GameData::SetFirst(bool isFirst) {
  if (auto p = PlayerInfo()) {
    p->First = isFirst;
    Save();
  }
}

void GameData::AddKey(int num, bool isSave) {
  if (auto p = PlayerInfo()) {
    p->Key = Sum(p->Key, num);
    Gained(isSave);
  }
}

bool GameData::GetIsHaveKey(int num) {
  auto p = PlayerInfo();
  return p && p->Key >= num;
}

bool GameData::UseKey(int num) { return GetIsHaveKey(num) && Spend(&tilefall::PlayerInfo::Key, num); }

void GameData::AddGold(int num, bool isSave) {
  if (auto p = PlayerInfo()) {
    p->Gold = Sum(p->Gold, num);
    Gained(isSave);
  }
}

bool GameData::GetIsHaveGold(int num) {
  auto p = PlayerInfo();
  return p && p->Gold >= num;
}

bool GameData::UseGold(int num) { return GetIsHaveGold(num) && Spend(&tilefall::PlayerInfo::Gold, num); }

void GameData::AddDiamond(int num, bool isSave) {
  if (auto p = PlayerInfo()) {
    p->Diamond = Sum(p->Diamond, num);
    Gained(isSave);
  }
}

bool GameData::GetIsHaveDiamond(int num) {
  auto p = PlayerInfo();
  return p && p->Diamond >= num;
}

bool GameData::UseDiamond(int num) { return GetIsHaveDiamond(num) && Spend(&tilefall::PlayerInfo::Diamond, num); }

void GameData::AddCrown(int num, bool isSave) {
  if (auto p = PlayerInfo()) {
    p->Crown = Sum(p->Crown, num);
    Gained(isSave);
  }
}

bool GameData::GetIsHaveCrown(int num) {
  auto p = PlayerInfo();
  return p && p->Crown >= num;
}

bool GameData::UseCrown(int num) { return GetIsHaveCrown(num) && Spend(&tilefall::PlayerInfo::Crown, num); }

void GameData::Save() {
  // The record changed here is the one StaticData holds, so its save writes it.
  if (PlayerInfo()) StaticData::Instance().SavePlayerInfo();
}

void GameData::PassLevel() {
  if (auto p = PlayerInfo()) {
    p->Level = Sum(p->Level, 1);
    // Clears the finished level's task and also does the save, so the new level needs no Save of
    // its own.
    SaveTaskInfo(nullptr);
  }
}

void GameData::ChangeName(const std::string& name) {
  if (auto p = PlayerInfo()) {
    p->Name = name;
    Save();
  }
}

// An id without a table row leaves the previous selection in place.
void GameData::SelectRole(int id) {
  if (!StaticData::Instance().GetRoleInfo(id)) {
    eng::log::warning("skin " + std::to_string(id) + " not selected: it has no row in the skin table");
    return;
  }
  if (auto p = PlayerInfo()) {
    p->SelectRoleID = id;
    Save();
  }
}

void GameData::UpdateRoleInfo(const RoleInfo& info) {
  auto p = PlayerInfo();
  if (!p) return;
  bool found = false;
  // The loop does not stop at the first match, so repeated entries for one skin all get the same
  // price.
  for (auto& e : p->RolePriceInfoList) {
    if (e.ID == info.ID) {
      e.Price = info.Price;
      found = true;
    }
  }
  // A skin with no entry yet gets one, so the list grows only on the first update of each skin.
  if (!found) p->RolePriceInfoList.push_back(RolePriceInfo{info.ID, info.Price});
  Save();
}

// Passing null clears the stored task.
void GameData::SaveTaskInfo(std::shared_ptr<tilefall::TaskInfo> task) {
  if (auto p = PlayerInfo()) {
    p->TaskInfo = std::move(task);
    Save();
  }
}

}  // namespace tilefall
