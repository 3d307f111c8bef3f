// The splash: its timeline and the remote parameter fetch against a real
// HTTP server on 127.0.0.1 (good JSON, bad JSON, an error status, a slow server).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/app_paths.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/boot/game_settings.hpp"
#include "game/boot/splash.hpp"
#include "support/splash_scene.hpp"

namespace tilefall {
namespace {

// Serves one canned response to every connection, optionally after a delay.
class TinyServer {
 public:
  TinyServer(std::string response, int delayMs) : response_(std::move(response)), delayMs_(delayMs) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back for url(), so tests
    // running side by side do not compete for one number.
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 4);
    // Started last, when the socket is already listening: a client that connects before the first
    // accept waits in the backlog.
    thread_ = std::thread([this] { serve(); });
  }
  // The order lets join return soon: stop_ cuts a running delay short within one 10 ms slice, and
  // the shutdown wakes a thread blocked in accept, whose negative result ends serve().
  ~TinyServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/param"; }

 private:
  void serve() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[2048];
      (void)::recv(c, buf, sizeof buf, 0);
      for (int waited = 0; waited < delayMs_ && !stop_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // If the client has timed out and closed its end, MSG_NOSIGNAL turns the broken pipe into an
      // error return instead of a SIGPIPE that would kill the test process.
      if (!stop_) (void)::send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  std::string response_;
  int delayMs_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string httpResponse(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class SplashTest : public ::testing::Test {
 protected:
  // Some tests call this again for each of their cases, so it also clears the files, preferences,
  // settings and engine a previous case left.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tilefall-splash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::setPersistentDataPath(dir.string());
    eng::preferences().reset();
    eng::resources().setRoot(std::filesystem::path(__FILE__).parent_path() / "assets");
    eng::clearTemplateCache();
    gameSettings() = GameSettings{};
    // A plain assignment would build the new engine before destroying the old one.
    engine.reset();  // one engine at a time
    engine = std::make_unique<eng::Engine>();
  }
  void TearDown() override {
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  Splash& makeSplash() {
    return testsupport::MakeSplash(*engine);
  }
  // Runs frames until the fetch routine has ended (the request finished) or the limit.
  void runUntilFetched(int maxFrames, const std::function<bool()>& fetched) {
    // Reaching the limit is not reported, so callers check the outcome themselves. The 2 ms sleep
    // gives the server thread real time: 2000 frames allow at least 4 s.
    for (int i = 0; i < maxFrames && !fetched(); ++i) {
      engine->runFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(SplashTest, TimelineFadesAndSwitchesToMainAfterThreeAndAHalfSeconds) {
  struct Case {
    bool showText, withLogo;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(std::string(c.showText ? "caption" : "no caption") + (c.withLogo ? ", logo" : ", no logo"));
    SetUp();
    Splash& s = makeSplash();
    s.isShowText = c.showText;
    if (!c.withLogo) s.image.reset();
    // Copied after the reset above, so without a logo this is empty and is read only under
    // withLogo.
    eng::Ref<eng::Image> logo = s.image;
    eng::Ref<eng::Text> caption = s.text;
    engine->runFrames(1);
    if (c.withLogo) {
      EXPECT_FLOAT_EQ(logo->color().a, 0);
    }
    EXPECT_EQ(caption->color(), eng::Color(0, 0, 0, 0));
    engine->runFrames(29 + 60);  // 1.5 s: half of the fade
    if (c.withLogo) {
      EXPECT_NEAR(logo->color().a, 0.5f, 0.05f);
    }
    EXPECT_EQ(caption->sceneObject().activeSelf(), c.showText);
    // The frames so far are 1 + 29 + 60 = 90. With 119 more, 209 frames make 3.48 s, and the next
    // three make 212, or 3.53 s, so the switch is pinned between the two checks.
    engine->runFrames(119);  // 3.48 s
    EXPECT_EQ(engine->sceneName(), "");
    engine->runFrames(3);  // past 3.5 s
    EXPECT_EQ(engine->sceneName(), "Main");
    EXPECT_NE(engine->find("MainMarker"), nullptr);
  }
}

TEST_F(SplashTest, FetchStoresTheParameterOfAGoodAnswer) {
  TinyServer server(httpResponse(200, R"({"id":"1","paramName":"p","paramValue":"hello","remark":null,"extra":3})"), 0);
  gameSettings().paramUrl = server.url();
  makeSplash();
  runUntilFetched(2000, [] { return eng::preferences().getString("SplashKey").has_value(); });
  EXPECT_EQ(eng::preferences().getString("SplashKey").value_or("<none>"), "hello");
}

TEST_F(SplashTest, FetchFailuresStoreNothingAndSayWhy) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    // Text the log must show: valid JSON with a number for paramValue ends in the same message as
    // broken JSON, while an error status shows its status line.
    const char* logged;
  } cases[] = {
      {"bad JSON", 200, "{not json", "获取链接参数出错"},
      {"wrong shape", 200, R"({"paramValue": 7})", "获取链接参数出错"},
      {"error status", 404, "{}", "HTTP/1.1 404"},
  };
  for (const auto& c : cases) {
    SetUp();
    TinyServer server(httpResponse(c.status, c.body), 0);
    gameSettings().paramUrl = server.url();
    eng::LogCapture log;
    makeSplash();
    // A failure stores nothing, so the log line is the sign that the fetch has ended; checking the
    // key earlier would prove nothing.
    runUntilFetched(2000, [&] { return log.contains(c.logged); });
    EXPECT_TRUE(log.contains(c.logged)) << c.name;
    EXPECT_FALSE(eng::preferences().getString("SplashKey")) << c.name;
  }
}

TEST_F(SplashTest, NoAddressEndsInTheErrorBranch) {
  eng::LogCapture log;
  makeSplash();
  engine->runFrames(3);
  EXPECT_FALSE(eng::preferences().getString("SplashKey"));
  // The failure comes before there is a body to parse, so the parse message must be absent.
  EXPECT_FALSE(log.contains("获取链接参数出错"));
  EXPECT_FALSE(log.lines().empty());  // curl's own text for the missing address
}

TEST_F(SplashTest, SlowServerTimesOutAndDoesNotDelayTheSwitch) {
  // The answer is well formed but comes after 3000 ms, ten times the 300 ms limit, so the timeout
  // is what must keep "late" from being stored.
  TinyServer server(httpResponse(200, R"({"paramValue":"late"})"), 3000);
  gameSettings().paramUrl = server.url();
  gameSettings().paramTimeoutMs = 300;
  eng::LogCapture log;
  makeSplash();
  // Headless frames run faster than real time; the timeout is real time.
  runUntilFetched(5000, [&] { return log.contains("imeout") || log.contains("timed out"); });
  EXPECT_TRUE(log.contains("timed out") || log.contains("imeout"));
  // 220 frames are 3.67 s of game time, past the 3.5 s switch however few frames the wait above
  // took.
  engine->runFrames(220);
  EXPECT_EQ(engine->sceneName(), "Main");
  EXPECT_FALSE(eng::preferences().getString("SplashKey"));
}

}  // namespace
}  // namespace tilefall
