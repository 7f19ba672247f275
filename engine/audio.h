// The audio model: sound sources with a clip, volume and mute. Playing is traced and handed
// to the audio backend (none when headless, which records what played; SDL in the window).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class AudioSource : public Behaviour {
  RANDEF_COMPONENT(AudioSource, Behaviour)
 public:
  std::string clip;
  float volume = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  // Plays `clip` from its start (stopping what this source played before).
  void Play();
  // Plays `c` (or `clip` when empty) over whatever plays, at volume x volumeScale.
  void PlayOneShot(const std::string& c = "", float volumeScale = 1.0f);
  void Stop();
  void Awake() override;
  static void Describe(Describer<AudioSource>& d);
};

struct PlayedSound {
  uint64_t frame = 0;
  uint64_t objectId = 0;
  std::string object;
  std::string clip;
  float volume = 1.0f;
  bool muted = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // `volume` already includes the source's volume; a muted source is not handed over.
  virtual void Play(uint64_t sourceId, const std::string& clip, float volume, bool loop,
                    bool oneShot) = 0;
  virtual void Stop(uint64_t sourceId) = 0;
};

class AudioSystem {
 public:
  explicit AudioSystem(Engine& e) : engine_(e) {}
  void SetBackend(std::unique_ptr<AudioBackend> b) { backend_ = std::move(b); }
  AudioBackend* backend() { return backend_.get(); }
  // Every play so far (kept for tests, at most `keep` entries, the newest; 0 keeps none).
  // A deque: a play neither copies the record as it grows nor shifts it once it is full.
  const std::deque<PlayedSound>& played() const { return played_; }
  void SetKeep(size_t keep) { keep_ = keep; }
  void ClearPlayed() { played_.clear(); }

  void OnPlay(AudioSource& s, const std::string& clip, float volume, bool oneShot);
  void OnStop(AudioSource& s);

 private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::deque<PlayedSound> played_;
  size_t keep_ = 10000;
};

}  // namespace engine
