/*
 * Lets game code ask for adverts with no provider behind the calls: whatever goes through
 * AdManager is dropped, including the callbacks handed to the show methods, and the ready checks
 * answer false. Each class keeps its constructor private and befriends its Singleton base, so that
 * the base can construct it while other code has to go through Instance().
 */
#pragma once
// Places for in-game advertisement providers. None is wired up: every
// operation does nothing and nothing is ever ready.

#include <string>

#include "game/bridge/callback.hpp"
#include "game/core/lazy_singleton.hpp"

namespace tilefall {

struct AdmAdInfo {
  int m_adVal = 0;
  int m_adTp = 0;
  int m_adPara = 0;
};

class AdmManager : public Util::Singleton<AdmManager> {
 public:
  void initAdm() {}

 protected:
  void Init() override {}

 private:
  friend class Util::Singleton<AdmManager>;
  AdmManager() = default;
};

class FbManager : public Util::Singleton<FbManager> {
 public:
  void initFb() {}

 protected:
  void Init() override {}

 private:
  friend class Util::Singleton<FbManager>;
  FbManager() = default;
};

class AdManager : public Util::Singleton<AdManager> {
 public:
  // Makes sure the provider singletons exist.
  void initSdk() {
    AdmManager::Instance();
    FbManager::Instance();
  }
  void addAdInfo(int, int, int, const std::string&) {}
  void catchAd() {}
  void showBannerAd() {}
  // Neither callback is kept or invoked, so a caller that pauses something until one fires would
  // wait forever.
  void showIntAd(Callback, Callback) {}
  void showRwAd(Callback, Callback, Callback) {}
  void catchBannerAd() {}
  void catchRwAd() {}
  void catchIntAd() {}
  void catchBannerError() {}
  void catchIntError() {}
  void catchRwError() {}
  bool isReadyRwAd() const { return false; }
  bool isReadyIntAd() const { return false; }

 protected:
  void Init() override {}

 private:
  friend class Util::Singleton<AdManager>;
  AdManager() = default;
};

}  // namespace tilefall
