#pragma once
// Audio: clips (resources "Music/...", *.wav or *.ogg), sources on scene
// objects, and a backend that plays them. The headless backend is silent and
// records what would have played; the window build installs SDL2_mixer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace eng {

struct AudioClip {
  std::string path;  // resource path
  std::string file;  // file on disk
  std::string name() const;
};

// Null when the resource does not exist.
std::shared_ptr<const AudioClip> loadClip(std::string_view path);

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // `voice` identifies the source (one looping/playing clip per source).
  virtual void play(std::uintptr_t voice, const AudioClip& clip, float volume, bool loop) = 0;
  // Silences the source: its clip and the one-shots it started.
  virtual void stop(std::uintptr_t voice) = 0;
  virtual void setVolume(std::uintptr_t voice, float volume) = 0;
  // Over whatever the source plays; one-shots overlap each other.
  virtual void playOneShot(std::uintptr_t voice, const AudioClip& clip, float volume) = 0;
  // Holds everything that sounds, music and one-shots, where it is (the application is away).
  virtual void setPaused(bool /*paused*/) {}
};

// What the silent backend saw, in order.
struct AudioEvent {
  enum Kind { Play, Stop, Volume, OneShot } kind;
  std::string clip;  // resource path, empty for Stop/Volume
  float volume;
  bool loop;
};

class RecordingAudio final : public AudioBackend {
 public:
  void play(std::uintptr_t voice, const AudioClip& clip, float volume, bool loop) override;
  void stop(std::uintptr_t voice) override;
  void setVolume(std::uintptr_t voice, float volume) override;
  void playOneShot(std::uintptr_t voice, const AudioClip& clip, float volume) override;
  void setPaused(bool paused) override { paused_ = paused; }
  bool paused() const { return paused_; }
  const std::vector<AudioEvent>& events() const { return events_; }
  void clear() { events_.clear(); }
  int countOneShots(std::string_view clipPath) const;
  // One-shots started and not yet cut by a stop of their source (they never end on their own here).
  int soundingOneShots() const { return static_cast<int>(oneShotVoices_.size()); }

 private:
  std::vector<AudioEvent> events_;
  std::vector<std::uintptr_t> oneShotVoices_;
  bool paused_ = false;
};

// The backend in use (a RecordingAudio until a platform installs another).
AudioBackend& audioBackend();
void setAudioBackend(std::unique_ptr<AudioBackend> backend);
// The recorder when it is the backend in use, else null.
RecordingAudio* recordingAudio();

// Fields: "clip" (resource path), "volume", "loop", "playOnEnable".
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool playOnEnable = false;

  void load(const FieldReader& f) override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  float volume() const { return volume_; }
  void setVolume(float v);
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // Plays over whatever the source plays; silent when the source is disabled.
  // stop(), disabling and destroying the source cut its one-shots too.
  void playOneShot(const AudioClip& c, float volumeScale = 1.0f);

 private:
  std::uintptr_t voice() const { return reinterpret_cast<std::uintptr_t>(this); }
  void silence();
  float volume_ = 1.0f;
  bool playing_ = false;
  bool oneShots_ = false;  // one-shots may still sound
};

void registerAudioComponents();

}  // namespace eng
