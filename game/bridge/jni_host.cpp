#include "game/bridge/jni_host.hpp"

#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "game/bridge/android_helper.hpp"

namespace tilefall {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// The calling thread's JNI environment for the length of one call; attaches
// a thread that is not attached and detaches it again after.
class ThreadEnv {
 public:
  explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
    void* env = nullptr;
    const jint got = vm_->GetEnv(&env, kJniVersion);
    if (got == JNI_OK) {
      env_ = static_cast<JNIEnv*>(env);
    } else if (got == JNI_EDETACHED) {
#if defined(__ANDROID__)
      JNIEnv** out = &env_;
#else
      void** out = reinterpret_cast<void**>(&env_);
#endif
      if (vm_->AttachCurrentThread(out, nullptr) == JNI_OK) attached_ = true;
      else env_ = nullptr;
    }
    if (!env_) eng::log::warning("host: this thread cannot reach the Java VM");
  }
  ~ThreadEnv() {
    if (attached_) vm_->DetachCurrentThread();
  }
  ThreadEnv(const ThreadEnv&) = delete;
  ThreadEnv& operator=(const ThreadEnv&) = delete;
  JNIEnv* get() const { return env_; }

 private:
  JavaVM* vm_;
  JNIEnv* env_ = nullptr;
  bool attached_ = false;
};

// The local references a call makes die with it: the main thread never
// returns to Java, so they would otherwise pile up until the table overflows.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity) : env_(env), ok_(env->PushLocalFrame(capacity) == 0) {
    if (!ok_) clearJavaException(env, "reserving local references");
  }
  ~LocalFrame() {
    if (ok_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  bool ok() const { return ok_; }

 private:
  JNIEnv* env_;
  bool ok_;
};

// The text of a throwable (its toString), or a stand-in when even that fails.
std::string describe(JNIEnv* env, jthrowable t) {
  jclass cls = env->GetObjectClass(t);
  jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
  jobject text = toString ? env->CallObjectMethod(t, toString) : nullptr;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "an exception that cannot describe itself";
  }
  std::string out = fromJava(env, static_cast<jstring>(text));
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(cls);
  return out;
}

void JNICALL nativeMessage(JNIEnv* env, jclass, jstring method, jstring argument) {
  std::string name = fromJava(env, method);
  std::string text = fromJava(env, argument);
  // Delivered on the main thread at the start of the next frame, whichever thread answered.
  AndroidHelper::Post(std::move(name), std::move(text));
}

}  // namespace

std::string fromJava(JNIEnv* env, jstring s) {
  if (!s) return {};
  const jsize n = env->GetStringLength(s);
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (!chars) {
    clearJavaException(env, "reading a string");
    return {};
  }
  static_assert(sizeof(jchar) == sizeof(char16_t));
  std::string out = eng::utf8::fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(chars),
                                                              static_cast<std::size_t>(n)));
  env->ReleaseStringChars(s, chars);
  return out;
}

jstring toJava(JNIEnv* env, std::string_view s) {
  const std::u16string u = eng::utf8::toUtf16(s);
  jstring out = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
  if (!out) clearJavaException(env, "making a string");
  return out;
}

bool clearJavaException(JNIEnv* env, std::string_view what) {
  if (!env->ExceptionCheck()) return false;
  jthrowable t = env->ExceptionOccurred();
  env->ExceptionClear();
  eng::log::warning(std::string("host: ") + std::string(what) + " threw " + describe(env, t));
  env->DeleteLocalRef(t);
  return true;
}

std::shared_ptr<JniHost> JniHost::create(JNIEnv* env, jobject host) {
  if (!env || !host) {
    eng::log::warning("host: no host object to call");
    return nullptr;
  }
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK || !vm) {
    eng::log::warning("host: the Java VM cannot be reached");
    return nullptr;
  }
  jclass cls = env->GetObjectClass(host);
  jobject hostRef = env->NewGlobalRef(host);
  jclass classRef = cls ? static_cast<jclass>(env->NewGlobalRef(cls)) : nullptr;
  env->DeleteLocalRef(cls);
  if (!hostRef || !classRef) {
    clearJavaException(env, "holding the host object");
    if (hostRef) env->DeleteGlobalRef(hostRef);
    if (classRef) env->DeleteGlobalRef(classRef);
    return nullptr;
  }
  return std::shared_ptr<JniHost>(new JniHost(vm, hostRef, classRef));
}

JniHost::~JniHost() {
  ThreadEnv env(vm_);
  if (!env.get()) return;  // the VM is gone; so are its references
  env.get()->DeleteGlobalRef(host_);
  env.get()->DeleteGlobalRef(class_);
}

std::string JniHost::signatureOf(const std::vector<HostArg>& args, char result) {
  std::string s = "(";
  for (const HostArg& a : args) s += std::holds_alternative<bool>(a) ? "Z" : "Ljava/lang/String;";
  s += ')';
  s += result;
  return s;
}

jmethodID JniHost::method(JNIEnv* env, const std::string& name, const std::string& signature) {
  std::lock_guard<std::mutex> guard(lock_);
  const std::string key = name + signature;
  if (auto it = methods_.find(key); it != methods_.end()) return it->second;
  jmethodID id = env->GetMethodID(class_, name.c_str(), signature.c_str());
  if (!id) {
    // NoSuchMethodError: the host does not take this call; said once, then skipped quietly.
    env->ExceptionClear();
    eng::log::warning("host: no method " + name + signature + "; the call is skipped");
  }
  methods_.emplace(key, id);
  return id;
}

void JniHost::Call(const std::string& name, const std::vector<HostArg>& args) {
  ThreadEnv thread(vm_);
  JNIEnv* env = thread.get();
  if (!env) return;
  jmethodID id = method(env, name, signatureOf(args, 'V'));
  if (!id) return;
  LocalFrame frame(env, static_cast<jint>(args.size()) + 4);
  if (!frame.ok()) return;
  // At most a handful of arguments; JNI takes them as an array of jvalue.
  std::vector<jvalue> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const bool* b = std::get_if<bool>(&args[i])) {
      values[i].z = *b ? JNI_TRUE : JNI_FALSE;
    } else {
      values[i].l = toJava(env, std::get<std::string>(args[i]));
      if (!values[i].l) return;
    }
  }
  env->CallVoidMethodA(host_, id, values.data());
  clearJavaException(env, name);
}

bool JniHost::CallBool(const std::string& name) {
  ThreadEnv thread(vm_);
  JNIEnv* env = thread.get();
  if (!env) return false;
  jmethodID id = method(env, name, signatureOf({}, 'Z'));
  if (!id) return false;
  const jboolean result = env->CallBooleanMethod(host_, id);
  if (clearJavaException(env, name)) return false;
  return result == JNI_TRUE;
}

bool registerJniHostNatives(JNIEnv* env) {
  jclass cls = env->FindClass(kJniHostClass);
  if (!cls) {
    clearJavaException(env, std::string("finding ") + kJniHostClass);
    return false;
  }
  static const JNINativeMethod natives[] = {
      {const_cast<char*>("nativeMessage"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&nativeMessage)},
  };
  const bool ok = env->RegisterNatives(cls, natives, 1) == JNI_OK;
  if (!ok) clearJavaException(env, "registering the host's native methods");
  env->DeleteLocalRef(cls);
  return ok;
}

bool installJniHost(JNIEnv* env, jobject activity) {
  if (!env || !activity) {
    eng::log::warning("host: no activity; the game runs without a host");
    return false;
  }
  LocalFrame frame(env, 4);
  if (!frame.ok()) return false;
  jclass cls = env->GetObjectClass(activity);
  const std::string signature = std::string("()L") + kJniHostClass + ";";
  jmethodID getter = env->GetMethodID(cls, kJniHostGetter, signature.c_str());
  if (!getter) {
    clearJavaException(env, std::string("finding the activity's ") + kJniHostGetter + signature);
    return false;
  }
  jobject host = env->CallObjectMethod(activity, getter);
  if (clearJavaException(env, kJniHostGetter)) return false;
  auto jniHost = JniHost::create(env, host);
  if (!jniHost) return false;
  SetHost(std::move(jniHost));
  eng::log::info("host: the activity's host is installed");
  return true;
}

}  // namespace tilefall

// Called when the activity loads the game's library: the answer path is
// bound by registration, so no exported symbol has to follow a Java name.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  void* env = nullptr;
  if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  // Without the answer path the game still plays; it only never hears back from the host.
  if (!tilefall::registerJniHostNatives(static_cast<JNIEnv*>(env)))
    eng::log::warning("host: answers from the activity will not reach the game");
  return JNI_VERSION_1_6;
}
