/*
 * Forwards the game's advertisement and statistics requests to the host and keeps two state flags.
 * Requests that carry an id or a position name go through AndroidControl, along with the
 * callbacks; ShowSplash and ShowBanner call the current host directly. None of these requests
 * looks at the flags or at whether Init has run.
 */
#include "game/bridge/ad_control.hpp"

#include "game/bridge/ad_placeholders.hpp"
#include "game/bridge/android_control.hpp"
#include "game/bridge/host_activity.hpp"

namespace tilefall {

void AdControl::Init() {
  // Later calls end here, so the flags keep their values and the SDK is not started twice.
  if (m_IsInit) return;
  m_IsInit = true;
  // InitAdSDK writes through m_AdInfo without a null test, so the object has to exist first.
  m_AdInfo = std::make_unique<AdModels>();
  InitAdSDK();
}

void AdControl::InitAdSDK() {
  m_AdInfo->IsLoad(true);
  AdManager::Instance().initSdk();
}

void AdControl::setAdIsLoad(bool v) {
  if (m_AdInfo) m_AdInfo->IsLoad(v);
}
bool AdControl::getAdIsLoad() const { return m_AdInfo && m_AdInfo->IsLoad(); }
void AdControl::setAdIsShow(bool v) {
  if (m_AdInfo) m_AdInfo->IsShow(v);
}
bool AdControl::getAdIsShow() const { return m_AdInfo && m_AdInfo->IsShow(); }

void AdControl::ShowRwAd(const std::string& id, Callback complete, Callback close, Callback fail) {
  AndroidControl::Instance().CallAndroidFunc("showRwAd", id, std::move(complete), std::move(close), std::move(fail));
}

void AdControl::ShowInterstitial(const std::string& id, Callback complete, Callback close, Callback fail) {
  AndroidControl::Instance().CallAndroidFunc("showInterstitial", id, std::move(complete), std::move(close),
                                             std::move(fail));
}

// Only succ travels on; the last slot of the host call is filled with an empty callback.
void AdControl::ShowIntAd(const std::string& id, Callback succ, Callback) {
  AndroidControl::Instance().CallAndroidFunc("showIntAd", id, std::move(succ), Callback{});
}

void AdControl::ShowSplashAd(const std::string& id, Callback succ, Callback) {
  AndroidControl::Instance().CallAndroidFunc("showSplashAd", id, std::move(succ), Callback{});
}

void AdControl::GetServerMessage(const std::string& positionName, Callback succ, Callback fail) {
  AndroidControl::Instance().CallGetMessage("GetExtraParams", positionName, std::move(succ), std::move(fail));
}

void AdControl::SendEvent(const std::string& id) { AndroidControl::Instance().CallUmengOnEvent(id); }

void AdControl::SendEvent(const std::string& id, const std::string& value) {
  AndroidControl::Instance().CallUmengOnEvent(id, value);
}

void AdControl::ShowSplash() {
  // Without a current host the request is dropped silently, as there is no callback to report it.
  if (HostActivity* host = CurrentHost()) host->Call("showSplash", {});
}

void AdControl::ShowBanner() {
  if (HostActivity* host = CurrentHost()) host->Call("showBanner", {});
}

}  // namespace tilefall
