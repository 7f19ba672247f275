/*
 * Looks up skin variants and applies them to champion pieces, tiles and buff markers. A champion
 * index leads through matchIndex to a skin kind, the kind and a chosen index lead to a variant,
 * and the Dress functions copy that variant's sprites and controller. For a networked copy,
 * CopyOwnersVariant walks the lookup part of this path, taking the choice from the battle's
 * selectedSkin. Awake has to run before matchIndex is read, since the scene holds it unmasked.
 * Lookups that fail answer null, -1 or an empty row rather than index out of range.
 */
#include "core/skin_system.h"

#include "core/battle.h"
#include "core/skin_dress.h"
#include "engine/network.h"
#include "engine/render.h"

namespace core {

namespace {

using F = SkinField;

// clang-format off
constexpr std::array<SkinFieldRow, 20> kFieldTable = {{
    {3, {F::Arrow, F::Skill, F::Ultimate}},                                          // Hubbok
    {3, {F::Arrow, F::SkillEffect, F::UltimateEffect}},                              // Kestor
    {3, {F::Arrow, F::Skill, F::Ultimate}},                                          // Pimbo
    {5, {F::Arrow, F::Skill, F::SkillEffect, F::Ultimate, F::UltimateEffect}},       // Buldar
    {5, {F::Arrow, F::Skill, F::SkillEffect, F::Ultimate, F::UltimateEffect}},       // Olvane
    {4, {F::Arrow, F::Skill, F::Ultimate, F::UltimateEffect}},                       // Serwen
    {3, {F::Arrow, F::Skill, F::Ultimate}},                                          // Quiselle
    {4, {F::Arrow, F::Skill, F::Ultimate, F::UltimateEffect}},                       // Tobrin
    {4, {F::Arrow, F::Skill, F::SkillEffect, F::UltimateEffect}},                    // Drevik
    {4, {F::Arrow, F::BuffMarkers, F::Ultimate, F::UltimateEffect}},                 // Lirien
    {3, {F::Arrow, F::Skill, F::Ultimate}},                                          // Mavo
    {4, {F::Skill, F::UltimateEffect, F::UltimateEffect2, F::Voice}},                // Korvel
    {2, {F::UltimateEffect, F::Skill}},                                              // Grovek
    {4, {F::Arrow, F::Skill, F::SkillEffect, F::UltimateEffect}},                    // Vinthra
    {4, {F::SkillEffect, F::UltimateEffect, F::Skill, F::Ultimate}},                 // Tolgar
    {2, {F::Arrow, F::Ultimate}},                                                    // Ludmi
    {3, {F::Arrow, F::SkillEffect, F::UltimateEffect}},                              // Pelmi
    {4, {F::Arrow, F::Skill, F::SkillEffect, F::Ultimate}},                          // Faskel
    {2, {F::Skill, F::UltimateEffect}},                                              // Hadvel
    {4, {F::Arrow, F::Skill, F::SkillEffect, F::UltimateEffect}},                    // Ondrel
}};
// clang-format on

constexpr SkinFieldRow kNoFields{0, {}};

}  // namespace

void SkinSystem::Describe(engine::Describer<SkinSystem>& d) {
  d.Field("randomSkins", &SkinSystem::randomSkins);
}

// stored() gives the plain scene number and the setter masks it, so a plain -1 reads back as -1
// afterwards. The masking is an XOR: a second run over the same array would turn the values plain
// again and every later read would be wrong.
void SkinSystem::Awake() {
  for (size_t i = 0; i < matchIndex.size(); ++i)
    SetMatchIndex(static_cast<int32_t>(i), matchIndex.stored()[i]);
}

int32_t SkinSystem::GetMatchIndex(int32_t i) const {
  // The same -1 marks a champion without a skin kind, so callers need one test for both cases.
  if (i < 0 || static_cast<size_t>(i) >= matchIndex.size()) return -1;
  return matchIndex.Get(static_cast<size_t>(i));
}

void SkinSystem::SetMatchIndex(int32_t i, int32_t value) {
  if (i < 0 || static_cast<size_t>(i) >= matchIndex.size()) return;
  matchIndex.Set(static_cast<size_t>(i), value);
}

int32_t SkinSystem::VariantCount(int32_t kind) const {
  if (kind < 0 || static_cast<size_t>(kind) >= parts.size()) return 0;
  return static_cast<int32_t>(parts[static_cast<size_t>(kind)].championParts.size());
}

const ChampParts* SkinSystem::Variant(int32_t kind, int32_t index) const {
  // VariantCount also guards the kind: a kind outside the table counts 0 variants, so every index
  // fails here before `parts` is touched.
  if (index < 0 || index >= VariantCount(kind)) return nullptr;
  return &parts[static_cast<size_t>(kind)].championParts[static_cast<size_t>(index)];
}

const ChampParts* SkinSystem::VariantOrDefault(int32_t kind, int32_t index,
                                               std::string_view what) const {
  if (const ChampParts* v = Variant(kind, index)) return v;
  // Null when the kind is empty, which also picks the second ending of the log text. A request for
  // index 0 of an empty kind ends here too.
  const ChampParts* fallback = Variant(kind, 0);
  engine()->LogError(std::string(what) + ": skin kind " + std::to_string(kind) +
                     " has no variant " + std::to_string(index) +
                     (fallback ? "; the default is used" : "; the look is left as it is"));
  return fallback;
}

const SkinFieldRow& SkinFields(int32_t kind) {
  // The tile kind, 20, lies past the 20 rows and gets the row with count 0, as does a negative
  // kind.
  if (kind < 0 || static_cast<size_t>(kind) >= kFieldTable.size()) return kNoFields;
  return kFieldTable[static_cast<size_t>(kind)];
}

const ChampParts* OwnersVariant(const Battle& battle, int owner, int32_t kind,
                                std::string_view what) {
  const SkinSystem* skins = battle.skinSystem.get();
  if (!skins) return nullptr;
  // The owner is tested first because it indexes selectedSkin in the last part of this condition.
  if (owner < 0 || owner > 1 || kind < 0 ||
      static_cast<size_t>(kind) >= battle.selectedSkin[static_cast<size_t>(owner)].size()) {
    battle.engine()->LogError(std::string(what) + ": no skin choice of player " +
                              std::to_string(owner) + " for skin kind " + std::to_string(kind) +
                              "; the template's look stays");
    return nullptr;
  }
  // The choice is used as a plain index. kRandomSkin (99) gets no special treatment here, so it is
  // refused like any other index beyond the kind's variants.
  const int32_t s = battle.selectedSkin[static_cast<size_t>(owner)].Get(static_cast<size_t>(kind));
  const ChampParts* v = skins->Variant(kind, s);
  if (!v)
    battle.engine()->LogError(std::string(what) + ": player " + std::to_string(owner) +
                              " chose skin " + std::to_string(s) + " of skin kind " +
                              std::to_string(kind) +
                              ", which has no such variant; the template's look stays");
  return v;
}

const ChampParts* CopyOwnersVariant(const Battle* m, const engine::Component& copy,
                                    int32_t champion, std::string_view what, int32_t& kind) {
  // Set first, so the early exits leave -1. Once a skin kind is found it stays in `kind`, even if
  // the variant lookup then answers null; callers have to test the result, not `kind`.
  kind = -1;
  if (!m || !m->multi || champion == -1) return nullptr;
  const auto* view = copy.GetComponent<engine::NetworkView>();
  if (!view || !view->isNetworked()) return nullptr;
  // On the master client an owned copy gives 0 and a foreign one 1; on the other client an owned
  // copy gives 1 and a foreign one 0. Both sides thus agree on the owner of the same copy.
  const int owner = OwnerIndex(view->IsMine(), copy.engine()->network().isMasterClient());
  const SkinSystem* skins = m->skinSystem.get();
  if (!skins) return nullptr;
  kind = skins->GetMatchIndex(champion);
  if (kind == -1) return nullptr;
  return OwnersVariant(*m, owner, kind, what);
}

const engine::GameObject* VariantPart(const ChampParts& v, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= v.parts.size()) return nullptr;
  return v.parts[static_cast<size_t>(index)].get();
}

const engine::GameObject* VariantControllerHolder(const ChampParts& v) {
  const engine::GameObject* image = v.image.get();
  // The image itself has to be alive to reach its parent, so a variant without an image has no
  // controller either.
  return image ? image->transform().parent() : nullptr;
}

void DressBody(engine::GameObject& piece, const ChampParts& v) {
  const engine::GameObject* image = v.image.get();
  engine::GameObject* body = piece.transform().GetChild(2);
  // Uses the default depth of two levels. A piece without a third child skips the sprites but can
  // still take the controller below.
  if (body && image) CopySpritesByPosition(*body, *image);
  if (const engine::GameObject* holder = VariantControllerHolder(v)) SwapController(piece, *holder);
}

void DressTile(engine::GameObject& piece, const ChampParts& v, int32_t tile) {
  const engine::GameObject* image = v.image.get();
  engine::GameObject* to = piece.transform().GetChild(1);
  // A negative tile never reaches GetChild. Tile 3 takes the image's child at index 3, so child 0
  // is not a grade's tile.
  const engine::GameObject* from =
      image && tile >= 0 ? image->transform().GetChild(static_cast<int>(tile)) : nullptr;
  if (!to || !from) return;
  auto* r = to->GetComponent<engine::SpriteRenderer>();
  const auto* s = from->GetComponent<engine::SpriteRenderer>();
  // Copies this one sprite only; children of the tile and the piece's animator are left alone.
  if (r && s) r->sprite = s->sprite;
}

void DressBuffMarkers(engine::GameObject& buffs, const engine::GameObject& marker) {
  for (engine::GameObject* child : buffs.transform().children()) {
    if (!child) continue;
    SwapController(*child, marker);
    // Depth 1 stops at the marker's direct children, matched by position with those of each buff
    // child. The buff child's own sprite is not changed.
    CopySpritesByPosition(*child, marker, 1);
  }
}

}  // namespace core
