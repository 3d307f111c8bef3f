// The configuration tables: the shipped ones keep the game's rules, the
// check catches each broken rule, and loading serves shared rows in order.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "data_fixture.hpp"
#include "engine/core/log.hpp"
#include "game/data/json_record.hpp"
#include "game/data/table_check.hpp"

namespace tilefall::test {
namespace {

using TableData = DataTest;

// Tests the configuration tables at three levels: the shipped files against CheckTables,
// CheckTables against tables broken on purpose, and the loaded rows as StaticData hands them out.
// LoadShipped reads the shipped files directly, without Boot, while SoundTables builds a small
// valid set in memory that each case damages in one way. The loading tests call Boot and then use
// the getters, which return shared rows, so a change made through one way of access shows through
// the others.
Tables LoadShipped() {
  StaticData& s = StaticData::Instance();
  Tables t;
  auto roles = s.LoadInfo<RoleInfo>(StaticData::ConfigPath, "RoleInfo");
  auto levels = s.LoadInfo<LevelInfo>(StaticData::ConfigPath, "LevelInfo");
  auto tasks = s.LoadInfo<TaskInfo>(StaticData::ConfigPath, "TaskInfo");
  // A non-fatal check, as gtest's fatal ones need a function returning void. A table that failed
  // to load stays empty in the result.
  EXPECT_TRUE(roles && levels && tasks) << "a table is missing or does not parse";
  if (roles) t.roles = *roles;
  if (levels) t.levels = *levels;
  if (tasks) t.tasks = *tasks;
  return t;
}

TEST_F(TableData, ShippedTablesKeepEveryRule) {
  const Tables t = LoadShipped();
  // Runner templates arrive with the race; once there are any, every skin must name one.
  std::function<bool(std::string_view)> templateExists;
  // With no templates the function stays empty, and CheckTables then leaves the names unchecked.
  if (!eng::resources().list("Prefabs/Role", "template").empty()) {
    templateExists = [](std::string_view name) {
      return eng::resources().find("Prefabs/Role/" + std::string(name), "template") != nullptr;
    };
  } else {
    std::cout << "note: no runner templates under Prefabs/Role yet; template names not checked\n";
  }
  // Each problem becomes a failure of its own, so one run lists them all.
  for (const auto& problem : CheckTables(t, templateExists)) ADD_FAILURE() << problem;

  std::set<PriceType> currencies;
  for (const auto& r : t.roles) currencies.insert(r->PriceType);
  EXPECT_GE(t.roles.size(), 12u);
  EXPECT_EQ(currencies.size(), 3u) << "skins are sold for diamonds, gold and crowns";
}

// A small sound set of tables: skin 201, levels 1 to 30 with one rank task.
Tables SoundTables() {
  Tables t;
  auto skin = std::make_shared<RoleInfo>();
  skin->ID = 201;
  skin->PrefabName = "Runner_Classic";
  // Mixed upper and lower case, so the sound set also shows that both are accepted as hex digits.
  skin->Color = "#A0b82c";
  t.roles.push_back(skin);
  auto task = std::make_shared<TaskInfo>();
  task->ID = 7;
  task->TaskType = TaskType::Ranking;
  task->Ranking = 3;
  t.tasks.push_back(task);
  for (int id = 1; id <= 30; ++id) {
    auto level = std::make_shared<LevelInfo>();
    level->ID = id;
    // One task fills all three places, which the check allows.
    level->TaskID1 = level->TaskID2 = level->TaskID3 = 7;
    t.levels.push_back(level);
  }
  return t;
}

// Returns the same row that went into the table, so a caller can set its target after the call.
// Until then the target keeps its default.
std::shared_ptr<TaskInfo> AddTask(Tables& t, int id, TaskType type) {
  auto task = std::make_shared<TaskInfo>();
  task->ID = id;
  task->TaskType = type;
  t.tasks.push_back(task);
  return task;
}

TEST(CheckTables, CatchesEachBrokenRule) {
  // The starting set must have no problems, or a case could find a message that its own change did
  // not cause.
  ASSERT_TRUE(CheckTables(SoundTables()).empty());
  struct Case {
    const char* what;
    std::function<void(Tables&)> breakIt;
    const char* problem;
  };
  // Level rows sit at index id - 1: erasing index 12 removes level 13, and index 29 is level 30,
  // renumbered to 31. The casts make enumeration values that the check does not know. Repeated
  // rows are added as copies with the same id.
  const Case cases[] = {
      {"no default skin", [](Tables& t) { t.roles[0]->ID = 202; }, "default skin 201"},
      {"a repeated skin", [](Tables& t) { t.roles.push_back(std::make_shared<RoleInfo>(*t.roles[0])); },
       "RoleInfo: id 201 appears more than once"},
      {"a skin without template", [](Tables& t) { t.roles[0]->PrefabName.reset(); }, "no PrefabName"},
      {"an unknown currency", [](Tables& t) { t.roles[0]->PriceType = static_cast<PriceType>(3); }, "PriceType 3"},
      {"a negative price", [](Tables& t) { t.roles[0]->Price = -1; }, "negative Price"},
      {"a tint that is no colour", [](Tables& t) { t.roles[0]->Color = "red"; }, "is not #RRGGBB"},
      {"a level without a row", [](Tables& t) { t.levels.erase(t.levels.begin() + 12); }, "no row for level 13"},
      {"a repeated level", [](Tables& t) { t.levels[4]->ID = 4; }, "LevelInfo: id 4 appears more than once"},
      {"a level beyond the templates", [](Tables& t) { t.levels[29]->ID = 31; }, "LevelInfo 31: no level template"},
      {"a task id without a row", [](Tables& t) { t.levels[2]->TaskID3 = 99; }, "task 99 has no TaskInfo row"},
      {"a repeated task", [](Tables& t) { t.tasks.push_back(std::make_shared<TaskInfo>(*t.tasks[0])); },
       "TaskInfo: id 7 appears more than once"},
      {"flight time", [](Tables& t) { AddTask(t, 8, TaskType::FlightTime)->FlightTime = 2; }, "flight time"},
      {"boost time", [](Tables& t) { AddTask(t, 8, TaskType::SpeedUpTime)->SpeedUpTime = 0.5f; }, "boost time"},
      {"rank 0", [](Tables& t) { t.tasks[0]->Ranking = 0; }, "better than first"},
      {"manner Null", [](Tables& t) { AddTask(t, 8, TaskType::PassLevelManner); }, "finish manner"},
      {"unknown task type", [](Tables& t) { t.tasks[0]->TaskType = static_cast<TaskType>(6); }, "unknown task type 6"},
      {"both manners in one level",
       [](Tables& t) {
         AddTask(t, 8, TaskType::PassLevelManner)->PassLevelManner = PassLevelType::Move;
         AddTask(t, 9, TaskType::PassLevelManner)->PassLevelManner = PassLevelType::Flight;
         // Index 5 is level 6. Each task is valid by itself; the conflict arises only because one
         // level asks for both.
         t.levels[5]->TaskID2 = 8;
         t.levels[5]->TaskID3 = 9;
       },
       "LevelInfo 6: asks to finish both on the track and in flight"},
  };
  for (const auto& c : cases) {
    // Built anew for each case. Tables hold shared pointers, so a copied set would share its rows
    // and carry one case's damage into the next.
    Tables t = SoundTables();
    c.breakIt(t);
    const auto problems = CheckTables(t);
    bool found = false;
    // Looks for the text among all the problems, because one change can break several rules:
    // renumbering level 5 as 4 repeats an id and also leaves level 5 without a row.
    for (const auto& p : problems) found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": expected a problem with \"" << c.problem << "\"";
  }
  // Zero targets for the unreported kinds are fulfilled from the start.
  Tables t = SoundTables();
  AddTask(t, 8, TaskType::FlightTime);
  AddTask(t, 9, TaskType::SpeedUpTime);
  EXPECT_TRUE(CheckTables(t).empty());
  // The same set passes without a template check, so the problem here comes from the function that
  // refuses every name.
  EXPECT_FALSE(CheckTables(SoundTables(), [](std::string_view) { return false; }).empty());
}

TEST_F(TableData, RowsAreSharedAndListedInFileOrder) {
  Boot();
  const StaticData& s = StaticData::Instance();
  json_record::Json file;
  std::string error;
  // The file is parsed separately to give the expected order independently of the loader.
  ASSERT_TRUE(json_record::ParseText(*eng::resources().loadText("Config/RoleInfo"), file, error)) << error;

  const auto a = s.GetRoleInfoList();
  const auto b = s.GetRoleInfoList();
  // Equal sizes mean that no row was dropped, and they keep the indexing below within both lists.
  ASSERT_EQ(a.size(), file.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->ID, file[i]["ID"].get<int>());
    // Compares pointers, not contents: two calls must list the same row objects.
    EXPECT_EQ(a[i], b[i]);
    EXPECT_EQ(s.GetRoleInfo(a[i]->ID), a[i]);  // the very object in the list
  }
  // A price lowered in memory is seen through every way to the row.
  s.GetRoleInfo(302)->Price = 17;
  // Relies on skin 302 being the eighth row of the shipped file, so moving rows there means
  // changing this index.
  EXPECT_EQ(s.GetRoleInfoList()[7]->Price, 17);

  EXPECT_EQ(s.GetRoleInfo(999), nullptr);
  // The levels end at 30, so 31 is the first id past them.
  EXPECT_EQ(s.GetLevelInfo(31), nullptr);
  EXPECT_EQ(s.GetTaskInfo(0), nullptr);
  EXPECT_EQ(s.GetLevelInfoList().size(), 30u);
}

TEST_F(TableData, BrokenTableTextsAreLoggedNotFatal) {
  const auto assets = dir / "assets";
  std::filesystem::create_directories(assets / "Config");
  WriteBytes(assets / "Config/RoleInfo.json",
             R"([{"ID":201,"Price":0,"note":"first"},{"ID":202,"Price":5},{"ID":201,"Price":9}])");
  WriteBytes(assets / "Config/LevelInfo.json", R"([{"ID":1,"TaskID1":"one"}])");
  // The root and the log capture must both be in place before Boot, which loads the tables and
  // logs their faults.
  eng::resources().setRoot(assets);  // and no TaskInfo text at all
  eng::LogCapture log;
  Boot();
  const StaticData& s = StaticData::Instance();
  // Three rows with one repeated id leave two, and the unknown "note" key does no harm.
  ASSERT_EQ(s.GetRoleInfoList().size(), 2u);
  EXPECT_EQ(s.GetRoleInfo(201)->Price, 0);  // the first of a repeated id is kept
  EXPECT_TRUE(log.contains("RoleInfo: id 201 repeated"));
  // One bad field discards the whole table, not just its row.
  EXPECT_TRUE(s.GetLevelInfoList().empty());
  EXPECT_TRUE(log.contains("table Config/LevelInfo not read: [0].TaskID1"));
  EXPECT_TRUE(s.GetTaskInfoList().empty());
  EXPECT_TRUE(log.contains("table not found: Config/TaskInfo"));
}

}  // namespace
}  // namespace tilefall::test
