/*
 * Turns calls on a sound source into traced, recorded and audible plays. A source without an
 * engine does nothing; otherwise its AudioSystem traces the play, keeps a record and passes it to
 * the backend if there is one.
 */
#include "engine/audio.h"

#include "engine/engine.h"

namespace engine {

void AudioSource::Describe(Describer<AudioSource>& d) {
  d.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("mute", &AudioSource::mute)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  if (Engine* e = engine()) e->audio().OnPlay(*this, clip, volume, false);
}

void AudioSource::PlayOneShot(const std::string& c, float volumeScale) {
  if (Engine* e = engine())
    e->audio().OnPlay(*this, c.empty() ? clip : c, volume * volumeScale, true);
}

void AudioSource::Stop() {
  if (Engine* e = engine()) e->audio().OnStop(*this);
}

void AudioSystem::OnPlay(AudioSource& s, const std::string& clip, float volume, bool oneShot) {
  engine_.trace().Sound(s.gameObject(), clip, s.mute);
  // Muted plays are recorded too; only the backend call below skips them. With keep_ at 3 and
  // three records held, the oldest goes before the new one enters.
  if (keep_ > 0) {
    while (played_.size() >= keep_) played_.pop_front();
    played_.push_back(
        {engine_.frameCount(), s.gameObject().id(), s.gameObject().name(), clip, volume, s.mute});
  }
  if (backend_ && !s.mute) backend_->Play(s.gameObject().id(), clip, volume, s.loop, oneShot);
}

void AudioSystem::OnStop(AudioSource& s) {
  if (backend_) backend_->Stop(s.gameObject().id());
}

}  // namespace engine
