#pragma once
// Calls into the host activity by method name, after storing the caller's
// callbacks in named slots; the host's answers (messages to the host
// callback object) invoke and clear the matching slot. Without a host,
// requests that carry a completion callback complete at once and every other
// call does nothing.

#include <string>

#include "game/bridge/callback.hpp"
#include "game/core/lazy_singleton.hpp"

namespace tilefall {

class AndroidControl : public ControlsBase<AndroidControl> {
 public:
  using Callback = tilefall::Callback;

  bool m_IsInit = false;
  Callback AdCompleteCallback;
  Callback AdSkipCallback;
  Callback AdCloseCallback;
  Callback AdErrorCallback;
  Callback AdReadyCallback;
  Callback AdSetServerMessageback;
  Callback AdSetServerMessagebackError;

  void Init() { m_IsInit = true; }
  void PlayShock(int) {}

  void CallAndroidFunc(const std::string& funcName, const std::string& para, Callback complete, Callback error);
  void CallAndroidFunc(const std::string& funcName, const std::string& para, Callback complete, Callback close,
                       Callback error);
  void CallAndroidFunc(const std::string& funcName, const std::string& para, Callback ready);
  void CallGetMessage(const std::string& funcName, const std::string& para, Callback complete, Callback error);
  void SetExcString(const std::string& positionName);
  void CallUmengOnEvent(const std::string& id);
  void CallUmengOnEvent(const std::string& id, const std::string& value);
  void CallAndroidLevelStatisticsFunc(const std::string& id, const std::string& lv);
  void CallAndroidEventStatisticsFunc(const std::string& id, const std::string& value);
  void CallAndroidStartMissionFunc(const std::string& funcName, const std::string& para);
  void CallAndroidEndMissionFunc(const std::string& funcName, const std::string& para, bool isWin,
                                 const std::string& failPara);
  void CallAndroidUseToolsFunc(const std::string& funcName, const std::string& para);
  void CallAndroidSkipMarketFunc(const std::string& funcName);
  void CallQuitFunc();
  void IsHasRewardVideo(bool& isAD);

  // Answers from the host.
  void CompleteCallback();
  void SkipCallback();
  void ErrorCallback();
  void CloseCallback();
  void ReadyCallback();
  void GerExcString(const std::string& message);

 private:
  friend class ControlsBase<AndroidControl>;
  AndroidControl() = default;
};

}  // namespace tilefall
