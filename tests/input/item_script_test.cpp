// The input script tests/input/item_script.txt loots, combines by an icon drag and equips by a
// drag onto a placed champion, as the headless game runs it: each step tells its notice, and
// the champion ends up holding the crafted record; an icon released away throws its item back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/item.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "match/ingame_manager.h"
#include "script_fixture.h"

namespace {

TEST(TouchScript, ItemsAreLootedCombinedByIconDragsAndEquippedByADrag) {
  engine::Engine e;
  std::vector<std::string> shots;
  script_test::PlayInputScript(e, "item_script.txt", shots, 400);
  EXPECT_EQ(shots, std::vector<std::string>{"items.png"});
  const std::vector<std::string> notices = script_test::Notices(e);
  const std::vector<std::string> want = {"챔피언을 배치했습니다.", "아이템을 획득했습니다.",
                                         "아이템을 획득했습니다.", "아이템을 획득했습니다.",
                                         "조합에 성공했습니다.",   "아이템을 장착시켰습니다.",
                                         "아이템을 버렸습니다."};
  ASSERT_GE(notices.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(notices.end() - static_cast<long>(want.size()), notices.end()),
            want);

  match::IngameManager& m = *match::ManagerOf(e);
  ASSERT_TRUE(m.towers[0]);
  ASSERT_NE(m.towers[0]->Weapon(), nullptr);
  EXPECT_EQ(m.towers[0]->Weapon()->kind, core::ItemKind::Pickaxe);
  for (const auto& item : m.inventory) EXPECT_EQ(item, nullptr);
  int field = 0;
  for (const auto& o : e.objects())
    if (o->name() == "Item" && !o->destroyed()) ++field;
  EXPECT_EQ(field, 1);  // the dagger, thrown back
  EXPECT_FALSE(m.itemInfoBox->activeSelf());
  EXPECT_TRUE(m.towers[0]->transform().GetChild(1)->transform().GetChild(0)->activeSelf());
}

}  // namespace
