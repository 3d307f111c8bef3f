// The executable as a user runs it: its options, a headless run, and the
// data folder that cannot be made or written.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run left behind. The status stays -1 when the command could not be started, is the exit
// code after a normal end, and is 128 or more after a death by signal, which is how the tests tell
// a refusal from a crash.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the executable with `args` (already quoted for the shell); `env` prefixes the command.
Outcome run(const std::string& args, const std::string& env = "") {
  // popen hands back only the standard output, so the errors go through a file. The process number
  // in its name keeps test processes running side by side apart.
  const fs::path errFile = fs::temp_directory_path() / ("tilefall-test-" + std::to_string(::getpid()) + ".err");
  const std::string cmd = env + " '" TILEFALL_EXE "' " + args + " 2>'" + errFile.string() + "'";
  Outcome r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // Waits for the child to end, so the error file is complete when it is read. The output was
  // drained first, because a child blocked on a full pipe would never finish.
  const int raw = ::pclose(p);
  // The command runs under a shell. A crash by signal 11 gives 139 whether the shell reports it as
  // an exit code or dies by the signal itself.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(errFile);
  return r;
}

// Gives each test its own folder, named after the process and the test, so tests running in
// parallel do not see each other's files.
class App : public ::testing::Test {
 protected:
  App() {
    dir = fs::temp_directory_path() / ("tilefall-app-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted run with the same process number may have left, so the test
    // starts empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~App() override { fs::remove_all(dir); }
  // Stands here and not in the constructor because a fatal assertion returns from its function,
  // which a constructor does not allow. A failure skips the test body.
  void SetUp() override { ASSERT_TRUE(fs::is_regular_file(TILEFALL_EXE)) << "not built: " TILEFALL_EXE; }
  fs::path dir;
};

TEST_F(App, HelpListsTheOptions) {
  const Outcome r = run("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--headless", "--frames", "--data-dir", "--seed", "--assets", "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(App, AHeadlessRunCreatesTheDataFolderAndExitsCleanly) {
  // Neither level exists yet, so the run has to create the parent folder too.
  const fs::path data = dir / "new" / "nested";
  const Outcome r = run("--headless --frames 600 --seed 7 --data-dir '" + data.string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(App, TheDefaultDataFolderFollowsXdgThenHome) {
  struct Case {
    std::string env;
    fs::path expected;
  };
  // The second case sets XDG_DATA_HOME to nothing, so it also checks that an empty value counts as
  // unset.
  for (const Case& c : {Case{"XDG_DATA_HOME='" + (dir / "xdg").string() + "'", dir / "xdg" / "tilefall"},
                        Case{"XDG_DATA_HOME= HOME='" + (dir / "home").string() + "'",
                             dir / "home" / ".local" / "share" / "tilefall"}}) {
    SCOPED_TRACE(c.env);
    // Leaves out --data-dir, so the default folder applies.
    const Outcome r = run("--headless --frames 1", "env " + c.env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(App, AnUnusableDataFolderGivesOneErrorLineAndFails) {
  std::ofstream(dir / "file") << "x";
  // A folder below a plain file, the plain file itself, and a place under /proc, where no folder
  // can be created.
  for (const fs::path& bad : {dir / "file" / "sub", dir / "file", fs::path("/proc/tilefall/data")}) {
    SCOPED_TRACE(bad);
    const Outcome r = run("--headless --frames 10 --data-dir '" + bad.string() + "'");
    EXPECT_NE(r.status, 0);
    EXPECT_LT(r.status, 128) << "an exit, not a crash";
    // Has to stop the test: with an empty text, size() - 1 wraps to the largest value, which
    // equals npos, and the next check would pass on no output at all.
    ASSERT_FALSE(r.err.empty());
    // The first newline must also be the last character: "abc\n" has size 4 and its newline at 3.
    // A text without a newline gives npos and fails.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find(bad.string()), std::string::npos) << "names the folder: " << r.err;
  }
}

// Refused before anything runs, so the window mode needs no display here.
TEST_F(App, BadOptionsAreRefusedInBothModes) {
  // The modes a case is tried in. An option that needs a window is refused only together with
  // --headless, and some combinations are checked only without it.
  enum Modes { Both, HeadlessOnly, WindowOnly };
  struct Case {
    const char* args;
    const char* says;  // part of the error, or null
    Modes modes = Both;
  };
  // Several numbers sit just past a limit: 18446744073709551616 is one more than the largest
  // 64-bit unsigned value, and 2147483648 one more than the largest 32-bit signed one.
  const Case cases[] = {
      {"--frames -1", "-1 is not a whole number of 0 or more"},
      {"--frames many", "many is not a whole number of 0 or more"},
      {"--seed -1", "-1 is not a whole number of 0 or more"},
      {"--seed 18446744073709551616", "is not a whole number of 0 or more"},
      {"--level 0", "0 is not a whole number from 1 to 2147483647"},
      {"--level 2147483648", "2147483648 is not a whole number from 1 to 2147483647"},
      {"--autoplay --races 2.5", "2.5 is not a whole number from 1 to 2147483647"},
      {"--size 0x0", "0x0 is not WIDTHxHEIGHT"},
      {"--size -5x-5", "-5x-5 is not WIDTHxHEIGHT"},
      {"--size 540x960x3", "540x960x3 is not WIDTHxHEIGHT"},
      {"--size 540", "540 is not WIDTHxHEIGHT"},
      {"--size 9000x960", "9000x960 is not WIDTHxHEIGHT"},
      {"--tap UIRoot/StartPanel/Shop", "is not FRAME:PATH"},
      {"--tap 0:UIRoot/StartPanel/Shop", "is not FRAME:PATH"},
      {"--tap x:UIRoot/StartPanel/Shop", "is not FRAME:PATH"},
      {"--tap 30:", "is not FRAME:PATH"},
      {"--races 3", "--races is an option of the built-in player; add --autoplay"},
      {"--report r.jsonl", "--report is an option of the built-in player; add --autoplay"},
      {"--trace t.png", "--trace is an option of the built-in player; add --autoplay"},
      {"--until-passed", "--until-passed is an option of the built-in player"},
      {"--all-out", "--all-out is an option of the built-in player"},
      {"--fps", "--fps draws, so it needs a window; leave out --headless", HeadlessOnly},
      {"--fullscreen", "--fullscreen draws, so it needs a window", HeadlessOnly},
      {"--render-stats", "--render-stats draws, so it needs a window", HeadlessOnly},
      {"--screenshot s.png", "--screenshot draws, so it needs a window", HeadlessOnly},
      {"--film-strip f.png", "--film-strip draws, so it needs a window", HeadlessOnly},
      {"--at-frame 5", "--at-frame picks the frame of --screenshot", WindowOnly},
      {"--every 5", "--every spaces the pictures of --film-strip", WindowOnly},
      {"--film-strip f.png --screenshot s.png", "two kinds of offscreen run", WindowOnly},
      {"--fullscreen --screenshot s.png", "leave out --fullscreen", WindowOnly},
      {"--fullscreen --film-strip f.png", "leave out --fullscreen", WindowOnly},
      {"--film-strip f.png", "add --autoplay or --frames N", WindowOnly},
      {"--no-such-option", nullptr},
      {"--assets /nonexistent/folder", nullptr},
  };
  for (const bool headless : {true, false}) {
    for (const Case& c : cases) {
      // Skips the cases meant only for the other mode: --fps is tried once, with --headless, while
      // "--frames -1" is tried in both.
      if (c.modes == (headless ? WindowOnly : HeadlessOnly)) continue;
      SCOPED_TRACE(std::string(headless ? "headless " : "window ") + c.args);
      // The data folder is given so that an option accepted by mistake writes into the test's
      // folder and not the user's.
      const Outcome r = run(std::string(headless ? "--headless " : "") + c.args + " --data-dir '" + dir.string() + "'");
      EXPECT_NE(r.status, 0);
      EXPECT_LT(r.status, 128);
      if (c.says) {
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      }
    }
  }
}

// What the game cannot run without stops it with a nonzero status and says
// what is missing, where it used to spin or exit 0; what it can do without
// (a picture, a sound) stays a warning.
TEST_F(App, BrokenAssetsStopTheGameWithOneClearError) {
  // One way to damage a copy of the assets. The paths in remove go first, then text replaces the
  // file named by write, unless that is empty.
  struct Case {
    const char* what;
    std::vector<std::string> remove;  // below the assets folder; "." empties it
    std::string write, text;
    const char* says;                 // null: the game runs
    std::string args = "";
  };
  const Case cases[] = {
      {"an unknown scene", {}, "", "", "scene not found: Nowhere", "--scene Nowhere"},
      {"an empty assets folder", {"."}, "", "", "scene not found: Main"},
      {"no Level_001", {"Prefabs/Level/Level_001.template.json"}, "", "", "level template Prefabs/Level/Level_001"},
      {"a corrupt Level_001", {}, "Prefabs/Level/Level_001.template.json", "{\"objects\": [",
       "level template Prefabs/Level/Level_001"},
      {"a corrupt skin table", {}, "Config/RoleInfo.json", "[{\"ID\":201,", "table Config/RoleInfo"},
      {"an empty skin table", {}, "Config/RoleInfo.json", "[]", "table Config/RoleInfo"},
      {"a corrupt level table", {}, "Config/LevelInfo.json", "[{", "table Config/LevelInfo"},
      {"no task table", {"Config/TaskInfo.json"}, "", "", "table Config/TaskInfo"},
      {"no sounds, pictures or fonts", {"Music", "Textures", "Fonts"}, "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path assets = dir / "assets", data = dir / "data";
    // Both folders start afresh for each case, so neither the damage nor the saved data of one
    // case reaches the next.
    fs::remove_all(assets);
    fs::remove_all(data);
    fs::copy(TILEFALL_ASSETS, assets, fs::copy_options::recursive);
    for (const std::string& gone : c.remove) {
      // remove_all returns how many entries it deleted. Zero means the path is not in the assets,
      // and the case would then test an undamaged copy.
      ASSERT_GT(fs::remove_all(gone == "." ? assets : assets / gone), 0u) << gone;
      // Puts back the folder that the "." case deleted; in the other cases it still exists and
      // nothing happens.
      fs::create_directories(assets);
    }
    if (!c.write.empty()) std::ofstream(assets / c.write, std::ios::trunc) << c.text;
    // A run that spins instead of stopping is ended by timeout (status 124).
    const Outcome r = run("--headless --frames 900 --assets '" + assets.string() + "' --data-dir '" + data.string() +
                              "' " + c.args,
                          "timeout 60");
    if (!c.says) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    // The exact status tells a deliberate stop from the 124 of a timeout and from a crash at 128
    // or more.
    EXPECT_EQ(r.status, 2) << r.err;
    // The prefix and the text must be on the same line, but other lines may surround it. rfind
    // from position 0 matches only at the start of a line.
    bool said = false;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
      said = said || (line.rfind("[error] ", 0) == 0 && line.find(c.says) != std::string::npos);
    EXPECT_TRUE(said) << "an error line with \"" << c.says << "\":\n" << r.err;
  }
}

}  // namespace
