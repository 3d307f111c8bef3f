/*
 * Cross-checks the role, level and task tables and collects a readable line for each broken rule
 * instead of stopping at the first. The uniqueness pass runs on each table, then the roles are
 * checked, then the tasks, then the levels. The level pass must come after the task pass, because
 * it looks up task ids in the map built there. Rows are dereferenced without a test, so the tables
 * must not hold null pointers.
 */
#include "game/data/table_check.hpp"

#include <map>
#include <set>

namespace tilefall {
namespace {

// The insert fails for an id already in the set, so an id found on three rows gives two lines: one
// per repeat, none for the first row.
template <class Row>
void CheckUniqueIds(const std::vector<std::shared_ptr<Row>>& rows, std::string_view table,
                    std::vector<std::string>& problems) {
  std::set<int> seen;
  for (const auto& row : rows)
    if (!seen.insert(row->ID).second)
      problems.push_back(std::string(table) + ": id " + std::to_string(row->ID) + " appears more than once");
}

bool IsHexColour(const std::string& s) {
  // The length test comes first, so s[0] is not read from an empty string. "#FF8800" passes;
  // "#F80" fails on its length.
  if (s.size() != 7 || s[0] != '#') return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Why the task can never be fulfilled, or empty.
std::string Impassable(const TaskInfo& t) {
  // There is no default case: a number that matches no case leaves the switch and is reported with
  // its value by the last return.
  switch (t.TaskType) {
    case TaskType::FlightTime:
      return t.FlightTime > 0 ? "asks for flight time, which the race never reports" : "";
    case TaskType::SpeedUpTime:
      return t.SpeedUpTime > 0 ? "asks for boost time, which the race never reports" : "";
    case TaskType::FlightNumber:
    case TaskType::DiamondNumber:
      return "";  // counts add up over attempts
    case TaskType::PassLevelManner:
      return t.PassLevelManner == PassLevelType::Move || t.PassLevelManner == PassLevelType::Flight
                 ? ""
                 : "asks for a finish manner other than Move (1) or Flight (2)";
    case TaskType::Ranking:
      return t.Ranking >= 1 ? "" : "asks for a rank better than first";
  }
  return "has an unknown task type " + std::to_string(static_cast<int>(t.TaskType));
}

}  // namespace

std::vector<std::string> CheckTables(const Tables& tables,
                                     const std::function<bool(std::string_view)>& runnerTemplateExists) {
  std::vector<std::string> problems;
  CheckUniqueIds(tables.roles, "RoleInfo", problems);
  CheckUniqueIds(tables.levels, "LevelInfo", problems);
  CheckUniqueIds(tables.tasks, "TaskInfo", problems);

  bool haveDefault = false;
  for (const auto& r : tables.roles) {
    const std::string at = "RoleInfo " + std::to_string(r->ID) + ": ";
    haveDefault = haveDefault || r->ID == kDefaultSkin;
    // A missing name and an empty one count as the same problem. An empty std::function tests
    // false, so without a callback the template lookup is skipped.
    const std::string prefab = r->PrefabName.value_or("");
    if (prefab.empty()) {
      problems.push_back(at + "no PrefabName");
    } else if (runnerTemplateExists && !runnerTemplateExists(prefab)) {
      problems.push_back(at + "no runner template \"" + prefab + "\"");
    }
    const int currency = static_cast<int>(r->PriceType);
    if (currency < 0 || currency > 2) problems.push_back(at + "unknown PriceType " + std::to_string(currency));
    if (r->Price < 0) problems.push_back(at + "negative Price");
    const std::string colour = r->Color.value_or("");
    if (!colour.empty() && !IsHexColour(colour)) problems.push_back(at + "Color \"" + colour + "\" is not #RRGGBB");
  }
  if (!haveDefault) problems.push_back("RoleInfo: no row for the default skin " + std::to_string(kDefaultSkin));

  std::map<int, const TaskInfo*> tasks;
  for (const auto& t : tables.tasks) {
    // For a repeated id the first row stays in the map. The raw pointers are valid for the whole
    // check because `tables` owns the rows.
    tasks.try_emplace(t->ID, t.get());
    if (const std::string why = Impassable(*t); !why.empty())
      problems.push_back("TaskInfo " + std::to_string(t->ID) + ": " + why);
  }

  std::set<int> levels;
  for (const auto& l : tables.levels) {
    levels.insert(l->ID);
    const std::string at = "LevelInfo " + std::to_string(l->ID) + ": ";
    if (l->ID < kFirstLevel || l->ID > kLastLevel) problems.push_back(at + "no level template has this number");
    bool move = false;
    bool flight = false;
    // An id without a row is reported and skipped, so only known tasks can set the two flags. They
    // collect over all three tasks: Move in the first and Flight in the third is a conflict.
    for (const int id : {l->TaskID1, l->TaskID2, l->TaskID3}) {
      auto it = tasks.find(id);
      if (it == tasks.end()) {
        problems.push_back(at + "task " + std::to_string(id) + " has no TaskInfo row");
        continue;
      }
      if (it->second->TaskType != TaskType::PassLevelManner) continue;
      move = move || it->second->PassLevelManner == PassLevelType::Move;
      flight = flight || it->second->PassLevelManner == PassLevelType::Flight;
    }
    if (move && flight) problems.push_back(at + "asks to finish both on the track and in flight");
  }
  // Finds the gaps. A row numbered 31 is reported by the loop above and fills no gap here.
  for (int level = kFirstLevel; level <= kLastLevel; ++level)
    if (!levels.contains(level)) problems.push_back("LevelInfo: no row for level " + std::to_string(level));
  return problems;
}

}  // namespace tilefall
