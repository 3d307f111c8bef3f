/*
 * Turns game requests into named calls on the installed host and later runs the callbacks that
 * wait for its answers. The current host sits in one process-wide slot that is read again for
 * every request, so it may be installed or replaced at any time. Callbacks wait in one slot per
 * kind of answer, not per request, so a second request overwrites a callback of the same kind that
 * has not been answered yet. An answer runs its slot at most once, because running it also empties
 * it.
 */
#include "game/bridge/android_control.hpp"

#include <mutex>

#include "engine/core/log.hpp"
#include "game/bridge/host_activity.hpp"

namespace tilefall {
namespace {

// Built on first use, so SetHost works even if it is called during static initialisation. The
// reference lets SetHost replace the pointer in place.
std::shared_ptr<HostActivity>& hostSlot() {
  static std::shared_ptr<HostActivity> h;
  return h;
}

// The argument list of a call: none when `para` is empty.
std::vector<HostArg> argsOf(const std::string& para) {
  // JniHost finds a method by its exact signature, so the count matters: an empty `para` looks up
  // "()V", while "x" looks up "(Ljava/lang/String;)V".
  if (para.empty()) return {};
  return {HostArg(para)};
}

// Clears the slot, then invokes what it held: a callback that asks for
// another answer of the same kind refills the slot, and that stays.
void run(Callback& slot) {
  // A repeated answer, or one nobody waits for, ends here; invoking an empty std::function would
  // throw.
  if (!slot) return;
  Callback cb = std::move(slot);
  // Moving from a std::function leaves its state unspecified, so the slot is emptied explicitly.
  slot = nullptr;
  cb();
}

}  // namespace

// The pointer is borrowed: SetHost may release the object behind it, so fetch it again for each
// call rather than keep it.
HostActivity* CurrentHost() { return hostSlot().get(); }
void SetHost(std::shared_ptr<HostActivity> host) { hostSlot() = std::move(host); }

void AndroidControl::CallAndroidFunc(const std::string& funcName, const std::string& para, Callback complete,
                                     Callback) {
  // Stored before the host is called, so that an answer finds it however soon it comes. With no
  // host, `complete` runs before this function returns.
  AdCompleteCallback = std::move(complete);
  if (HostActivity* host = CurrentHost()) host->Call(funcName, argsOf(para));
  else CompleteCallback();
}

void AndroidControl::CallAndroidFunc(const std::string& funcName, const std::string& para, Callback complete,
                                     Callback close, Callback error) {
  AdCompleteCallback = std::move(complete);
  AdCloseCallback = std::move(close);
  AdErrorCallback = std::move(error);
  // With no host only `complete` runs; `close` and `error` stay in their slots until they are
  // overwritten.
  if (HostActivity* host = CurrentHost()) host->Call(funcName, argsOf(para));
  else CompleteCallback();
}

void AndroidControl::CallAndroidFunc(const std::string& funcName, const std::string& para, Callback ready) {
  // Keeps an error answer to this request from running a callback left by an earlier one.
  AdErrorCallback = nullptr;
  AdReadyCallback = std::move(ready);
  if (HostActivity* host = CurrentHost()) host->Call(funcName, argsOf(para));
}

void AndroidControl::CallGetMessage(const std::string& funcName, const std::string& para, Callback complete,
                                    Callback error) {
  AdSetServerMessageback = std::move(complete);
  AdSetServerMessagebackError = std::move(error);
  // Unlike argsOf, this passes `para` even when it is empty, so the host method must take one
  // string.
  if (HostActivity* host = CurrentHost()) host->Call(funcName, {HostArg(para)});
  else run(AdSetServerMessageback);
}

void AndroidControl::SetExcString(const std::string& positionName) {
  if (HostActivity* host = CurrentHost()) host->Call("GetExtraParams", {HostArg(positionName)});
}

void AndroidControl::CallUmengOnEvent(const std::string& id) {
  if (HostActivity* host = CurrentHost()) host->Call("umengOnEvent", {HostArg(id)});
}

void AndroidControl::CallUmengOnEvent(const std::string& id, const std::string& value) {
  // Shares its name with the one-argument event, so the host tells the two apart by signature
  // alone.
  if (HostActivity* host = CurrentHost()) host->Call("umengOnEvent", {HostArg(id), HostArg(value)});
}

void AndroidControl::CallAndroidLevelStatisticsFunc(const std::string& id, const std::string& lv) {
  if (HostActivity* host = CurrentHost()) host->Call("levelStatistics", {HostArg(id), HostArg(lv)});
}

void AndroidControl::CallAndroidEventStatisticsFunc(const std::string& id, const std::string& value) {
  if (HostActivity* host = CurrentHost()) host->Call("eventStatistics", {HostArg(id), HostArg(value)});
}

void AndroidControl::CallAndroidStartMissionFunc(const std::string& funcName, const std::string& para) {
  if (HostActivity* host = CurrentHost()) host->Call(funcName, {HostArg(para)});
}

void AndroidControl::CallAndroidEndMissionFunc(const std::string& funcName, const std::string& para, bool isWin,
                                               const std::string& failPara) {
  // The order and types form the signature "(Ljava/lang/String;ZLjava/lang/String;)V"; changing
  // either one makes the lookup search for a different method.
  if (HostActivity* host = CurrentHost()) host->Call(funcName, {HostArg(para), HostArg(isWin), HostArg(failPara)});
}

void AndroidControl::CallAndroidUseToolsFunc(const std::string& funcName, const std::string& para) {
  if (HostActivity* host = CurrentHost()) host->Call(funcName, {HostArg(para)});
}

void AndroidControl::CallAndroidSkipMarketFunc(const std::string& funcName) {
  if (HostActivity* host = CurrentHost()) host->Call(funcName, {});
}

void AndroidControl::CallQuitFunc() {
  if (HostActivity* host = CurrentHost()) host->Call("quit", {});
}

void AndroidControl::IsHasRewardVideo(bool& isAD) {
  // Without a host `isAD` keeps the caller's value, so it must be initialised before the call.
  if (HostActivity* host = CurrentHost()) isAD = host->CallBool("hasRewardVideo");
}

void AndroidControl::CompleteCallback() {
  eng::log::info("AndroidControl call succ");
  run(AdCompleteCallback);
}

// None of the request methods here fills AdSkipCallback; it runs only if other code has set the
// public field.
void AndroidControl::SkipCallback() {
  eng::log::info("AndroidControl call Fail");
  run(AdSkipCallback);
}

void AndroidControl::ErrorCallback() {
  eng::log::info("AndroidControl call Fail");
  run(AdErrorCallback);
}

void AndroidControl::CloseCallback() { run(AdCloseCallback); }

void AndroidControl::ReadyCallback() { run(AdReadyCallback); }

void AndroidControl::GerExcString(const std::string& message) {
  eng::log::info(message + "??????");
  // Only whether there is text decides the outcome; the callbacks take no arguments, so the
  // message itself is not passed on. The slot that is not chosen stays filled until the next
  // CallGetMessage.
  if (!message.empty()) {
    run(AdSetServerMessageback);
    return;
  }
  eng::log::info("没有取到数据 执行弹广告");
  run(AdSetServerMessagebackError);
  eng::log::info("没有取到数据 执行结束");
}

}  // namespace tilefall
