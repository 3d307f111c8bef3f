// The executable's first start on an empty data folder writes a new archive.

#include <gtest/gtest.h>

#include <cstdlib>

#include "data_fixture.hpp"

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

}  // namespace
}  // namespace tilefall::test
