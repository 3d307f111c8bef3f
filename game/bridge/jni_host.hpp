#pragma once
// The host activity reached through JNI. Outgoing calls go to the Java host
// object (`com.tilefall.host.TilefallHost`, which the activity holds) by
// method name, each method looked up once by its exact signature. Answers
// come back through the class's static native `nativeMessage(String, String)`,
// registered by JNI_OnLoad, and are queued for the main thread (AndroidHelper).
//
// Strings cross as UTF-16 both ways (JNI's modified UTF-8 differs from UTF-8
// for NUL and for characters past the basic plane). Any thread may call: one
// that is not attached to the VM is attached for the call and detached after.
// A Java exception never escapes a call: it is logged and cleared.

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/bridge/host_activity.hpp"

namespace tilefall {

// The Java class of the host half, and the method by which the activity hands it out.
inline constexpr const char* kJniHostClass = "com/tilefall/host/TilefallHost";
inline constexpr const char* kJniHostGetter = "getHost";

class JniHost final : public HostActivity {
 public:
  // Holds global references to `host` and its class; null (and logged) when
  // `host` is null or the VM cannot be reached. `env` is the calling thread's.
  static std::shared_ptr<JniHost> create(JNIEnv* env, jobject host);
  ~JniHost() override;
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  void Call(const std::string& method, const std::vector<HostArg>& args) override;
  // False when the host has no such method or it threw.
  bool CallBool(const std::string& method) override;

  // The JNI signature of a method taking these arguments and returning `result`
  // ('V' void, 'Z' boolean): "()V", "(Ljava/lang/String;ZLjava/lang/String;)V".
  static std::string signatureOf(const std::vector<HostArg>& args, char result);

 private:
  JniHost(JavaVM* vm, jobject host, jclass cls) : vm_(vm), host_(host), class_(cls) {}
  // The method, looked up on first use; null when the host has none (logged once).
  jmethodID method(JNIEnv* env, const std::string& name, const std::string& signature);

  JavaVM* vm_;
  jobject host_;  // global references
  jclass class_;
  std::mutex lock_;
  std::unordered_map<std::string, jmethodID> methods_;  // by name + signature; null: missing
};

// Converts between game strings (UTF-8) and Java strings through UTF-16. A
// null jstring is the empty string; a null result means the VM is out of memory.
std::string fromJava(JNIEnv* env, jstring s);
jstring toJava(JNIEnv* env, std::string_view s);

// If a Java exception is pending: logs it with `what`, clears it, returns true.
bool clearJavaException(JNIEnv* env, std::string_view what);

// Registers `nativeMessage` on the host class (the class must be reachable
// from `env`'s class loader). False, logged, when it cannot be.
bool registerJniHostNatives(JNIEnv* env);

// Installs the host half that `activity` hands out through getHost() as the
// game's host. False, logged, with the previous host kept, when that fails.
bool installJniHost(JNIEnv* env, jobject activity);

}  // namespace tilefall
