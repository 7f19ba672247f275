// The battle's sounds: the attack sounds played in turn, the named sounds of the battle
// manager, and the champions' and jungle monsters' voices.
#include <string>
#include <utility>
#include <vector>

#include "content/battle_areas.h"
#include "content/scene_parts.h"
#include "core/battle_holders.h"
#include "core/enums.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "match/ingame_manager.h"

namespace content::battle {

namespace {

using engine::GameObject;
using engine::table::Reader;
using parts::Child;
using parts::H;

// Serves both as the only value the file's "count" may have and as the number of sources built, so
// the count that is read needs no storing.
constexpr int kAttackSounds = 15;

struct SoundSpec {
  std::string clip;
  float volume = 1.0f;
};

// Reads one named sound; a key other than these two is refused, which is why the attack entry,
// with its extra "count", is read separately in ReadSounds.
SoundSpec ReadSound(const Reader& s) {
  s.Only({"clip", "volume"});
  return {s.Text("clip"), s.Float("volume", 0.0f, 1.0f)};
}

struct Layout {
  SoundSpec attackSound;
  // Each pair holds the key in the file, reused as the child object's name, and its sound. The
  // position in the list, not the name, picks the manager's field.
  std::vector<std::pair<std::string, SoundSpec>> namedSounds;  // in their fixed order
  std::vector<std::string> championSounds;                     // "" where a kind has none
  float championVolume = 1.0f;
  std::vector<std::string> jungleSounds;
  float jungleVolume = 1.0f;
};

engine::AudioSource& AddSound(GameObject& o, const SoundSpec& def) {
  auto& s = o.AddComponent<engine::AudioSource>();
  s.clip = def.clip;
  s.volume = def.volume;
  return s;
}

// Runs at each build of a battle scene: it makes new objects under `root` and leaves handles to
// their sources in the manager. The layout is only read, so one layout can serve many builds.
void BuildSounds(const Layout& l, GameObject& root, match::IngameManager& m) {
  GameObject& attack = Child(root, "AttackSounds");
  // Every copy has the same clip and volume but its own object and source.
  for (int i = 0; i < kAttackSounds; ++i)
    m.attackSounds.push_back(H(AddSound(Child(attack, "attackSound"), l.attackSound)));
  // Must have the same order and length as `kNamed` in ReadSounds, because the loop below pairs
  // them by index: entry 3, "clockSound", goes to `m.clockSound`. A name added only there would
  // index past the end of this array.
  match::IngameManager::Sound* named[] = {
      &m.buySound,     &m.buttonSound,   &m.failSound,       &m.clockSound, &m.successSound,
      &m.sellSound,    &m.gameoverSound, &m.roundStartSound, &m.dieSound,   &m.coinSound,
      &m.crystalSound, &m.lootSound,     &m.dropSound};
  for (size_t i = 0; i < l.namedSounds.size(); ++i)
    *named[i] = H(AddSound(Child(root, l.namedSounds[i].first), l.namedSounds[i].second));
  // No extra battle sound in these stages: `pangpangSound` stays absent.

  GameObject& holderObject = Child(root, "SoundObject");
  auto& holder = parts::AddChampionVoices(holderObject, l.championSounds, l.championVolume);
  // One source per clip, in the order of the file, all at the one shared volume.
  for (const std::string& clip : l.jungleSounds)
    holder.jungleSounds.push_back(
        H(AddSound(Child(holderObject, "jungleSound"), {clip, l.jungleVolume})));
  m.soundObject = H(holder);
}

}  // namespace

Area ReadSounds(const Reader& doc) {
  static constexpr const char* kNamed[] = {
      "buySound",     "buttonSound",   "failSound",       "clockSound", "successSound",
      "sellSound",    "gameoverSound", "roundStartSound", "dieSound",   "coinSound",
      "crystalSound", "lootSound",     "dropSound"};
  Layout l;
  const Reader sounds = doc.At("sounds");
  sounds.Only({"attackSounds", "buySound", "buttonSound", "failSound", "clockSound", "successSound",
               "sellSound", "gameoverSound", "roundStartSound", "dieSound", "coinSound",
               "crystalSound", "lootSound", "dropSound", "championSounds", "championVolume",
               "jungleSounds", "jungleVolume"});
  const Reader attack = sounds.At("attackSounds");
  attack.Only({"count", "clip", "volume"});
  // The battle plays exactly 15 attack sounds in turn.
  attack.Int("count", kAttackSounds, kAttackSounds);
  l.attackSound = {attack.Text("clip"), attack.Float("volume", 0.0f, 1.0f)};
  // Reading by this list keeps the order fixed, however the keys are ordered in the file.
  for (const char* name : kNamed) l.namedSounds.emplace_back(name, ReadSound(sounds.At(name)));
  l.championSounds = parts::ReadChampionVoices(sounds.At("championSounds"));
  l.championVolume = sounds.Float("championVolume", 0.0f, 1.0f);
  l.jungleSounds = sounds.Strings("jungleSounds");
  l.jungleVolume = sounds.Float("jungleVolume", 0.0f, 1.0f);
  // The area owns its layout, so it doesn't depend on `doc` or this call's locals when it is run
  // later.
  return [l = std::move(l)](Scene& s) { BuildSounds(l, s.sounds, s.m); };
}

}  // namespace content::battle
