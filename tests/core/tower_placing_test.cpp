// Placing, selling and the info panel, on the real battle scene with the real champion
// templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/champions.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/network.h"
#include "engine/render.h"
#include "match/ingame_manager.h"
#include "tests/match/battle_fixture.h"

namespace {

using battle_test::Rules;
using core::Champion;
using core::TowerBase;
using engine::GameObject;
using engine::Vec3;

content::BattleRules OnlineRules() {
  content::BattleRules r = Rules(0);
  r.multi = true;
  return r;
}

// The battle scene with the champion templates registered before it is built, set up (the
// first frame run).
struct Board {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  explicit Board(content::BattleRules rules = Rules(0)) {
    engine->trace().SetKeep(true);
    content::RegisterChampions(*engine);
    content::LoadConfig(engine->config());
    engine->RegisterScene(rules.scene,
                          [rules](engine::Engine& en) { content::BuildBattleScene(en, rules); });
    engine->LoadSceneNow(rules.scene);
    engine->StepFixed(1);
  }
  engine::Engine& e() { return *engine; }
  match::IngameManager& m() { return *match::ManagerOf(*engine); }

  // A piece created from its template (network name, "Kestor2"), standing on waiting place
  // `place` when one is given.
  TowerBase& Piece(const std::string& name, int place = -1) {
    auto o = e().network().Instantiate(name, {}, engine::Quat::Identity());
    EXPECT_TRUE(o) << name;
    if (place >= 0) {
      m().wating[static_cast<size_t>(place)] = o;
      o->transform().SetPosition(
          m().watingPositions->transform().GetChild(place)->transform().position());
    }
    return *o->GetComponent<TowerBase>();
  }
  core::Slot& SlotAt(int i) {
    return *m().slotPositions->transform().GetChild(i)->GetComponent<core::Slot>();
  }
  Vec3 SlotPosition(int i) {
    return m().slotPositions->transform().GetChild(i)->transform().position();
  }
  std::string LastNotice() {
    int k = m().noticeOrder == 0 ? 4 : m().noticeOrder - 1;
    return m().noticeTexts[static_cast<size_t>(k)]->text();
  }
  // A scene object the test adds for a panel field that the scene does not build yet.
  GameObject& Extra(const char* name) { return *e().CreateObject(name); }
  std::vector<GameObject*> WaitingObjects() {
    std::vector<GameObject*> out;
    for (auto& h : m().wating) out.push_back(h.get());
    return out;
  }
};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// ---- selling ----

struct SaleCase {
  const char* piece;
  int32_t price;      // SellTower
  int32_t safePrice;  // SafeSell
};

const SaleCase kSales[] = {
    {"Kestor1", 5, 40},    {"Kestor2", 10, 50},   {"Kestor3", 20, 70},  {"Kestor4", 40, 110},
    {"Kestor5", 80, 190},  {"GoldBar1", 50, 40},  {"GoldBar2", 50, 50}, {"GoldBar3", 50, 70},
    {"GoldBar4", 50, 110}, {"GoldBar5", 50, 190},
};

TEST(TowerPlacing, ASaleFreesTheWaitingPlacePaysByGradeAndTellsThePlayer) {
  Board board;
  auto& m = board.m();
  for (const SaleCase& c : kSales) {
    SCOPED_TRACE(c.piece);
    TowerBase& piece = board.Piece(c.piece, 3);
    piece.SetWeapon(std::make_shared<core::Item>());
    engine::Handle<GameObject> handle = piece.gameObject().handle();
    const int32_t gold = m.Gold();
    piece.SellTower();
    EXPECT_EQ(m.Gold(), gold + c.price);
    EXPECT_EQ(board.LastNotice(), "챔피언 판매 : +" + std::to_string(c.price) + "골드");
    EXPECT_FALSE(m.wating[3]);
    EXPECT_EQ(piece.Weapon(), nullptr);
    board.e().StepFixed(1);
    EXPECT_FALSE(handle.alive());
  }
}

TEST(TowerPlacing, ASafeSaleUsesUpTheTicketAndPaysMore) {
  Board board;
  auto& m = board.m();
  // The bag's icons, the item info box and the icon bar, which the scene does not build yet.
  for (int i = 0; i < 6; ++i)
    m.inventoryImages.push_back(engine::Handle<engine::SpriteRenderer>(
        &board.Extra("inventoryImage").AddComponent<engine::SpriteRenderer>()));
  m.itemInfoBox = board.Extra("itemInfoBox").handle();
  m.iconContext = board.Extra("iconContext").handle();

  for (const SaleCase& c : kSales) {
    SCOPED_TRACE(c.piece);
    auto ticket = std::make_shared<core::Item>();
    ticket->kind = core::ItemKind::SafeSaleTicket;
    m.inventory[4] = ticket;
    m.inventoryImages[4]->sprite = "item";
    m.itemInfoBox->SetActive(true);
    m.iconContext->SetActive(false);
    TowerBase& piece = board.Piece(c.piece, 0);
    engine::Handle<GameObject> handle = piece.gameObject().handle();
    const int32_t gold = m.Gold();
    piece.SafeSell(4);
    EXPECT_EQ(m.Gold(), gold + c.safePrice);
    EXPECT_EQ(board.LastNotice(), "챔피언 안심 판매 : +" + std::to_string(c.safePrice) + "골드");
    EXPECT_FALSE(m.wating[0]);
    EXPECT_EQ(m.inventory[4], nullptr);
    EXPECT_EQ(m.inventoryImages[4]->sprite, "");
    EXPECT_FALSE(m.itemInfoBox->activeSelf());
    EXPECT_TRUE(m.iconContext->activeSelf());
    board.e().StepFixed(1);
    EXPECT_FALSE(handle.alive());
  }

  // A bag place that does not exist sells nothing: the piece stays, no gold is paid.
  TowerBase& piece = board.Piece("Kestor3", 1);
  const int32_t gold = m.Gold();
  for (int32_t index : {-1, 6, 1000}) piece.SafeSell(index);
  board.e().StepFixed(1);
  EXPECT_EQ(m.Gold(), gold);
  EXPECT_EQ(m.wating[1].get(), &piece.gameObject());
  EXPECT_TRUE(piece.gameObject().handle().alive());
}

// ---- placing ----

TEST(TowerPlacing, PlacingTakesThePieceFromTheWaitingAreaAndMovingKeepsItPlaced) {
  Board board;
  auto& m = board.m();
  TowerBase& other = board.Piece("Hubbok1", 0);
  TowerBase& piece = board.Piece("Kestor2", 2);
  board.e().trace().ClearLines();

  piece.AssignTower(board.SlotAt(7));
  EXPECT_TRUE(piece.assign);
  EXPECT_EQ(piece.Slot().get(), &board.SlotAt(7));
  EXPECT_EQ(m.towers[7].get(), &piece);
  EXPECT_FALSE(m.wating[2]);
  EXPECT_EQ(m.wating[0].get(), &other.gameObject());
  const Vec3 placed = board.SlotPosition(7) + core::G(board.e()).towerVector;
  ExpectNear(piece.transform().position(), placed);
  // The success sound and the grade's placing text above the piece.
  bool sound = false;
  for (const std::string& line : board.e().trace().Lines("sound"))
    sound = sound || line.find("\"successSound\"") != std::string::npos;
  EXPECT_TRUE(sound);
  auto texts = board.e().FindAll("SilverAssignText");
  ASSERT_EQ(texts.size(), 1u);
  // Above the piece (its height is the text's own rising clip's).
  EXPECT_FLOAT_EQ(texts[0]->transform().position().x, placed.x);

  // Moving it: the old cell empties, the waiting area is left as it is.
  const std::vector<GameObject*> waiting = board.WaitingObjects();
  piece.AssignTower(board.SlotAt(9));
  EXPECT_FALSE(m.towers[7]);
  EXPECT_EQ(m.towers[9].get(), &piece);
  EXPECT_TRUE(piece.assign);
  EXPECT_EQ(board.WaitingObjects(), waiting);
  ExpectNear(piece.transform().position(), board.SlotPosition(9) + core::G(board.e()).towerVector);

  // Selling a placed piece empties its cell.
  const int32_t gold = m.Gold();
  piece.SellTower();
  EXPECT_FALSE(m.towers[9]);
  EXPECT_EQ(m.Gold(), gold + 10);
  EXPECT_EQ(board.WaitingObjects(), waiting);
}

// ---- the info panel ----

struct InfoCase {
  const char* what;
  int32_t damage, synergyDamage, cooldown, synergyCooldown, boss, synergyBoss;
  const char* text;  // the first text of the panel, after the name line
};

TEST(TowerPlacing, TheInfoPanelShowsStatsWithTheirBonuses) {
  const InfoCase cases[] = {
      {"a negative damage total shows 0 and the whole malus", 10, -15, 30, 50, 8, 0,
       "0<color='#f00'>(-15)</color>\n1.50<color='#0f0'>(+0.50)</color>\n8"},
      {"slower and a boss malus", 10, 5, 20, -25, 3, -10,
       "15<color='#0f0'>(+5)</color>\n1.13<color='#f00'>(-0.38)</color>\n0<color='#f00'>(-10)"
       "</color>"},
      {"no bonus, no tags", 0, 0, 30, 0, 0, 0, "0\n1.00\n0"},
  };
  Board board;
  auto& m = board.m();
  m.iconContext = board.Extra("iconContext").handle();
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.what);
    TowerBase& piece = board.Piece("Kestor2", 1);
    piece.champType = core::ChampionType::BossSpecialist;
    piece.SetDamage(c.damage);
    piece.SetSynergyDamage(c.synergyDamage);
    piece.SetAttackCooldown(c.cooldown);
    piece.SetSynergyAttackCooldown(c.synergyCooldown);
    piece.SetBossDamage(c.boss);
    piece.SetSynergyBossDamage(c.synergyBoss);
    piece.ShowInfo();
    EXPECT_EQ(m.infoTexts[0]->text(), std::string("케스토르★★ (보스특화)\n") + c.text);
  }

  // Critical chance and damage are shown even when negative; the third text is the
  // synergy description; the lane, the item and the kind's skill images.
  TowerBase& piece = board.Piece("Hubbok5", 2);
  piece.SetCritical(10);
  piece.SetSynergyCritical(-25);
  piece.SetCriticalDamage(150);
  piece.SetSynergyCriticalDamage(40);
  piece.synergyText = "상하좌우 한 칸 챔피언의 보스공격력 <color='#0f0'>48증가</color>";
  piece.champPosiiton = core::Position::Support;
  auto item = std::make_shared<core::Item>();
  item->itemImage = "item";
  piece.SetWeapon(item);
  m.championObject->skillImages[0].images = {"hubbok_skill", "hubbok_ultimate"};
  m.infoBox->SetActive(false);
  m.iconContext->SetActive(true);
  piece.ShowInfo();
  EXPECT_TRUE(m.infoBox->activeSelf());
  EXPECT_FALSE(m.iconContext->activeSelf());
  EXPECT_EQ(m.infoTexts[0]->text().substr(0, std::string("허복★★★★★ (").size()), "허복★★★★★ (");
  EXPECT_EQ(m.infoTexts[1]->text(),
            "-15<color='#f00'>(-25)</color>\n190<color='#0f0'>(+40)</color>");
  EXPECT_EQ(m.infoTexts[2]->text(), piece.synergyText);
  EXPECT_EQ(m.infoPosition->sprite, m.positionImages[4]);
  EXPECT_EQ(m.infoWeapon->sprite, "item");
  EXPECT_EQ(m.skillRenderers[0]->sprite, "hubbok_skill");
  EXPECT_EQ(m.skillRenderers[1]->sprite, "hubbok_ultimate");

  // Without an item the item image is empty.
  piece.SetWeapon(nullptr);
  piece.ShowInfo();
  EXPECT_EQ(m.infoWeapon->sprite, "");
}

TEST(TowerPlacing, TheIconRowLinesUpTheCountsFromTheLeftInElementOrder) {
  Board board;
  auto& m = board.m();
  ASSERT_TRUE(m.synergyIcons);
  engine::Transform& row = m.synergyIcons->synergyIconsTransform->transform();
  ASSERT_EQ(row.childCount(), 130);
  ASSERT_EQ(m.synergyIcons->synergyIconTexts.size(), 130u);

  // Counts 2 from a grade-1 Kestor (element 5) and 1 from a grade-3 Hubbok (element 2).
  TowerBase& piece = board.Piece("Pelmi2", 0);
  piece.synergyState.Increment(5);
  piece.synergyState.Increment(5);
  piece.synergyState.Increment(2);
  piece.ShowInfo();
  std::vector<int> shown;
  for (int k = 0; k < row.childCount(); ++k)
    if (row.GetChild(k)->activeSelf()) shown.push_back(k);
  EXPECT_EQ(shown, (std::vector<int>{2, 5}));
  ExpectNear(row.GetChild(2)->transform().position(), row.position());
  ExpectNear(row.GetChild(5)->transform().position(), row.position() + Vec3{0.565f, 0, 0});
  EXPECT_EQ(m.synergyIcons->synergyIconTexts[2]->text(), "1");
  EXPECT_EQ(m.synergyIcons->synergyIconTexts[5]->text(), "2");
  // Each icon names its kind by the kind's short label.
  for (auto [k, text] :
       {std::pair{5, "케스토"}, std::pair{119, "몽둥이"}, std::pair{129, "술통"}}) {
    const auto* label = row.GetChild(k)->transform().Find("synergyIconLabel");
    ASSERT_NE(label, nullptr) << k;
    EXPECT_EQ(label->GetComponent<engine::Text>()->text(), text) << k;
  }

  // A piece without counts above zero shows no icons.
  TowerBase& plain = board.Piece("Kestor1", 1);
  plain.synergyState.Set(7, -3);
  plain.ShowInfo();
  for (int k = 0; k < row.childCount(); ++k) EXPECT_FALSE(row.GetChild(k)->activeSelf()) << k;
}

// ---- online ----

TEST(TowerPlacing, OnlineTheOtherPlayersPieceIgnoresPlacingSellingAndItems) {
  Board host(OnlineRules()), guest(OnlineRules());
  auto [a, b] = engine::MakeLoopbackPair();
  host.e().network().SetTransport(std::move(a));
  guest.e().network().SetTransport(std::move(b));
  host.Piece("Kestor2");
  for (int i = 0; i < 3; ++i) {
    host.e().StepFixed(1);
    guest.e().StepFixed(1);
  }
  auto copies = guest.e().FindAll("Tower");
  ASSERT_EQ(copies.size(), 1u);
  TowerBase& copy = *copies[0]->GetComponent<TowerBase>();
  ASSERT_FALSE(copy.IsMine());

  auto& m = guest.m();
  m.wating[0] = copy.gameObject().handle();
  auto ticket = std::make_shared<core::Item>();
  ticket->kind = core::ItemKind::SafeSaleTicket;
  m.inventory[2] = ticket;
  const int32_t gold = m.Gold();
  const Vec3 position = copy.transform().position();
  copy.AssignTower(guest.SlotAt(4));
  copy.SellTower();
  copy.SafeSell(2);
  // Items too: neither the ticket nor an item to equip is used, and no aura effect is made.
  copy.EquipItem(2);
  auto cape = std::make_shared<core::Item>();
  cape->kind = core::ItemKind::SunflameCape;
  m.inventory[3] = cape;
  copy.EquipItem(3);
  EXPECT_EQ(m.inventory[3], cape);
  copy.SetWeapon(cape);
  copy.CheckItem();
  EXPECT_FALSE(copy.itemAnimator);
  copy.SetWeapon(core::Item::NoItem());
  guest.e().StepFixed(1);
  EXPECT_FALSE(copy.assign);
  EXPECT_FALSE(m.towers[4]);
  EXPECT_EQ(m.wating[0].get(), &copy.gameObject());
  ExpectNear(copy.transform().position(), position);
  EXPECT_EQ(m.Gold(), gold);
  EXPECT_EQ(m.inventory[2], ticket);
  EXPECT_TRUE(copy.gameObject().handle().alive());

  // The owner's own actions go through.
  TowerBase& mine = *host.e().FindAll("Tower")[0]->GetComponent<TowerBase>();
  mine.AssignTower(host.SlotAt(4));
  EXPECT_EQ(host.m().towers[4].get(), &mine);
}

}  // namespace
