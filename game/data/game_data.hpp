#pragma once
// Every change to the player's progress and wallet goes through here: the
// record is changed in memory, saved as each operation says, and gains are
// announced with event 101 so visible balances refresh. Gains and the level
// stop at the top of the int range.

#include <functional>
#include <memory>
#include <string>

#include "game/core/singleton2.hpp"
#include "game/data/records.hpp"

namespace tilefall {

class GameData : public Singleton2<GameData> {
  friend class Singleton2<GameData>;

 public:
  // The record that StaticData holds and saves, fetched on first use and kept.
  // Null only when used before StaticData::InitInfo with no archive on disk;
  // every operation then does nothing.
  std::shared_ptr<tilefall::PlayerInfo> PlayerInfo();

  void AddAward(const AwardBoxInfo& info);
  void SetMusic(bool isOn);
  void SetMusicEffect(bool isOn);
  void AddUnLock(int num);
  void UseUnLock(int num);
  void SetFirst(bool isFirst);
  void AddKey(int num, bool isSave);
  bool GetIsHaveKey(int num);
  bool UseKey(int num);
  void AddGold(int num, bool isSave);
  bool GetIsHaveGold(int num);
  bool UseGold(int num);
  void AddDiamond(int num, bool isSave);
  bool GetIsHaveDiamond(int num);
  bool UseDiamond(int num);
  void AddCrown(int num, bool isSave);
  bool GetIsHaveCrown(int num);
  bool UseCrown(int num);
  void Save();
  void PassLevel();
  void ChangeName(const std::string& name);
  // Only a skin with a row in the skin table: without one there is no runner.
  void SelectRole(int id);
  // Records what is still to pay for the skin of `info` (a table row whose
  // `Price` the caller has lowered) and saves.
  void UpdateRoleInfo(const RoleInfo& info);
  // Stores the object itself (the task panel goes on changing it), or null.
  void SaveTaskInfo(std::shared_ptr<tilefall::TaskInfo> task);

  // The skin shop's bought-skin step, through which a skin award is recorded
  // (it refreshes the shop and calls UpdateRoleInfo). While no shop has set
  // it, a skin award calls UpdateRoleInfo itself.
  std::function<void(const std::shared_ptr<RoleInfo>&)> buySucceed;

  // Forgets the record, so the next use fetches it again. For tests.
  void Reset();

 private:
  GameData() = default;

  // balance + num, held at the ends of the int range instead of wrapping.
  static int Sum(int balance, int num);
  // Saves when asked, then announces the gain.
  void Gained(bool isSave);
  bool Spend(int tilefall::PlayerInfo::*balance, int num);

  std::shared_ptr<tilefall::PlayerInfo> playerInfo;
};

}  // namespace tilefall
