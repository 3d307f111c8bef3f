#pragma once
// The configuration rows and the archive record. Field names are the JSON
// keys and field order is the key order of the archive file, so neither may
// change without changing every stored file. `Fields` lists each record's
// fields in that order for the JSON mapping (json_record.hpp).
//
// Defaults are those of a record read from JSON with the key absent
// (0, false, null); a new archive's defaults are set where one is made.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tilefall {

// Enumerations are stored as their integer values; any integer reads, as a
// value outside the named ones may come from an edited file.
enum class TaskType : int { FlightTime = 0, FlightNumber = 1, PassLevelManner = 2, Ranking = 3, SpeedUpTime = 4, DiamondNumber = 5 };
enum class PassLevelType : int { Null = 0, Move = 1, Flight = 2 };
enum class PriceType : int { Diamond = 0, Gold = 1, Crown = 2 };

// A string that JSON may also give as null.
using OptString = std::optional<std::string>;

// A runner skin. At run time `Price` is the price still to pay (0: owned).
struct RoleInfo {
  int ID = 0;
  OptString IconName;
  OptString PrefabName;  // template name under "Prefabs/Role/"
  OptString Color;       // "#RRGGBB" body tint; empty or null: none
  tilefall::PriceType PriceType = tilefall::PriceType::Diamond;
  int Price = 0;

  template <class Self, class F>
  static void Fields(Self& r, F&& field) {
    field("ID", r.ID);
    field("IconName", r.IconName);
    field("PrefabName", r.PrefabName);
    field("Color", r.Color);
    field("PriceType", r.PriceType);
    field("Price", r.Price);
  }
};

// The tasks of one level. A repeated id (or one with no task row) stands for
// "no further task".
struct LevelInfo {
  int ID = 0;
  int TaskID1 = 0;
  int TaskID2 = 0;
  int TaskID3 = 0;

  template <class Self, class F>
  static void Fields(Self& r, F&& field) {
    field("ID", r.ID);
    field("TaskID1", r.TaskID1);
    field("TaskID2", r.TaskID2);
    field("TaskID3", r.TaskID3);
  }
};

// One level task: targets in a table row, achieved values in the player's
// progress record.
struct TaskInfo {
  int ID = 0;
  OptString Des;
  tilefall::TaskType TaskType = tilefall::TaskType::FlightTime;
  float FlightTime = 0;
  int FlightNumber = 0;
  PassLevelType PassLevelManner = PassLevelType::Null;
  int Ranking = 0;
  float SpeedUpTime = 0;
  int DiamondNumber = 0;

  template <class Self, class F>
  static void Fields(Self& r, F&& field) {
    field("ID", r.ID);
    field("Des", r.Des);
    field("TaskType", r.TaskType);
    field("FlightTime", r.FlightTime);
    field("FlightNumber", r.FlightNumber);
    field("PassLevelManner", r.PassLevelManner);
    field("Ranking", r.Ranking);
    field("SpeedUpTime", r.SpeedUpTime);
    field("DiamondNumber", r.DiamondNumber);
  }
};

// What is still to pay for one skin (0: owned).
struct RolePriceInfo {
  int ID = 0;
  int Price = 0;

  template <class Self, class F>
  static void Fields(Self& r, F&& field) {
    field("ID", r.ID);
    field("Price", r.Price);
  }

  bool operator==(const RolePriceInfo&) const = default;
};

// The player's whole progress, as stored in the archive file.
struct PlayerInfo {
  float FileVersion = 0;
  OptString ResurgenceTime;  // never set or read; kept so the file keeps its shape
  bool IsMusic = false;
  bool IsMusicEffect = false;
  OptString Name;
  int Gold = 0;
  int Diamond = 0;
  int Crown = 0;
  int Level = 0;
  int Unlock = 0;
  int SelectRoleID = 0;
  int Key = 0;
  bool First = false;
  // Shared, not copied: the task panel keeps changing the object it stored here.
  std::shared_ptr<tilefall::TaskInfo> TaskInfo;
  std::vector<RolePriceInfo> RolePriceInfoList;

  template <class Self, class F>
  static void Fields(Self& r, F&& field) {
    field("FileVersion", r.FileVersion);
    field("ResurgenceTime", r.ResurgenceTime);
    field("IsMusic", r.IsMusic);
    field("IsMusicEffect", r.IsMusicEffect);
    field("Name", r.Name);
    field("Gold", r.Gold);
    field("Diamond", r.Diamond);
    field("Crown", r.Crown);
    field("Level", r.Level);
    field("Unlock", r.Unlock);
    field("SelectRoleID", r.SelectRoleID);
    field("Key", r.Key);
    field("First", r.First);
    field("TaskInfo", r.TaskInfo);
    field("RolePriceInfoList", r.RolePriceInfoList);
  }
};

// Kind of a treasure-box award. `Gold` is paid out in diamonds.
enum class AwardType : int { Gold = 0, Role = 1 };

// One treasure-box award.
struct AwardBoxInfo {
  AwardType Type = AwardType::Gold;
  int SkinId = 0;
  int Num = 0;
};

}  // namespace tilefall
