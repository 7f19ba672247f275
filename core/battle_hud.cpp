// The battle manager's HUD services: notice lines, floating texts, the hit sounds, mute and
// volume, the free-slot highlights and the deal meter.
#include <algorithm>
#include <string>

#include "core/battle.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/numbers.h"
#include "engine/prefs.h"

namespace core {

namespace {

// Notice lines: the newest stands at this height, each older one `kNoticeStep` higher.
constexpr float kNoticeX = 10.0f;
constexpr float kNoticeBottom = -180.0f;
constexpr float kNoticeStep = 45.0f;
// The notice lines form a ring: the sixth notice takes over the line of the first.
constexpr int32_t kNoticeLines = 5;

// The fixed positions of the named battle sounds follow the 15 attack sounds.
constexpr size_t kAttackSoundCount = 15;
constexpr size_t kNamedSoundCount = 13;

template <class T>
T* At(const std::vector<engine::Handle<T>>& v, size_t i) {
  return i < v.size() && v[i] ? v[i].get() : nullptr;
}

}  // namespace

void Battle::DescribeHud(engine::Describer<Battle>& d) {
  d.Method("ShowNotice", &Battle::ShowNotice)
      .Method("PlayAttackSound", &Battle::PlayAttackSound)
      .Method("SoundOn", &Battle::SoundOn)
      .Method("SoundOff", &Battle::SoundOff)
      .Method("ChangeVolume", &Battle::ChangeVolume)
      .Method("ShowEnabledSpot", &Battle::ShowEnabledSpot)
      .Method("HideEnabledSpot", &Battle::HideEnabledSpot)
      .Method("ResetDealMeter", &Battle::ResetDealMeter)
      .Method("SetDealMeter", &Battle::SetDealMeter)
      .Method("ShowDamageText", &Battle::ShowDamageText)
      .Method("ShowAssignText", &Battle::ShowAssignText);
}

void Battle::ShowNotice(std::string text) {
  if (noticeOrder < 0 || noticeOrder >= kNoticeLines) noticeOrder = 0;
  size_t k = static_cast<size_t>(noticeOrder);
  if (auto* t = At(noticeTexts, k)) t->SetText(std::move(text));
  if (auto* a = At(noticeTextAnimators, k)) a->Play("Show");
  engine::GameObject* line = At(noticeTransforms, k);
  // The reused line leaves the list before the others are counted; otherwise it would be moved as
  // an old line and then be listed twice.
  std::erase_if(noticeTransformList, [&](const ObjectHandle& h) { return h.get() == line; });
  size_t n = noticeTransformList.size();
  for (size_t j = 0; j < n; ++j) {
    if (!noticeTransformList[j].alive()) continue;
    // The list runs from oldest to newest, so the distance from its end sets the height. With two
    // older lines the first goes to 45 * 2 - 180 = -90 and the second to -135, which leaves -180
    // free for the new one.
    float y = kNoticeStep * static_cast<float>(n - j) + kNoticeBottom;
    noticeTransformList[j]->transform().SetLocalPosition({kNoticeX, y, 0.0f});
  }
  if (line) {
    noticeTransformList.push_back(line->handle());
    line->transform().SetLocalPosition({kNoticeX, kNoticeBottom, 0.0f});
  }
  noticeOrder = noticeOrder + 1 >= kNoticeLines ? 0 : noticeOrder + 1;
}

// Only drops the line from the stack; the remaining lines keep their heights until the next
// ShowNotice places them again.
void Battle::RemoveNotice(engine::GameObject& line) {
  std::erase_if(noticeTransformList, [&](const ObjectHandle& h) { return h.get() == &line; });
}

namespace {

// A floating text: in a two-player battle a networked object under the template's plain name
// (a local one while no room is joined), otherwise a local copy.
engine::Handle<engine::GameObject> CreateFloating(engine::Engine& e, bool multi,
                                                  const engine::GameObject& original,
                                                  engine::Vec3 position) {
  const engine::Quat rotation = G(e).zeroRotation;
  if (multi) return e.network().Instantiate(original.name(), position, rotation);
  return e.Instantiate(original, position, rotation);
}

}  // namespace

// `kind` picks the template: DealHit passes 0 for a plain hit, 1 for a critical one, 2 for poison
// and 3 for the card's fixed damage.
void Battle::ShowDamageText(std::string text, int32_t kind, engine::Vec3 position) {
  engine::Engine& e = *engine();
  if (kind < 0 || !At(damageTexts, static_cast<size_t>(kind))) {
    e.LogError("ShowDamageText: no damage text template of kind " + std::to_string(kind));
    return;
  }
  auto created = CreateFloating(e, multi, *damageTexts[static_cast<size_t>(kind)], position);
  if (!created) return;
  // The text mesh is looked for on the first child, not on the root. Without a child or a mesh the
  // object stays as it was created.
  engine::GameObject* child = created->transform().GetChild(0);
  if (auto* mesh = child ? child->GetComponent<engine::TextMesh>() : nullptr)
    mesh->SetText(std::move(text));
}

void Battle::ShowAssignText(engine::Vec3 position, int32_t grade) {
  engine::Engine& e = *engine();
  if (grade < 0 || !At(assignTexts, static_cast<size_t>(grade))) {
    e.LogError("ShowAssignText: no placing text template for grade index " + std::to_string(grade));
    return;
  }
  CreateFloating(e, multi, *assignTexts[static_cast<size_t>(grade)], position);
}

// Plays the attack sounds in turn, so hits in quick succession go to different sources. The
// position moves on even past an empty entry; with 15 sounds, 14 is followed by 0.
void Battle::PlayAttackSound() {
  if (attackSounds.empty()) return;
  if (attackSoundOrder < 0 || static_cast<size_t>(attackSoundOrder) >= attackSounds.size())
    attackSoundOrder = 0;
  if (auto* s = At(attackSounds, static_cast<size_t>(attackSoundOrder))) s->Play();
  ++attackSoundOrder;
  if (static_cast<size_t>(attackSoundOrder) >= attackSounds.size()) attackSoundOrder = 0;
}

// Lists the sounds in the layout that `initialVolume` is matched against by index: 0 to 14 the
// attack sounds, 15 to 27 the named ones, 28 `pangpangSound`. A short attack list is filled up
// with empty handles so that `buySound` stays at 15; callers must therefore test each handle.
std::vector<Battle::Sound> Battle::BattleSounds() const {
  std::vector<Sound> all;
  all.reserve(kAttackSoundCount + kNamedSoundCount + 1);
  for (size_t i = 0; i < kAttackSoundCount; ++i)
    all.push_back(i < attackSounds.size() ? attackSounds[i] : Sound());
  for (const Sound* s :
       {&buySound, &buttonSound, &failSound, &clockSound, &successSound, &sellSound, &gameoverSound,
        &roundStartSound, &dieSound, &coinSound, &crystalSound, &lootSound, &dropSound})
    all.push_back(*s);
  all.push_back(pangpangSound);
  return all;
}

// Sets only the mute flag and leaves the volumes alone, so SoundOn brings back the level last set
// by ChangeVolume.
void Battle::SetMuteAll(bool mute) {
  for (const Sound& s : BattleSounds())
    if (s) s->mute = mute;
  if (soundObject) {
    for (auto* list : {&soundObject->championSounds, &soundObject->jungleSounds})
      for (const Sound& s : *list)
        if (s) s->mute = mute;
  }
}

void Battle::SoundOn() {
  if (soundButtonImage && !onOffImages.empty()) soundButtonImage->sprite = onOffImages[0];
  SetMuteAll(false);
  engine()->prefs().SetInt("Sound", 1);
  engine()->prefs().Save();
}

void Battle::SoundOff() {
  if (soundButtonImage && onOffImages.size() > 1) soundButtonImage->sprite = onOffImages[1];
  SetMuteAll(true);
  engine()->prefs().SetInt("Sound", 0);
  engine()->prefs().Save();
}

// Must run before ChangeVolume first scales a sound, since it takes the current volumes as the
// base. Until it has run, ChangeVolume finds no base values and alters no sound, though it still
// saves the slider's value.
void Battle::RecordInitialVolumes() {
  // Every battle sound keeps its fixed position; only an absent `pangpangSound` (the last)
  // adds nothing. A named sound the scene lacks counts with volume 1.
  std::vector<Sound> all = BattleSounds();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]) {
      initialVolume.push_back(all[i]->volume);
    } else if (i + 1 < all.size()) {
      initialVolume.push_back(1.0f);
    }
  }
  if (!soundObject) return;
  for (const Sound& s : soundObject->championSounds)
    soundObject->championInitialVolume.push_back(s ? s->volume : 1.0f);
  for (const Sound& s : soundObject->jungleSounds)
    soundObject->jungleInitialVolume.push_back(s ? s->volume : 1.0f);
}

// Scales from the recorded base rather than from the current volume, so repeated calls don't
// compound: a base of 0.8 gives 0.4 with the slider at 0.5 and 0.8 again at 1.
void Battle::ChangeVolume() {
  if (!audioSlider) return;
  float v = audioSlider->value;
  std::vector<Sound> all = BattleSounds();
  // `initialVolume` is one entry shorter than the list when `pangpangSound` was absent, hence the
  // second bound.
  for (size_t i = 0; i < all.size() && i < initialVolume.size(); ++i)
    if (all[i]) all[i]->volume = v * initialVolume[i];
  if (soundObject) {
    auto apply = [v](const std::vector<Sound>& sounds, const std::vector<float>& initial) {
      for (size_t i = 0; i < sounds.size() && i < initial.size(); ++i)
        if (sounds[i]) sounds[i]->volume = v * initial[i];
    };
    apply(soundObject->championSounds, soundObject->championInitialVolume);
    apply(soundObject->jungleSounds, soundObject->jungleInitialVolume);
  }
  engine()->prefs().SetFloat("Volume", v);
  engine()->prefs().Save();
}

void Battle::ShowEnabledSpot() {
  for (size_t k = 0; k < towers.size() && k < selectImages.size(); ++k)
    if (!towers[k] && selectImages[k]) selectImages[k]->SetActive(true);
}

// Clears occupied slots too: a slot may have been filled since ShowEnabledSpot lit it.
void Battle::HideEnabledSpot() {
  for (size_t k = 0; k < towers.size() && k < selectImages.size(); ++k)
    if (selectImages[k]) selectImages[k]->SetActive(false);
}

void Battle::ResetDealMeter() {
  dealMeter.ClearAll();
}

// Does one pass, waits, then starts its successor and ends, so a single call keeps the meter
// going. A second call would start another chain beside the first.
engine::Routine Battle::RefreshDealMeter() {
  Global& g = G(*this);

  // 1. The enemy counter's colour.
  if (enemyText) {
    size_t n = enemys.size();
    // Tested from the highest limit down, so 32 enemies give orange, not yellow.
    enemyText->color = n >= 35   ? g.redColor
                       : n >= 30 ? g.orangeColor
                       : n >= 25 ? g.yellowColor
                                 : g.whiteColor;
  }

  if (dealMeterObject) {
    DealMeter& meter = *dealMeterObject;
    size_t rows = meter.dealTexts.size();
    // 2. Non-zero rows are shown with their damage.
    int shown = 0;
    // The values are read once, so the texts and the ranking below use the same numbers. Row i
    // belongs to champion index i, the index AddDeal writes to.
    std::vector<int32_t> values(rows);
    for (size_t i = 0; i < rows; ++i) {
      values[i] = GetDealMeter(static_cast<int32_t>(i));
      engine::GameObject* row = At(meter.dealTransforms, i);
      if (values[i] != 0) {
        if (meter.dealTexts[i])
          meter.dealTexts[i]->SetText(engine::FormatNumber(values[i], "#,##0"));
        if (row) row->SetActive(true);
        // The count sets the background's height: 65 for each row shown plus 100, so 4 rows give
        // 360.
        ++shown;
      } else if (row) {
        row->SetActive(false);
      }
    }
    // 3.
    if (meter.dealBG)
      meter.dealBG->transform().SetLocalScale(
          {375.0f, 65.0f * static_cast<float>(shown) + 100.0f, 1.0f});
    // 4. Rank every row: the highest value first, on equal values the highest index.
    std::vector<size_t> order(rows);
    for (size_t i = 0; i < rows; ++i) order[i] = i;
    // std::sort doesn't keep the order of equal elements, so the index decides ties and rows with
    // equal damage don't swap between passes: values 0, 50, 50 give the order 2, 1, 0. Hidden rows
    // sink below those with damage and leave no gaps among them.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return values[a] != values[b] ? values[a] > values[b] : a > b;
    });
    // 5.
    for (size_t r = 0; r < rows; ++r) {
      if (engine::GameObject* row = At(meter.dealTransforms, order[r])) {
        // Ranks count from 1: the top row stands at -42.1 - 9.2 = -51.3, the next at -93.4.
        float rank = static_cast<float>(r + 1);
        row->transform().SetLocalPosition({-76.67f, -42.1f * rank - 9.2f, 0.0f});
      }
    }
  }

  // 6.
  co_await g.fiveHundredMiliSec;
  StartRoutine(RefreshDealMeter());
}

}  // namespace core
