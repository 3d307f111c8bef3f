/*
 * Resolves clip paths to shared clips and passes what sources ask for to the one backend kept in
 * the engine context. A source is known to the backend by its own address and keeps two flags for
 * what it has started, which decide whether a stop or a volume change is sent on. The recorder
 * fills the slot until another backend is set, so there is one to call from the start.
 */
#include "engine/audio/audio.hpp"

#include <map>

#include "engine/core/asset_cache.hpp"
#include "engine/core/context.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"

namespace eng {

std::string AudioClip::name() const {
  // "Music/theme" gives "theme"; a path without a slash is returned whole.
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<const AudioClip> loadClip(std::string_view path) {
  auto& cache = context().slot<AssetCache<const AudioClip>>();
  if (const auto* hit = cache.find(path)) return *hit;
  const auto* entry = resources().find(path, "clip");
  // A miss is not cached, so the next load of this path searches the resources again.
  if (!entry) return nullptr;
  auto c = std::make_shared<AudioClip>();
  c->path = std::string(path);
  c->file = entry->file.string();
  cache.put(std::string(path), c);
  return c;
}

void RecordingAudio::play(std::uintptr_t, const AudioClip& clip, float volume, bool loop) {
  events_.push_back({AudioEvent::Play, clip.path, volume, loop});
}
void RecordingAudio::stop(std::uintptr_t voice) {
  events_.push_back({AudioEvent::Stop, {}, 0, false});
  // Removes every entry of this voice: a source that started three one-shots has three entries,
  // and one stop cuts them all.
  std::erase(oneShotVoices_, voice);
}
void RecordingAudio::setVolume(std::uintptr_t, float volume) {
  events_.push_back({AudioEvent::Volume, {}, volume, false});
}
void RecordingAudio::playOneShot(std::uintptr_t voice, const AudioClip& clip, float volume) {
  events_.push_back({AudioEvent::OneShot, clip.path, volume, false});
  oneShotVoices_.push_back(voice);
}
int RecordingAudio::countOneShots(std::string_view clipPath) const {
  int n = 0;
  for (const auto& e : events_) n += e.kind == AudioEvent::OneShot && e.clip == clipPath ? 1 : 0;
  return n;
}

namespace {
struct BackendSlot {
  std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudio>();
};
std::unique_ptr<AudioBackend>& backendSlot() { return context().slot<BackendSlot>().backend; }
}  // namespace

AudioBackend& audioBackend() { return *backendSlot(); }
// Null puts in a new recorder with no events, which keeps the slot non-null for audioBackend() to
// dereference. The old backend is destroyed here, so references to it must not be kept across this
// call.
void setAudioBackend(std::unique_ptr<AudioBackend> b) { backendSlot() = b ? std::move(b) : std::make_unique<RecordingAudio>(); }
RecordingAudio* recordingAudio() { return dynamic_cast<RecordingAudio*>(backendSlot().get()); }

void AudioSource::load(const FieldReader& f) {
  std::string path;
  f.read("clip", path);
  // Without a path the clip already set stays; a path that is not found leaves it null, and play()
  // then does nothing.
  if (!path.empty()) clip = loadClip(path);
  f.read("volume", volume_);
  f.read("loop", loop);
  f.read("playOnEnable", playOnEnable);
}

namespace {
// Holds the sound while the app is away.
class AudioPause final : public System {
 public:
  void awayChanged(bool away) override { audioBackend().setPaused(away); }
};
}  // namespace

void AudioSource::onEnable() {
  // The engine's first source brings the pause with it: an engine without sound has nothing to hold.
  if (Engine* e = Engine::currentOrNull(); e && !e->system<AudioPause>()) e->addSystem<AudioPause>();
  if (playOnEnable) play();
}

// Clearing both flags makes a repeat harmless: when destruction follows disabling, the second call
// sends no further stop.
void AudioSource::silence() {
  if (playing_ || oneShots_) audioBackend().stop(voice());
  playing_ = oneShots_ = false;
}

void AudioSource::onDisable() { silence(); }

void AudioSource::onDestroy() { onDisable(); }

void AudioSource::setVolume(float v) {
  volume_ = clamp01(v);
  // While the clip is not playing the volume is only stored, and play() hands it over later.
  if (playing_) audioBackend().setVolume(voice(), volume_);
}

void AudioSource::play() {
  if (!clip || !isActiveAndEnabled()) return;
  audioBackend().play(voice(), *clip, volume_, loop);
  playing_ = true;
}

void AudioSource::stop() { silence(); }

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  // The scale multiplies the source's own volume: 0.5 with a scale of 0.5 plays at 0.25.
  audioBackend().playOneShot(voice(), c, volume_ * volumeScale);
  // Lets silence() send a stop even if play() was never called.
  oneShots_ = true;
}

void registerAudioComponents() { componentRegistry().add<AudioSource>("AudioSource"); }

}  // namespace eng
