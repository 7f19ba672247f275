/*
 * Keeps the skin menu's picture of which variants are owned in step with the saved record, and
 * dresses the champion templates from the record's choices before a battle. Awake sizes the
 * per-kind lists, then SetUp fills them from the record while the tiles still hold plain values.
 * Roulette adds to both the record and the lists, while ChooseTile changes the record's current
 * choice and redraws. The parallel lists skinImages and skinInfos drive the framing and the
 * roulette's limit; haveSkins feeds the random choice that ChosenIndex resolves for ApplySkin and
 * ApplyTileSkin.
 */
#include "meta/skin_panel.h"

#include <string>

#include "core/battle_holders.h"
#include "core/global.h"
#include "core/skin_dress.h"
#include "core/tower_base.h"
#include "engine/animation.h"
#include "meta/data_set.h"

namespace meta {

namespace {

// Upper bound, exclusive, of the skin indexes SetUp looks up in the record; it starts at 1 because
// the default, index 0, is added separately.
constexpr int32_t kRecordIndices = DataSet::kSkinIndices;

// Null when the tile has no first child or that child has no sprite renderer. Callers still store
// the null result, so that the frame list stays level with the item list.
engine::SpriteRenderer* FrameOf(engine::GameObject& tile) {
  engine::GameObject* frame = tile.transform().GetChild(0);
  return frame ? frame->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// A missing child is passed over, so tiles and pictures need not have all the parts.
void ShowChild(engine::GameObject& o, int i, bool shown) {
  if (engine::GameObject* c = o.transform().GetChild(i)) c->SetActive(shown);
}

// Shown through the camera of the dialog it is put on, `by` sorting orders above its own.
void Lift(engine::GameObject& o, int layer, int32_t by) {
  // Works down the whole subtree. Adding to the order, rather than setting it, keeps the parts'
  // order among themselves: parts at 0 and 2 lifted by 50 end at 50 and 52. A second call on the
  // same object would add `by` again.
  o.SetLayer(layer);
  if (auto* r = o.GetComponent<engine::Renderer>()) r->sortingOrder += by;
  for (engine::GameObject* c : o.transform().children())
    if (c) Lift(*c, layer, by);
}

// The grade of a template, whether its stats are still plain or masked already.
int32_t TemplateGrade(const core::TowerBase& t) {
  // A negative Damage() is taken as the sign that the fields are still plain, so the stored grade
  // is read as it is; otherwise Grade() unmasks it.
  return t.Damage() < 0 ? t.grade.stored() : t.Grade();
}

}  // namespace

void SkinObject::Describe(engine::Describer<SkinObject>& d) {
  d.Field("skinPrefabs", &SkinObject::skinPrefabs);
}

void SkinPanel::Describe(engine::Describer<SkinPanel>& d) {
  // The strings are separate from the C++ names: renaming a member does not rename its entry here.
  d.Field("skinSystem", &SkinPanel::skinSystem)
      .Field("maxSkinCount", &SkinPanel::maxSkinCount)
      .Field("skinTransforms", &SkinPanel::skinTransforms)
      .Field("victorySkinObj", &SkinPanel::victorySkinObj)
      .Field("skinChampTransform", &SkinPanel::skinChampTransform)
      .Field("skinSelectImage", &SkinPanel::skinSelectImage)
      .Field("skinMenu", &SkinPanel::skinMenu)
      .Field("rouletteMenu", &SkinPanel::rouletteMenu)
      .Field("rouletteObj", &SkinPanel::rouletteObj)
      .Field("maxSkinMenu", &SkinPanel::maxSkinMenu)
      .Field("skinHelp", &SkinPanel::skinHelp)
      .Field("skinTransform", &SkinPanel::skinTransform)
      .Field("victorySkin", &SkinPanel::victorySkin)
      .Field("skinPage", &SkinPanel::skinPage)
      .Field("skinChampPage", &SkinPanel::skinChampPage)
      .Field("currentChamp", &SkinPanel::currentChamp)
      .Field("skins", &SkinPanel::skins)
      .Field("skinobjs", &SkinPanel::skinobjs)
      .Field("resultText", &SkinPanel::resultText)
      .Field("coinText", &SkinPanel::coinText)
      .Field("shopCoinText", &SkinPanel::shopCoinText)
      .Field("skinPageText", &SkinPanel::skinPageText)
      .Field("champSkinRenderers", &SkinPanel::champSkinRenderers)
      .Field("skinPageButtons", &SkinPanel::skinPageButtons)
      .Field("rouletteButtonAnimator", &SkinPanel::rouletteButtonAnimator)
      .Field("championObject", &SkinPanel::championObject)
      .Field("buttonSound", &SkinPanel::buttonSound)
      .Field("successSound", &SkinPanel::successSound)
      .Field("failSound", &SkinPanel::failSound)
      .Field("skinImages", &SkinPanel::skinImages)
      .Field("skinInfos", &SkinPanel::skinInfos);
  d.Method("RefreshSkin", &SkinPanel::RefreshSkin)
      .Method("SelectSkin", &SkinPanel::SelectSkin)
      .Method("Roulette", &SkinPanel::Roulette)
      .Method("RouletteButton", &SkinPanel::RouletteButton)
      .Method("CloseRoulette", &SkinPanel::CloseRoulette)
      .Method("OpenMenu", &SkinPanel::OpenMenu)
      .Method("ChooseChampion", &SkinPanel::ChooseChampion)
      .Method("ApplySkin", &SkinPanel::ApplySkin)
      .Method("ApplyTileSkin", &SkinPanel::ApplyTileSkin)
      .Method("ApplySkins", &SkinPanel::ApplySkins);
}

// Both lists are indexed by skin kind without a size check further down, so this has to run before
// SetUp, the page steps and ChosenIndex.
void SkinPanel::Awake() {
  champSkins.assign(core::kSkinKinds, 0);
  haveSkins.assign(core::kSkinKinds, {});
}

// Read afresh from the shared state at each call. The result may be null, and callers then fall
// back to the default skin, zero coins or the fail sound.
DataSet* SkinPanel::Data() const {
  return core::G(*this).data.get();
}

void SkinPanel::Play(const Sound& s) {
  if (auto* a = s.get()) a->Play();
}

// ---- set-up ----

void SkinPanel::SetUp() {
  // The steps below append to lists and add to counters, so a second call on the same panel would
  // list the tiles twice and raise the limit again. Without a record the default and random tiles
  // are still added.
  DataSet* data = Data();
  const auto rows = static_cast<int32_t>(std::min<size_t>(skinTransforms.size(), core::kSkinKinds));
  // 1. The tiles of each row, the default's left out.
  for (int32_t i = 0; i < rows; ++i)
    if (const engine::GameObject* row = skinTransforms[static_cast<size_t>(i)].get())
      champSkins[static_cast<size_t>(i)] += row->transform().childCount() - 1;
  // 2. and 3. The victory tile, and its place among kind 11's tiles owned or not.
  if (data && data->GetClear(kVictorySlot) >= kVictoryLevel) {
    // The victory tile puts one more frame in skinImages; victorySkin raises the roulette's limit
    // by the same one, so this tile does not pass for a drawn variant.
    ActiveVictorySkin(kVictoryKind, 0);
    victorySkin += 1;
  }
  // Counted even when not owned, because the tile takes a place on the pages either way.
  champSkins[kVictoryKind] += 1;
  // 4. Every owned variant of the record.
  if (data)
    for (int32_t k = 0; k < DataSet::kSkinKinds; ++k)
      for (int32_t i = 1; i < kRecordIndices; ++i)
        if (data->GetSkin(k, i) != 0) {
          // A non-zero record entry means owned; its value is the stamp that Roulette wrote, not a
          // count.
          ActiveSkin(k, i);
          // This variant is never drawn, yet its tile is listed once owned. Raising the limit by
          // one keeps it from using up the place of a drawable variant.
          if (k == kBattleOnlyKind && i == kBattleOnlyIndex) maxSkinCount += 1;
        }
  // 5. The default and the random tile of every row.
  for (int32_t i = 0; i < rows; ++i) {
    engine::GameObject* row = skinTransforms[static_cast<size_t>(i)].get();
    engine::GameObject* random = static_cast<size_t>(i) < skinSystem->randomSkins.size()
                                     ? skinSystem->randomSkins[static_cast<size_t>(i)].get()
                                     : nullptr;
    // The default is child 0 of the row, while the random tile comes from the skin system's own
    // list. Neither goes through Mark, so their lock and owned mark are left alone.
    for (engine::GameObject* tile : {row ? row->transform().GetChild(0) : nullptr, random}) {
      if (!tile) continue;
      skinImages.push_back(engine::Handle<engine::SpriteRenderer>(FrameOf(*tile)));
      skinInfos.push_back(engine::Handle<core::SkinItem>(tile->GetComponent<core::SkinItem>()));
    }
    // The masked form of index 0, since 0 ^ kKeyValue is kKeyValue. The default therefore belongs
    // to each row's owned list and can come up in a random choice.
    haveSkins[static_cast<size_t>(i)].push_back(core::kKeyValue);
    // Makes up for the one taken off in step 1: a row of 11 children counts 10 there and 11 here.
    champSkins[static_cast<size_t>(i)] += 1;
    // The default and random tiles are listed but not drawable, so the limit rises by two along
    // with them.
    maxSkinCount += 2;
  }
  // 6. The texts.
  RefreshCoin();
  RefreshSkinPage();
}

// ---- marking tiles ----

engine::GameObject* SkinPanel::Tile(int32_t kind, int32_t index, bool shown,
                                    std::string_view what) const {
  // Rows are checked against both the scene's list and kSkinKinds, because Mark later indexes
  // haveSkins by the same kind.
  const engine::GameObject* row =
      kind >= 0 && static_cast<size_t>(kind) < skinTransforms.size() && kind < core::kSkinKinds
          ? skinTransforms[static_cast<size_t>(kind)].get()
          : nullptr;
  if (!row) {
    engine()->LogError(std::string(what) + ": skin kind " + std::to_string(kind) +
                       " has no tile row; skin " + std::to_string(index) + " is not shown");
    return nullptr;
  }
  engine::GameObject* tile =
      index >= 0 ? row->transform().GetChild(static_cast<int>(index)) : nullptr;
  const core::SkinItem* item = tile ? tile->GetComponent<core::SkinItem>() : nullptr;
  // A child past the variants' tiles (the random tile) is no tile of this index.
  const int32_t own = !item ? -1 : shown ? item->IndexValue() : item->indexValue.stored();
  // The tile's own index must agree with its place in the row. `shown` decides how that index is
  // read; with the wrong value a masked number would be compared with a plain one and the tile
  // refused.
  if (own != index) {
    engine()->LogError(std::string(what) + ": skin kind " + std::to_string(kind) +
                       " has no tile for skin " + std::to_string(index) + "; it is not shown");
    return nullptr;
  }
  return tile;
}

// The two pushes go together, as RefreshSkin pairs the lists by position. The kind must already be
// checked. Nothing here looks for duplicates: a tile marked twice would count twice towards the
// roulette's limit and in the random choice.
void SkinPanel::Mark(engine::GameObject& tile, int32_t kind, int32_t maskedIndex) {
  skinImages.push_back(engine::Handle<engine::SpriteRenderer>(FrameOf(tile)));
  skinInfos.push_back(engine::Handle<core::SkinItem>(tile.GetComponent<core::SkinItem>()));
  haveSkins[static_cast<size_t>(kind)].push_back(maskedIndex);
  ShowChild(tile, 1, false);
  ShowChild(tile, 2, true);
}

void SkinPanel::ActiveSkin(int32_t kind, int32_t index) {
  if (index == DataSet::kStampIndex) return;  // the record's stamp, not a skin
  engine::GameObject* tile = Tile(kind, index, false, "ActiveSkin");
  if (!tile) return;
  // The tile has not been shown yet: it holds its plain scene values and masks them later.
  core::SkinItem& item = *tile->GetComponent<core::SkinItem>();
  // Replaces the -1 of an unowned tile, which is what lets ChooseTile accept it. It is written
  // plain because the tile masks its values when first shown; a masked kind would be masked twice.
  item.kind.SetStored(kind);
  // The owned list holds masked indexes, so the plain one is masked by hand: index 4 goes in as 4
  // ^ kKeyValue, and ChosenIndex gets 4 back with the same XOR.
  Mark(*tile, kind, item.indexValue.stored() ^ core::kKeyValue);
}

// Here `index` is a place in victorySkinObj, not a skin index; the skin index is read from the
// tile's own item. The victory tile is not looked up in a row, so the checks that Tile makes are
// done here.
void SkinPanel::ActiveVictorySkin(int32_t kind, int32_t index) {
  engine::GameObject* tile = index >= 0 && static_cast<size_t>(index) < victorySkinObj.size()
                                 ? victorySkinObj[static_cast<size_t>(index)].get()
                                 : nullptr;
  core::SkinItem* item = tile ? tile->GetComponent<core::SkinItem>() : nullptr;
  if (!item || kind < 0 || kind >= core::kSkinKinds) {
    engine()->LogError("ActiveVictorySkin: no victory tile " + std::to_string(index) +
                       " for skin kind " + std::to_string(kind));
    return;
  }
  item->kind.SetStored(kind);
  Mark(*tile, kind, item->indexValue.stored() ^ core::kKeyValue);
}

void SkinPanel::AddSkin(int32_t kind, int32_t index) {
  engine::GameObject* tile = Tile(kind, index, true, "AddSkin");
  if (!tile) return;
  // The menu has been shown: the tile's values are masked already.
  core::SkinItem& item = *tile->GetComponent<core::SkinItem>();
  // SetKind instead of SetStored, since the other fields are already masked and later reads go
  // through Kind().
  item.SetKind(kind);
  Mark(*tile, kind, item.IndexValue() ^ core::kKeyValue);
}

// ---- showing the choice ----

void SkinPanel::RefreshSkin() {
  // Goes over the listed tiles, which are the owned, default and random ones; a locked tile is not
  // touched. The values are read unmasked, so the tiles must have been shown before.
  const DataSet* data = Data();
  for (size_t n = 0; n < skinImages.size() && n < skinInfos.size(); ++n) {
    engine::SpriteRenderer* frame = skinImages[n].get();
    const core::SkinItem* info = skinInfos[n].get();
    if (!frame) continue;
    // Compared within the tile's own kind, so one tile can be framed in each row. Without a record
    // no tile counts as chosen.
    const bool chosen = info && data && info->IndexValue() == data->GetCurrentSkin(info->Kind());
    frame->sprite = chosen ? skinSelectImage : std::string();
  }
}

void SkinPanel::SelectSkin(int32_t kind, int32_t index) {
  // Kind k's picture is child k, so the order of the children has to follow the skin kinds.
  engine::GameObject* picture =
      skinChampTransform && kind >= 0 ? skinChampTransform->transform().GetChild(kind) : nullptr;
  if (!picture) {
    engine()->LogError("SelectSkin: skin kind " + std::to_string(kind) + " has no picture");
    return;
  }
  engine::GameObject* body = picture->transform().GetChild(0);
  // The random choice has no look of its own to copy: the body is hidden behind the random
  // picture, and the variant is not drawn until ApplySkin.
  if (index == core::kRandomSkin) {
    ShowChild(*picture, 0, false);
    ShowChild(*picture, 1, true);
    return;
  }
  ShowChild(*picture, 0, true);
  ShowChild(*picture, 1, false);
  const core::ChampParts* v =
      skinSystem ? skinSystem->VariantOrDefault(kind, index, "SelectSkin") : nullptr;
  if (!v) return;
  // The controller goes on the picture itself and the sprites on its body child. A variant lacking
  // either one leaves that side as it was.
  if (const engine::GameObject* holder = core::VariantControllerHolder(*v))
    core::SwapController(*picture, *holder);
  if (body && v->image) core::CopySpritesByPosition(*body, *v->image);
}

// ---- the roulette ----

bool SkinPanel::AnyLeftToDraw() const {
  const DataSet* data = Data();
  if (!data) return false;
  for (size_t k = 0; k < skins.size(); ++k) {
    const SkinName* names = skins[k].get();
    if (!names) continue;
    for (size_t a = 0; a < names->skinNames.size(); ++a) {
      const auto kind = static_cast<int32_t>(k);
      // Names start at the first variant after the default, so entry 2 is skin index 3, which for
      // kind 1 is the battle-only one.
      const auto index = static_cast<int32_t>(a) + 1;
      if (kind == kBattleOnlyKind && index == kBattleOnlyIndex) continue;
      if (data->GetSkin(kind, index) == 0) return true;
    }
  }
  return false;
}

void SkinPanel::RouletteButton() {
  if (rouletteButtonAnimator) rouletteButtonAnimator->Play("Push");
  const DataSet* data = Data();
  // The price is checked here and taken in Roulette, which does not look at the balance itself.
  if (!data || data->SkinCoin() < 1) {
    Play(failSound);
    return;
  }
  Roulette();
}

void SkinPanel::Roulette() {
  DataSet* data = Data();
  // 1. Everything drawable is owned.
  if (!data ||
      static_cast<int64_t>(skinImages.size()) >= static_cast<int64_t>(maxSkinCount) + victorySkin ||
      !AnyLeftToDraw()) {
    if (maxSkinMenu) maxSkinMenu->SetActive(true);
    Play(failSound);
    return;
  }
  // 2. Draw until a drawable variant not owned comes up (one exists).
  engine::Random& random = engine()->random();
  // The draw picks a kind first and then one of its names, and a rejected pair redraws both.
  // Variants are thus not equally likely: with two kinds of 2 and 8 names, a try hits a given
  // variant with chance 1/4 in the first and 1/16 in the second.
  const auto kinds = static_cast<int32_t>(skins.size());
  int32_t k = 0, a = 0;
  for (;;) {
    k = random.Range(0, kinds);
    const SkinName* names = skins[static_cast<size_t>(k)].get();
    if (!names || names->skinNames.empty()) continue;
    a = random.Range(0, static_cast<int32_t>(names->skinNames.size()));
    if (data->GetSkin(k, a + 1) == 0 && !(k == kBattleOnlyKind && a + 1 == kBattleOnlyIndex)) break;
  }
  // 3. Owned, with a stamp.
  data->SetSkin(k, a + 1, random.Range(1, 10000));
  // 4. The result and its preview.
  if (resultText)
    resultText->SetText(skins[static_cast<size_t>(k)]->skinNames[static_cast<size_t>(a)]);
  // From here to the payment it is display only: without a dialog or a preview the win still
  // stands.
  if (rouletteMenu) {
    rouletteMenu->SetActive(true);
    const SkinObject* previews =
        static_cast<size_t>(k) < skinobjs.size() ? skinobjs[static_cast<size_t>(k)].get() : nullptr;
    const engine::GameObject* preview =
        previews && static_cast<size_t>(a) < previews->skinPrefabs.size()
            ? previews->skinPrefabs[static_cast<size_t>(a)].get()
            : nullptr;
    // A preview left from an earlier draw goes first, in case the dialog was not closed through
    // CloseRoulette.
    if (rouletteObj) engine()->Destroy(rouletteObj);
    rouletteObj = {};
    if (preview) {
      rouletteObj =
          engine()->Instantiate(*preview, {}, engine::Quat::Identity(), rouletteMenu.get());
      rouletteObj->transform().SetLocalPosition(rouletteVector);
      // Done once per new copy, since Lift adds to the sorting orders it finds.
      Lift(*rouletteObj, rouletteMenu->layer(), previewOrder);
    } else {
      engine()->LogError("Roulette: skin kind " + std::to_string(k) + " has no preview " +
                         std::to_string(a));
    }
  }
  // 5. Pay, mark, save.
  data->SetSkinCoin(data->SkinCoin() - 1);
  // Lists the new tile, which moves the count towards the limit and makes the variant available to
  // the random choice at once, without another SetUp.
  AddSkin(k, a + 1);
  Play(successSound);
  RefreshCoin();
  // Saved after both the ownership and the coin count have changed, so one save carries the win
  // together with its price.
  data->SaveData(*engine());
}

void SkinPanel::CloseRoulette() {
  if (rouletteObj) engine()->Destroy(rouletteObj);
  // Cleared so that the next draw does not try to destroy the same preview again.
  rouletteObj = {};
  if (rouletteMenu) rouletteMenu->SetActive(false);
  Play(buttonSound);
}

// ---- taps of the skin menu ----

void SkinPanel::OpenMenu() {
  // Activating the menu comes first: it is what makes the tiles mask their values, and RefreshSkin
  // reads them as masked.
  if (skinMenu) skinMenu->SetActive(true);
  RefreshSkin();
  const DataSet* data = Data();
  const int n = skinChampTransform ? skinChampTransform->transform().childCount() : 0;
  for (int k = 0; k < n; ++k) SelectSkin(k, data ? data->GetCurrentSkin(k) : 0);
  Play(buttonSound);
}

void SkinPanel::ChooseTile(const core::SkinItem& tile) {
  const int32_t kind = tile.Kind();
  DataSet* data = Data();
  // Unowned tiles are turned away by their kind of -1; the range check keeps other bad kinds out
  // of the record.
  if (kind == -1 || kind < 0 || kind >= core::kSkinKinds || !data) {
    Play(failSound);
    return;
  }
  data->SetCurrentSkin(kind, tile.IndexValue());
  data->SaveData(*engine());
  // Updates the picture at once, while RefreshSkin moves the frame from the old tile to the new
  // one.
  SelectSkin(kind, tile.IndexValue());
  RefreshSkin();
  Play(buttonSound);
}

void SkinPanel::ChooseChampion(int32_t kind) {
  if (kind < 0 || kind >= core::kSkinKinds) return;
  for (size_t i = 0; i < champSkinRenderers.size(); ++i)
    if (auto* r = champSkinRenderers[i].get(); r && selectImage.size() >= 2)
      r->sprite = selectImage[static_cast<int32_t>(i) == kind ? 0 : 1];
  currentChamp = kind;
  skinPage = 1;
  // Rows lie 14.4 apart, so kind 2 puts the parent at y = 2 * 14.4 - 0.55 = 28.25. Setting x back
  // to 0 undoes the page steps of the previous kind, in line with skinPage = 1.
  if (skinTransform)
    skinTransform->transform().SetLocalPosition(
        {0.0f, static_cast<float>(kind) * 14.4f - 0.55f, -2.0f});
  RefreshSkinPage();
  Play(buttonSound);
}

void SkinPanel::NextSkinPage() {
  // With 23 tiles (23 - 1) / 10 is 2, so the step is allowed from pages 1 and 2 and refused on
  // page 3. The button flashes and sounds even when no page is left.
  if ((champSkins[static_cast<size_t>(currentChamp)] - 1) / kTilesPerPage >= skinPage) {
    skinPage += 1;
    if (skinTransform) skinTransform->transform().Translate(helpVector);
    RefreshSkinPage();
  }
  if (skinPageButtons.size() > 0 && skinPageButtons[0]) skinPageButtons[0]->Play("Flash");
  Play(buttonSound);
}

void SkinPanel::PreviousSkinPage() {
  if (skinPage > 1) {
    skinPage -= 1;
    // The exact opposite of NextSkinPage's shift, so page number and position stay together.
    if (skinTransform) skinTransform->transform().Translate(-helpVector);
    RefreshSkinPage();
  }
  if (skinPageButtons.size() > 1 && skinPageButtons[1]) skinPageButtons[1]->Play("Flash");
  Play(buttonSound);
}

void SkinPanel::NextChampionPage() {
  if ((core::kSkinKinds - 1) / kTilesPerPage >= skinChampPage) {
    skinChampPage += 1;
    if (skinChampTransform) skinChampTransform->transform().Translate(helpVector);
  }
  if (skinPageButtons.size() > 2 && skinPageButtons[2]) skinPageButtons[2]->Play("Flash");
  Play(buttonSound);
}

void SkinPanel::PreviousChampionPage() {
  // This page count starts at 0, unlike skinPage, which starts at 1.
  if (skinChampPage > 0) {
    skinChampPage -= 1;
    if (skinChampTransform) skinChampTransform->transform().Translate(-helpVector);
  }
  if (skinPageButtons.size() > 3 && skinPageButtons[3]) skinPageButtons[3]->Play("Flash");
  Play(buttonSound);
}

void SkinPanel::RefreshCoin() {
  const DataSet* data = Data();
  // Both texts show the same count, so this has to be called after each change of the coins.
  const std::string coins = std::to_string(data ? data->SkinCoin() : 0);
  if (coinText) coinText->SetText(coins);
  if (shopCoinText) shopCoinText->SetText(coins);
}

void SkinPanel::RefreshSkinPage() {
  if (!skinPageText) return;
  // Rounded up to whole pages: 20 tiles give 19 / 10 + 1 = 2 and 21 give 3. A kind without tiles
  // still reads as one page, because -1 / 10 is 0.
  const int32_t tiles = champSkins[static_cast<size_t>(currentChamp)];
  skinPageText->SetText(std::to_string(skinPage) + "/" +
                        std::to_string((tiles - 1) / kTilesPerPage + 1));
}

// ---- application before a battle ----

int32_t SkinPanel::ChosenIndex(int32_t kind, std::string_view what) {
  const DataSet* data = Data();
  int32_t a = data ? data->GetCurrentSkin(kind) : 0;
  // A fixed choice is returned as recorded, without checking that the variant exists; the callers
  // do that. Only the random choice reads the owned list.
  if (a != core::kRandomSkin) return a;
  const std::vector<int32_t>& owned = haveSkins[static_cast<size_t>(kind)];
  if (owned.empty()) {
    engine()->LogError(std::string(what) + ": skin kind " + std::to_string(kind) +
                       " has no owned skin to choose from; the default is used");
    return 0;
  }
  // Equal chances for each entry, the default included. Each call draws anew, so callers take the
  // index once and use it throughout.
  return owned[static_cast<size_t>(
             engine()->random().Range(0, static_cast<int32_t>(owned.size())))] ^
         core::kKeyValue;
}

void SkinPanel::ApplySkin(int32_t index) {
  if (index < 0 || index >= core::kTileSkinKind || !skinSystem) {
    engine()->LogError("ApplySkin: no skin kind " + std::to_string(index));
    return;
  }
  core::Global& g = core::G(*this);
  // 1. to 3. The chosen variant; one that the table does not hold is the default.
  int32_t a = ChosenIndex(index, "ApplySkin");
  const core::ChampParts* v = skinSystem->VariantOrDefault(index, a, "ApplySkin");
  if (!v) return;
  // VariantOrDefault has already supplied the default's parts for an unknown index; the number is
  // corrected too, so that selectedSkin records the look really applied.
  if (!skinSystem->Variant(index, a)) a = 0;
  g.selectedSkin.Set(static_cast<size_t>(index), a);
  const engine::GameObject* holder = core::VariantControllerHolder(*v);
  const engine::GameObject* image = v->image.get();
  // Shared by templates, menu picture and draft card, which differ in where the body sits: child 2
  // on a template, child 0 on the other two.
  const auto dress = [&](engine::GameObject& o, engine::GameObject* body) {
    if (body && image) core::CopySpritesByPosition(*body, *image);
    if (holder) core::SwapController(o, *holder);
  };
  // 4. and 6. The five templates, and their fields.
  const core::SkinFieldRow& row = core::SkinFields(index);
  // Each kind owns five consecutive templates: kind 3 has champions 15 to 19. Empty places are
  // skipped.
  for (size_t t = static_cast<size_t>(index) * 5; t < static_cast<size_t>(index) * 5 + 5; ++t) {
    engine::GameObject* champion = t < g.champions.size() ? g.champions[t].get() : nullptr;
    if (!champion) continue;
    dress(*champion, champion->transform().GetChild(2));
    auto* tower = champion->GetComponent<core::TowerBase>();
    if (!tower) continue;
    // Part p belongs to field p of the kind's row, so the order of the parts matters; the shorter
    // of the two lists sets the end.
    for (size_t p = 0; p < row.count && p < v->parts.size(); ++p) {
      const engine::Handle<engine::GameObject>& part = v->parts[p];
      switch (row.fields[p]) {
        case core::SkinField::BuffMarkers:
          if (tower->buffs && part) core::DressBuffMarkers(*tower->buffs, *part);
          break;
        case core::SkinField::Voice:
          break;  // once for the kind, below
        default:
          // Assigned even when the part is empty, so a part of the skin applied before does not
          // stay behind. A tower without such a field is skipped.
          if (auto* field = tower->SkinTemplateField(row.fields[p])) *field = part;
      }
    }
  }
  // The voice of the kind's champion takes the part's clip, in the menu's sound holder.
  for (size_t p = 0; p < row.count && p < v->parts.size(); ++p) {
    if (row.fields[p] != core::SkinField::Voice) continue;
    const engine::GameObject* holderObject = g.soundObject.get();
    auto* sounds = holderObject ? holderObject->GetComponent<core::SoundObject>() : nullptr;
    const auto* clip = v->parts[p] ? v->parts[p]->GetComponent<engine::AudioSource>() : nullptr;
    if (!sounds || !clip) continue;
    // The sound holder is ordered by champion, not by skin kind, so the kind table is searched for
    // the match. Only the clip is replaced; the audio source keeps its other settings.
    for (const core::ChampionKind& kind : core::kChampionKinds) {
      const auto at = static_cast<size_t>(core::ChampionIndex(kind.champ));
      if (kind.skinKind == index && at < sounds->championSounds.size())
        if (engine::AudioSource* voice = sounds->championSounds[at].get()) voice->clip = clip->clip;
    }
  }
  // 5. The menu picture and the draft card.
  if (static_cast<size_t>(index) < g.championMenus.size())
    if (engine::GameObject* menu = g.championMenus[static_cast<size_t>(index)].get())
      dress(*menu, menu->transform().GetChild(0));
  const engine::GameObject* pickObject = g.championPick.get();
  if (const auto* pick = pickObject ? pickObject->GetComponent<core::DraftCards>() : nullptr)
    if (static_cast<size_t>(index) < pick->champs.size())
      if (engine::GameObject* card = pick->champs[static_cast<size_t>(index)].get())
        dress(*card, card->transform().GetChild(0));
}

void SkinPanel::ApplyTileSkin() {
  if (!skinSystem) return;
  core::Global& g = core::G(*this);
  int32_t a = ChosenIndex(core::kTileSkinKind, "ApplyTileSkin");
  const core::ChampParts* v = skinSystem->VariantOrDefault(core::kTileSkinKind, a, "ApplyTileSkin");
  if (!v) return;
  // As in ApplySkin, an index the table does not hold is recorded as 0, the default.
  if (!skinSystem->Variant(core::kTileSkinKind, a)) a = 0;
  g.selectedSkin.Set(static_cast<size_t>(core::kTileSkinKind), a);
  // The place within the group of five gives the tile's grade: champion 17 gets 17 % 5 + 1 = 3.
  for (size_t i = 0; i < g.champions.size(); ++i)
    if (engine::GameObject* t = g.champions[i].get())
      core::DressTile(*t, *v, static_cast<int32_t>(i % 5) + 1);
  if (!championObject) return;
  // Hidden champions do not come in groups of five, so the grade is read from the tower itself,
  // and a master gets its own tile whatever its grade.
  for (const auto& h : championObject->hiddenTowers) {
    engine::GameObject* t = h.get();
    const auto* tower = t ? t->GetComponent<core::TowerBase>() : nullptr;
    if (!tower) continue;
    core::DressTile(*t, *v, tower->master ? core::kMasterTile : TemplateGrade(*tower));
  }
}

void SkinPanel::ApplySkins() {
  // Five templates to a kind: 100 champions give kinds 0 to 19. The tile skin is a kind of its
  // own, outside that range, and is applied once at the end.
  const auto kinds = static_cast<int32_t>(core::G(*this).champions.size() / 5);
  for (int32_t k = 0; k < kinds; ++k) ApplySkin(k);
  ApplyTileSkin();
}

}  // namespace meta
