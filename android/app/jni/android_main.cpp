// The phone's entry. SDL's activity loads libmain.so and calls SDL_main on a
// thread of its own; this sets up what only the phone has (logcat, the back
// key, the host activity, the private folders) and runs the desktop main.
#include <SDL.h>
#include <android/log.h>
#include <jni.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/bridge/jni_host.hpp"

// app/main.cpp's main, renamed by this build.
int TilefallMain(int argc, char** argv);

namespace {

void toLogcat(eng::LogLevel level, std::string_view text) {
  const int priority = level == eng::LogLevel::Error     ? ANDROID_LOG_ERROR
                       : level == eng::LogLevel::Warning ? ANDROID_LOG_WARN
                       : level == eng::LogLevel::Info    ? ANDROID_LOG_INFO
                                                         : ANDROID_LOG_DEBUG;
  __android_log_print(priority, "Tilefall", "%.*s", static_cast<int>(text.size()), text.data());
}

}  // namespace

extern "C" int SDL_main(int, char**) {
  eng::log::setSink(toLogcat);
  // The back key reaches the game (as Escape: the exit confirmation) instead of closing the activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");

  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  tilefall::installJniHost(env, activity);
  if (env && activity) env->DeleteLocalRef(activity);

  // The save lives in the app's private files; the activity unpacked the assets next to it.
  const char* internal = SDL_AndroidGetInternalStoragePath();
  const std::string files = internal ? internal : ".";
  std::vector<std::string> args = {"tilefall", "--data-dir", files, "--assets", files + "/game"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return TilefallMain(static_cast<int>(args.size()), argv.data());
}
