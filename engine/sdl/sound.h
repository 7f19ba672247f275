// Sound in the window: the clips are short tones made from the tone table
// (content/sounds.json); a WAV file under a clip's name (content/sounds/<clip>.wav) takes its
// tone's place. The mixer plays the engine's sound sources through the SDL audio device;
// without a device the game runs silent.
//
//   {"clips": [
//     {"name": "button", "frequency": 880, "length": 0.06, "wave": "square", "volume": 0.3}
//   ]}
//
// Keys: name (required, unique), frequency (Hz, above 0), length (seconds, above 0, at most
// 10), wave (sine, square, triangle, saw, noise; default sine), volume (0 to 1; default 1).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct ToneDef {
  std::string name;
  float frequency = 440.0f;
  float length = 0.1f;
  Wave wave = Wave::Sine;
  float volume = 1.0f;
};

// Throws std::runtime_error naming the file and the entry when the file can't be read, is
// not JSON of this shape, or an entry is malformed (an unknown key, a wrong type or range, an
// unknown wave, a duplicate name).
std::vector<ToneDef> LoadToneTable(const std::string& path);

// The tone as mono samples in -1..1, with short fades at both ends so it doesn't click.
std::vector<float> SynthesizeTone(const ToneDef& tone, int sampleRate);

// Reads a WAV file as mono samples at `sampleRate`; empty with a reason on failure.
std::vector<float> LoadWav(const std::string& path, int sampleRate, std::string* error);

// What a source is now: its volume and whether it is muted.
struct SourceState {
  float volume = 1.0f;
  bool mute = false;
};

// Mixes the playing clips. Not thread-safe by itself: the device wraps it in its lock.
class Mixer {
 public:
  static constexpr size_t kMaxVoices = 32;

  void SetClip(const std::string& name, std::vector<float> samples);
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
  // As AudioBackend::Play; false when there is no such clip. A Play (not one-shot) stops what
  // the same source played before with Play; when every voice is busy the oldest goes.
  bool Play(uint64_t source, const std::string& clip, float volume, bool loop, bool oneShot);
  void Stop(uint64_t source);
  // Once a frame: mutes follow their sources, and the volume of what a source plays with Play
  // follows its volume. Sources missing from `sources` are gone: their loops stop, their
  // one-shots play out.
  void Sync(const std::unordered_map<uint64_t, SourceState>& sources);
  // Adds `frames` stereo frames (interleaved) of the voices to `out`, clamped to -1..1.
  void Mix(float* out, int frames);
  size_t voices() const { return voices_.size(); }

 private:
  struct Voice {
    uint64_t source;
    std::shared_ptr<const std::vector<float>> samples;
    size_t pos = 0;
    float volume = 1.0f;
    bool loop = false;
    bool oneShot = false;
    bool muted = false;
  };
  std::unordered_map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
  std::vector<Voice> voices_;
};

// The engine's audio backend on the SDL audio device.
class SdlAudio : public AudioBackend {
 public:
  static constexpr int kSampleRate = 44100;
  // Opens the default device and makes the clips of `tones`, replaced by the WAV files found
  // in `soundsDir`. Null, after one log line, when there is no device: the game runs silent.
  static std::unique_ptr<SdlAudio> Open(Engine& e, const std::vector<ToneDef>& tones,
                                        const std::string& soundsDir);
  ~SdlAudio() override;
  void Play(uint64_t sourceId, const std::string& clip, float volume, bool loop,
            bool oneShot) override;
  void Stop(uint64_t sourceId) override;
  // Once a frame, after the engine's step: follows the sources' volumes and mutes.
  void Sync(Engine& e);

 private:
  SdlAudio(Engine& e, SDL_AudioDeviceID device) : engine_(e), device_(device) {}
  static void Callback(void* self, Uint8* stream, int len);
  Engine& engine_;
  SDL_AudioDeviceID device_;
  Mixer mixer_;
  std::set<std::string> reported_;
};

// Fills a mixer with the clips of `tones`, each replaced by `soundsDir`/<name>.wav when that
// file exists; a WAV file with no tone adds its clip. WAV files that can't be read are
// reported through `e` and keep their tone.
void MakeClips(Engine& e, Mixer& mixer, const std::vector<ToneDef>& tones,
               const std::string& soundsDir, int sampleRate);

}  // namespace engine
