#pragma once
// The one entry through which the game asks for advertisements and sends
// statistics events; every operation is a call of the host bridge with a
// fixed host method and the caller's placement id.

#include <memory>
#include <string>

#include "game/bridge/callback.hpp"
#include "game/core/lazy_singleton.hpp"

namespace tilefall {

class AdModels {
 public:
  bool IsLoad() const { return m_IsLoad; }
  void IsLoad(bool v) { m_IsLoad = v; }
  bool IsShow() const { return m_IsShow; }
  void IsShow(bool v) { m_IsShow = v; }

 private:
  bool m_IsLoad = false;
  bool m_IsShow = false;
};

class AdControl : public ControlsBase<AdControl> {
 public:
  std::unique_ptr<AdModels> m_AdInfo;
  bool m_IsInit = false;

  void Init();
  void InitAdSDK();
  void InitEventListener() {}
  void RemoveEventListener() {}
  // Valid after Init; before it they read false and ignore writes.
  void setAdIsLoad(bool isLoad);
  bool getAdIsLoad() const;
  void setAdIsShow(bool isShow);
  bool getAdIsShow() const;

  void ShowRwAd(const std::string& id, Callback complete, Callback close, Callback fail);
  void ShowInterstitial(const std::string& id, Callback complete, Callback close, Callback fail);
  void ShowIntAd(const std::string& id, Callback succ = nullptr, Callback fail = nullptr);
  void ShowSplashAd(const std::string& id, Callback succ = nullptr, Callback fail = nullptr);
  void GetServerMessage(const std::string& poisitonName, Callback succ, Callback fail);
  void SendEvent(const std::string& id);
  void SendEvent(const std::string& id, const std::string& value);
  void ShowSplash();
  void ShowBanner();

 private:
  friend class ControlsBase<AdControl>;
  AdControl() = default;
};

}  // namespace tilefall
