/*
 * Checks what the player sees and hears during a battle: notice lines, the deal meter, the enemy
 * counter, floating texts, sounds and the highlighted free slots. Each test calls the manager
 * directly, lets the engine run for a while where a clip or a periodic refresh has to act, and
 * then reads positions, texts, colours or volumes from the scene's objects. Sound settings also go
 * through the preferences, so two tests give the engine a folder of its own and look at what is
 * stored there. That folder has to be emptied first and shared only by battles that follow one
 * another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "match/ingame_manager.h"
#include "match/notice_text.h"

namespace {

using battle_test::Battle;
using battle_test::Rules;
using engine::GameObject;

// Here `k` is the line's fixed place in the scene, not its age; noticeTransformList holds the
// order of age.
float LineY(match::IngameManager& m, int k) {
  return m.noticeTransforms[static_cast<size_t>(k)]->transform().localPosition().y;
}

TEST(NoticeTest, SixNoticesReuseTheOldestLine) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  for (int i = 1; i <= 6; ++i) m.ShowNotice("알림 " + std::to_string(i));

  ASSERT_EQ(m.noticeTransformList.size(), 5u);
  const int order[] = {1, 2, 3, 4, 0};  // oldest first
  for (size_t j = 0; j < 5; ++j)
    EXPECT_EQ(m.noticeTransformList[j].get(), m.noticeTransforms[order[j]].get()) << j;
  EXPECT_FLOAT_EQ(LineY(m, 0), -180.0f);
  EXPECT_FLOAT_EQ(LineY(m, 4), -135.0f);
  EXPECT_FLOAT_EQ(LineY(m, 1), 0.0f);
  for (int k = 0; k < 5; ++k)
    EXPECT_FLOAT_EQ(m.noticeTransforms[k]->transform().localPosition().x, 10.0f);
  EXPECT_EQ(m.noticeTexts[0]->text(), "알림 6");
  EXPECT_EQ(m.noticeTexts[1]->text(), "알림 2");
  // The next line to be used: six notices on five lines leave 6 mod 5 = 1.
  EXPECT_EQ(m.noticeOrder, 1);
  EXPECT_EQ(m.noticeTextAnimators[0]->currentState(), "Show");
}

TEST(NoticeTest, AnEndedLineLeavesTheListAndIsNoLongerMoved) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  m.ShowNotice("첫째");
  m.ShowNotice("둘째");
  // Lifted once, by the second notice. The checks after the third notice rely on this position.
  EXPECT_FLOAT_EQ(LineY(m, 0), -135.0f);

  // The line's "Show" clip ends in RemoveCall.
  ASSERT_TRUE(b.e().CallMethod(*m.noticeTransforms[0], "RemoveCall"));
  EXPECT_EQ(m.noticeTexts[0]->text(), "");
  ASSERT_EQ(m.noticeTransformList.size(), 1u);
  EXPECT_EQ(m.noticeTransformList[0].get(), m.noticeTransforms[1].get());

  m.ShowNotice("셋째");
  EXPECT_FLOAT_EQ(LineY(m, 0), -135.0f);  // kept where it was
  EXPECT_FLOAT_EQ(LineY(m, 1), -135.0f);
  EXPECT_FLOAT_EQ(LineY(m, 2), -180.0f);
}

TEST(NoticeTest, TheShowClipRemovesTheLineAtItsEnd) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  m.ShowNotice("잠시 후 사라짐");
  b.Run(1.0f);
  EXPECT_EQ(m.noticeTexts[0]->text(), "잠시 후 사라짐");
  EXPECT_EQ(m.noticeTransformList.size(), 1u);
  // Three seconds in total, which is past the end of the clip; after the first second the line was
  // still shown.
  b.Run(2.0f);
  EXPECT_EQ(m.noticeTexts[0]->text(), "");
  EXPECT_TRUE(m.noticeTransformList.empty());
}

// Runs one refresh of the deal meter and the enemy counter.
void Refresh(Battle& b) {
  b.Run(0.5f);
}

TEST(DealMeterTest, RanksByDamageThenHigherIndexAndHidesZeroRows) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  core::DealMeter& meter = *m.dealMeterObject;
  Refresh(b);
  EXPECT_FLOAT_EQ(meter.dealBG->transform().localScale().y, 100.0f);
  EXPECT_FLOAT_EQ(meter.dealBG->transform().localScale().x, 375.0f);
  // With no damage dealt there is no row to show, and the background keeps its base height of 100.
  for (auto& row : meter.dealTransforms) EXPECT_FALSE(row->activeSelf());

  // Indices 3 and 7 tie at 500, and the largest value is set last, so neither the order of the
  // calls nor the index alone gives the right ranking.
  m.SetDealMeter(3, 500);
  m.SetDealMeter(7, 500);
  m.SetDealMeter(1, 1234567);
  Refresh(b);
  // Rows are 42.1 apart below the heading: the first at -51.3, the 26th at -1103.8.
  auto rowY = [&](int i) {
    return meter.dealTransforms[static_cast<size_t>(i)]->transform().localPosition().y;
  };
  EXPECT_FLOAT_EQ(rowY(1), -51.3f);
  EXPECT_FLOAT_EQ(rowY(7), -93.4f);
  EXPECT_FLOAT_EQ(rowY(3), -135.5f);
  EXPECT_FLOAT_EQ(rowY(25), -177.6f);  // zero rows below, highest index first
  EXPECT_FLOAT_EQ(rowY(24), -219.7f);
  EXPECT_FLOAT_EQ(rowY(0), -1103.8f);
  EXPECT_FLOAT_EQ(meter.dealTransforms[1]->transform().localPosition().x, -76.67f);
  EXPECT_EQ(meter.dealTexts[1]->text(), "1,234,567");
  EXPECT_EQ(meter.dealTexts[3]->text(), "500");
  EXPECT_TRUE(meter.dealTransforms[7]->activeSelf());
  EXPECT_FALSE(meter.dealTransforms[0]->activeSelf());
  // The height grows by 65 a row: 100 + 3 * 65 = 295.
  EXPECT_FLOAT_EQ(meter.dealBG->transform().localScale().y, 295.0f);  // three rows

  m.ResetDealMeter();
  Refresh(b);
  EXPECT_FALSE(meter.dealTransforms[1]->activeSelf());
  EXPECT_FLOAT_EQ(meter.dealBG->transform().localScale().y, 100.0f);
}

TEST(DealMeterTest, EnemyCounterColourFollowsTheEnemyCount) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  core::Global& g = core::G(b.e());
  struct Case {
    size_t enemies;
    engine::Color color;
  };
  // Both sides of each threshold: white up to 24, yellow from 25, orange from 30 and red from 35.
  const Case cases[] = {{24, g.whiteColor},  {25, g.yellowColor}, {29, g.yellowColor},
                        {30, g.orangeColor}, {34, g.orangeColor}, {35, g.redColor}};
  auto dummy = b.e().CreateObject("Enemy");
  for (const Case& c : cases) {
    // The same object fills the whole list, since the counter's colour depends on the number of
    // entries alone.
    m.Enemys().assign(c.enemies, dummy);
    Refresh(b);
    EXPECT_EQ(m.enemyText->color, c.color) << c.enemies << " enemies";
  }
}

TEST(FloatingTextTest, DamageAndPlacingTextsAppearWhereAsked) {
  // A two-player battle that is not yet in a room must create the texts just as a battle played
  // alone does.
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "two-player battle before the room" : "alone");
    Battle b(Rules(0));
    match::IngameManager& m = b.m();
    m.multi = multi;
    // Kind 1 picks the critical text, which is then found by its object name.
    m.ShowDamageText("1,234", 1, {1.0f, 2.0f, 0.0f});
    GameObject* text = b.e().Find("CriticalDamageText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->transform().position(), (engine::Vec3{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(text->transform().GetChild(0)->GetComponent<engine::TextMesh>()->text(), "1,234");
    // The number starts 0.45 above the hit, clear of the enemy's label, and rises 0.6 in
    // 0.8 s: 0.3 of it in 0.4 s.
    EXPECT_FLOAT_EQ(text->transform().GetChild(0)->transform().position().y, 2.45f);
    b.Run(0.4f);
    EXPECT_NEAR(text->transform().GetChild(0)->transform().position().y, 2.75f, 0.03f);

    m.ShowAssignText({0.5f, 0.5f, 0.0f}, 4);
    GameObject* assign = b.e().Find("DiamondAssignText");
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(assign->GetComponentInChildren<engine::TextMesh>()->text(), "다이아");
    // The text rises from the piece it names: its clip moves the text, not the placed root.
    b.Run(0.3f);
    EXPECT_EQ(assign->transform().position(), (engine::Vec3{0.5f, 0.5f, 0.0f}));
    EXPECT_GT(assign->transform().GetChild(0)->transform().position().y, 0.5f);

    // A kind without a template creates nothing.
    size_t before = b.e().objects().size();
    m.ShowDamageText("9", 4, {});
    m.ShowAssignText({}, -1);
    EXPECT_EQ(b.e().objects().size(), before);

    // The texts rise, fade and go.
    b.Run(1.5f);
    EXPECT_EQ(b.e().Find("CriticalDamageText"), nullptr);
    EXPECT_EQ(b.e().Find("DiamondAssignText"), nullptr);
  }
}

TEST(SoundTest, AttackSoundsPlayInTurn) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  b.e().audio().ClearPlayed();
  // There are 15 attack sources; the sixteenth call wraps round to the first and leaves the turn
  // at 1.
  for (int i = 0; i < 16; ++i) m.PlayAttackSound();
  const auto& played = b.e().audio().played();
  ASSERT_EQ(played.size(), 16u);
  for (size_t i = 0; i < 15; ++i)
    EXPECT_EQ(played[i].objectId, m.attackSounds[i]->gameObject().id());
  EXPECT_EQ(played[15].objectId, m.attackSounds[0]->gameObject().id());
  EXPECT_EQ(m.attackSoundOrder, 1);
}

// Every sound of the battle that is present: battle sounds, voices, jungle sounds.
std::vector<engine::AudioSource*> PresentSounds(match::IngameManager& m) {
  std::vector<engine::AudioSource*> all;
  for (auto& s : m.BattleSounds())
    if (s) all.push_back(s.get());
  for (auto* list : {&m.soundObject->championSounds, &m.soundObject->jungleSounds})
    for (auto& s : *list)
      if (s) all.push_back(s.get());
  return all;
}

TEST(SoundTest, MuteAndVolumeReachEverySourceAndSkipTheAbsentOnes) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  core::SoundObject& so = *m.soundObject;
  ASSERT_FALSE(m.pangpangSound);
  EXPECT_EQ(m.initialVolume.size(), 28u);
  EXPECT_FLOAT_EQ(m.initialVolume[0], 0.4f);   // attack sounds
  EXPECT_FLOAT_EQ(m.initialVolume[16], 0.8f);  // buttonSound
  ASSERT_EQ(so.championInitialVolume.size(), 26u);
  ASSERT_FALSE(so.championSounds[13]);  // the gold bar has no voice
  // An absent source still gets an entry, 1.0, which keeps the recorded volumes at the same
  // indices as the sounds.
  EXPECT_FLOAT_EQ(so.championInitialVolume[13], 1.0f);
  EXPECT_FLOAT_EQ(so.championInitialVolume[0], 0.9f);
  EXPECT_EQ(so.jungleInitialVolume.size(), so.jungleSounds.size());

  for (auto* s : PresentSounds(m)) EXPECT_FALSE(s->mute) << s->gameObject().name();
  m.SoundOff();
  for (auto* s : PresentSounds(m)) EXPECT_TRUE(s->mute) << s->gameObject().name();
  EXPECT_EQ(m.soundButtonImage->sprite, m.onOffImages[1]);
  // The default of 1 means that a setting that was never written would fail this check.
  EXPECT_EQ(b.e().prefs().GetInt("Sound", 1), 0);
  m.SoundOn();
  for (auto* s : PresentSounds(m)) EXPECT_FALSE(s->mute) << s->gameObject().name();
  EXPECT_EQ(m.soundButtonImage->sprite, m.onOffImages[0]);

  // The slider's change event applies the volume.
  m.audioSlider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(m.attackSounds[14]->volume, 0.2f);
  EXPECT_FLOAT_EQ(m.buttonSound->volume, 0.4f);
  EXPECT_FLOAT_EQ(m.dropSound->volume, 0.4f);
  EXPECT_FLOAT_EQ(so.championSounds[0]->volume, 0.45f);
  EXPECT_FLOAT_EQ(so.jungleSounds[0]->volume, 0.45f);
  EXPECT_FLOAT_EQ(b.e().prefs().GetFloat("Volume", 1.0f), 0.5f);
}

TEST(SoundTest, SoundAndVolumeAreKeptAcrossARestartOfTheApp) {
  std::filesystem::path dir = std::filesystem::path(RANDEF_BINARY_DIR) / "battle_prefs_test";
  // Preferences left by an earlier run would otherwise be loaded by the first battle.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::EngineOptions options;
  options.dataDir = dir.string();
  {
    // The inner scope ends this battle before the second one opens the same folder, as closing and
    // starting the app would.
    Battle first(Rules(0), options);
    first.m().SoundOff();
    first.m().audioSlider->SetValue(0.25f);
  }
  Battle second(Rules(0), options);
  match::IngameManager& m = second.m();
  EXPECT_FLOAT_EQ(m.audioSlider->value, 0.25f);
  EXPECT_EQ(m.soundButtonImage->sprite, m.onOffImages[1]);
  for (auto* s : PresentSounds(m)) EXPECT_TRUE(s->mute) << s->gameObject().name();
  // The stored 0.25 is applied during set-up: 0.4 * 0.25 = 0.1, and 0.9 * 0.25 = 0.225 for the
  // voice.
  EXPECT_FLOAT_EQ(m.attackSounds[0]->volume, 0.1f);
  EXPECT_FLOAT_EQ(m.soundObject->championSounds[0]->volume, 0.225f);
  // The volumes recorded are the scene's own, not the scaled ones.
  EXPECT_FLOAT_EQ(m.initialVolume[0], 0.4f);
  std::filesystem::remove_all(dir);
}

TEST(SoundTest, AStoredVolumeThatIsNotANumberLeavesTheScenesVolumes) {
  std::filesystem::path dir = std::filesystem::path(RANDEF_BINARY_DIR) / "battle_nan_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // One preference a line, its type, name and value separated by tabs. The text "nan" is read as a
  // float that is not a number, and any volume multiplied by it would become one too.
  std::ofstream((dir / "prefs.ini").string()) << "f\tVolume\tnan\n";
  engine::EngineOptions options;
  options.dataDir = dir.string();
  {
    Battle b(Rules(0), options);
    match::IngameManager& m = b.m();
    // Falls back to full volume, so the sources keep the scene's values.
    EXPECT_FLOAT_EQ(m.audioSlider->value, 1.0f);
    for (auto* s : PresentSounds(m)) EXPECT_FALSE(std::isnan(s->volume)) << s->gameObject().name();
    EXPECT_FLOAT_EQ(m.attackSounds[0]->volume, 0.4f);
  }
  // Read only after the battle is gone. The unusable value must have been replaced by 1, or the
  // next start would meet it again.
  std::ifstream in((dir / "prefs.ini").string());
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("f\tVolume\t1\n"), std::string::npos) << all;
  std::filesystem::remove_all(dir);
}

TEST(EnabledSpotTest, HighlightsOnlyTheFreeSlots) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  auto piece = engine::Engine::NewTemplate("Tower");
  // Put straight into the slot, without summoning or placing. Slot k and selectImages[k] belong
  // together, so only image 2 must stay dark.
  m.towers[2] = engine::Handle<core::TowerBase>(&piece->AddComponent<core::TowerBase>());
  m.ShowEnabledSpot();
  for (size_t k = 0; k < m.selectImages.size(); ++k)
    EXPECT_EQ(m.selectImages[k]->activeSelf(), k != 2) << k;
  m.HideEnabledSpot();
  for (auto& image : m.selectImages) EXPECT_FALSE(image->activeSelf());
}

}  // namespace
