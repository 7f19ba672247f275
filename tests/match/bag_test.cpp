// The bag and crafting, and items used on pieces: loot, throw-back, moves, the recipe table in
// both orders, crafts in the bag and onto a held item, the reports, equipping, the
// consumables, and the two auras at the fixed step.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/drop_item.h"
#include "core/enemy_base.h"
#include "core/item.h"
#include "engine/game_services.h"
#include "engine/network.h"
#include "engine/render.h"
#include "summon_fixture.h"

namespace {

using core::Item;
using core::ItemKind;
using summon_test::SummonBattle;
using summon_test::Told;
using V = std::vector<std::string>;

constexpr const char* kNoRecipe = "유효한 조합법이 아닙니다.";

int Index(ItemKind k) {
  return core::ItemIndex(k);
}

struct Bag : SummonBattle {
  Bag() : SummonBattle() {
    Draft();
    m().SetGold(100);
  }

  // A pickup of kind `k` on the field, copied from its template as a drop is.
  engine::GameObject& Pickup(ItemKind k) {
    auto t = m().items[static_cast<size_t>(Index(k))];
    return *e().Instantiate(*t, {0, 0, -1.6f}, engine::Quat::Identity());
  }
  // Loots a pickup of kind `k`; the record now in the bag.
  std::shared_ptr<Item> Loot(ItemKind k) {
    engine::GameObject& p = Pickup(k);
    auto item = core::CarriedItem(&p);
    m().LootItem(item, &p);
    e().StepFixed(1);  // the pickup goes at the end of the frame
    return item;
  }
  // The reference record of kind `k` (its template's).
  std::shared_ptr<Item> Reference(ItemKind k) {
    return core::CarriedItem(m().items[static_cast<size_t>(Index(k))].get());
  }
  std::string Icon(size_t k) { return m().inventoryImages[k]->sprite; }
  // Live field items (objects named "Item" in the scene, templates aside).
  std::vector<engine::GameObject*> FieldItems() {
    std::vector<engine::GameObject*> found;
    for (const auto& o : e().objects())
      if (o->name() == "Item" && !o->destroyed() && o->GetComponent<core::DropItem>())
        found.push_back(o.get());
    return found;
  }
  const engine::LocalGameServices& Services() {
    return dynamic_cast<const engine::LocalGameServices&>(engine::Services(e()));
  }
  std::vector<std::string> Reported() {
    std::vector<std::string> ids;
    for (const auto& c : Services().calls()) ids.push_back(c.call + " " + c.id);
    return ids;
  }
  void SignIn(bool game, bool client) {
    g().authenticated = game;
    dynamic_cast<engine::LocalGameServices&>(engine::Services(e()))
        .SetLocalUserAuthenticated(client);
  }
};

// ---- the bag ----

TEST(BagTest, LootTakesTheLowestFreePlaceAndAFullBagLeavesTheItemOnTheField) {
  Bag b;
  auto first = b.Loot(ItemKind::LongSword);
  b.Loot(ItemKind::Dagger);
  b.m().inventory[0].reset();  // place 0 free again, place 1 taken
  engine::GameObject& pickup = b.Pickup(ItemKind::RubyCrystal);
  auto ruby = core::CarriedItem(&pickup);
  Told told = b.Tell([&] { b.m().LootItem(ruby, &pickup); });
  EXPECT_EQ(b.m().inventory[0], ruby);  // the record itself, not a copy
  EXPECT_EQ(b.Icon(0), ruby->itemImage);
  b.e().StepFixed(1);
  EXPECT_TRUE(pickup.destroyed());
  EXPECT_EQ(told.notices, V{"아이템을 획득했습니다."});
  EXPECT_EQ(told.sounds, V{"lootSound"});

  for (int i = 0; i < 4; ++i) b.Loot(ItemKind::LongSword);
  engine::GameObject& extra = b.Pickup(ItemKind::Pickaxe);
  told = b.Tell([&] { b.m().LootItem(core::CarriedItem(&extra), &extra); });
  EXPECT_EQ(told.notices, V{"가방의 여유 공간이 없습니다."});
  EXPECT_EQ(told.sounds, V{"failSound"});
  b.e().StepFixed(1);
  EXPECT_FALSE(extra.destroyed());
  for (const auto& item : b.m().inventory) EXPECT_NE(item->kind, ItemKind::Pickaxe);
  EXPECT_NE(first, nullptr);
}

TEST(BagTest, AThrownItemBecomesAFieldCopyOfTheFirstTemplateCarryingTheSameRecord) {
  Bag b;
  auto sword = b.Loot(ItemKind::ZealSword);
  b.m().itemInfoBox->SetActive(true);
  b.m().iconContext->SetActive(false);
  Told told = b.Tell([&] { b.m().DropItem(0); });
  EXPECT_EQ(told.notices, V{"아이템을 버렸습니다."});
  EXPECT_EQ(told.sounds, V{"dropSound"});
  EXPECT_EQ(b.m().inventory[0], nullptr);
  EXPECT_EQ(b.Icon(0), "");
  EXPECT_FALSE(b.m().itemInfoBox->activeSelf());
  EXPECT_TRUE(b.m().iconContext->activeSelf());
  auto field = b.FieldItems();
  ASSERT_EQ(field.size(), 1u);
  EXPECT_EQ(core::CarriedItem(field[0]), sword);
  EXPECT_EQ(field[0]->transform().GetChild(0)->GetComponent<engine::SpriteRenderer>()->sprite,
            sword->itemImage);
  const engine::Vec3 want =
      b.m().watingPositions->transform().position() + core::G(b.e()).itemVector;
  EXPECT_EQ(field[0]->transform().position(), want);
  // The template of element 0 keeps its own record.
  EXPECT_EQ(b.Reference(ItemKind::LongSword)->kind, ItemKind::LongSword);

  // An empty place drops nothing; a place outside the bag is refused.
  told = b.Tell([&] {
    b.m().DropItem(0);
    b.m().DropItem(6);
  });
  EXPECT_TRUE(told.notices.empty());
  EXPECT_EQ(b.FieldItems().size(), 1u);
}

TEST(BagTest, SellingAPieceDropsItsItemAndAPieceWithoutOneDropsNothing) {
  Bag b;
  core::TowerBase& armed = b.Place(3, "Hubbok2");
  auto item = b.Loot(ItemKind::Pickaxe);
  armed.EquipItem(0);
  Told told = b.Tell([&] { armed.SellTower(); });
  EXPECT_EQ(told.notices, (V{"아이템을 회수했습니다.", "챔피언 판매 : +10골드"}));
  auto field = b.FieldItems();
  ASSERT_EQ(field.size(), 1u);
  EXPECT_EQ(core::CarriedItem(field[0]), item);

  core::TowerBase& bare = b.Place(4, "Kestor1");
  told = b.Tell([&] { bare.SellTower(); });
  EXPECT_EQ(told.notices, V{"챔피언 판매 : +5골드"});
  EXPECT_EQ(b.FieldItems().size(), 1u);
}

TEST(BagTest, ACombineOntoAnEmptyPlaceMovesAndOntoItselfDoesNothing) {
  Bag b;
  auto tome = b.Loot(ItemKind::AmplifyingTome);
  Told told = b.Tell([&] { b.m().CombineItem(0, 0); });
  EXPECT_TRUE(told.notices.empty());
  EXPECT_EQ(b.m().inventory[0], tome);
  b.m().CombineItem(0, 4);
  EXPECT_EQ(b.m().inventory[0], nullptr);
  EXPECT_EQ(b.m().inventory[4], tome);
  EXPECT_EQ(b.Icon(0), "");
  EXPECT_EQ(b.Icon(4), tome->itemImage);
  // From an empty place: nothing.
  b.m().CombineItem(0, 4);
  EXPECT_EQ(b.m().inventory[4], tome);
}

// ---- the recipe table ----

TEST(RecipeTest, EveryRecipeCraftsInBothOrdersAndOtherPairsAreRefused) {
  Bag b;
  const auto& recipes = b.m().recipes;
  ASSERT_EQ(recipes.size(), 22u);
  auto craft = [&](ItemKind source, ItemKind target) {
    for (auto& item : b.m().inventory) item.reset();
    auto s = b.Loot(source);
    auto t = b.Loot(target);
    b.m().CombineItem(0, 1);
    return t;
  };
  for (const core::Recipe& r : recipes) {
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(std::string(core::ItemKindName(r.a)) + " + " + core::ItemKindName(r.b));
      const ItemKind source = swapped ? r.b : r.a, target = swapped ? r.a : r.b;
      auto made = craft(source, target);
      EXPECT_EQ(core::ItemIndex(made->kind), r.result);
      EXPECT_EQ(b.m().inventory[1], made);  // the target record, rewritten in place
      EXPECT_EQ(b.m().inventory[0], nullptr);
    }
  }
  // Each basic item with a copy of itself.
  const ItemKind pairs[][2] = {{ItemKind::LongSword, ItemKind::Pickaxe},
                               {ItemKind::AmplifyingTome, ItemKind::TechRevolver},
                               {ItemKind::Dagger, ItemKind::CurvedBow},
                               {ItemKind::BrawlersGloves, ItemKind::AgilityCloak},
                               {ItemKind::RubyCrystal, ItemKind::GiantsBelt}};
  for (const auto& p : pairs) EXPECT_EQ(craft(p[0], p[0])->kind, p[1]);

  struct Refused {
    ItemKind source, target;
  };
  const Refused refused[] = {{ItemKind::CurvedBow, ItemKind::CurvedBow},
                             {ItemKind::LongSword, ItemKind::Dagger},
                             {ItemKind::UpgradeBiscuit, ItemKind::UpgradeBiscuit},
                             {ItemKind::RegenerationElixir, ItemKind::LongSword},
                             {ItemKind::Dagger, ItemKind::RelocationElixir},
                             {ItemKind::SafeSaleTicket, ItemKind::CurvedBow},
                             {ItemKind::InfinityEdge, ItemKind::LongSword}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(std::string(core::ItemKindName(r.source)) + " + " + core::ItemKindName(r.target));
    for (auto& item : b.m().inventory) item.reset();
    auto s = b.Loot(r.source);
    auto t = b.Loot(r.target);
    const int32_t count = b.m().CombineCount();
    Told told = b.Tell([&] { b.m().CombineItem(0, 1); });
    EXPECT_EQ(told.notices, V{kNoRecipe});
    EXPECT_EQ(told.sounds, V{"failSound"});
    EXPECT_EQ(b.m().inventory[0], s);
    EXPECT_EQ(b.m().inventory[1], t);
    EXPECT_EQ(t->kind, r.target);
    EXPECT_EQ(b.m().CombineCount(), count);
  }
}

TEST(RecipeTest, ACraftInTheBagCopiesTheResultTemplateAndLeavesTemplatesAndOtherPickupsAlone) {
  Bag b;
  engine::GameObject& otherPickup = b.Pickup(ItemKind::LongSword);
  auto other = core::CarriedItem(&otherPickup);
  b.Loot(ItemKind::LongSword);
  auto target = b.Loot(ItemKind::LongSword);
  // Every pickup has its own record; none is the template's.
  const std::set<const Item*> records = {other.get(), target.get(), b.m().inventory[0].get(),
                                         b.Reference(ItemKind::LongSword).get()};
  EXPECT_EQ(records.size(), 4u);

  b.m().itemInfoBox->SetActive(true);
  // A craft in the bag runs no synergy pass: a bonus set by hand stays.
  core::TowerBase& piece = b.Place(0, "Kestor1");
  piece.SetSynergyDamage(777);
  Told told = b.Tell([&] { b.m().CombineItem(0, 1); });
  EXPECT_EQ(piece.SynergyDamage(), 777);
  EXPECT_EQ(told.notices, V{"조합에 성공했습니다."});
  EXPECT_FALSE(b.m().itemInfoBox->activeSelf());
  EXPECT_TRUE(b.m().iconContext->activeSelf());
  const auto pickaxe = b.Reference(ItemKind::Pickaxe);
  EXPECT_EQ(target->kind, ItemKind::Pickaxe);
  EXPECT_EQ(target->tier, pickaxe->tier);
  EXPECT_EQ(target->Damage(), pickaxe->Damage());
  EXPECT_EQ(target->AttackSpeed(), pickaxe->AttackSpeed());
  EXPECT_EQ(target->decription, pickaxe->decription);
  EXPECT_EQ(b.Icon(1), pickaxe->itemImage);
  EXPECT_EQ(b.Icon(0), "");
  EXPECT_EQ(b.m().CombineCount(), 1);

  const auto sword = b.Reference(ItemKind::LongSword);
  for (const auto& record : {sword, other}) {
    EXPECT_EQ(record->kind, ItemKind::LongSword);
    EXPECT_EQ(record->decription, b.Reference(ItemKind::LongSword)->decription);
  }
  EXPECT_EQ(other->Damage(), sword->Damage());
  EXPECT_GT(sword->Damage(), 0);  // masked once at set-up, read through the mask
}

TEST(RecipeTest, CraftsReportTheirCountAchievementTheCoreItemAndCoreEventsOnlyWhenSignedIn) {
  Bag b;
  b.SignIn(true, true);
  auto craftOnce = [&](ItemKind a, ItemKind c) {
    for (auto& item : b.m().inventory) item.reset();
    b.Loot(a);
    b.Loot(c);
    b.m().CombineItem(0, 1);
  };
  // A first, non-core craft: the first-craft achievement, no event.
  craftOnce(ItemKind::LongSword, ItemKind::LongSword);
  EXPECT_EQ(b.Reported(), V{"ReportProgress achievement_craft_1"});
  // Crafts 2 to 9, then the tenth: a core result (곡궁 + 곡괭이 = 우르벤의융합).
  for (int i = 2; i <= 9; ++i) craftOnce(ItemKind::Dagger, ItemKind::Dagger);
  const size_t before = b.Reported().size();
  craftOnce(ItemKind::CurvedBow, ItemKind::Pickaxe);
  const V reported = b.Reported();
  const V tenth(reported.begin() + static_cast<long>(before), reported.end());
  EXPECT_EQ(tenth, (V{"IncrementEvent event_craft_20", "ReportProgress achievement_craft_10",
                      "ReportProgress achievement_core_item"}));
  EXPECT_EQ(b.m().CombineCount(), 10);
  // The fifth craft reported the five-crafts achievement, and nothing reported craft_1 again.
  const V all = b.Reported();
  EXPECT_EQ(std::count(all.begin(), all.end(), "ReportProgress achievement_craft_1"), 4);
  EXPECT_EQ(std::count(all.begin(), all.end(), "ReportProgress achievement_craft_5"), 5);

  // Signed out in the game: no count achievement and no event; the core-item achievement
  // follows the client's own answer.
  b.SignIn(false, true);
  const size_t n = b.Reported().size();
  craftOnce(ItemKind::CurvedBow, ItemKind::Pickaxe);
  const V signedOut = b.Reported();
  EXPECT_EQ(V(signedOut.begin() + static_cast<long>(n), signedOut.end()),
            V{"ReportProgress achievement_core_item"});
  b.SignIn(false, false);
  craftOnce(ItemKind::CurvedBow, ItemKind::Pickaxe);
  EXPECT_EQ(b.Reported().size(), n + 1);
}

// ---- items on pieces ----

TEST(EquipTest, EquippingMovesTheRecordToThePieceAndShowsTheBadgeAndTheNotice) {
  Bag b;
  core::TowerBase& piece = b.Place(2, "Kestor2");
  auto item = b.Loot(ItemKind::KramenChallenge);
  engine::GameObject* badge = piece.transform().GetChild(1)->transform().GetChild(0);
  badge->SetActive(false);
  b.m().itemInfoBox->SetActive(true);
  b.m().iconContext->SetActive(false);
  const int32_t damageBefore = piece.SynergyDamage(), bossBefore = piece.SynergyBossDamage();
  Told told = b.Tell([&] { piece.EquipItem(0); });
  EXPECT_EQ(told.notices, V{"아이템을 장착시켰습니다."});
  EXPECT_EQ(piece.Weapon(), item);
  EXPECT_EQ(b.m().inventory[0], nullptr);
  EXPECT_EQ(b.Icon(0), "");
  EXPECT_TRUE(badge->activeSelf());
  engine::Color tier;
  ASSERT_TRUE(core::TierColor(item->tier, tier));
  EXPECT_EQ(badge->GetComponent<engine::SpriteRenderer>()->color, tier);
  EXPECT_FALSE(b.m().itemInfoBox->activeSelf());
  EXPECT_TRUE(b.m().iconContext->activeSelf());
  // The pass gave the piece the item's stats, and its info panel shows them.
  // (크라멘의도전 adds a quarter of the piece's damage as well.)
  EXPECT_EQ(piece.SynergyDamage() - damageBefore, item->Damage() + piece.Damage() / 4);
  EXPECT_EQ(piece.SynergyBossDamage() - bossBefore, item->BossDamage());
  piece.ShowInfo();
  EXPECT_EQ(b.m().infoWeapon->sprite, item->itemImage);
  EXPECT_NE(b.m().infoTexts[0]->text().find("(+" + std::to_string(piece.SynergyDamage()) + ")"),
            std::string::npos)
      << b.m().infoTexts[0]->text();

  // An empty place does nothing.
  told = b.Tell([&] { piece.EquipItem(0); });
  EXPECT_TRUE(told.notices.empty());
  EXPECT_EQ(piece.Weapon(), item);
}

TEST(EquipTest, ASecondItemCombinesOntoTheHeldRecordAndARefusalKeepsBoth) {
  Bag b;
  core::TowerBase& piece = b.Place(2, "Hubbok1");
  auto held = b.Loot(ItemKind::GiantsBelt);
  piece.EquipItem(0);
  b.Loot(ItemKind::GluttonHammer);
  Told told = b.Tell([&] { piece.EquipItem(0); });
  EXPECT_EQ(told.notices, V{"조합에 성공했습니다."});
  EXPECT_EQ(piece.Weapon(), held);  // the same record, now the result
  EXPECT_EQ(held->kind, ItemKind::FrozenGauntlet);
  EXPECT_EQ(piece.SynergyBossDamage(), held->BossDamage());  // the pass ran
  EXPECT_EQ(b.m().inventory[0], nullptr);
  engine::Color tier;
  ASSERT_TRUE(core::TierColor(2, tier));
  EXPECT_EQ(piece.transform()
                .GetChild(1)
                ->transform()
                .GetChild(0)
                ->GetComponent<engine::SpriteRenderer>()
                ->color,
            tier);

  auto sword = b.Loot(ItemKind::LongSword);
  told = b.Tell([&] { piece.EquipItem(0); });
  EXPECT_EQ(told.notices, V{kNoRecipe});
  EXPECT_EQ(told.sounds, V{"failSound"});
  EXPECT_EQ(b.m().inventory[0], sword);
  EXPECT_EQ(held->kind, ItemKind::FrozenGauntlet);
}

TEST(EquipTest, AChampionItemPairReportsItsAchievementOnEveryUseWhenSignedIn) {
  Bag b;
  core::TowerBase& hubbok = b.Place(2, "Hubbok1");
  b.Loot(ItemKind::FrozenGauntlet);
  hubbok.EquipItem(0);
  EXPECT_TRUE(b.Reported().empty());  // signed out
  b.SignIn(true, false);
  // A refused combine runs the follow-up too: the pair reports again.
  b.Loot(ItemKind::LongSword);
  hubbok.EquipItem(0);
  b.Loot(ItemKind::Dagger);
  hubbok.EquipItem(1);
  EXPECT_EQ(b.Reported(), (V{"ReportProgress achievement_item_hubbok",
                             "ReportProgress achievement_item_hubbok"}));
  // The same item on another kind is no pair.
  core::TowerBase& kestor = b.Place(3, "Kestor1");
  auto gauntlet = b.Loot(ItemKind::FrozenGauntlet);
  for (size_t k = 0; k < b.m().inventory.size(); ++k)
    if (b.m().inventory[k] == gauntlet) kestor.EquipItem(static_cast<int32_t>(k));
  EXPECT_EQ(kestor.Weapon(), gauntlet);
  EXPECT_EQ(b.Reported().size(), 2u);
}

TEST(EquipTest, TheConsumablesActOnThePieceInsteadOfBeingEquipped) {
  struct Case {
    const char* name;
    ItemKind item;
    bool placed;
    V notices;
    bool used;      // the consumable leaves the bag
    bool replaced;  // the piece is gone (upgraded, redrawn or sold)
  };
  const Case cases[] = {
      {"biscuit", ItemKind::UpgradeBiscuit, false, {"챔피언 승급에 성공했습니다."}, true, true},
      {"regeneration",
       ItemKind::RegenerationElixir,
       true,
       {"챔피언 재생성에 성공했습니다."},
       true,
       true},
      {"relocation, placed",
       ItemKind::RelocationElixir,
       true,
       {"챔피언을 배치 대기 상태로 되돌렸습니다."},
       true,
       false},
      {"relocation, waiting",
       ItemKind::RelocationElixir,
       false,
       {"배치한 챔피언에게만 사용할 수 있습니다."},
       false,
       false},
      {"safe sale", ItemKind::SafeSaleTicket, true, {"챔피언 안심 판매 : +50골드"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bag b;
    core::TowerBase& piece = c.placed ? b.Place(5, "Kestor2") : b.Wait(0, "Kestor2");
    auto item = b.Loot(c.item);
    engine::Handle<core::TowerBase> handle(&piece);
    Told told = b.Tell([&] { piece.EquipItem(0); });
    EXPECT_EQ(told.notices, c.notices);
    EXPECT_EQ(b.m().inventory[0] == nullptr, c.used);
    if (!c.replaced) {
      ASSERT_TRUE(handle);
      EXPECT_EQ(handle->Weapon(), nullptr);
      EXPECT_FALSE(handle->assign);  // relocated, or never placed
    }
    b.e().StepFixed(1);
    EXPECT_EQ(!handle, c.replaced);
  }
}

TEST(EquipTest, TheOtherPlayersCopyTakesTheItemImageOfItsKindsTemplate) {
  Bag b;
  core::TowerBase& owner = b.Place(2, "Kestor1");
  b.Loot(ItemKind::Pickaxe);
  owner.EquipItem(0);
  engine::Stream out(true);
  owner.Serialize(out);
  core::TowerBase& copy = b.Wait(0, "Kestor1");
  copy.SetWeapon(core::Item::NoItem());
  engine::Stream in(out.values());
  copy.Serialize(in);
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(copy.Weapon()->kind, ItemKind::Pickaxe);
  EXPECT_EQ(copy.Weapon()->itemImage, b.Reference(ItemKind::Pickaxe)->itemImage);
  EXPECT_NE(copy.Weapon(), owner.Weapon());
}

// ---- the auras, at the fixed step ----

struct Auras : Bag {
  // A standing enemy at `at` with plenty of HP.
  core::EnemyBase& Enemy(engine::Vec3 at) {
    auto o = e().Instantiate(*Template("Minion1"), at, engine::Quat::Identity());
    auto* enemy = o->GetComponent<core::EnemyBase>();
    enemy->speed = 0.0f;
    enemy->hp.Set(1000000);
    return *enemy;
  }
  void Run() {
    m().gameOver = false;
    e().SetTimeScale(1.0f);
  }
  // Counts of "SunFire" plays in the trace since it was cleared.
  int SunfirePlays() {
    int n = 0;
    for (const std::string& line : e().trace().lines())
      if (line.find("\"e\":\"anim\"") != std::string::npos &&
          line.find("\"state\":\"SunFire\"") != std::string::npos)
        ++n;
    return n;
  }
};

TEST(AuraTest, TheCapeBurnsEveryEnemyWithinReachOnceASecondAndPlaysItsEffect) {
  Auras b;
  // In the waiting area: the piece does not attack, so only the burn takes HP.
  core::TowerBase& piece = b.Wait(0, "Hubbok1");
  const engine::Vec3 at = piece.transform().position();
  core::EnemyBase& near = b.Enemy(at + engine::Vec3{1.2f, 0.0f, 0.0f});
  core::EnemyBase& far = b.Enemy(at + engine::Vec3{0.0f, 1.9f, 0.0f});
  // The cape made by a combine onto a held belt: one effect for the two follow-ups.
  b.Loot(ItemKind::GiantsBelt);
  piece.EquipItem(0);
  b.Loot(ItemKind::OblivionOrb);
  piece.EquipItem(0);
  ASSERT_EQ(piece.Weapon()->kind, ItemKind::SunflameCape);
  b.Loot(ItemKind::LongSword);
  piece.EquipItem(0);  // refused: the follow-up runs again
  int effects = 0;
  for (engine::GameObject* child : piece.transform().children())
    effects += child->name() == "SunFire";
  EXPECT_EQ(effects, 1);
  ASSERT_TRUE(piece.itemAnimator);

  b.Run();
  b.e().trace().ClearLines();
  std::vector<int> hitFrames;
  int32_t hp = near.HP();
  for (int f = 1; f <= 95; ++f) {
    b.e().StepFixed(1);
    if (near.HP() != hp) hitFrames.push_back(f);
    hp = near.HP();
  }
  EXPECT_EQ(hitFrames.size(), 3u);
  if (hitFrames.size() == 3u) {
    EXPECT_EQ(hitFrames[1] - hitFrames[0], 30);
    EXPECT_EQ(hitFrames[2] - hitFrames[1], 30);
  }
  EXPECT_EQ(b.SunfirePlays(), 3);
  EXPECT_EQ(far.HP(), 1000000);

  // Paused: neither the burn nor the clock runs.
  b.m().gameOver = true;
  hp = near.HP();
  b.e().trace().ClearLines();
  b.e().StepFixed(90);
  EXPECT_EQ(near.HP(), hp);
  EXPECT_EQ(b.SunfirePlays(), 0);
}

TEST(AuraTest, TheProphecySlowsEveryFiveSecondsFromTheWaitingArea) {
  Auras b;
  core::TowerBase& piece = b.Wait(0, "Kestor1");
  b.Loot(ItemKind::BeltorProphecy);
  piece.EquipItem(0);
  core::EnemyBase& near = b.Enemy(piece.transform().position() + engine::Vec3{0.0f, -1.0f, 0.0f});
  b.Run();
  b.e().StepFixed(149);
  EXPECT_FALSE(near.DebuffActive(core::EnemyBase::kSlow));
  b.e().StepFixed(1);
  EXPECT_TRUE(near.DebuffActive(core::EnemyBase::kSlow));
  EXPECT_FLOAT_EQ(piece.ItemTimeCount(), 0.0f);
}

TEST(AuraTest, DyingEnemiesAndAGoneEffectAreSkipped) {
  Auras b;
  core::TowerBase& piece = b.Place(6, "Hubbok1");
  core::EnemyBase& dying = b.Enemy(piece.transform().position());
  dying.dead = true;
  b.Loot(ItemKind::SunflameCape);
  piece.EquipItem(0);
  ASSERT_TRUE(piece.itemAnimator);
  b.e().Destroy(&piece.itemAnimator->gameObject());
  b.Run();
  b.e().StepFixed(31);  // a burn with the effect gone: no hit on the dying enemy, no play
  EXPECT_EQ(dying.HP(), 1000000);
  EXPECT_FALSE(piece.itemAnimator);
  // The next follow-up makes the effect again.
  piece.CheckItem();
  EXPECT_TRUE(piece.itemAnimator);
}

}  // namespace
