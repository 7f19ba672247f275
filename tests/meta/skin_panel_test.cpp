/*
 * Drives the skin panel in a SkinWorld, from the record a test prepares to the champions, tiles,
 * draft cards and pictures that show the chosen skin. The preparation runs before the panel's
 * set-up, which builds the tiles and the lists of owned skins, so ownership given there counts as
 * already held. The roulette and tile choices then change the record and save it, and Reread
 * checks the saved copy through a second engine. Applying a skin turns the record's choice into
 * `selectedSkin` and writes the variant's parts from the skin table. The last test damages copies
 * of that table.
 */
#include "meta/skin_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/battle_holders.h"
#include "core/skin_dress.h"
#include "core/tower_base.h"
#include "engine/animation.h"
#include "tests/meta/skin_fixture.h"

namespace {

using engine::GameObject;
using meta::DataSet;

// The record as a later run of the app reads it from the data folder.
std::shared_ptr<DataSet> Reread(const SkinWorld& w) {
  // A second engine on the same folder sees only what was written to disk, so a change left in the
  // first engine's memory doesn't show. The returned shared pointer keeps the record alive after
  // that engine is gone.
  engine::EngineOptions o;
  o.dataDir = w.dir.path.string();
  engine::Engine again(o);
  DataSet fresh;
  fresh.LoadData(again);
  return core::G(again).data;
}

// ---- the random choice ----

TEST(SkinChoice, TheRandomChoiceDrawsEvenlyAmongTheOwnedSkinsOnly) {
  // One case has nothing to draw but the default, the other has three skins, so both the single
  // choice and the spread are covered.
  struct Case {
    const char* what;
    std::vector<int32_t> owned;  // variants of kind 0 owned, the default always
  };
  for (const Case& c : {Case{"only the default", {}}, Case{"the default and two", {1, 2}}}) {
    SCOPED_TRACE(c.what);
    SkinWorld w(21, [&](DataSet& d) {
      for (int32_t i : c.owned) d.SetSkin(0, i, 1234);
      d.SetCurrentSkin(0, core::kRandomSkin);
    });
    std::map<int32_t, int> counts;
    constexpr int kBattles = 300;
    // The record keeps kRandomSkin as the choice, so each call draws anew, as each battle would.
    for (int b = 0; b < kBattles; ++b) {
      w.panel->ApplySkin(0);
      counts[w.g().selectedSkin.Get(0)] += 1;
    }
    std::set<int32_t> expected = {0};
    expected.insert(c.owned.begin(), c.owned.end());
    std::set<int32_t> drawn;
    for (auto [index, n] : counts) drawn.insert(index);
    // Equal sets prove both sides: every owned skin came up at least once, and no skin outside the
    // list did.
    EXPECT_EQ(drawn, expected);
    // The bound is two thirds of an even share. With three skins it is 300 / 3 * 2 / 3 = 66, so
    // each needs 67 draws or more; with the default alone it is 200, and all 300 fall on it.
    for (auto [index, n] : counts)  // each near kBattles / owned
      EXPECT_GT(n, kBattles / static_cast<int>(expected.size()) * 2 / 3) << "skin " << index;
  }
}

// ---- the roulette ----

TEST(SkinRoulette, AWinMarksItsTileAtOnceAndTheFrameFollowsOnlyAChoice) {
  // A single coin pays for exactly one turn, so the win can be followed from the record to the
  // tile, the saved file and the picture.
  SkinWorld w(5, [](DataSet& d) { d.SetSkinCoin(1); });
  w.panel->OpenMenu();
  const size_t shown = w.panel->skinImages.size();
  w.panel->RouletteButton();
  EXPECT_EQ(w.data().SkinCoin(), 0);
  ASSERT_EQ(w.panel->skinInfos.size(), shown + 1);
  // A win appends its item to the list, so the last entry is the tile just won, whichever skin the
  // seed gives.
  const core::SkinItem& won = *w.panel->skinInfos.back();
  const int32_t kind = won.Kind(), index = won.IndexValue();
  EXPECT_NE(w.data().GetSkin(kind, index), 0);
  EXPECT_TRUE(w.Marked(kind, index));
  EXPECT_TRUE(w.objects.rouletteMenu->activeSelf());
  // The names leave out the default, so variant 1 has name 0 and the won index is lowered by one.
  EXPECT_EQ(w.panel->resultText->text(),
            w.table().names[static_cast<size_t>(kind)][static_cast<size_t>(index - 1)]);
  ASSERT_TRUE(w.panel->rouletteObj);
  EXPECT_EQ(w.panel->rouletteObj->transform().parent(), w.objects.rouletteMenu);
  // Saved at once, with the coin paid.
  auto saved = Reread(w);
  EXPECT_NE(saved->GetSkin(kind, index), 0);
  EXPECT_EQ(saved->SkinCoin(), 0);
  // Not chosen yet: the default carries the frame.
  w.panel->RefreshSkin();
  // Winning and choosing are separate steps: the tile is owned by now, but the record's current
  // skin for this kind is still 0.
  GameObject& tile = *w.Tile(kind, index);
  EXPECT_EQ(SkinWorld::Frame(tile), "");
  EXPECT_EQ(SkinWorld::Frame(*w.Tile(kind, 0)), w.panel->skinSelectImage);
  // Chosen: saved, shown on the kind's picture and framed.
  w.panel->ChooseTile(*tile.GetComponent<core::SkinItem>());
  // The frame must move, not spread: the new tile gains it and the default tile loses it.
  EXPECT_EQ(SkinWorld::Frame(tile), w.panel->skinSelectImage);
  EXPECT_EQ(SkinWorld::Frame(*w.Tile(kind, 0)), "");
  EXPECT_EQ(Reread(w)->GetCurrentSkin(kind), index);
  // The table's picture for the won variant is the reference; the body sprite one level below it
  // must match the one shown for the kind in the menu.
  const GameObject* image = w.table()
                                .parts[static_cast<size_t>(kind)]
                                .championParts[static_cast<size_t>(index)]
                                .image.get();
  const GameObject* body =
      w.panel->skinChampTransform->transform().GetChild(kind)->transform().GetChild(0);
  EXPECT_EQ(body->transform().GetChild(0)->GetComponent<engine::SpriteRenderer>()->sprite,
            image->transform().GetChild(0)->GetComponent<engine::SpriteRenderer>()->sprite);
  w.panel->CloseRoulette();
  // The result object has to be gone one step after the close, not within the call itself.
  w.e->StepFixed();
  EXPECT_FALSE(w.panel->rouletteObj);
  EXPECT_FALSE(w.objects.rouletteMenu->activeSelf());
}

// Covers the two refusals together: the fresh record has no coins and doesn't own skin 1 of kind
// 3. Neither press may change the choice, add a tile or open the roulette's menu.
TEST(SkinRoulette, AnUnownedTileOrNoCoinOnlyPlaysTheFailSound) {
  SkinWorld w(5);
  w.panel->OpenMenu();
  const int32_t before = w.data().GetCurrentSkin(3);
  w.panel->ChooseTile(*w.Tile(3, 1)->GetComponent<core::SkinItem>());
  w.panel->RouletteButton();
  EXPECT_EQ(w.data().GetCurrentSkin(3), before);
  EXPECT_EQ(w.panel->skinImages.size(), 42u);  // the default and random tile of each kind
  EXPECT_FALSE(w.objects.rouletteMenu->activeSelf());
}

// Turns the roulette until it reports that nothing is left, then checks that the count, the coins
// and the owned skins agree.
TEST(SkinRoulette, TheLimitIsReachedExactlyWhenEveryDrawableSkinIsOwned) {
  // Owning the battle-only skin raises the limit by one, so the roulette's count is the same.
  for (bool battleOnlyOwned : {false, true}) {
    SCOPED_TRACE(battleOnlyOwned ? "the battle-only skin owned" : "not owned");
    SkinWorld w(9, [&](DataSet& d) {
      // More coins than there are skins to win, so the turns end at the limit and not for want of
      // a coin.
      d.SetSkinCoin(100);
      if (battleOnlyOwned) d.SetSkin(1, 3, 55);
    });
    w.panel->OpenMenu();
    int wins = 0;
    // The cap of 100 ends the loop if the limit is never reported, and the count below then fails.
    while (!w.objects.maxSkinMenu->activeSelf() && wins < 100) {
      w.panel->RouletteButton();
      if (!w.objects.maxSkinMenu->activeSelf()) ++wins;
      // Checked after every turn, so a draw of the battle-only skin is reported at the turn that
      // made it.
      ASSERT_EQ(w.data().GetSkin(1, 3) != 0, battleOnlyOwned) << "the roulette drew it";
    }
    EXPECT_EQ(wins, w.table().maxSkinCount);
    // The turn that finds nothing left costs no coin: 42 wins out of 100 coins leave 58.
    EXPECT_EQ(w.data().SkinCoin(), 100 - wins);
    EXPECT_FALSE(w.panel->AnyLeftToDraw());
    // Every named variant but the battle-only one is owned now.
    for (size_t k = 0; k < w.table().names.size(); ++k)
      for (size_t a = 0; a < w.table().names[k].size(); ++a)
        if (!(k == 1 && a == 2)) {
          // Name position `a` is variant a + 1, so the pair left out above, kind 1 and position 2,
          // is skin 3, the battle-only one.
          EXPECT_NE(w.data().GetSkin(int32_t(k), int32_t(a) + 1), 0);
        }
  }
}

TEST(SkinRoulette, AKindWithoutNamesIsNeverDrawn) {
  SkinWorld w(13, [](DataSet& d) { d.SetSkinCoin(5); });
  // Only Serwen's variants keep their names.
  for (size_t k = 0; k < w.panel->skins.size(); ++k)
    if (k != 5) w.panel->skins[k]->skinNames.clear();
  // The names are cleared after the set-up, so all tiles exist and only the draw is narrowed to
  // kind 5.
  w.panel->OpenMenu();
  for (int i = 0; i < 3; ++i) w.panel->RouletteButton();
  // Two skins can be drawn and an owned one isn't drawn again, so two wins give both in either
  // order, whatever the seed.
  EXPECT_NE(w.data().GetSkin(5, 1), 0);
  EXPECT_NE(w.data().GetSkin(5, 2), 0);
  EXPECT_EQ(w.panel->skinInfos.size(), 44u);  // the 42 tiles of the set-up and the two wins
  // Nothing is left to draw: the third turn says so and keeps the coin.
  EXPECT_TRUE(w.objects.maxSkinMenu->activeSelf());
  // Two of the three turns were wins: 5 - 2 = 3 coins are left.
  EXPECT_EQ(w.data().SkinCoin(), 3);
}

// ---- the victory tile, the stamp and a record past the tiles ----

TEST(SkinSetUp, TheVictoryTileIsShownFromLevelSixtyOnStageSlotForty) {
  // The levels stand on either side of the limit: 59 must leave the tile locked and 60 must open
  // it.
  for (int32_t level : {59, 60}) {
    SCOPED_TRACE(level);
    SkinWorld w(3, [&](DataSet& d) {
      d.SetClear(40, level);
      // With a random choice for kind 11, ownership can be seen in what ApplySkin draws as well as
      // in the tile.
      d.SetCurrentSkin(11, core::kRandomSkin);
    });
    const bool owned = level >= 60;
    EXPECT_EQ(w.panel->victorySkin, owned ? 1 : 0);
    const int32_t victory = w.table().victoryIndex;
    GameObject& tile = *w.panel->victorySkinObj[0];
    // Child 1 covers a tile that isn't owned, so an owned tile is one where it is inactive.
    EXPECT_EQ(!tile.transform().GetChild(1)->activeSelf(), owned);
    // At level 60 the draw is between the default and the victory skin, so 200 even draws that all
    // miss the latter are practically impossible.
    std::set<int32_t> drawn;
    for (int b = 0; b < 200; ++b) {
      w.panel->ApplySkin(11);
      drawn.insert(w.g().selectedSkin.Get(11));
    }
    EXPECT_EQ(drawn.count(victory), owned ? 1u : 0u);
    // Shown, it carries the kind and its index through the mask.
    w.panel->OpenMenu();
    // A tile that isn't owned keeps kind -1, while its index is readable either way.
    EXPECT_EQ(tile.GetComponent<core::SkinItem>()->Kind(), owned ? 11 : -1);
    EXPECT_EQ(tile.GetComponent<core::SkinItem>()->IndexValue(), victory);
  }
}

TEST(SkinSetUp, OwnedTilesMaskTheirKindWhenFirstShownAndTheStampMakesNoTile) {
  // One owned skin adds one entry to the 42 default and random tiles. A 44th would mean the stamp
  // had been taken for a skin.
  SkinWorld w(3, [](DataSet& d) { d.SetSkin(4, 2, 17); });
  // A fresh record stamps index 99 of every kind: no tile for it.
  EXPECT_EQ(w.panel->skinImages.size(), 43u);
  // The default counts as owned, so one skin in the record makes a list of two.
  EXPECT_EQ(w.panel->haveSkins[4].size(), 2u);
  // A row holds its named variants plus the default and the random tile; kind 11 has the victory
  // tile as a third extra.
  EXPECT_EQ(w.panel->champSkins[4], static_cast<int32_t>(w.table().names[4].size()) + 2);
  EXPECT_EQ(w.panel->champSkins[11], static_cast<int32_t>(w.table().names[11].size()) + 3);
  w.panel->OpenMenu();
  // Skin 2 is owned and skin 0 is the default, so both carry kind 4; skin 1 isn't owned and reads
  // -1.
  for (auto [kind, index, expected] : {std::tuple{4, 2, 4}, {4, 1, -1}, {4, 0, 4}}) {
    const auto* item = w.Tile(kind, index)->GetComponent<core::SkinItem>();
    EXPECT_EQ(item->Kind(), expected) << kind << "/" << index;
    EXPECT_EQ(item->IndexValue(), index);
  }
  EXPECT_EQ(w.panel->skinPageText->text(), "1/1");
}

// A record may hold any of its 100 by 100 slots, more than the panel has rows and tiles. The extra
// ones must be logged and left out, not used as an index.
TEST(SkinSetUp, ARecordOwningSkinsPastTheTilesLoadsAndAppliesTheDefault) {
  SkinWorld w(3, [](DataSet& d) {
    d.SetSkin(50, 3, 77);  // a kind without a tile row
    d.SetSkin(0, 60, 5);   // an index without a tile
    d.SetSkin(0, 3, 5);    // the row's next child is the random tile, not a tile of index 3
    d.SetSkin(20, 98, 5);
    d.SetCurrentSkin(0, 60);  // an index naming no variant
    d.SetCurrentSkin(20, 98);
  });
  // None of the four extra skins made a tile, so the count is that of a record owning nothing.
  EXPECT_EQ(w.panel->skinImages.size(), 42u);
  EXPECT_TRUE(w.Logged("skin kind 50 has no tile row"));
  EXPECT_TRUE(w.Logged("skin kind 0 has no tile for skin 60"));
  EXPECT_TRUE(w.Logged("skin kind 0 has no tile for skin 3"));
  // Skins 60 and 3 must stay out of the owned list too, or a random choice could later draw a
  // variant that doesn't exist.
  EXPECT_EQ(w.panel->haveSkins[0].size(), 1u);
  // Covers the champions and kind 20, the board tiles, which goes through ApplyTileSkin and logs
  // under that name.
  w.panel->ApplySkins();
  EXPECT_EQ(w.g().selectedSkin.Get(0), 0);
  EXPECT_EQ(w.g().selectedSkin.Get(20), 0);
  EXPECT_TRUE(w.Logged("ApplySkin: skin kind 0 has no variant 60; the default is used"));
  EXPECT_TRUE(w.Logged("ApplyTileSkin: skin kind 20 has no variant 98"));
  const GameObject& tile = *w.g().champions[0]->transform().GetChild(1);
  EXPECT_EQ(tile.GetComponent<engine::SpriteRenderer>()->sprite, "champion_grade1");
  // Choosing directly by number meets the same range check as a choice read from the record.
  w.panel->SelectSkin(0, 60);
  EXPECT_TRUE(w.Logged("SelectSkin: skin kind 0 has no variant 60"));
}

TEST(SkinSetUp, ARandomChoiceWithNothingToChooseFromUsesTheDefault) {
  SkinWorld w(3, [](DataSet& d) { d.SetCurrentSkin(2, core::kRandomSkin); });
  // The set-up puts the default in every list, so the empty list has to be made by hand. Drawing
  // from it would otherwise index into nothing.
  w.panel->haveSkins[2].clear();
  w.panel->ApplySkin(2);
  EXPECT_EQ(w.g().selectedSkin.Get(2), 0);
  EXPECT_TRUE(w.Logged("ApplySkin: skin kind 2 has no owned skin to choose from"));
}

// ---- the application ----

// The champion fields each kind's parts go into, p0 first, as the field table gives them.
const std::vector<std::vector<std::string>> kFields = {
    {"arrow", "skill", "ultimate"},
    {"arrow", "skillEffect", "ultimateEffect"},
    {"arrow", "skill", "ultimate"},
    {"arrow", "skill", "skillEffect", "ultimate", "ultimateEffect"},
    {"arrow", "skill", "skillEffect", "ultimate", "ultimateEffect"},
    {"arrow", "skill", "ultimate", "ultimateEffect"},
    {"arrow", "skill", "ultimate"},
    {"arrow", "skill", "ultimate", "ultimateEffect"},
    {"arrow", "skill", "skillEffect", "ultimateEffect"},
    {"arrow", "buffs", "ultimate", "ultimateEffect"},
    {"arrow", "skill", "ultimate"},
    {"skill", "ultimateEffect", "ultimateEffect2", "voice"},
    {"ultimateEffect", "skill"},
    {"arrow", "skill", "skillEffect", "ultimateEffect"},
    {"skillEffect", "ultimateEffect", "skill", "ultimate"},
    {"arrow", "ultimate"},
    {"arrow", "skillEffect", "ultimateEffect"},
    {"arrow", "skill", "skillEffect", "ultimate"},
    {"skill", "ultimateEffect"},
    {"arrow", "skill", "skillEffect", "ultimateEffect"},
};

// Looks up the tower's template field by its name in kFields. "buffs" and "voice" aren't in the
// map and would throw, so the caller handles them first. A tower without the field gives an empty
// handle, which then fails the comparison with the part.
engine::Handle<GameObject> FieldOf(core::TowerBase& t, const std::string& name) {
  static const std::map<std::string, core::SkinField> kNames = {
      {"arrow", core::SkinField::Arrow},
      {"skill", core::SkinField::Skill},
      {"ultimate", core::SkinField::Ultimate},
      {"skillEffect", core::SkinField::SkillEffect},
      {"ultimateEffect", core::SkinField::UltimateEffect},
      {"ultimateEffect2", core::SkinField::UltimateEffect2}};
  auto* field = t.SkinTemplateField(kNames.at(name));
  return field ? *field : engine::Handle<GameObject>();
}

// Walks down by child index and reads the sprite there: {2, 0} is the first child of the root's
// third child. Every step and the sprite renderer at the end must exist.
const std::string& SpriteAt(const GameObject& root, std::initializer_list<int> path) {
  const GameObject* o = &root;
  for (int i : path) o = o->transform().GetChild(i);
  return o->GetComponent<engine::SpriteRenderer>()->sprite;
}

// Applies one variant to all 20 champion kinds, then goes back to the default, comparing every
// place a skin shows with the table's entry.
TEST(SkinApplication, EachKindsVariantWritesItsFieldsBodyControllerDraftCardAndMenuPicture) {
  SkinWorld w(7, [](DataSet& d) {
    for (int32_t k = 0; k < 20; ++k) {
      d.SetSkin(k, 2, 100 + k);
      d.SetCurrentSkin(k, 2);
    }
  });
  // The menu's sound holder, with Korvel's voice.
  auto holder = w.e->CreateObject("SoundObject");
  auto& sounds = holder->AddComponent<core::SoundObject>();
  // Slot 11 is the one the voice part is written to, so the list has to reach past it before the
  // skins are applied.
  sounds.championSounds.resize(26);
  auto voice = w.e->CreateObject("voice", holder.get());
  sounds.championSounds[11] =
      engine::Handle<engine::AudioSource>(&voice->AddComponent<engine::AudioSource>());
  sounds.championSounds[11]->clip = "voice";
  w.g().soundObject = holder;
  ASSERT_EQ(kFields.size(), 20u);
  const auto* pick = w.g().championPick->GetComponent<core::DraftCards>();
  ASSERT_EQ(w.g().championMenus.size(), 20u);

  // The order matters: variant 2 goes on first, so returning to 0 shows that the default
  // overwrites every field and leaves nothing of the earlier skin.
  for (int32_t variant : {2, 0}) {
    SCOPED_TRACE(variant);
    for (int32_t k = 0; k < 20; ++k) w.data().SetCurrentSkin(k, variant);
    w.panel->ApplySkins();
    for (size_t k = 0; k < kFields.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(w.g().selectedSkin.Get(k), variant);
      const core::ChampParts& v = w.table().parts[k].championParts[static_cast<size_t>(variant)];
      const GameObject& image = *v.image;
      // The animation controller sits on the parent of the variant's image, not on the image
      // itself.
      const auto& controller =
          image.transform().parent()->GetComponent<engine::Animator>()->controller();
      // The parts are matched to the field names by position, so the counts must agree before the
      // loop below pairs them.
      ASSERT_EQ(v.parts.size(), kFields[k].size());
      for (size_t g = 0; g < 5; ++g) {
        // Champions lie in groups of five per kind, one for each grade: kind 3 takes entries 15 to
        // 19. All five must take the same skin.
        GameObject& t = *w.g().champions[k * 5 + g];
        EXPECT_EQ(SpriteAt(t, {2, 0}), SpriteAt(image, {0}));
        EXPECT_EQ(SpriteAt(t, {2, 0, 0}), SpriteAt(image, {0, 0}));
        EXPECT_EQ(t.GetComponent<engine::Animator>()->controller(), controller);
        auto& tower = *t.GetComponent<core::TowerBase>();
        for (size_t p = 0; p < kFields[k].size(); ++p) {
          const std::string& f = kFields[k][p];
          if (f == "buffs") {
            // Buff markers are objects the tower already has, so the part's sprite and controller
            // are copied onto each one and there is no template handle to compare.
            for (GameObject* marker : tower.buffs->transform().children()) {
              EXPECT_EQ(SpriteAt(*marker, {0}), SpriteAt(*v.parts[p], {0}));
              EXPECT_EQ(marker->GetComponent<engine::Animator>()->controller(),
                        v.parts[p]->GetComponent<engine::Animator>()->controller());
            }
          } else if (f == "voice") {
            // The voice goes to the shared sound holder and not to a tower, so all five grades
            // check the same clip.
            EXPECT_EQ(sounds.championSounds[11]->clip,
                      v.parts[p]->GetComponent<engine::AudioSource>()->clip);
          } else {
            // Compares object identity: the field must point at the table's own part, not at a
            // lookalike.
            EXPECT_EQ(FieldOf(tower, f).get(), v.parts[p].get()) << f;
          }
        }
      }
      // The draft card and the menu picture: child 0 holds the body's sprites.
      for (const GameObject* shown : {pick->champs[k].get(), w.g().championMenus[k].get()}) {
        ASSERT_NE(shown, nullptr);
        SCOPED_TRACE(shown->name());
        EXPECT_EQ(SpriteAt(*shown, {0, 0}), SpriteAt(image, {0}));
        EXPECT_EQ(shown->GetComponent<engine::Animator>()->controller(), controller);
      }
    }
  }
  // The variants look different from the default and from each other.
  for (size_t k = 0; k < 20; ++k) {
    // A set drops duplicates, so its size equals the number of variants only if no two share a
    // body sprite.
    std::set<std::string> bodies;
    for (const auto& v : w.table().parts[k].championParts) bodies.insert(SpriteAt(*v.image, {0}));
    EXPECT_EQ(bodies.size(), w.table().parts[k].championParts.size()) << k;
  }
}

TEST(SkinApplication, TilesTakeTheirGradesTileAndMasterPiecesTheMasterTile) {
  SkinWorld w(7, [](DataSet& d) {
    d.SetSkin(20, 1, 9);
    d.SetCurrentSkin(20, 1);
  });
  auto& hidden = w.panel->championObject->hiddenTowers;
  ASSERT_EQ(hidden.size(), 6u);
  // One of the hidden champions as a plain piece of its grade.
  auto& plain = *hidden[1]->GetComponent<core::TowerBase>();
  plain.master = false;
  w.panel->ApplyTileSkin();
  EXPECT_EQ(w.g().selectedSkin.Get(20), 1);
  const GameObject& image = *w.table().parts[20].championParts[1].image;
  // The remainder gives the grade, and child 0 of the image isn't a grade's tile: champion 7 has 7
  // % 5 + 1 = 3 and takes the image's child 3.
  for (size_t i = 0; i < w.g().champions.size(); ++i)
    EXPECT_EQ(SpriteAt(*w.g().champions[i], {1}), SpriteAt(image, {int(i % 5) + 1})) << i;
  for (size_t h = 0; h < hidden.size(); ++h) {
    const auto& t = *hidden[h]->GetComponent<core::TowerBase>();
    // Being a master outranks the grade: a grade 5 master takes the master tile and not tile 5.
    const int tile = t.master ? core::kMasterTile : t.grade.stored();
    EXPECT_EQ(SpriteAt(*hidden[h], {1}), SpriteAt(image, {tile})) << h;
  }
  EXPECT_EQ(SpriteAt(*hidden[1], {1}), SpriteAt(image, {3}));  // PimboHouse3
  EXPECT_EQ(SpriteAt(*hidden[0], {1}), SpriteAt(image, {6}));  // Delmok5, a master
}

// ---- the table's check ----

TEST(SkinTable, AMissingVariantPartOrPreviewFailsNamingTheEntry) {
  // Each case breaks a different link of the table, and the expected text names the kind and,
  // where there is one, the variant and part.
  SkinWorld w(1);
  struct Case {
    const char* what;
    std::function<void(content::SkinTable&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"a part", [](content::SkinTable& t) { t.parts[3].championParts[1].parts[2] = {}; },
       "skin kind 3: variant 1: part 2 is missing"},
      {"an image", [](content::SkinTable& t) { t.parts[20].championParts[2].image = {}; },
       "skin kind 20: variant 2: its image is missing"},
      {"a preview", [](content::SkinTable& t) { t.previews[7].pop_back(); },
       "skin kind 7: names and previews differ in number"},
      {"a variant", [](content::SkinTable& t) { t.parts[5].championParts.pop_back(); },
       "skin kind 5: names 2 variants past the default, the table holds 1"},
      {"the count", [](content::SkinTable& t) { t.maxSkinCount += 1; },
       "maxSkinCount: 43, but the roulette can draw 42"},
  };
  // The undamaged table must pass first, which ties each failure below to the damage of its case.
  EXPECT_NO_THROW(content::CheckSkinTable(w.table()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The damage is done to a copy taken anew for each case, so the cases don't add up.
    content::SkinTable t = w.table();
    c.damage(t);
    try {
      content::CheckSkinTable(t);
      // Reached only when the check let the damage through. It records a failure without throwing,
      // so the handler below doesn't see it.
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
