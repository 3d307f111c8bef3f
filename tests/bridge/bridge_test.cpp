// The host bridge and the ads facade: slot rules, host calls, off-host completion.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/bridge/android_control.hpp"
#include "game/bridge/android_helper.hpp"
#include "game/bridge/host_activity.hpp"

namespace tilefall {
namespace {

// Checks how ad requests travel through AdControl and AndroidControl to a HostActivity, and how
// the host's answers come back to stored callbacks. The recording host notes each call with its
// arguments and sends no answer by itself, so a test decides when one arrives. Answers are posted
// to AndroidHelper and run during an engine frame, which is why the fixture keeps an engine and a
// helper component. The facades and the host outlive a single test, so the fixture resets them
// before each one. The last test runs with no host at all and checks which callbacks still run.
struct RecordingHost : HostActivity {
  struct CallRecord {
    std::string method;
    std::vector<HostArg> args;
  };
  std::vector<CallRecord> calls;
  // The answer CallBool gives for whatever method is asked; the reward video query is expected to
  // pass it through.
  bool rewardReady = true;
  void Call(const std::string& method, const std::vector<HostArg>& args) override { calls.push_back({method, args}); }
  bool CallBool(const std::string& method) override {
    calls.push_back({method, {}});
    return rewardReady;
  }
};

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slots filled by an earlier test hold lambdas that refer to that test's locals, so both
    // facades are dropped before anything is answered here.
    AndroidControl::Depose();
    AdControl::Depose();
    host = std::make_shared<RecordingHost>();
    SetHost(host);
  }
  void TearDown() override { SetHost(nullptr); }
  // Delivers a host answer the way the host does: posted, then drained by the helper in a frame.
  void answer(const std::string& method, const std::string& arg = {}) {
    AndroidHelper::Post(method, arg);
    // One frame must be enough to deliver the answer, since the tests look at the outcome straight
    // after this returns.
    engine.runFrame();
  }
  eng::Engine engine;
  // Must stay below engine: members are built in declaration order, and this initialiser creates
  // its object in that engine.
  AndroidHelper& helper = engine.createObject("AndroidHelper").addComponent<AndroidHelper>();
  std::shared_ptr<RecordingHost> host;
};

TEST_F(BridgeTest, RewardedRequestCallsTheHostAndWaitsForItsAnswer) {
  int granted = 0;
  // The three callbacks are, in order, those run by AdCompleteCallback, AdCloseCallback and
  // AdErrorCallback. Only the first is set here.
  AdControl::Instance().ShowRwAd("fh_video", [&] { ++granted; }, nullptr, nullptr);
  ASSERT_EQ(host->calls.size(), 1u);
  EXPECT_EQ(host->calls[0].method, "showRwAd");
  ASSERT_EQ(host->calls[0].args.size(), 1u);
  EXPECT_EQ(std::get<std::string>(host->calls[0].args[0]), "fh_video");
  // With a host present the reward has to wait; without one the same request completes at once, as
  // the last test shows.
  EXPECT_EQ(granted, 0);
  answer("AdCompleteCallback");
  EXPECT_EQ(granted, 1);
  answer("AdCompleteCallback");  // the slot was cleared
  EXPECT_EQ(granted, 1);
}

TEST_F(BridgeTest, SecondRewardedRequestOverwritesAllThreeSlots) {
  int first = 0, second = 0, firstClose = 0, secondClose = 0;
  AdControl::Instance().ShowRwAd("js_video", [&] { ++first; }, [&] { ++firstClose; }, nullptr);
  AdControl::Instance().ShowRwAd("kt_video", [&] { ++second; }, [&] { ++secondClose; }, nullptr);
  // Close is answered before complete, and each still finds its own slot. Had the second request
  // been ignored, first and firstClose would have risen instead.
  answer("AdCloseCallback");
  answer("AdCompleteCallback");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(firstClose, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(secondClose, 1);
}

TEST_F(BridgeTest, CompletionLeavesTheOtherSlotsOfTheSameRequest) {
  int closed = 0;
  AdControl::Instance().ShowRwAd("skin_video", [] {}, [&] { ++closed; }, nullptr);
  answer("AdCompleteCallback");
  // Completing empties only its own slot, so the close callback must still be set for a close
  // answer that comes later.
  EXPECT_TRUE(static_cast<bool>(AndroidControl::Instance().AdCloseCallback));
  answer("AdCloseCallback");
  EXPECT_EQ(closed, 1);
}

// A slot is cleared only by its own answer: one that asks again from inside
// its callback keeps the new request's callback for the next answer.
TEST_F(BridgeTest, ARequestMadeFromInsideAnAnswerIsKept) {
  // Pairs an answer with a request that puts its callback in the matching slot and null in the
  // other two.
  struct Case {
    const char* answer;
    std::function<void(std::function<void()>)> request;
  };
  const Case cases[] = {
      {"AdCompleteCallback", [](std::function<void()> cb) { AdControl::Instance().ShowRwAd("kt_video", cb, nullptr, nullptr); }},
      {"AdCloseCallback", [](std::function<void()> cb) { AdControl::Instance().ShowRwAd("kt_video", nullptr, cb, nullptr); }},
      {"AdErrorCallback", [](std::function<void()> cb) { AdControl::Instance().ShowRwAd("kt_video", nullptr, nullptr, cb); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    int second = 0;
    // The first answer runs the outer callback, which makes the nested request. If the slot were
    // emptied after the call instead of before it, the nested callback would be wiped and second
    // would stay 0 after the second answer.
    c.request([&] { c.request([&] { ++second; }); });
    answer(c.answer);
    EXPECT_EQ(second, 0);
    answer(c.answer);
    EXPECT_EQ(second, 1);
  }
  int again = 0;
  // An empty text picks the error callback, so the same nesting is tried on that path: the first
  // empty answer asks again and the second raises again to 1.
  AdControl::Instance().GetServerMessage("pos", nullptr, [&] {
    AdControl::Instance().GetServerMessage("pos", nullptr, [&] { ++again; });
  });
  answer("CallBackAdMessage", "");
  answer("CallBackAdMessage", "");
  EXPECT_EQ(again, 1);
}

TEST_F(BridgeTest, InterstitialClearsAPendingReward) {
  int granted = 0;
  AdControl::Instance().ShowRwAd("key_video", [&] { ++granted; }, nullptr, nullptr);
  // This request brings no callbacks of its own, yet it must empty the reward slot, or the
  // completion below would grant the earlier reward.
  AdControl::Instance().ShowIntAd("level_win");
  EXPECT_EQ(host->calls.back().method, "showIntAd");
  answer("AdCompleteCallback");
  EXPECT_EQ(granted, 0);
}

TEST_F(BridgeTest, ServerMessageRunsSuccessOrErrorByItsText) {
  struct Case {
    std::string text;
    int ok, error;
  } cases[] = {{"", 0, 1}, {"param", 1, 0}};
  for (const auto& c : cases) {
    int ok = 0, error = 0;
    AdControl::Instance().GetServerMessage("pos", [&] { ++ok; }, [&] { ++error; });
    // A new capture for each case keeps the expected counts at 1 instead of adding up over the
    // loop.
    eng::LogCapture log;
    answer("CallBackAdMessage", c.text);
    EXPECT_EQ(ok, c.ok) << "text '" << c.text << "'";
    EXPECT_EQ(error, c.error) << "text '" << c.text << "'";
    EXPECT_EQ(log.count("执行回调" + c.text), 1);
    EXPECT_EQ(log.count(c.text + "??????"), 1);
    if (c.text.empty()) {
      EXPECT_EQ(log.count("没有取到数据 执行弹广告"), 1);
      EXPECT_EQ(log.count("没有取到数据 执行结束"), 1);
    }
  }
}

TEST_F(BridgeTest, EmptyParameterSendsAnEmptyArgumentList) {
  // An empty parameter must not go out as one empty string, which the host would see as one
  // argument instead of none.
  AndroidControl::Instance().CallAndroidFunc("showSomething", "", nullptr, nullptr);
  EXPECT_TRUE(host->calls.back().args.empty());
  AndroidControl::Instance().CallAndroidEndMissionFunc("endMission", "7", true, "none");
  const auto& args = host->calls.back().args;
  ASSERT_EQ(args.size(), 3u);
  // The bool keeps its type on the way to the host; std::get<bool> would throw if it had been
  // turned into text.
  EXPECT_EQ(std::get<bool>(args[1]), true);
}

TEST_F(BridgeTest, StatisticsAndBannerReachTheHost) {
  AdControl::Instance().SendEvent("level_win", "12");
  AdControl::Instance().ShowSplash();
  AdControl::Instance().ShowBanner();
  ASSERT_EQ(host->calls.size(), 3u);
  EXPECT_EQ(host->calls[0].method, "umengOnEvent");
  EXPECT_EQ(std::get<std::string>(host->calls[0].args[1]), "12");
  EXPECT_EQ(host->calls[1].method, "showSplash");
  EXPECT_EQ(host->calls[2].method, "showBanner");
  // Starts as false so that true can only come from the query.
  bool ready = false;
  AndroidControl::Instance().IsHasRewardVideo(ready);
  EXPECT_TRUE(ready);
}

TEST(BridgeWithoutHost, RequestsWithACompletionSucceedAtOnceAndTheRestIsSkipped) {
  SetHost(nullptr);
  // There is no fixture here to do it, so slots left by earlier tests are dropped by hand.
  AndroidControl::Depose();
  eng::LogCapture log;
  int done = 0;
  AdControl::Instance().ShowRwAd("js_video", [&] { ++done; }, nullptr, nullptr);
  AndroidControl::Instance().CallAndroidFunc("x", "", [&] { ++done; }, nullptr);
  EXPECT_EQ(done, 2);
  // One request goes through each facade and both end in AndroidControl, hence two lines.
  EXPECT_EQ(log.count("AndroidControl call succ"), 2);
  int messages = 0;
  AndroidControl::Instance().CallGetMessage("GetExtraParams", "p", [&] { ++messages; }, nullptr);
  EXPECT_EQ(messages, 1);
  int ready = 0;
  // Given a single callback, this call is not completed on the spot like the ones above.
  AndroidControl::Instance().CallAndroidFunc("init", "", [&] { ++ready; });
  EXPECT_EQ(ready, 0);  // no host, no readiness
  bool hasVideo = false;
  AndroidControl::Instance().IsHasRewardVideo(hasVideo);
  EXPECT_FALSE(hasVideo);
}

}  // namespace
}  // namespace tilefall
