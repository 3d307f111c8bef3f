// The executable as a user runs it: its options, a headless run, and the
// data folder that cannot be made or written.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the executable with `args` (already quoted for the shell); `env` prefixes the command.
Outcome run(const std::string& args, const std::string& env = "") {
  const fs::path errFile = fs::temp_directory_path() / ("tilefall-test-" + std::to_string(::getpid()) + ".err");
  const std::string cmd = env + " '" TILEFALL_EXE "' " + args + " 2>'" + errFile.string() + "'";
  Outcome r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(errFile);
  return r;
}

class App : public ::testing::Test {
 protected:
  App() {
    dir = fs::temp_directory_path() / ("tilefall-app-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~App() override { fs::remove_all(dir); }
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
  for (const Case& c : {Case{"XDG_DATA_HOME='" + (dir / "xdg").string() + "'", dir / "xdg" / "tilefall"},
                        Case{"XDG_DATA_HOME= HOME='" + (dir / "home").string() + "'",
                             dir / "home" / ".local" / "share" / "tilefall"}}) {
    SCOPED_TRACE(c.env);
    const Outcome r = run("--headless --frames 1", "env " + c.env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(App, AnUnusableDataFolderGivesOneErrorLineAndFails) {
  std::ofstream(dir / "file") << "x";
  for (const fs::path& bad : {dir / "file" / "sub", dir / "file", fs::path("/proc/tilefall/data")}) {
    SCOPED_TRACE(bad);
    const Outcome r = run("--headless --frames 10 --data-dir '" + bad.string() + "'");
    EXPECT_NE(r.status, 0);
    EXPECT_LT(r.status, 128) << "an exit, not a crash";
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find(bad.string()), std::string::npos) << "names the folder: " << r.err;
  }
}

TEST_F(App, BadOptionsAreRefused) {
  struct Case {
    const char* args;
    const char* says;  // part of the error, or null
  };
  for (const Case c : {Case{"--frames -1", "-1 is not a whole number of 0 or more"},
                       Case{"--frames many", "many is not a whole number of 0 or more"},
                       Case{"--autoplay --level 0", "0 is not a whole number of 1 or more"},
                       Case{"--autoplay --races 2.5", "2.5 is not a whole number of 1 or more"},
                       Case{"--no-such-option", nullptr}, Case{"--assets /nonexistent/folder", nullptr}}) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(std::string("--headless ") + c.args + " --data-dir '" + dir.string() + "'");
    EXPECT_NE(r.status, 0);
    EXPECT_LT(r.status, 128);
    if (c.says) {
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
  }
}

}  // namespace
