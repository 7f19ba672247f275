/*
 * Builds mono float clips from a table of tones or from WAV files and mixes them into the stereo
 * stream of an SDL audio device. Open fills the mixer before the device starts, when nothing else
 * can touch it. After that the callback mixes on SDL's audio thread while the game's calls change
 * the same list of voices, so those calls hold the device lock around the mixer.
 */
#include "engine/sdl/sound.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/engine.h"
#include "engine/json_table.h"

namespace engine {

// ---- the tone table ----

namespace {

constexpr table::Name<Wave> kWaves[] = {{"sine", Wave::Sine},
                                        {"square", Wave::Square},
                                        {"triangle", Wave::Triangle},
                                        {"saw", Wave::Saw},
                                        {"noise", Wave::Noise}};

}  // namespace

// Fields an entry leaves out keep the defaults of ToneDef; the name is read without such a check.
std::vector<ToneDef> LoadToneTable(const std::string& path) {
  const table::Reader doc = table::Reader::Open(path);
  std::vector<ToneDef> tones;
  std::set<std::string> names;
  for (const table::Reader& e : doc.At("clips").Items()) {
    e.Only({"name", "frequency", "length", "volume", "wave"});
    ToneDef t;
    const table::Reader name = e.At("name");
    t.name = name.Text();
    // Names become keys in the mixer, where a second tone would silently replace the first.
    if (!names.insert(t.name).second) name.Fail("'" + t.name + "' is listed twice");
    if (e.Has("frequency")) t.frequency = e.FloatAbove("frequency", 0.0f, 20000.0f);
    if (e.Has("length")) t.length = e.FloatAbove("length", 0.0f, 10.0f);
    if (e.Has("volume")) t.volume = e.Float("volume", 0.0f, 1.0f);
    if (e.Has("wave")) t.wave = e.Enum("wave", kWaves);
    tones.push_back(std::move(t));
  }
  return tones;
}

std::vector<float> SynthesizeTone(const ToneDef& tone, int sampleRate) {
  // Half a second at 48000 samples a second makes 24000.
  size_t n = static_cast<size_t>(tone.length * static_cast<float>(sampleRate));
  std::vector<float> s(n);
  // At most half the clip, so that the fades at both ends don't overlap in a very short one.
  size_t fade = std::min(n / 2, static_cast<size_t>(sampleRate / 200));  // 5 ms
  // A fixed seed gives the same noise each time. It must not be 0, because the shifts below would
  // then yield 0 for good.
  uint32_t noise = 0x12345678u;
  for (size_t i = 0; i < n; ++i) {
    // The place within the current period, from 0 up to 1: 100 Hz at sample 600 of 48000 a second
    // is 1.25 periods, so 0.25.
    float phase = std::fmod(tone.frequency * static_cast<float>(i) / sampleRate, 1.0f);
    float v = 0.0f;
    switch (tone.wave) {
      case Wave::Sine:
        v = std::sin(2.0f * kPi * phase);
        break;
      case Wave::Square:
        v = phase < 0.5f ? 1.0f : -1.0f;
        break;
      case Wave::Triangle:
        // Rises from -1 at phase 0 to 1 at 0.5 and falls back to -1.
        v = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        break;
      case Wave::Saw:
        v = 2.0f * phase - 1.0f;
        break;
      case Wave::Noise:
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Dividing a 32-bit number by 2^31 gives 0 to 2; taking off 1 centres it.
        v = static_cast<float>(noise) / 2147483648.0f - 1.0f;
        break;
    }
    float env = 1.0f;
    if (fade > 0) {
      // The first and the last sample end up at 0, which avoids a click where the clip starts and
      // stops.
      if (i < fade) env = static_cast<float>(i) / fade;
      if (n - 1 - i < fade) env = std::min(env, static_cast<float>(n - 1 - i) / fade);
    }
    s[i] = v * env * tone.volume;
  }
  return s;
}

namespace {

// Sound files are short clips. A file above this size, or a header that promises more sound
// than this, is refused before anything is allocated for it.
constexpr uintmax_t kMaxWavBytes = 32u << 20;
constexpr uint64_t kMaxWavSeconds = 60;
constexpr uint64_t kMaxWavSamples = 8'000'000;  // over all channels

// Reads a little-endian number from the last byte to the first: 44 AC in hex becomes AC44, which
// is 44100. The caller makes sure that the bytes are there.
uint32_t Le(const std::vector<Uint8>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | b[at + static_cast<size_t>(k)];
  return v;
}

// Empty when the chunks of a RIFF WAVE file fit in it and the sound they describe is within
// the limits above; else the reason.
std::string CheckWav(const std::vector<Uint8>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return "is not a RIFF WAVE file";
  // 0 can stand for "not found", since the first chunk starts at byte 12.
  size_t fmt = 0, fmtLength = 0;
  uint64_t dataLength = 0;
  bool data = false;
  for (size_t at = 12; at + 8 <= b.size() && !data;) {
    std::string id(reinterpret_cast<const char*>(b.data() + at), 4);
    uint64_t length = Le(b, at + 4, 4);
    // The loop condition keeps at + 8 within the file, so the subtraction can't wrap below 0.
    if (length > b.size() - at - 8)
      return "its chunk '" + id + "' claims " + std::to_string(length) + " bytes, more than the " +
             std::to_string(b.size()) + "-byte file holds";
    if (id == "fmt ") fmt = at + 8, fmtLength = static_cast<size_t>(length);
    if (id == "data") data = true, dataLength = length;
    // Chunks are padded to an even length: one of 17 bytes takes 8 + 17 + 1 = 26.
    at += 8 + static_cast<size_t>(length) + (length & 1);
  }
  if (!fmt || fmtLength < 16) return "has no format chunk before its data";
  if (!data) return "has no data chunk";
  const uint32_t tag = Le(b, fmt, 2), channels = Le(b, fmt + 2, 2), rate = Le(b, fmt + 4, 4),
                 blockAlign = Le(b, fmt + 12, 2);
  if (channels < 1 || channels > 8 || rate < 1 || rate > 384000 || blockAlign < 1)
    return "has a format of " + std::to_string(channels) + " channels at " + std::to_string(rate) +
           " Hz in blocks of " + std::to_string(blockAlign) + " bytes";
  // Frames: a block is one frame, except in the ADPCM formats where it holds many.
  uint64_t frames = dataLength / blockAlign;
  if (tag == 0x0002 || tag == 0x0011) {
    uint64_t perBlock = fmtLength >= 20 ? Le(b, fmt + 18, 2) : 0;
    // A last block that is only partly there counts as a full one: 2500 bytes in blocks of 1024
    // are 3 blocks.
    frames = (dataLength + blockAlign - 1) / blockAlign * perBlock;
  }
  // Both limits matter: 60 seconds at 48000 Hz are 2,880,000 frames, which is allowed, but with
  // three channels they make 8,640,000 samples, which is not.
  if (frames > kMaxWavSeconds * rate || frames * channels > kMaxWavSamples)
    return "holds more than " + std::to_string(kMaxWavSeconds) + " seconds or " +
           std::to_string(kMaxWavSamples) + " samples of sound";
  return {};
}

}  // namespace

// Returns mono samples at `sampleRate`. An empty result always means failure, and a file without
// sound counts as one.
std::vector<float> LoadWav(const std::string& path, int sampleRate, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::vector<float>();
  };
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("can't read " + path + ": " + ec.message());
  if (size > kMaxWavBytes)
    return fail(path + " is larger than " + std::to_string(kMaxWavBytes >> 20) +
                " MB, too large for a sound");
  std::vector<Uint8> file(static_cast<size_t>(size));
  {
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size())))
      return fail("can't read " + path);
  }
  // Checked before SDL decodes the file, because the decoder sizes its memory from the header.
  if (std::string why = CheckWav(file); !why.empty()) return fail(path + " " + why);
  SDL_AudioSpec wavFormat;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  // The 1 hands `rw` to SDL, which closes it whether loading succeeds or not.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &buf, &len))
    return fail("can't read " + path + ": " + SDL_GetError());
  if (!buf || len == 0) {
    SDL_FreeWAV(buf);
    return fail(path + " holds no sound");
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1,
                        sampleRate) < 0) {
    if (error) *error = "can't convert " + path + ": " + SDL_GetError();
    SDL_FreeWAV(buf);
    return {};
  }
  // SDL converts in place and may need more room on the way than the input or the result takes;
  // len_mult is that factor.
  std::vector<Uint8> work(static_cast<size_t>(len) * std::max(cvt.len_mult, 1));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    if (error) *error = "can't convert " + path + ": " + SDL_GetError();
    return {};
  }
  // When nothing needed converting, the data is already in the target format and keeps its length.
  size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
  std::vector<float> out(bytes / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), work.data(), out.size() * sizeof(float));
  if (out.empty()) return fail(path + " holds no sound");
  // A float file may hold values that are not numbers; the mixer must never see one.
  if (!std::all_of(out.begin(), out.end(), [](float f) { return std::isfinite(f); }))
    return fail(path + " holds samples that are not finite numbers");
  return out;
}

void MakeClips(Engine& e, Mixer& mixer, const std::vector<ToneDef>& tones,
               const std::string& soundsDir, int sampleRate) {
  // Tones go first so that a WAV file with the same stem replaces its tone, while a file that
  // fails to load leaves it in place.
  for (const ToneDef& t : tones) mixer.SetClip(t.name, SynthesizeTone(t, sampleRate));
  std::error_code ec;
  if (soundsDir.empty() || !std::filesystem::is_directory(soundsDir, ec)) return;
  for (const auto& entry : std::filesystem::directory_iterator(soundsDir, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".wav") continue;
    std::string error;
    std::vector<float> s = LoadWav(entry.path().string(), sampleRate, &error);
    if (s.empty())
      e.LogError(error + " (keeping the tone)");
    else
      mixer.SetClip(entry.path().stem().string(), std::move(s));
  }
}

// ---- the mixer ----

void Mixer::SetClip(const std::string& name, std::vector<float> samples) {
  // Voices share ownership of their samples, so replacing a clip doesn't pull them away from one
  // that is playing.
  clips_[name] = std::make_shared<const std::vector<float>>(std::move(samples));
}

bool Mixer::Play(uint64_t source, const std::string& clip, float volume, bool loop, bool oneShot) {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return false;
  // A source has one main voice, which a new main sound replaces; one-shots are added on top and
  // leave it playing.
  if (!oneShot)
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.source == source && !v.oneShot; }),
                  voices_.end());
  // New voices go to the end, so the front one is the oldest and makes way.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({source, it->second, 0, volume, loop && !oneShot, oneShot, false});
  return true;
}

void Mixer::Stop(uint64_t source) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return v.source == source; }),
                voices_.end());
}

void Mixer::Sync(const std::unordered_map<uint64_t, SourceState>& sources) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) {
                                 // Loops would go on for ever once their source is gone or
                                 // inactive, so they stop here; other voices play to their end.
                                 return v.loop && sources.find(v.source) == sources.end();
                               }),
                voices_.end());
  for (Voice& v : voices_) {
    auto it = sources.find(v.source);
    if (it == sources.end()) continue;
    v.muted = it->second.mute;
    // Mute reaches one-shots too, but they keep the volume they were started with.
    if (!v.oneShot) v.volume = it->second.volume;
  }
}

// Adds to `out`, which holds `frames` pairs of left and right and must be zeroed beforehand.
void Mixer::Mix(float* out, int frames) {
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    // A muted voice still moves on through its samples, so it comes back at the right place.
    float g = v.muted ? 0.0f : v.volume;
    for (int i = 0; i < frames && v.pos < s.size(); ++i) {
      float x = s[v.pos] * g;
      out[2 * i] += x;
      out[2 * i + 1] += x;
      // A loop goes back to the start within the same buffer, without a gap, and so isn't taken
      // for a finished voice below.
      if (++v.pos >= s.size() && v.loop) v.pos = 0;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.pos >= v.samples->size(); }),
                voices_.end());
  // Clamped after all voices are summed: 0.8 and 0.7 together would be 1.5.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// ---- the device ----

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, ALSA's library prints a line of its own on standard error for each
// device SDL probes; the game's one "runs silent" line says all of it. SDL loads the library
// by name when it probes, so the handler is set in that same library (kept loaded) first.
void QuietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;  // no ALSA: nothing to quiet
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (void* f = dlsym(lib, "snd_lib_error_set_handler"))
    reinterpret_cast<SetHandler>(f)(&IgnoreAlsaError);
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(Engine& e, const std::vector<ToneDef>& tones,
                                         const std::string& soundsDir) {
  auto silent = [&e](const char* why) {
    std::string line = std::string("no audio device (") + why + "): the game runs silent";
    e.trace().Log(line);
    std::cerr << "randef: " << line << '\n';
  };
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    silent(SDL_GetError());
    return nullptr;
  }
  // With the device still 0 the destructor does nothing, so a failed open shuts the audio
  // subsystem down by hand, once.
  std::unique_ptr<SdlAudio> a(new SdlAudio(e, 0));
  MakeClips(e, a->mixer_, tones, soundsDir, kSampleRate);
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudio::Callback;
  // The callback keeps this raw pointer, so the object has to stay at its address while the device
  // is open.
  want.userdata = a.get();
  // The last 0 allows no change of format: SDL converts for the hardware, and the callback can
  // count on stereo floats.
  a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (a->device_ == 0) {
    silent(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Devices open paused; the callback starts here, after the clips are in.
  SDL_PauseAudioDevice(a->device_, 0);
  return a;
}

SdlAudio::~SdlAudio() {
  if (device_ == 0) return;
  // Closing waits for a running callback, so the mixer is not destroyed under it.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, Uint8* stream, int len) {
  auto* a = static_cast<SdlAudio*>(self);
  std::memset(stream, 0, static_cast<size_t>(len));
  // A frame is two floats, 8 bytes: a stream of 4096 bytes holds 512 frames.
  a->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void SdlAudio::Play(uint64_t sourceId, const std::string& clip, float volume, bool loop,
                    bool oneShot) {
  SDL_LockAudioDevice(device_);
  bool ok = mixer_.Play(sourceId, clip, volume, loop, oneShot);
  SDL_UnlockAudioDevice(device_);
  // Logged after the lock is released, so the audio thread doesn't wait for it, and once for each
  // clip name.
  if (!ok && reported_.insert(clip).second)
    engine_.LogError("no sound clip '" + clip +
                     "': add it to the tone table or put a WAV file under its name");
}

void SdlAudio::Stop(uint64_t sourceId) {
  SDL_LockAudioDevice(device_);
  mixer_.Stop(sourceId);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Sync(Engine& e) {
  std::unordered_map<uint64_t, SourceState> sources;
  for (AudioSource* s : e.FindComponents<AudioSource>())
    if (s->isActiveAndEnabled()) sources[s->gameObject().id()] = {s->volume, s->mute};
  SDL_LockAudioDevice(device_);
  mixer_.Sync(sources);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace engine
