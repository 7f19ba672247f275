// Summoning and merging: every champion piece of the battle is created here, and every piece
// that turns into another leaves here. Pieces are created at a waiting place; the waiting
// area (`wating`) may also hold objects that are no champions (the dragon's monster) and
// handles of pieces already gone: every walk over it skips both.
#include <array>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/null_safe.h"
#include "engine/render.h"
#include "match/draft.h"
#include "match/ingame_manager.h"

namespace match {

namespace {

using core::TowerBase;
using engine::GameObject;
using engine::Play;

constexpr const char* kNoPlace = "챔피언 대기 장소에 빈 공간이 없습니다.";
constexpr const char* kTopGrade = "더 이상 승급할 수 없습니다.";
constexpr const char* kMerged = "챔피언 승급에 성공했습니다.";
constexpr const char* kSummoned = "챔피언을 소환했습니다.";

// The special template that a grade-2 merge yields once in 20 draws.
constexpr size_t kRareMergeResult = 2;

// The common refusal: a notice plus the fail sound. It returns void, so void methods can leave
// with `return Refuse(...)`. Callers use it before they create, charge or retire anything, so a
// refused action changes nothing.
void Refuse(IngameManager& m, const char* notice) {
  m.ShowNotice(notice);
  Play(m.failSound);
}

// The champion of a live object; null for an empty or gone element and for other objects.
TowerBase* PieceOf(const GameObject* o) {
  // The destroyed test comes before the component lookup, so a piece that was retired but whose
  // object still exists is no longer taken for a champion.
  return o && !o->destroyed() ? o->GetComponent<TowerBase>() : nullptr;
}
TowerBase* PieceOf(const engine::Handle<GameObject>& h) {
  return PieceOf(h.get());
}
TowerBase* PieceOf(const engine::Handle<TowerBase>& h) {
  return h ? h.get() : nullptr;
}

bool SameKindAndGrade(const TowerBase& a, const TowerBase& b) {
  return a.champ == b.champ && a.Grade() == b.Grade();
}

// Lowest empty place, or -1 when the area is full. With places holding A, nothing, B it gives 1.
// Used where no piece is given up in exchange, so nothing can make room.
int32_t FirstFreePlace(const IngameManager& m) {
  for (size_t k = 0; k < m.wating.size(); ++k)
    if (!m.wating[k]) return static_cast<int32_t>(k);
  return -1;
}

// Like FirstFreePlace, but a place held by `a` or `b` counts as free too, since those pieces are
// about to leave. With places X, a, empty it gives 1, not 2. A merge can therefore succeed in a
// full waiting area, provided one of its pieces stands there; two pieces from the board still need
// an empty place.
int32_t FirstUsablePlace(const IngameManager& m, const GameObject* a,
                         const GameObject* b = nullptr) {
  for (size_t k = 0; k < m.wating.size(); ++k) {
    const auto& e = m.wating[k];
    if (!e || e == a || (b && e == b)) return static_cast<int32_t>(k);
  }
  return -1;
}

GameObject* Live(const engine::Handle<GameObject>& h) {
  return h ? h.get() : nullptr;
}

// A uniform entry of a pool; null when the entry is empty (no draft yet).
GameObject* DrawFrom(IngameManager& m, const IngameManager::Objects& pool) {
  int32_t i = m.engine()->random().Range(0, static_cast<int32_t>(pool.size()));
  // The bounds check covers an empty pool: whatever Range(0, 0) gives, no index is below a size of
  // 0, so the result is null.
  return i < static_cast<int32_t>(pool.size()) ? Live(pool[static_cast<size_t>(i)]) : nullptr;
}

const IngameManager::Objects* PoolOfGrade(const IngameManager& m, int32_t grade) {
  switch (grade) {
    case 1:
      return &m.grade1;
    case 2:
      return &m.grade2;
    case 3:
      return &m.grade3;
    case 4:
      return &m.grade4;
    case 5:
      return &m.grade5;
    default:
      return nullptr;
  }
}

GameObject* HiddenTower(const IngameManager& m, size_t index) {
  if (!m.championObject || index >= m.championObject->hiddenTowers.size()) return nullptr;
  return Live(m.championObject->hiddenTowers[index]);
}

// The result template of a merge of two grade-g pieces.
GameObject* GradeStepDraw(IngameManager& m, int32_t grade) {
  // The 1-in-20 roll is made for grade 2 only and replaces the pool draw. If that hidden template
  // is absent the result is null and the merge fails; there is no fall back to the grade-3 pool.
  if (grade == 2 && m.engine()->random().Range(0, 20) == 0) return HiddenTower(m, kRareMergeResult);
  const IngameManager::Objects* pool =
      grade >= 1 && grade <= 4 ? PoolOfGrade(m, grade + 1) : nullptr;
  return pool ? DrawFrom(m, *pool) : nullptr;
}

// Merges take the new piece's grade digit from the template and not from the old grade plus one,
// because the rare hidden result need not come from the next grade's pool. An object without a
// TowerBase gives 0.
int32_t TemplateGrade(const GameObject& t) {
  const TowerBase* tower = t.GetComponent<TowerBase>();
  return tower ? tower->Grade() : 0;
}

GameObject* RosterTemplate(const IngameManager& m, int32_t position, int32_t grade) {
  const auto& champions = core::G(m).champions;
  if (position < 0 || position >= kRosterSize || grade < 1 || grade > 5) return nullptr;
  // The roster is flat, five grades in a row for each position: position 3 at grade 3 is entry 5 *
  // 3 + 3 - 1 = 17. The range check above keeps the index from going negative before the cast.
  size_t i = static_cast<size_t>(5 * position + grade - 1);
  return i < champions.size() ? Live(champions[i]) : nullptr;
}

engine::Vec3 WaitingPosition(const IngameManager& m, int32_t k) {
  GameObject* place = m.watingPositions ? m.watingPositions->transform().GetChild(k) : nullptr;
  // A missing place yields a default Vec3 rather than a failure, so the piece is still created and
  // registered, only not at a waiting place.
  return place ? place->transform().position() : engine::Vec3{};
}

// Creates a piece of template `t` at waiting place `k`: for all players under its network
// name (object name + grade digit) in a two-player battle unless `local`, else a local copy.
// Null (and an error logged) when it could not be created.
TowerBase* CreatePiece(IngameManager& m, const GameObject& t, int32_t k, int32_t gradeDigit,
                       bool local = false) {
  engine::Engine& e = *m.engine();
  const engine::Vec3 at = WaitingPosition(m, k);
  const engine::Quat rotation = core::G(e).zeroRotation;
  // `gradeDigit` matters only on the network path, where it completes the name the piece is
  // created under: a template named "X" at grade 3 is requested as "X3". The local path copies the
  // template itself and ignores the digit.
  engine::Handle<GameObject> piece =
      m.multi && !local
          ? e.network().Instantiate(t.name() + std::to_string(gradeDigit), at, rotation)
          : e.Instantiate(t, at, rotation);
  TowerBase* tower = PieceOf(piece);
  if (!tower) {
    e.LogError("summon: no champion piece could be made from '" + t.name() + "'");
    // An object that came out without a champion component is destroyed again, so a failed
    // creation leaves no stray object on the field.
    if (piece) e.Destroy(piece);
    return nullptr;
  }
  // Written only after success, so a failure leaves the waiting area as it was. `k` must be a
  // valid place. The element may still hold a piece that is being merged away; overwriting it here
  // is why TakeOut later compares objects instead of clearing by place number.
  m.wating[static_cast<size_t>(k)] = piece;
  return tower;
}

// In a two-player battle pieces are created through the network, so their removal goes through it
// as well; a plain Destroy would act on this player's copy only.
void DestroyPiece(IngameManager& m, GameObject& piece) {
  engine::Engine& e = *m.engine();
  if (m.multi) {
    e.network().Destroy(&piece);
  } else {
    e.Destroy(&piece);
  }
}

// Empties the board and waiting elements that still hold `piece`; a new piece standing at
// the old one's place stays.
void TakeOut(IngameManager& m, const GameObject& piece) {
  for (auto& t : m.towers)
    if (!t.empty() && &t->gameObject() == &piece) t.reset();
  m.RemoveWating(&piece);
}

void SynergyPass(IngameManager& m) {
  m.SynergyOperation();
}

void GradeAchievement(IngameManager& m, int32_t grade, core::Champion champ) {
  m.CheckAchievement(grade, champ);
}
// Milestones lie one below the piece's grade: a new grade-3 piece reports 2. Grades 2 to 4 map to
// the accepted values 1 to 3; grade 1 gives 0 and grade 5 gives 4, for which GradeAchievementKey
// returns an empty key and nothing is reported.
void GradeAchievement(IngameManager& m, const TowerBase& made) {
  GradeAchievement(m, made.Grade() - 1, made.champ);
}

// The piece's item goes back to the field ("아이템을 회수했습니다."; no item, nothing).
void DropPieceItem(IngameManager& m, const TowerBase& piece) {
  m.DropItem(piece.Weapon());
}

// A piece leaves the battle: its item dropped, its place emptied, destroyed.
void Retire(IngameManager& m, TowerBase& piece) {
  // The order matters: the item is read from the piece before the link to it is cut, and the piece
  // is destroyed last because every earlier step still uses it. Callers must not touch `piece`
  // afterwards.
  DropPieceItem(m, piece);
  TakeOut(m, piece.gameObject());
  piece.SetWeapon(nullptr);
  DestroyPiece(m, piece.gameObject());
}

bool ValidBagPlace(IngameManager& m, int32_t index, const char* operation) {
  if (index >= 0 && static_cast<size_t>(index) < m.inventory.size()) return true;
  m.engine()->LogError(std::string(operation) + ": no bag place " + std::to_string(index));
  return false;
}

// The item of bag place `index` is used up.
void ConsumeBagItem(IngameManager& m, int32_t index) {
  // The index is not checked here, so callers pass it through ValidBagPlace first. The bag image,
  // info box and icon context may be missing and are tested one by one.
  size_t i = static_cast<size_t>(index);
  m.inventory[i].reset();
  if (i < m.inventoryImages.size() && m.inventoryImages[i]) m.inventoryImages[i]->sprite.clear();
  if (m.itemInfoBox) m.itemInfoBox->SetActive(false);
  if (m.iconContext) m.iconContext->SetActive(true);
}

int32_t HiddenRecipe(const TowerBase& a, const TowerBase& b) {
  auto is = [](const TowerBase& t, core::Champion c, int32_t g) {
    return t.champ == c && t.Grade() == g;
  };
  // The recipes are the kinds' (core/champion_kinds.h); the two pieces may come in either
  // order, and no two recipes share a pair.
  for (const core::ChampionKind& k : core::kChampionKinds) {
    const core::ChampionRecipe& r = k.recipe;
    // A negative result marks a kind that has no recipe. It must be skipped, since -1 is also this
    // function's answer for "no match".
    if (r.result < 0) continue;
    if ((is(a, r.first, r.firstGrade) && is(b, r.second, r.secondGrade)) ||
        (is(b, r.first, r.firstGrade) && is(a, r.second, r.secondGrade)))
      return r.result;
  }
  return -1;
}

}  // namespace

void IngameManager::DescribeSummon(engine::Describer<IngameManager>& d) {
  // The strings are the names these methods are called by, so they have to stay when a C++ method
  // is renamed. UpgradeTower takes object pointers and is reached by name through UpgradeWating,
  // which takes two place numbers.
  d.Method("SummonTower", &IngameManager::SummonTower)
      .Method("SpawnTower", &IngameManager::SpawnTower)
      .Method("AutoUpgradeTower", &IngameManager::AutoUpgradeTower)
      .Method("CheckAutoTier", &IngameManager::CheckAutoTier)
      .Method("SelectGoldChampion", &IngameManager::SelectGoldChampion)
      .Method("SummonPlatinumChampion", &IngameManager::SummonPlatinumChampion)
      .Method("UpgradeWating", &IngameManager::UpgradeWating)
      .Method("PickChampion", &IngameManager::PickChampion);
}

void IngameManager::SummonTower() {
  // Card 4 turns the summon into a silver one: 20 gold for a grade-2 piece instead of 10 gold for
  // a grade-1 piece. Cost, pool and grade digit must change together.
  const bool silver = CurrentCard() == 4;
  const int32_t cost = silver ? 20 : 10;
  const int32_t grade = silver ? 2 : 1;
  int32_t place = FirstFreePlace(*this);
  if (place < 0) return Refuse(*this, kNoPlace);
  if (Gold() < cost) return Refuse(*this, "골드가 부족합니다.");
  GameObject* t = DrawFrom(*this, silver ? grade2 : grade1);
  if (!t) {
    engine()->LogError("SummonTower: the summon pool is not drafted");
    return Play(failSound);
  }
  if (!CreatePiece(*this, *t, place, grade)) return Play(failSound);
  // Gold is taken only once the piece exists, so neither an empty pool nor a failed creation costs
  // the player anything.
  SetGold(Gold() - cost);
  ShowNotice(kSummoned);
  Play(buySound);
  SynergyPass(*this);
}

bool IngameManager::SpawnTower(int32_t grade, int32_t kind) {
  // Its arguments come from callers by name: a grade index outside 0..4 is refused before
  // anything is computed from it.
  if (grade < 0 || grade > 4) {
    engine()->LogError("SpawnTower: grade index " + std::to_string(grade) +
                       " is out of range (0 to 4)");
    return false;
  }
  int32_t place = FirstFreePlace(*this);
  if (place < 0) {
    Refuse(*this, kNoPlace);
    return false;
  }
  // `grade` counts from 0 here while templates count from 1, hence the + 1: kind 3 at index 2 asks
  // for grade 3, roster entry 17.
  GameObject* t = RosterTemplate(*this, kind, grade + 1);
  if (!t) {
    engine()->LogError("SpawnTower: no champion template of roster position " +
                       std::to_string(kind) + " at grade index " + std::to_string(grade));
    return false;
  }
  // Created locally even in a two-player battle, so this piece does not go through the network's
  // Instantiate and the grade digit passed here has no effect.
  if (!CreatePiece(*this, *t, place, grade + 1, /*local=*/true)) return false;
  ShowNotice(kSummoned);
  Play(buySound);
  SynergyPass(*this);
  return true;
}

void IngameManager::UpgradeTower(GameObject* target1, GameObject* target2) {
  TowerBase* a = PieceOf(target1);
  TowerBase* b = PieceOf(target2);
  if (!a || !b) {
    engine()->LogError("UpgradeTower: both targets must be champion pieces");
    return;
  }
  // Recipes are looked up first because their two pieces may differ in kind or grade, which the
  // ordinary merge below refuses. A pair that matches a recipe never falls through to the ordinary
  // merge, even if the special summon is then turned down.
  if (int32_t recipe = HiddenRecipe(*a, *b); recipe >= 0)
    return SummonSpecialChamp(recipe, *a, *b, *target1, *target2);
  if (!SameKindAndGrade(*a, *b)) {
    ShowNotice("해당되는 조합식이 없습니다.");
    ShowNotice("일반승급은 같은 종류와 등급의 챔피언이 필요합니다.");
    return Play(failSound);
  }
  const int32_t grade = a->Grade();
  if (grade == 5) return Refuse(*this, kTopGrade);
  if (target1 == target2) return Refuse(*this, "동일한 챔피언을 선택하면 안됩니다.");
  int32_t place = FirstUsablePlace(*this, target1, target2);
  if (place < 0) return Refuse(*this, kNoPlace);
  GameObject* t = GradeStepDraw(*this, grade);
  if (!t) {
    engine()->LogError("UpgradeTower: no merge result for grade " + std::to_string(grade));
    return Play(failSound);
  }
  TowerBase* made = CreatePiece(*this, *t, place, TemplateGrade(*t));
  if (!made) return Play(failSound);
  // The bonus depends on the kind of the merged pieces, not of the result, and is paid only when
  // two grade-3 pieces merge. It is read while `a` is still alive and after `made` exists, so a
  // failed merge pays nothing.
  if (const core::ChampionKind& k = core::KindOf(a->champ); grade == 3 && k.mergeBonusGold > 0) {
    ShowNotice(std::string(k.name) + " 승급 보너스 골드 +" + std::to_string(k.mergeBonusGold));
    SetGold(Gold() + k.mergeBonusGold);
  }
  ShowNotice(kMerged);
  GradeAchievement(*this, *made);
  Play(successSound);
  // The old pieces go only after the new one stands, so every failure above leaves both in play.
  // The synergy pass comes last, to work on the final set of pieces.
  Retire(*this, *a);
  Retire(*this, *b);
  SynergyPass(*this);
}

void IngameManager::SummonSpecialChamp(int32_t index, TowerBase& ts1, TowerBase& ts2,
                                       GameObject& target1, GameObject& target2) {
  GameObject* t = index >= 0 ? HiddenTower(*this, static_cast<size_t>(index)) : nullptr;
  // The template's own component supplies the kind and grade, so both are known before any piece
  // is created.
  const TowerBase* kind = t ? t->GetComponent<TowerBase>() : nullptr;
  if (!kind) {
    engine()->LogError("SummonSpecialChamp: no hidden champion template " + std::to_string(index));
    return;
  }
  // Compares the result's kind with the pieces on the board before anything is created or retired,
  // so a refusal leaves both ingredients untouched.
  for (const auto& placed : towers) {
    if (const TowerBase* p = PieceOf(placed); p && p->champ == kind->champ) {
      ShowNotice("숨겨진 챔피언은 종류별 한 명만 소환가능합니다.");
      return;
    }
  }
  int32_t place = FirstUsablePlace(*this, &target1, &target2);
  if (place < 0) return;
  if (!CreatePiece(*this, *t, place, kind->Grade())) return;
  ShowNotice("숨겨진 조합에 성공했습니다.");
  Play(successSound);
  Retire(*this, ts1);
  Retire(*this, ts2);
  SynergyPass(*this);
}

void IngameManager::AutoUpgradeTower() {
  // A bit mask: 1 allows grade-1 merges, 2 allows grade-2 merges, 3 both, and 0 makes every piece
  // fail `qualifies`. Higher grades are never merged automatically.
  const int32_t tiers = AutoTier();
  auto qualifies = [tiers](const TowerBase* p) {
    return p && ((p->Grade() == 1 && (tiers & 1)) || (p->Grade() == 2 && (tiers & 2)));
  };
  auto partnerOf = [](const TowerBase& p, const TowerBase* q) {
    return q && q != &p && SameKindAndGrade(p, *q);
  };
  // `attempted` means a pair was found, `merged` that at least one pair went through. The closing
  // notice needs both: no pair is refused, while pairs that all failed show the no-place notice.
  bool attempted = false;
  bool merged = false;
  auto merge = [&](TowerBase& p, TowerBase& q) {
    attempted = true;
    if (AutoUpgrade(&p.gameObject(), &q.gameObject()) == 1) merged = true;
  };

  // Each waiting piece looks for a partner further along the waiting area, then on the board. A
  // place is always found, as the piece's own counts as usable, and it is never beyond `i`. The
  // result is thus not visited again by this walk, and one call does not chain a fresh piece into
  // a further merge.
  for (size_t i = 0; i < wating.size(); ++i) {
    TowerBase* p = PieceOf(wating[i]);
    if (!qualifies(p)) continue;
    TowerBase* partner = nullptr;
    for (size_t j = i + 1; j < wating.size() && !partner; ++j)
      if (TowerBase* q = PieceOf(wating[j]); partnerOf(*p, q)) partner = q;
    for (size_t k = 0; k < towers.size() && !partner; ++k)
      if (TowerBase* q = PieceOf(towers[k]); partnerOf(*p, q)) partner = q;
    if (partner) merge(*p, *partner);
  }

  // Pairs with both pieces on the board. These need a really empty waiting place, so AutoUpgrade
  // can return 0 here for lack of room. After one try the walk moves on, because a successful
  // merge has destroyed `p`.
  for (size_t j = 0; j < towers.size(); ++j) {
    TowerBase* p = PieceOf(towers[j]);
    if (!qualifies(p)) continue;
    for (size_t k = j + 1; k < towers.size(); ++k) {
      if (TowerBase* q = PieceOf(towers[k]); partnerOf(*p, q)) {
        merge(*p, *q);
        break;
      }
    }
  }

  if (!attempted) return Refuse(*this, "자동 승급 가능한 타워가 없습니다.");
  ShowNotice(merged ? "자동 승급을 진행했습니다." : kNoPlace);
  Play(successSound);
}

int32_t IngameManager::AutoUpgrade(GameObject* target1, GameObject* target2) {
  TowerBase* a = PieceOf(target1);
  TowerBase* b = PieceOf(target2);
  // Returns 1 only if the merge took place. HiddenRecipe is not consulted, so pairs go by equal
  // kind and grade alone. Grade 5 has no next pool, and a piece cannot be merged with itself.
  if (!a || !b || !SameKindAndGrade(*a, *b) || a->Grade() > 4 || target1 == target2) return 0;
  int32_t place = FirstUsablePlace(*this, target1, target2);
  if (place < 0) {
    Play(failSound);
    return 0;
  }
  GameObject* t = GradeStepDraw(*this, a->Grade());
  TowerBase* made = t ? CreatePiece(*this, *t, place, TemplateGrade(*t)) : nullptr;
  if (!made) {
    engine()->LogError("AutoUpgrade: no merge result for grade " + std::to_string(a->Grade()));
    return 0;
  }
  GradeAchievement(*this, *made);
  Retire(*this, *a);
  Retire(*this, *b);
  SynergyPass(*this);
  return 1;
}

void IngameManager::CheckAutoTier(int32_t value) {
  if (value != 1 && value != 2) {
    engine()->LogError("CheckAutoTier: the grade bit is 1 or 2, not " + std::to_string(value));
    return;
  }
  // XOR flips just the given bit: a setting of 1 with value 2 becomes 3, and the same call again
  // brings it back to 1. The check mark at index value - 1 is then set from the stored result, so
  // the two agree.
  SetAutoTier(AutoTier() ^ value);
  size_t i = static_cast<size_t>(value - 1);
  if (i < tierChecks.size() && tierChecks[i]) tierChecks[i]->SetActive((AutoTier() & value) != 0);
}

void IngameManager::RegenerationChampion(int32_t index, GameObject* target1) {
  TowerBase* old = PieceOf(target1);
  if (!old || !ValidBagPlace(*this, index, "RegenerationChampion")) return;
  int32_t place = FirstUsablePlace(*this, target1);
  if (place < 0) return Refuse(*this, kNoPlace);
  // The redraw takes a uniform entry among those of another kind: when the pool holds none,
  // the elixir is refused instead of drawing for ever.
  std::vector<GameObject*> others;
  if (const Objects* pool = PoolOfGrade(*this, old->Grade()))
    for (const auto& entry : *pool)
      if (const TowerBase* t = PieceOf(entry); t && t->champ != old->champ)
        others.push_back(entry.get());
  // Also reached when the piece's grade has no pool at all, since the list then stays empty. The
  // elixir remains in the bag.
  if (others.empty()) return Play(failSound);
  GameObject* t =
      others[static_cast<size_t>(engine()->random().Range(0, static_cast<int32_t>(others.size())))];
  // Made before the elixir is used up, so that a piece that cannot be made loses nothing.
  TowerBase* made = CreatePiece(*this, *t, place, old->Grade());
  if (!made) return Play(failSound);
  ConsumeBagItem(*this, index);
  GradeAchievement(*this, *made);
  Retire(*this, *old);
  SynergyPass(*this);
  ShowNotice("챔피언 재생성에 성공했습니다.");
  Play(successSound);
}

void IngameManager::ResetTower(int32_t index, GameObject* tower1, TowerBase* ts) {
  // `ts` must be the component of `tower1` itself, because the object is moved through one and its
  // placed flag cleared through the other.
  if (!tower1 || ts != PieceOf(tower1) || !ts || !ValidBagPlace(*this, index, "ResetTower")) return;
  if (!ts->assign) {
    engine()->LogError("ResetTower: the piece is not placed");
    return;
  }
  int32_t place = FirstFreePlace(*this);
  if (place < 0) return Refuse(*this, kNoPlace);
  // Must come before the next line: TakeOut also clears waiting elements that hold this object, so
  // storing the handle first would lose it. The same object moves back and nothing here touches
  // its weapon, so the piece keeps its item.
  TakeOut(*this, *tower1);
  wating[static_cast<size_t>(place)] = tower1->handle();
  tower1->transform().SetPosition(WaitingPosition(*this, place));
  ts->assign = false;
  ShowNotice("챔피언을 배치 대기 상태로 되돌렸습니다.");
  ConsumeBagItem(*this, index);
  SynergyPass(*this);
}

void IngameManager::BiscuitEffect(int32_t index, GameObject* target1) {
  TowerBase* old = PieceOf(target1);
  if (!old || !ValidBagPlace(*this, index, "BiscuitEffect")) return;
  // Grade 3 is the highest that can be raised, so a biscuit yields grade 4 at most, while merging
  // two grade-4 pieces can reach grade 5.
  if (old->Grade() > 3) return Refuse(*this, kTopGrade);
  int32_t place = FirstUsablePlace(*this, target1);
  if (place < 0) return Refuse(*this, kNoPlace);
  // Draws straight from the next grade's pool without GradeStepDraw, so a grade-2 piece always
  // becomes a pool entry of grade 3 and never the rare hidden result.
  const Objects* pool = old->Grade() >= 1 ? PoolOfGrade(*this, old->Grade() + 1) : nullptr;
  GameObject* t = pool ? DrawFrom(*this, *pool) : nullptr;
  if (!t) {
    engine()->LogError("BiscuitEffect: no upgrade for grade " + std::to_string(old->Grade()));
    return Play(failSound);
  }
  TowerBase* made = CreatePiece(*this, *t, place, old->Grade() + 1);
  if (!made) return Play(failSound);
  ConsumeBagItem(*this, index);
  // Only the elements that still hold the old piece: the new one may stand at its place.
  TakeOut(*this, *target1);
  GradeAchievement(*this, *made);
  DropPieceItem(*this, *old);
  old->SetWeapon(nullptr);
  DestroyPiece(*this, *target1);
  SynergyPass(*this);
  ShowNotice(kMerged);
  Play(successSound);
}

void IngameManager::SelectGoldChampion(int32_t kind) {
  if (selectGoldChampMenu) selectGoldChampMenu->SetActive(false);
  // Outside a two-player battle the choice sets the battle running again at `tempSpeed`. With two
  // players the game-over flag and time scale are left alone.
  if (!multi) {
    gameOver = false;
    engine()->SetTimeScale(tempSpeed);
  }
  StartRoutine(SummonGoldChampion(kind));
}

engine::Routine IngameManager::SummonGoldChampion(int32_t kind) {
  // `kind` arrives XORed with kKeyValue, and the same XOR recovers the roster position. A value
  // that decodes outside the roster is rejected by RosterTemplate.
  const int32_t position = kind ^ core::kKeyValue;
  GameObject* t = RosterTemplate(*this, position, 3);
  if (!t) {
    engine()->LogError("SummonGoldChampion: no champion of roster position " +
                       std::to_string(position));
    co_return;
  }
  if (int32_t place = FirstFreePlace(*this); place >= 0) {
    if (TowerBase* made = CreatePiece(*this, *t, place, 3)) {
      ShowNotice("챔피언을 지급 받았습니다.");
      Play(buySound);
      SynergyPass(*this);
      // 2 is the milestone of a grade-3 piece, the same grade minus one that the merges report.
      GradeAchievement(*this, 2, made->champ);
    }
    co_return;
  }
  co_await core::G(*this).oneSec;
  // With no free place the grant is not lost: it waits on `oneSec` and starts afresh until a place
  // opens. `kind` is passed on still XORed, because the new routine decodes it again.
  StartRoutine(SummonGoldChampion(kind));
}

engine::Routine IngameManager::SummonPlatinumChampion() {
  // The pool is drawn from only once a place is free, so waiting uses up no draws. A failed draw
  // or creation ends the routine without another try; only a full waiting area leads to the retry
  // below.
  if (int32_t place = FirstFreePlace(*this); place >= 0) {
    GameObject* t = DrawFrom(*this, grade4);
    if (TowerBase* made = t ? CreatePiece(*this, *t, place, 4) : nullptr) {
      ShowNotice("플레티넘 챔피언을 소환했습니다.");
      Play(buySound);
      SynergyPass(*this);
      GradeAchievement(*this, 3, made->champ);
    } else {
      engine()->LogError("SummonPlatinumChampion: the grade-4 pool is not drafted");
    }
    co_return;
  }
  co_await core::G(*this).oneSec;
  StartRoutine(SummonPlatinumChampion());
}

// Elements are reset, not erased, so the other pieces keep their place numbers, which also select
// the positions under `watingPositions`.
void IngameManager::RemoveWating(const GameObject* object) {
  if (!object) return;
  for (auto& e : wating)
    if (e == object) e.reset();
}

// Takes place numbers instead of objects. A number out of range or an empty place becomes null,
// which UpgradeTower rejects with a logged error.
void IngameManager::UpgradeWating(int32_t first, int32_t second) {
  auto at = [this](int32_t k) {
    return k >= 0 && static_cast<size_t>(k) < wating.size() ? Live(wating[static_cast<size_t>(k)])
                                                            : nullptr;
  };
  UpgradeTower(at(first), at(second));
}

}  // namespace match
