// The executable's first start on an empty data folder writes a new archive.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data_fixture.hpp"
#include "game/boot/launcher.hpp"

namespace tilefall::test {
namespace {

using Executable = DataTest;

TEST_F(Executable, FirstStartOfTheGameWritesTheNewArchive) {
  const auto folder = dir / "fresh data";  // the folder does not exist yet
  const std::string command = std::string("'") + TILEFALL_EXE + "' --headless --frames 5 --data-dir '" +
                              folder.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::string bytes = ReadBytes(folder / "persistentInfo.json");
  // Once the first level is set up the archive also holds its fresh task
  // progress (rank 10, all else at defaults); apart from that it is the new archive.
  const std::string fresh =
      R"("TaskInfo":{"ID":0,"Des":null,"TaskType":0,"FlightTime":0.0,"FlightNumber":0,"PassLevelManner":0,)"
      R"("Ranking":10,"SpeedUpTime":0.0,"DiamondNumber":0})";
  if (const auto at = bytes.find(fresh); at != std::string::npos) bytes.replace(at, fresh.size(), R"("TaskInfo":null)");
  EXPECT_EQ(bytes, kNewArchive);
  EXPECT_FALSE(std::filesystem::exists(folder / "persistentInfo.json.tmp"));
}

// Runs the game on the test's folder; its status and what it wrote to stderr.
std::pair<int, std::string> RunOn(const std::filesystem::path& folder) {
  const auto err = folder.parent_path() / "stderr.txt";
  const std::string command = std::string("'") + TILEFALL_EXE + "' --headless --frames 5 --data-dir '" +
                              folder.string() + "' >/dev/null 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(err)};
}

TEST_F(Executable, ASecondGameOnTheSameDataFolderSaysSoAndStops) {
  const auto folder = dir / "data";
  std::filesystem::create_directories(folder);
  WriteBytes(folder / "persistentInfo.json", kNewArchive);
  ASSERT_EQ(lockDataDir(folder), std::nullopt);  // this process is the first game
  const auto [status, err] = RunOn(folder);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("in use by another running game"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(ReadBytes(folder / "persistentInfo.json"), kNewArchive);
}

TEST_F(Executable, ASaveThatCannotBeReadStopsTheStartAndStaysAsItIs) {
  const auto folder = dir / "data";
  std::filesystem::create_directories(folder / "persistentInfo.json");  // a folder cannot be read as a file
  const auto [status, err] = RunOn(folder);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("left as it is"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(std::filesystem::is_directory(folder / "persistentInfo.json"));
  EXPECT_FALSE(std::filesystem::exists(folder / "persistentInfo.json.unreadable"));
}

}  // namespace
}  // namespace tilefall::test
