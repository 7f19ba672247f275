// The item content: one pickup template per item index with its kind, tier and stats, the
// recipe table and its load checks, and the burning aura's effect.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "content/content.h"
#include "content/items.h"
#include "core/drop_item.h"
#include "core/item.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "tests/engine/test_files.h"

namespace {

using core::ItemKind;

// Takes the item out of the pickup template at this index. The index is not checked, so callers
// must keep it from 0 to 31. The result may be null, which the first loop of the next test rules
// out for each index.
std::shared_ptr<core::Item> Record(engine::Engine& e, int index) {
  return core::CarriedItem(content::ItemTemplates(e)[static_cast<size_t>(index)].get());
}

// Adds the five stats as plain numbers, whatever each one measures, which is enough to compare a
// crafted item with its ingredients.
int Total(const core::Item& i) {
  // The templates are plain until a battle's set-up masks them.
  return i.damage.stored() + i.bossDamage.stored() + i.critical.stored() +
         i.criticalDamage.stored() + i.attackSpeed.stored();
}

TEST(ItemContent, EveryIndexHasAPickupOfItsKindWithTierAndStatsByRank) {
  engine::Engine e;
  content::RegisterContent(e);
  const auto& templates = content::ItemTemplates(e);
  // Fatal on failure, because the loop below and Record index up to 31 without a check.
  ASSERT_EQ(templates.size(), 32u);
  std::set<int> core;
  for (const core::Recipe& r : content::Recipes(e))
    if (r.core) core.insert(r.result);
  std::set<std::string> sprites;
  for (const auto& s : e.render().sprites()) sprites.insert(s.id);
  for (int k = 0; k < 32; ++k) {
    SCOPED_TRACE(k);
    const engine::GameObject& t = *templates[static_cast<size_t>(k)];
    EXPECT_EQ(t.name(), "Item");
    EXPECT_NE(t.GetComponent<engine::Collider2D>(), nullptr);
    ASSERT_GT(t.transform().childCount(), 0);
    const auto item = Record(e, k);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(core::ItemIndex(item->kind), k);
    EXPECT_FALSE(item->decription.empty());
    EXPECT_EQ(sprites.count(item->itemImage), 1u) << item->itemImage;
    for (int32_t v : {item->damage.stored(), item->bossDamage.stored(), item->critical.stored(),
                      item->criticalDamage.stored(), item->attackSpeed.stored()})
      EXPECT_GE(v, 0);
    // The first five indexes are tier 0 and 27 to 31 are tier -1. Between them the recipes decide:
    // 6 is not the result of a core recipe and gets 1, while 7 is and gets 2.
    const int tier = k < 5 ? 0 : k >= 27 ? -1 : core.count(k) ? 2 : 1;
    EXPECT_EQ(item->tier, tier);
    if (tier < 0)
      EXPECT_EQ(Total(*item), 0);
    else
      EXPECT_GT(Total(*item), 0);
  }
  // Intermediates hold about the sum of their ingredients; final items more.
  for (const core::Recipe& r : content::Recipes(e)) {
    SCOPED_TRACE(r.result);
    const int made = Total(*Record(e, r.result));
    // An ingredient used twice counts twice: result 9 is made of two of item 0 and is not core, so
    // its total must be exactly double that of item 0.
    const int parts =
        Total(*Record(e, core::ItemIndex(r.a))) + Total(*Record(e, core::ItemIndex(r.b)));
    if (r.core)
      EXPECT_GT(made, parts);
    else
      EXPECT_EQ(made, parts);
  }
  // The tiers above were derived from the same core flags, so this fixed list is what catches a
  // flag set on the wrong recipe.
  EXPECT_EQ(core, (std::set<int>{7, 11, 12, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26}));

  const engine::GameObject* sunfire = e.GetTemplate("SunFire");
  ASSERT_NE(sunfire, nullptr);
  const auto* animator = sunfire->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_NE(animator->controller()->FindState("SunFire"), nullptr);
}

// Reads the shipped table anew for each case, so one case's damage never reaches the next. A file
// that can't be opened gives an empty string, and the search for the text to replace then fails.
std::string Real() {
  std::ifstream in(content::ContentPath("items.json"));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ItemContent, ABadTableIsRefusedWithThePathOfTheFault) {
  const struct {
    std::string from, to, says;
  } cases[] = {
      // the same pair twice, in the other order
      {R"({"result": 6, "a": "루비수정", "b": "루비수정", "core": false})",
       R"({"result": 6, "a": "싸움꾼의장갑", "b": "단검", "core": false})",
       "/recipes/1: combines the same two items as a recipe listed before"},
      // a consumable as an ingredient
      {R"("a": "롱소드", "b": "롱소드")", R"("a": "롱소드", "b": "승급의비스킷")",
       "/recipes/4/b: '승급의비스킷' is no ingredient"},
      // a result that is no craftable item
      {R"({"result": 9,)", R"({"result": 28,)", "/recipes/4/result: the template at item index 28"},
      {R"("a": "단검", "b": "단검")", R"("a": "단검", "b": "단도")",
       "/recipes/9/b: names no item: '단도'"},
      // the rows out of kind order
      {R"("item": "증폭의고서")", R"("item": "단검")",
       "/items/1/item: expected '증폭의고서' at item index 1"},
      // a stat out of range, a tier out of range
      {R"("item": "롱소드", "tier": 0, "damage": 3)",
       R"("item": "롱소드", "tier": 0, "damage": -3)",
       "/items/0/damage: expected a whole number from 0"},
      {R"("item": "롱소드", "tier": 0)", R"("item": "롱소드", "tier": 3)",
       "/items/0/tier: expected a whole number from -1 to 2"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = Real();
    // Only the first match is replaced. A missing match stops the test, since the table would
    // otherwise be loaded undamaged.
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const std::string path = dir.Write("damaged.json", text);
    // A new engine for each case, so nothing registered by an earlier load can affect this one.
    engine::Engine e;
    try {
      content::RegisterItemsFrom(e, path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& ex) {
      const std::string what = ex.what();
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // message begins with the file's path.
      EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

}  // namespace
