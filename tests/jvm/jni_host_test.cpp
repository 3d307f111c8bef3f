// The JNI host against a real Java VM: the game's calls reach the Java host
// half with their arguments, its answers come back to the main thread, and
// Java's exceptions, missing methods and strings past the basic plane are
// handled. One VM per process (JNI allows no second), made once for all tests.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/bridge/android_control.hpp"
#include "game/bridge/android_helper.hpp"
#include "game/bridge/jni_host.hpp"

#ifndef TILEFALL_JVM_CLASSES
#error "the build passes the folder of the compiled Java classes"
#endif

// Starts one Java VM, drives the game's advertisement and activity calls through the JNI host, and
// compares what a Java probe class recorded with what should have arrived. Calls go from AdControl
// or AndroidControl into Java, and drain fetches the record; answers come back from a Java thread
// and reach their callbacks in the engine's next runFrame. The VM, its main-thread environment and
// the warning count are shared by the tests, while the fixture installs a new host and clears the
// probe before each one. JvmEnvironment must have started the VM before the fixture is used.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*);

namespace tilefall {
namespace {

constexpr const char* kProbe = "com/tilefall/host/probe/HostProbe";

// Unlike gEnv, this pointer may be used from any thread; the detached-thread test relies on that.
JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;  // the main thread's, which made the VM
// Atomic because the VM may print from threads of its own. It only grows, so each test compares it
// with the value at its start.
std::atomic<int> gJniWarnings{0};

// The VM's own output. Under -Xcheck:jni it reports misuse of JNI (a call
// with an exception pending, a leaked frame) as a warning and carries on;
// here each one fails the test that caused it.
jint JNICALL vmOutput(FILE* stream, const char* format, va_list args) {
  // vsnprintf uses up args, so the finished line is searched and then written with fputs instead
  // of formatting a second time. Text past 1023 characters is cut.
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  if (std::strstr(line, "WARNING in native method")) ++gJniWarnings;
  // Keeps the contract of vfprintf, which this replaces: the number of characters written, or a
  // negative value on failure.
  return std::fputs(line, stream) >= 0 ? static_cast<jint>(std::strlen(line)) : -1;
}

// Fails the test when the last Java call threw (and clears it, so the next test starts clean).
void expectNoException(const char* what) { EXPECT_FALSE(clearJavaException(gEnv, what)) << what; }

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string classPath = std::string("-Djava.class.path=") + TILEFALL_JVM_CLASSES;
    // The options hold a pointer into classPath, which must therefore live until the VM is
    // created. The check option produces the warnings that vmOutput counts, -Xrs makes the VM use
    // fewer signal handlers, and the vfprintf entry carries its function in the second field.
    JavaVMOption options[] = {{classPath.data(), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr},
                              {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmOutput)}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    // Must equal the number of entries in options: a smaller count would drop the last one, the
    // output hook.
    args.nOptions = 4;
    args.options = options;
    // An option the VM does not know makes the start fail instead of being passed over.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&gVm, &env, &args), JNI_OK) << "cannot start the Java VM";
    gEnv = static_cast<JNIEnv*>(env);
    // What the activity's System.loadLibrary does: binds the answer path.
    ASSERT_EQ(JNI_OnLoad(gVm, nullptr), JNI_VERSION_1_6);
  }
  void TearDown() override {
    SetHost(nullptr);  // its global references go before the VM
    // Waits for Java threads that are not daemons, so one left running would hold up the end of
    // the process.
    if (gVm) gVm->DestroyJavaVM();
  }
};

// Static initialisation registers the environment before RUN_ALL_TESTS, with no main needed here.
// GoogleTest takes ownership and deletes it.
[[maybe_unused]] const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// The caller deletes the local reference. The main thread never returns into Java, which would
// free such references, so forgotten ones pile up for the whole run.
jclass probeClass() {
  jclass c = gEnv->FindClass(kProbe);
  EXPECT_NE(c, nullptr) << "the test classes are not on the class path";
  return c;
}

// Returns the calls recorded since the last drain and empties the record. The exception check
// comes before fromJava because most JNI functions may not be called with an exception pending.
std::string drain() {
  jclass c = probeClass();
  jmethodID m = gEnv->GetStaticMethodID(c, "drain", "()Ljava/lang/String;");
  auto s = static_cast<jstring>(gEnv->CallStaticObjectMethod(c, m));
  expectNoException("drain");
  std::string out = fromJava(gEnv, s);
  gEnv->DeleteLocalRef(s);
  gEnv->DeleteLocalRef(c);
  return out;
}

void setRewardReady(bool ready) {
  jclass c = probeClass();
  // The arguments pass through C varargs, where nothing checks them against the signature; Z needs
  // a JNI boolean.
  gEnv->CallStaticVoidMethod(c, gEnv->GetStaticMethodID(c, "setRewardReady", "(Z)V"), ready ? JNI_TRUE : JNI_FALSE);
  expectNoException("setRewardReady");
  gEnv->DeleteLocalRef(c);
}

// The setting lasts until the next call, so a test that names a method must reset it before
// expecting normal work.
void setThrowIn(const std::string& method) {
  jclass c = probeClass();
  jstring s = toJava(gEnv, method);
  gEnv->CallStaticVoidMethod(c, gEnv->GetStaticMethodID(c, "setThrowIn", "(Ljava/lang/String;)V"), s);
  expectNoException("setThrowIn");
  gEnv->DeleteLocalRef(s);
  gEnv->DeleteLocalRef(c);
}

// Sends an answer ("completed", "closed", "failed", ... or "message") from a Java thread of its own.
void answerFromJavaThread(const std::string& answer, const std::string& text = {}) {
  // The tests run a single frame after this returns and expect the answer in it, so the Java
  // method must have handed it over by then.
  jclass c = probeClass();
  jstring a = toJava(gEnv, answer), t = toJava(gEnv, text);
  gEnv->CallStaticVoidMethod(
      c, gEnv->GetStaticMethodID(c, "answerFromThread", "(Ljava/lang/String;Ljava/lang/String;)V"), a, t);
  expectNoException("answerFromThread");
  gEnv->DeleteLocalRef(a);
  gEnv->DeleteLocalRef(t);
  gEnv->DeleteLocalRef(c);
}

// An activity stand-in over the recording provider, or over the default one.
jobject newActivity(bool recording) {
  // The dollar sign is the VM's spelling for a nested class. The caller deletes the returned local
  // reference.
  jclass c = gEnv->FindClass("com/tilefall/host/probe/HostProbe$Activity");
  jobject o = gEnv->NewObject(c, gEnv->GetMethodID(c, "<init>", "(Z)V"), recording ? JNI_TRUE : JNI_FALSE);
  expectNoException("new Activity");
  gEnv->DeleteLocalRef(c);
  return o;
}

class JniHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(gEnv, nullptr);
    // Read first, so that JNI misuse during the set-up below also counts against this test.
    warningsBefore = gJniWarnings;
    AndroidControl::Depose();
    AdControl::Depose();
    installActivity(true);
    setRewardReady(false);
    setThrowIn("");
    // Comes last and discards the result, so a test's first drain shows only its own calls.
    drain();
  }
  void TearDown() override {
    // Checked before SetHost, whose release of Java references should not run with an exception
    // pending.
    EXPECT_FALSE(gEnv->ExceptionCheck()) << "a Java exception was left pending";
    SetHost(nullptr);
    // Read after the host is gone, so misuse during its release is counted too.
    EXPECT_EQ(gJniWarnings - warningsBefore, 0) << "the VM reported misuse of JNI (see its warnings above)";
  }
  // Replaces the current host. The local reference can go at once because the host keeps global
  // ones.
  void installActivity(bool recording) {
    jobject activity = newActivity(recording);
    ASSERT_TRUE(installJniHost(gEnv, activity));
    gEnv->DeleteLocalRef(activity);
  }
  int warningsBefore = 0;
  eng::Engine engine;
  // Must stay below engine: members are initialised in order, and this one is created inside the
  // engine.
  AndroidHelper& helper = engine.createObject("AndroidHelper").addComponent<AndroidHelper>();
};

// Arguments follow each other without separators and the result letter closes the signature: a
// string, true and a string with V give the last row. The strings are built explicitly because a
// bare literal is a pointer, which can also convert to bool.
TEST(JniSignature, FollowsTheArgumentList) {
  struct Case {
    std::vector<HostArg> args;
    char result;
    const char* signature;
  } cases[] = {
      {{}, 'V', "()V"},
      {{}, 'Z', "()Z"},
      {{std::string("a")}, 'V', "(Ljava/lang/String;)V"},
      {{std::string("a"), std::string("b")}, 'V', "(Ljava/lang/String;Ljava/lang/String;)V"},
      {{std::string("a"), true, std::string("b")}, 'V', "(Ljava/lang/String;ZLjava/lang/String;)V"},
  };
  for (const Case& c : cases) EXPECT_EQ(JniHost::signatureOf(c.args, c.result), c.signature);
}

TEST_F(JniHostTest, EveryCallShapeReachesJavaWithItsArguments) {
  AdControl& ads = AdControl::Instance();
  AndroidControl& bridge = AndroidControl::Instance();
  // One row, one recorded call: drain empties the record each time, so a lost or doubled call
  // fails in its own row. SendEvent without a value arrives as null, whereas the empty reason of
  // levelEnd arrives as an empty string.
  const struct Case {
    std::function<void()> call;
    const char* arrives;
  } cases[] = {
      {[&] { ads.ShowRwAd("js_video", [] {}, nullptr, nullptr); }, "showRewarded(js_video)"},
      {[&] { ads.ShowIntAd("level_win", nullptr, nullptr); }, "showInterstitial(level_win)"},
      {[&] { ads.ShowInterstitial("exit_game", nullptr, nullptr, nullptr); }, "showInterstitial(exit_game)"},
      {[&] { ads.ShowSplashAd("boot", nullptr, nullptr); }, "showSplashAd(boot)"},
      {[&] { ads.ShowSplash(); }, "showSplash()"},
      {[&] { ads.ShowBanner(); }, "showBanner()"},
      {[&] { ads.GetServerMessage("start", nullptr, nullptr); }, "extraParams(start)"},
      {[&] { ads.SendEvent("exit_game"); }, "event(exit_game,null)"},
      {[&] { ads.SendEvent("level_win", "12"); }, "event(level_win,12)"},
      {[&] { bridge.SetExcString("result"); }, "extraParams(result)"},
      {[&] { bridge.CallAndroidLevelStatisticsFunc("start", "7"); }, "levelStatistics(start,7)"},
      {[&] { bridge.CallAndroidEventStatisticsFunc("shop", "open"); }, "eventStatistics(shop,open)"},
      {[&] { bridge.CallAndroidEndMissionFunc("levelEnd", "7", true, "fell"); }, "levelEnd(7,true,fell)"},
      {[&] { bridge.CallAndroidEndMissionFunc("levelEnd", "8", false, ""); }, "levelEnd(8,false,)"},
      {[&] { bridge.CallAndroidSkipMarketFunc("showBanner"); }, "showBanner()"},
      {[&] { bridge.CallQuitFunc(); }, "quit()"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(drain(), c.arrives);
  }
}

TEST_F(JniHostTest, HasRewardVideoReturnsWhatJavaSays) {
  for (const bool ready : {true, false}) {
    setRewardReady(ready);
    // Starts as the opposite of the expected answer, so a query that never writes its result
    // fails.
    bool isAD = !ready;
    AndroidControl::Instance().IsHasRewardVideo(isAD);
    EXPECT_EQ(isAD, ready);
    EXPECT_EQ(drain(), "hasRewardVideo()");
  }
}

TEST_F(JniHostTest, AnswerFromAJavaThreadRunsOnTheMainThreadInTheNextFrame) {
  const std::thread::id mainThread = std::this_thread::get_id();
  struct Case {
    const char* answer;
    const char* runs;
  } cases[] = {{"completed", "complete"}, {"closed", "close"}, {"failed", "error"}};
  for (const Case& c : cases) {
    std::string ran;
    std::thread::id ranOn;
    // The callbacks run after note has returned, so what is captured by copy and the two results
    // by reference. Appending makes a second callback visible: complete followed by close would
    // read completeclose.
    auto note = [&](const char* what) {
      return [&ran, &ranOn, what] {
        ran += what;
        ranOn = std::this_thread::get_id();
      };
    };
    AdControl::Instance().ShowRwAd("fh_video", note("complete"), note("close"), note("error"));
    answerFromJavaThread(c.answer);
    EXPECT_EQ(ran, "") << c.answer << " ran before the frame";
    engine.runFrame();
    EXPECT_EQ(ran, c.runs) << c.answer;
    EXPECT_EQ(ranOn, mainThread) << c.answer;
  }
}

TEST_F(JniHostTest, ServerMessageAnswerPicksItsCallbackByText) {
  for (const auto& [text, expected] : {std::pair{"ad=on", "succ"}, std::pair{"", "fail"}}) {
    std::string ran;
    // Both callbacks append, so running both would give succfail and match neither row.
    AdControl::Instance().GetServerMessage("start", [&] { ran += "succ"; }, [&] { ran += "fail"; });
    answerFromJavaThread("message", text);
    engine.runFrame();
    EXPECT_EQ(ran, expected) << '"' << text << '"';
  }
}

TEST_F(JniHostTest, AThreadOutsideTheVmIsAttachedForTheCallAndDetachedAfter) {
  jint afterwards = JNI_OK;
  std::thread worker([&] {
    AdControl::Instance().ShowBanner();
    void* env = nullptr;
    // Asked on the worker itself, since attachment belongs to a thread. The starting value JNI_OK
    // would fail the check below if this line were never reached.
    afterwards = gVm->GetEnv(&env, JNI_VERSION_1_6);
  });
  // Joining first makes sure the call has reached Java and afterwards is written before either is
  // read.
  worker.join();
  EXPECT_EQ(drain(), "showBanner()");
  EXPECT_EQ(afterwards, JNI_EDETACHED);
}

TEST_F(JniHostTest, AProviderExceptionIsLoggedClearedAndSurvived) {
  // provider names the Java method that throws, while the log names the host method that called
  // it: showRewarded fails inside showRwAd.
  const struct Case {
    const char* provider;
    std::function<void()> call;
    const char* logged;
  } cases[] = {
      {"showRewarded", [] { AdControl::Instance().ShowRwAd("kt_video", [] {}, nullptr, nullptr); },
       "host: showRwAd threw java.lang.IllegalStateException: provider failed in showRewarded"},
      {"hasRewardVideo",
       [] {
         // Starts true, and the reward is set ready below, so false can come only from the failed
         // query.
         bool isAD = true;
         AndroidControl::Instance().IsHasRewardVideo(isAD);
         EXPECT_FALSE(isAD) << "a failed query answers no reward";
       },
       "host: hasRewardVideo threw java.lang.IllegalStateException: provider failed in hasRewardVideo"},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so the first row's message cannot satisfy the second.
    eng::LogCapture log;
    setThrowIn(c.provider);
    setRewardReady(true);
    c.call();
    EXPECT_FALSE(gEnv->ExceptionCheck()) << c.provider;
    EXPECT_TRUE(log.contains(c.logged)) << c.provider;
    setThrowIn("");
    AdControl::Instance().SendEvent("after", "1");
    // The exact match also shows that the call that threw left nothing in the record.
    EXPECT_EQ(drain(), "event(after,1)") << "the host works on after " << c.provider << " threw";
  }
}

TEST_F(JniHostTest, AMethodTheHostLacksIsSkippedAndSaidOnce) {
  eng::LogCapture log;
  // Three calls and one message: the miss is remembered by name and signature, so showRwAd without
  // arguments is reported separately below.
  for (int i = 0; i < 3; ++i) AndroidControl::Instance().CallAndroidStartMissionFunc("levelStart", "3");
  EXPECT_EQ(log.count("host: no method levelStart(Ljava/lang/String;)V; the call is skipped"), 1);
  // The same name with another argument list is another method: showRwAd takes a placement.
  AndroidControl::Instance().CallAndroidFunc("showRwAd", "", nullptr, nullptr, nullptr);
  EXPECT_EQ(log.count("host: no method showRwAd()V; the call is skipped"), 1);
  EXPECT_EQ(drain(), "");
  AdControl::Instance().ShowBanner();
  EXPECT_EQ(drain(), "showBanner()");
}

TEST_F(JniHostTest, AnActivityWithoutAHostHalfLeavesThePreviousHost) {
  eng::LogCapture log;
  jclass objectClass = gEnv->FindClass("java/lang/Object");
  // A plain Object has no getHost method, which is the getter the log must name.
  jobject notAnActivity = gEnv->AllocObject(objectClass);
  expectNoException("new Object");
  EXPECT_FALSE(installJniHost(gEnv, notAnActivity));
  EXPECT_FALSE(installJniHost(gEnv, nullptr));
  EXPECT_TRUE(log.contains("getHost()Lcom/tilefall/host/TilefallHost;"));
  gEnv->DeleteLocalRef(notAnActivity);
  gEnv->DeleteLocalRef(objectClass);
  // Arrives through the host that SetUp installed, which both refused installs left in place.
  AdControl::Instance().ShowSplash();
  EXPECT_EQ(drain(), "showSplash()");
}

TEST_F(JniHostTest, NamesPastTheBasicPlaneCrossBothWays) {
  using namespace std::string_literals;
  // The s suffix keeps the length, so the NUL does not end the string. In UTF-8 it has 3+3+4+1+1 =
  // 12 bytes; JNI's modified UTF-8 would take 3+3+6+2+1 = 15, with the emoji as two surrogates and
  // NUL as two bytes, so the two forms are not interchangeable here.
  const std::string name = "\u73A9\u5BB6\U0001F600\0!"s;
  // To Java: each code point arrives as itself, NUL included.
  AdControl::Instance().SendEvent("name", name);
  EXPECT_EQ(drain(), "event(name,\\u{73A9}\\u{5BB6}\\u{1F600}\\u{0}!)");
  // From Java: a string made there reads back as the same UTF-8.
  jclass c = probeClass();
  auto made = static_cast<jstring>(gEnv->CallStaticObjectMethod(c, gEnv->GetStaticMethodID(c, "playerName", "()Ljava/lang/String;")));
  expectNoException("playerName");
  EXPECT_EQ(fromJava(gEnv, made), name);
  gEnv->DeleteLocalRef(made);
  gEnv->DeleteLocalRef(c);
  // And through the answer path, from a Java thread.
  eng::LogCapture log;
  // The callback receives no text, so what came back is looked for in the log, and the count of
  // one rules out a repeated delivery.
  AdControl::Instance().GetServerMessage("name", [] {}, nullptr);
  answerFromJavaThread("message", name);
  engine.runFrame();
  EXPECT_EQ(log.count(name + "??????"), 1);
}

TEST_F(JniHostTest, WithoutAnAdvertisingLibraryEveryRequestFailsAndNothingIsGranted) {
  // Swaps the recording provider from SetUp for the default one. No Java thread is told to answer
  // in this test: the failures must come from the host side by themselves, within one frame.
  installActivity(false);
  int granted = 0, failed = 0;
  AdControl::Instance().ShowRwAd("skin_video", [&] { ++granted; }, nullptr, [&] { ++failed; });
  engine.runFrame();
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(failed, 1);
  // Starts true so that the refusal has to be written.
  bool isAD = true;
  AndroidControl::Instance().IsHasRewardVideo(isAD);
  EXPECT_FALSE(isAD);
  std::string message;
  AdControl::Instance().GetServerMessage("start", [&] { message = "succ"; }, [&] { message = "fail"; });
  engine.runFrame();
  EXPECT_EQ(message, "fail");
  EXPECT_EQ(drain(), "") << "the recording provider is not in use";
}

}  // namespace
}  // namespace tilefall
