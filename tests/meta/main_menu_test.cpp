// The main menu played by taps at the fixed step: tiles and their unlocking, the stage choice
// and its grades, pages, the back key, the review prompt, the sound settings, the battle start
// and its refusals while it is under way, the skin coin's video, and the menu's content faults.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "content/skins.h"
#include "core/battle_holders.h"
#include "core/drop_item.h"
#include "core/item.h"
#include "core/tower_base.h"
#include "engine/ads.h"
#include "engine/animation.h"
#include "engine/app.h"
#include "engine/files.h"
#include "menu_fixture.h"
#include "meta/skin_panel.h"

namespace {

// Drives the main menu as a player would and checks what follows. The menu tests write a player
// record, open the menu on it, tap objects or press the back key, and then read the menu's fields,
// the shared game state and the trace of sounds, animations and loads. The order matters: the
// record and the settings must stand before the menu opens, and the patch notes shown at load must
// be closed before other objects are tapped. The content tests at the end open no menu; they
// register an altered copy of the menu's content file and expect an error that names the fault.
int32_t TileStage(const meta::MainMenu& m, size_t tile, bool infinite = false) {
  const auto& list = infinite ? m.infiniteIndexes : m.stageIndexes;
  return list[tile]->IndexValue();
}

// A stage tile opens when the stage before it has a best level of at least 60 in either of its two
// slots, the stage number itself for fixed placement or that number plus 50 for free placement.
// With slot 50 at 60 and slot 51 at 59, tile 1 opens and tile 2 stays locked. The infinite tile
// for stage 41 follows slots 40 and 90 in the same way.
TEST(MainMenu, TilesUnlockFromTheBestLevelsAtTheNextMenuStartOnly) {
  struct Case {
    // Pairs of record slot and best level.
    std::vector<std::pair<int32_t, int32_t>> clears;
    // A locked tile holds -1 in place of its stage.
    std::vector<int32_t> stages;    // the stage of each stage tile
    std::vector<int32_t> infinite;  // the stage of each infinite tile
  };
  const Case cases[] = {
      {{}, {0, -1, -1, -1, -1}, {40, 1000, -1}},
      {{{3, 60}}, {0, -1, -1, -1, 4}, {40, 1000, -1}},             // a fixed-placement clear
      {{{50, 60}, {51, 59}}, {0, 1, -1, -1, -1}, {40, 1000, -1}},  // free placement
      {{{0, 60}, {1, 60}, {2, 61}}, {0, 1, 2, 3, -1}, {40, 1000, -1}},
      {{{40, 60}}, {0, -1, -1, -1, -1}, {40, 1000, 41}},  // the first infinite stage
      {{{90, 75}}, {0, -1, -1, -1, -1}, {40, 1000, 41}},
      {{{40, 59}, {90, 59}}, {0, -1, -1, -1, -1}, {40, 1000, -1}},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so that no clear of an earlier case can open a tile in this
    // one.
    MenuWorld w;
    w.Record(c.clears);
    w.Open();
    for (size_t t = 0; t < c.stages.size(); ++t) EXPECT_EQ(TileStage(w.m(), t), c.stages[t]) << t;
    for (size_t t = 0; t < c.infinite.size(); ++t)
      EXPECT_EQ(TileStage(w.m(), t, true), c.infinite[t]) << t;
    // An unlocked tile shows the normal colour, a locked one its scene colour.
    EXPECT_EQ(w.m().stageRenderers[0]->color, w.g().normalColor);
    // Compares two truths, so one line covers both ways: tile 1 must have the normal colour when
    // open and must not have it when locked.
    EXPECT_EQ(w.m().stageRenderers[1]->color == w.g().normalColor, c.stages[1] != -1);
  }

  // A clear made while the menu runs opens its tile at the next start.
  MenuWorld w;
  w.Record({});
  w.Open();
  w.g().data->SetClear(0, 60);  // as a battle records it
  ASSERT_TRUE(w.g().data->SaveData(*w.e));
  // The new clear is already in the record in memory and in the file, yet the tile stays at -1
  // through these steps, because the unlocks are worked out when the menu starts and not while it
  // runs.
  w.e->StepFixed(3);
  EXPECT_EQ(TileStage(w.m(), 1), -1);
  w.Open();
  EXPECT_EQ(TileStage(w.m(), 1), 1);
}

// The cases sit on both sides of most grade limits: 39 gives grade 0, 40 and 49 give 1, 50 gives
// 2, 60 and 79 give 3, 80 and 99 give 4, and from 100 on it stays 5, as 200 shows. The two slots
// get different levels so that swapped texts or pictures would show.
TEST(MainMenu, AChosenStageShowsItsBestLevelsGradesAndClearMarks) {
  struct Case {
    int32_t level;
    int32_t grade;
  };
  const Case cases[] = {{0, 0},  {39, 0}, {40, 1}, {49, 1},  {50, 2}, {60, 3},
                        {79, 3}, {80, 4}, {99, 4}, {100, 5}, {200, 5}};
  for (const Case& c : cases) {
    MenuWorld w;
    // Free placement (slot 50) at the level, fixed placement (slot 0) at the next one.
    w.Record({{50, c.level}, {0, c.level + 1}});
    w.Open();
    w.ClosePatchNotes();
    meta::MainMenu& m = w.m();
    w.Tap(m.startButton);
    w.Tap(m.stageRenderers[0]->gameObject().handle());
    // The tap stores the tile's stage, 0 here, as the one the next battle start will use.
    EXPECT_EQ(w.g().TempStage(), 0);
    EXPECT_EQ(m.stageLevelText[0]->text(), std::to_string(c.level));
    EXPECT_EQ(m.stageLevelText[1]->text(), std::to_string(c.level + 1));
    // The expected grade comes from the table, which pins the grade limits themselves. The second
    // button below can then take its expected picture from Grade: level 39 in the table puts 40 in
    // the fixed slot, so that button shows grade 1.
    EXPECT_EQ(m.difficultyButtons[0]->sprite, m.gradeImages[static_cast<size_t>(c.grade)])
        << c.level;
    EXPECT_EQ(m.difficultyButtons[1]->sprite,
              m.gradeImages[static_cast<size_t>(meta::MainMenu::Grade(c.level + 1))]);
    // A clear mark needs the same level 60 that opens the next tile.
    EXPECT_EQ(m.clearMarks[0]->activeSelf(), c.level > 59) << c.level;
    EXPECT_EQ(m.clearMarks[1]->activeSelf(), c.level + 1 > 59) << c.level;
    // The chosen tile looks chosen, the others not; the panel goes on to the difficulty.
    EXPECT_EQ(m.stageRenderers[0]->sprite, m.stageSelectImages[0]);
    // Picture 0 is the chosen look and picture 1 the look of the rest.
    EXPECT_EQ(m.stageRenderers[1]->sprite, m.stageSelectImages[1]);
    // The start panel's phase is 0 while closed, 1 on the stage choice and 2 on the difficulty
    // choice.
    EXPECT_EQ(m.startAnimator->GetInteger("Phase"), 2);
  }
}

// The refusal must leave the chosen stage, the panel and the tile's picture alone; only the sound
// tells the player.
TEST(MainMenu, ALockedTilePlaysTheFailSoundAndChangesNothing) {
  MenuWorld w;
  w.Record({});
  w.Open();
  w.ClosePatchNotes();
  meta::MainMenu& m = w.m();
  w.Tap(m.startButton);
  // A mark that no stage tile here would write: a tap that got through would replace 7 with the
  // tile's own value.
  w.g().SetTempStage(7);
  // Drops what the earlier taps traced, so that the list below can hold only the sound of this
  // one.
  w.e->trace().ClearLines();
  w.Tap(m.stageRenderers[1]->gameObject().handle());
  EXPECT_EQ(w.Sounds(), std::vector<std::string>{"failSound"});
  EXPECT_EQ(w.g().TempStage(), 7);
  EXPECT_EQ(m.startAnimator->GetInteger("Phase"), 1);
  EXPECT_EQ(m.stageRenderers[1]->sprite, m.stageSelectImages[1]);
}

// A tap counts only when press and release hit the same object. The press lands on the start
// button and the release on the help button, so neither the start panel nor the help dialog may
// open.
TEST(MainMenu, AReleaseOnAnotherObjectDoesNothing) {
  MenuWorld w;
  w.Record({});
  w.Open();
  w.ClosePatchNotes();
  meta::MainMenu& m = w.m();
  w.e->trace().ClearLines();
  w.Press(w.OnScreen(*m.startButton));
  w.Release(w.OnScreen(*m.HelpButton));
  EXPECT_TRUE(w.Sounds().empty());
  EXPECT_EQ(m.startAnimator->GetInteger("Phase"), 0);
  EXPECT_FALSE(MenuWorld::Shown(m.helpDialog));
  // The same press and release on one object is a tap.
  w.Press(w.OnScreen(*m.HelpButton));
  w.Release(w.OnScreen(*m.HelpButton));
  EXPECT_TRUE(MenuWorld::Shown(m.helpDialog));
}

// These pages stop at their ends, unlike the patch notes and the mastery menu, which wrap. Stage
// pages count from 0, help pages from 1.
TEST(MainMenu, StageAndHelpPagesStopAtTheirEnds) {
  MenuWorld w;
  w.Record({});
  w.Open();
  w.ClosePatchNotes();
  meta::MainMenu& m = w.m();
  w.Tap(m.startButton);
  // Taken on page 0, before any paging, as the base for the shifts measured below.
  const engine::Vec3 row = m.stageTransforms[0]->transform().position();
  const engine::Vec3 button = m.stageButtons[2]->transform().position();
  // Five tiles: pages 0 and 1; the previous page of page 0 and the next of page 1 stop.
  w.Tap(m.stageButtons[1]);
  // Button 1 goes back a page and button 0 goes forward. One tap back on page 0 changes nothing,
  // and of the two taps forward only the first counts.
  EXPECT_EQ(m.stagePage, 0);
  w.Tap(m.stageButtons[0]);
  w.Tap(m.stageButtons[0]);
  EXPECT_EQ(m.stagePage, 1);
  // A page is 7.2 units wide in world space. One page forward moves the rows by -7.2 once, so a
  // refused tap that still shifted them would show here as -14.4 or 0.
  EXPECT_FLOAT_EQ(m.stageTransforms[0]->transform().position().x, row.x - 7.2f);
  EXPECT_FLOAT_EQ(m.stageTransforms[1]->transform().position().x, row.x - 7.2f);
  // The infinite-mode button, on the last page, is now on the screen at a tile's place.
  EXPECT_FLOAT_EQ(m.stageButtons[2]->transform().position().x, button.x - 7.2f);
  // The button waits one page to the right and comes to the middle of the screen with page 1, so
  // it can only be tapped after paging.
  EXPECT_NEAR(m.stageButtons[2]->transform().position().x, 0.0f, 1e-4f);
  w.Tap(m.stageButtons[2]);
  EXPECT_TRUE(m.startAnimator->GetBool("Infinite"));

  w.Tap(m.HelpButton);
  const int32_t pages = meta::MainMenu::Pages(m.helpContents);
  ASSERT_EQ(pages, 3);
  EXPECT_EQ(m.pageText->text(), "1/3");
  // One tap more than there are pages: from page 1 four taps are made, two of them reach page 3
  // and the other two must be refused.
  for (int i = 0; i < pages + 1; ++i) w.Tap(m.helpDialogButtons[1]);
  EXPECT_EQ(m.page, 3);
  EXPECT_EQ(m.pageText->text(), "3/3");
  // The contents move 720 local units a page, so page 3 of 3 lies at -1440. The way back must end
  // at exactly 0.
  EXPECT_FLOAT_EQ(m.helpContents->transform().localPosition().x, -2.0f * 720.0f);
  for (int i = 0; i < pages + 1; ++i) w.Tap(m.helpDialogButtons[2]);
  EXPECT_EQ(m.page, 1);
  EXPECT_FLOAT_EQ(m.helpContents->transform().localPosition().x, 0.0f);
}

// Wrapping must put the contents where stepping page by page would, otherwise the page number and
// the picture would drift apart.
TEST(MainMenu, PatchAndMasteryPagesWrapBothWaysWhereTheShiftsLead) {
  MenuWorld w;
  w.Record({});
  w.Open();
  meta::MainMenu& m = w.m();
  // One set of checks serves both menus. The page is held by pointer so that each read after a tap
  // sees the menu's current count and not a copy from the start.
  struct Pager {
    engine::Handle<engine::GameObject> contents, next, previous;
    int32_t* page;
  };
  // The patch notes are shown at load; the mastery menu opens after them.
  const Pager pagers[] = {
      {m.patchMenuContents, m.patchMenuButtons[1], m.patchMenuButtons[2], &m.patchPage},
      {m.masteryContents, m.masteryButtons[1], m.masteryButtons[2], &m.masteryPage}};
  for (const Pager& p : pagers) {
    // The patch notes have to be checked first and closed before the mastery button is tapped,
    // since they are up from the load on.
    if (&p == &pagers[1]) {
      w.ClosePatchNotes();
      w.Tap(m.masteryButton);
    }
    const int32_t pages = meta::MainMenu::Pages(p.contents);
    // With a single page, wrapping could not be told from standing still.
    ASSERT_GE(pages, 2);
    // Both menus start on page 1, so this is the world position of page 1.
    const float home = p.contents->transform().position().x;
    // Backwards from page 1 wraps to the last page, where shifting forwards leads too.
    w.Tap(p.previous);
    EXPECT_EQ(*p.page, pages);
    const engine::Vec3 wrapped = p.contents->transform().position();
    EXPECT_FLOAT_EQ(p.contents->transform().localPosition().x,
                    static_cast<float>(pages - 1) * -720.0f);
    // In world space a page is 7.2 units and in local space 720, a scale of 100. With three pages
    // the last one lies 14.4 units to the left of home.
    EXPECT_NEAR(wrapped.x, home + static_cast<float>(pages - 1) * -7.2f, 1e-4f);
    // Forwards from the last page wraps to page 1.
    w.Tap(p.next);
    EXPECT_EQ(*p.page, 1);
    EXPECT_FLOAT_EQ(p.contents->transform().localPosition().x, 0.0f);
    // From page 1 it takes one step fewer than there are pages to reach the last one. This walk
    // must end where the single wrap backwards ended, within a small tolerance for the float sums.
    for (int32_t i = 1; i < pages; ++i) w.Tap(p.next);
    EXPECT_EQ(*p.page, pages);
    EXPECT_NEAR(p.contents->transform().position().x, wrapped.x, 1e-4f);
  }
  EXPECT_EQ(m.masteryPageText->text(),
            std::to_string(m.masteryPage) + "/" +
                std::to_string(meta::MainMenu::Pages(m.masteryContents)));
}

// The back key hides one dialog a press. The presses below fix part of its order: the exit dialog
// goes before the skin menu, and so does the mastery menu. The exit dialog itself comes up only
// when nothing else is there to hide.
TEST(MainMenu, EscapeHidesTheFirstShownDialogInItsOrderAndWaitsOutTheBlockingOnes) {
  MenuWorld w;
  w.Record({});
  w.Open();
  meta::MainMenu& m = w.m();
  // The patch notes, shown at load, go first.
  w.Escape();
  EXPECT_FALSE(MenuWorld::Shown(m.patchMenu));
  // Nothing shown: the exit dialog.
  w.e->trace().ClearLines();
  w.Escape();
  EXPECT_TRUE(MenuWorld::Shown(m.exitMenu));
  EXPECT_EQ(w.Sounds(), std::vector<std::string>{"buttonSound"});
  // With the skin menu and the exit dialog shown, the exit dialog goes first.
  m.skinMenu->SetActive(true);
  // Both are up at this point, so this press shows which one the key takes first and that it stops
  // after one.
  w.Escape();
  EXPECT_FALSE(MenuWorld::Shown(m.exitMenu));
  EXPECT_TRUE(MenuWorld::Shown(m.skinMenu));
  m.masteryMenu->SetActive(true);
  w.Escape();
  EXPECT_FALSE(MenuWorld::Shown(m.masteryMenu));
  w.Escape();
  EXPECT_FALSE(MenuWorld::Shown(m.skinMenu));
  // While one of these is up, the back key does nothing.
  for (auto* blocking : {&m.updateMenu, &m.networkMenu, &m.errorMenu, &m.reviewMenu}) {
    (*blocking)->SetActive(true);
    // The help dialog gives the key something to hide. Without it, a press that got past the
    // blocking dialog could be seen only by the exit dialog opening.
    m.helpDialog->SetActive(true);
    w.e->trace().ClearLines();
    w.Escape();
    EXPECT_TRUE(MenuWorld::Shown(m.helpDialog));
    EXPECT_FALSE(MenuWorld::Shown(m.exitMenu));
    EXPECT_TRUE(w.Sounds().empty());
    (*blocking)->SetActive(false);
  }
  // The last blocking dialog is gone, so the same press now works again and hides the help dialog
  // left over from the loop.
  w.Escape();
  EXPECT_FALSE(MenuWorld::Shown(m.helpDialog));
}

// The prompt needs a best level of at least 30 and no stored answer: 30 brings it up, 29 does not.
// Either of the two stored answers keeps it away, even at level 45.
TEST(MainMenu, TheReviewPromptFollowsThePatchNotesOnceAndPaysTwoCoinsOnce) {
  struct Case {
    int32_t level;   // best level of slot 50
    // 0 means not answered yet. 9966 is what declining stores, as the last part of this test
    // shows.
    int32_t answer;  // skins[0][0] before
    bool offered;
  };
  for (const Case& c :
       {Case{30, 0, true}, Case{29, 0, false}, Case{45, 6636, false}, Case{45, 9966, false}}) {
    MenuWorld w;
    // Built by hand because the case sets the stored answer as well as the level. It must be saved
    // before the menu opens, so that the menu starts with it.
    meta::DataSet d = FreshRecord();
    d.SetClear(50, c.level);
    d.SetSkin(0, 0, c.answer);
    d.SetSkinCoin(3);
    ASSERT_TRUE(d.SaveData(*w.e));
    w.Open();
    w.ClosePatchNotes();
    EXPECT_EQ(MenuWorld::Shown(w.m().reviewMenu), c.offered) << c.level << " " << c.answer;
  }

  // Rating: two coins, the answer saved, the rating link opened, the thanks shown.
  MenuWorld w;
  w.Record({{50, 30}}, 3, false);
  w.Open();
  w.ClosePatchNotes();
  w.Tap(w.m().reviewMenuButtons[0]);
  // Three coins before and two for the rating make five. The record and both coin texts, the
  // menu's and the shop's, must agree.
  EXPECT_EQ(w.g().data->SkinCoin(), 5);
  EXPECT_EQ(w.m().coinText->text(), "5");
  EXPECT_EQ(w.m().shopCoinText->text(), "5");
  EXPECT_TRUE(MenuWorld::Shown(w.m().reviewDialog));
  EXPECT_FALSE(MenuWorld::Shown(w.m().reviewMenu));
  // Exactly one page is opened; a second entry would mean the tap was handled twice.
  ASSERT_EQ(w.e->app().openedUrls().size(), 1u);
  EXPECT_EQ(w.e->app().openedUrls()[0], w.m().ratingLink);
  w.Tap(w.m().reviewDialog);
  EXPECT_FALSE(MenuWorld::Shown(w.m().reviewDialog));
  // The next menu start does not offer it again, and the coins stay.
  w.Open();
  w.ClosePatchNotes();
  EXPECT_FALSE(MenuWorld::Shown(w.m().reviewMenu));
  EXPECT_EQ(w.g().data->SkinCoin(), 5);

  // Declining pays nothing and is held until the next save.
  MenuWorld no;
  no.Record({{50, 30}}, 3, false);
  no.Open();
  no.ClosePatchNotes();
  // The second button declines. The coins stay at three, and the answer stands in the record in
  // memory.
  no.Tap(no.m().reviewMenuButtons[1]);
  EXPECT_EQ(no.g().data->SkinCoin(), 3);
  EXPECT_EQ(no.g().data->GetSkin(0, 0), 9966);
  EXPECT_FALSE(MenuWorld::Shown(no.m().reviewMenu));
}

// Both settings are read when the menu starts, so they are stored before it opens. Only the value
// 1 lets the sounds be heard; 0 and 2 both mute.
TEST(MainMenu, StoredSoundAndVolumeApplyToTheMenusThreeSounds) {
  struct Case {
    int sound;
    float volume;
    bool muted;
  };
  for (const Case& c :
       {Case{1, 1.0f, false}, Case{0, 1.0f, true}, Case{1, 0.5f, false}, Case{2, 0.25f, true}}) {
    MenuWorld w;
    w.e->prefs().SetInt("Sound", c.sound);
    w.e->prefs().SetFloat("Volume", c.volume);
    w.Record({});
    w.Open();
    meta::MainMenu& m = w.m();
    // The scene's volumes: 0.8, 0.9 and 0.8 (main_menu.json).
    const std::pair<const meta::MainMenu::Sound*, float> sounds[] = {
        {&m.buttonSound, 0.8f}, {&m.successSound, 0.9f}, {&m.failSound, 0.8f}};
    for (auto [s, scene] : sounds) {
      EXPECT_EQ((*s)->mute, c.muted) << c.sound;
      // The stored volume scales the volume the scene gives each sound and does not replace it: at
      // 0.5 a scene volume of 0.8 becomes 0.4. It is applied to muted sounds too, so 0.9 at 0.25
      // gives 0.225.
      EXPECT_FLOAT_EQ((*s)->volume, scene * c.volume);
    }
  }
}

// While the wait flag is up, a second start or another dialog could get in the way of the one
// being started, so these objects ignore taps without even a sound.
TEST(MainMenu, RowsThatWaitForABattleStartDoNothingWhileItIsUnderWay) {
  MenuWorld w;
  w.Record({});
  w.Open();
  w.ClosePatchNotes();
  meta::MainMenu& m = w.m();
  w.Tap(m.startButton);
  // Choosing a stage first brings the panel to the difficulty choice, where a tap on a difficulty
  // would start a battle if the flag did not hold it back.
  w.Tap(m.stageRenderers[0]->gameObject().handle());
  // Set by hand in place of a real start, so that the menu stays in this state for as long as the
  // taps take.
  m.wait = true;
  w.e->trace().ClearLines();
  const engine::Handle<engine::GameObject> refused[] = {m.stageRenderers[0]->gameObject().handle(),
                                                        m.difficulty[0],
                                                        m.difficulty[1],
                                                        m.HelpButton,
                                                        m.skinButton,
                                                        m.masteryButton,
                                                        m.rankingButton,
                                                        m.achievementButton};
  for (const auto& o : refused) w.Tap(o);
  EXPECT_TRUE(w.Sounds().empty());
  EXPECT_FALSE(MenuWorld::Shown(m.helpDialog));
  EXPECT_FALSE(MenuWorld::Shown(m.skinMenu));
  EXPECT_FALSE(MenuWorld::Shown(m.masteryMenu));
  // The ranking and achievement buttons open no dialog of the menu; their calls would show as
  // service lines in the trace.
  EXPECT_TRUE(w.e->trace().Lines("services").empty());
  EXPECT_EQ(w.Loads("Loading"), 0);
  // The forum link is not one of them.
  w.Tap(m.cafeButton);
  EXPECT_EQ(w.e->app().openedUrls().back(), m.forumLink);
}

// The first button starts with free placement and the second with fixed placement. Both go the
// same way: the wait flag goes up at the tap, the check comes next, then the fade, then the
// loading scene, and at last the battle scene named after the stage.
TEST(MainMenu, ADifficultyStartsTheBattleThroughTheVersionCheckAndLoading) {
  for (size_t d = 0; d < 2; ++d) {
    MenuWorld w;
    w.Record({});
    w.Open();
    w.ClosePatchNotes();
    meta::MainMenu& m = w.m();
    w.Tap(m.startButton);
    w.Tap(m.stageRenderers[0]->gameObject().handle());
    w.Tap(m.difficulty[d]);
    EXPECT_TRUE(m.wait);
    EXPECT_EQ(w.g().assignFree, d == 0);
    // Picture 0 is the lit button and picture 1 the unlit one.
    EXPECT_EQ(m.difficultyButtonRenderers[d]->sprite, m.flashImages[0]);
    // No store page: the check is skipped, the fade plays, and a second later "Loading".
    w.e->StepFixed(40);
    EXPECT_EQ(w.Loads("Loading"), 1);
    // Skipping the check for want of a store page still counts as playing online.
    EXPECT_FALSE(w.g().offline);
    // Stops at the first step in which the battle scene is active. The 300 steps are only a bound,
    // so that a start that hangs fails the next line and does not loop without end.
    for (int f = 0; f < 300 && w.e->activeScene() != "Ingame0"; ++f) w.e->StepFixed(1);
    EXPECT_EQ(w.e->activeScene(), "Ingame0");
  }
}

// This tile has no difficulty choice: the tap on it sets the stage and the placement and goes
// straight into the start.
TEST(MainMenu, TheTwoPlayerTileStartsTheCheckAtOnceWithMovablePlacements) {
  MenuWorld w;
  w.Record({});
  w.Open();
  w.ClosePatchNotes();
  meta::MainMenu& m = w.m();
  // Set to the opposite first, so that the true value below can only come from the tile.
  w.g().assignFree = false;
  w.Tap(m.startButton);
  // The infinite tiles are reached through the second stage page, whose button switches the panel
  // to them.
  w.Tap(m.stageButtons[0]);
  w.Tap(m.stageButtons[2]);
  w.Tap(m.infiniteRenderers[1]->gameObject().handle());
  EXPECT_TRUE(m.wait);
  EXPECT_TRUE(w.g().assignFree);
  EXPECT_EQ(w.g().TempStage(), 1000);
  EXPECT_EQ(m.infiniteRenderers[1]->sprite, m.infiniteSelectImages[1]);
  EXPECT_EQ(m.infiniteRenderers[0]->sprite, m.infiniteSelectImages[0]);
  w.e->StepFixed(40);
  EXPECT_EQ(w.Loads("Loading"), 1);
}

// A failed check must leave the menu usable. If the flag stayed up, the objects that wait for a
// battle start would refuse every later tap.
TEST(MainMenu, AStorePageThatCantBeReadOpensTheErrorDialogAndClearsTheWait) {
  MenuWorld w;
  // A scheme the check can't fetch, set before the menu opens. With an address present the check
  // is really tried, unlike in the tests that have no store page.
  w.e->config().Set("links.storePage", "ftp://store.invalid/randef");
  w.Record({});
  w.Open();
  w.ClosePatchNotes();
  meta::MainMenu& m = w.m();
  w.Tap(m.startButton);
  w.Tap(m.stageRenderers[0]->gameObject().handle());
  w.Tap(m.difficulty[1]);
  // The flag falls when the failure has been handled; the bound of 90 steps keeps a check that
  // never ends from hanging the test.
  for (int f = 0; f < 90 && m.wait; ++f) w.e->StepFixed(1);
  EXPECT_FALSE(m.wait);
  EXPECT_TRUE(MenuWorld::Shown(m.errorMenu));
  // Both difficulty buttons go back to unlit, the tapped one included.
  for (const auto& r : m.difficultyButtonRenderers) EXPECT_EQ(r->sprite, m.flashImages[1]);
  EXPECT_EQ(w.Loads("Loading"), 0);
  // Its second button closes it, and the menu can start again.
  w.Tap(m.errorMenuButtons[1]);
  EXPECT_FALSE(MenuWorld::Shown(m.errorMenu));
  // The stage chosen earlier still stands, so a difficulty alone is enough to start again.
  w.Tap(m.difficulty[0]);
  EXPECT_TRUE(m.wait);
}

// The dialog is put up by hand, without a check that finds an update. Its second button goes on to
// the loading scene with no further check.
TEST(MainMenu, ThePlayOfflineButtonOfTheUpdateDialogStartsOffline) {
  MenuWorld w;
  w.Record({});
  w.Open();
  w.ClosePatchNotes();
  // Set first to show that playing offline also drops the sign-in.
  w.g().authenticated = true;
  w.m().updateMenu->SetActive(true);
  w.Tap(w.m().updateMenuButtons[1]);
  EXPECT_TRUE(w.g().offline);
  EXPECT_FALSE(w.g().authenticated);
  EXPECT_EQ(w.Loads("Loading"), 1);
}

// Level 60 on one stage earns three points and level 50 on another two, five in all. The texts
// must follow the record after each tap, whether the tap changed anything or not.
TEST(MainMenu, TheMasteryMenuSpendsTakesBackAndResetsWithItsTexts) {
  MenuWorld w;
  w.Record({{0, 60}, {1, 50}});  // 3 + 2 points
  w.Open();
  w.ClosePatchNotes();
  meta::MainMenu& m = w.m();
  EXPECT_EQ(m.pointText->text(), "5");
  w.Tap(m.masteryButton);
  // Finds a row through its level text: the text's parent is the row, and the up and down buttons
  // are its children by name.
  auto tile = [&](int32_t index, const char* which) {
    const engine::GameObject* row =
        m.masteryTexts[static_cast<size_t>(index)]->gameObject().transform().parent();
    return row->transform().Find(which)->handle();
  };
  w.Tap(tile(3, "MasteryUp"));
  w.Tap(tile(3, "MasteryUp"));
  // Clears the flashes of the two spends, so that the one found below belongs to the refused tap.
  w.e->trace().ClearLines();
  w.Tap(tile(3, "MasteryUp"));  // at its cap: refused, yet flashed and written
  EXPECT_EQ(w.g().mastery->GetMastery(3), 2);
  // Two of the five points are spent; the third tap takes none, since index 3 stops at level 2.
  EXPECT_EQ(m.pointText->text(), "3");
  EXPECT_EQ(m.masteryTexts[3]->text(), "2");
  // The description shows the value for level 2, which is 4, twice the level.
  EXPECT_NE(m.masteryDescTexts[3]->text().find(">4</color>"), std::string::npos);
  bool flashed = false;
  for (const auto& l : w.e->trace().Lines("anim"))
    flashed |= l.find("\"obj\":\"MasteryUp\",\"state\":\"Flash\"") != std::string::npos;
  EXPECT_TRUE(flashed);
  w.Tap(tile(3, "MasteryDown"));
  EXPECT_EQ(m.masteryTexts[3]->text(), "1");
  EXPECT_EQ(m.pointText->text(), "4");
  // The reset gives back the one point still spent, so four free points become five.
  w.Tap(m.masteryButtons[3]);
  EXPECT_EQ(m.pointText->text(), "5");
  EXPECT_EQ(m.masteryTexts[3]->text(), "0");
}

// The way of the reward: the menu asks for its video when it starts, the skin menu's button plays
// it, and the coin is paid by the time the reward dialog shows.
TEST(MainMenu, OnThePhoneAMenuWithoutARecordLoadsOneAndTheSkinCoinVideoPaysOneCoin) {
  MenuWorld w("phone");
  w.Record({}, 1);
  w.g().data.reset();  // no splash came before: the menu loads the record itself
  w.Open();
  ASSERT_TRUE(w.g().data);
  EXPECT_EQ(w.g().data->SkinCoin(), 1);
  w.ClosePatchNotes();
  meta::MainMenu& m = w.m();
  EXPECT_EQ(w.g().adType, meta::MainMenu::kSkinAdType);
  w.Tap(m.skinButton);
  w.e->StepFixed(2);  // the video has loaded
  w.Tap(m.skinMenuButtons[7]);
  // Waits for the dialog and not for a fixed number of steps, so the length of the video does not
  // matter up to the bound.
  for (int f = 0; f < 400 && !MenuWorld::Shown(m.rewardDialog); ++f) w.e->StepFixed(1);
  EXPECT_TRUE(MenuWorld::Shown(m.rewardDialog));
  EXPECT_EQ(w.g().data->SkinCoin(), 2);
  EXPECT_EQ(m.coinText->text(), "2");
  EXPECT_EQ(m.shopCoinText->text(), "2");
  // Saved: a new run reads two coins.
  meta::DataSet again;
  again.LoadData(*w.e);
  EXPECT_EQ(w.g().data->SkinCoin(), 2);
}

// Without a phone there is no video: the same button plays a notice, no line about an ad is
// traced, and no coin is paid.
TEST(MainMenu, OffThePhoneTheVideoButtonShowsItsNotice) {
  MenuWorld w;
  w.Record({}, 1);
  w.Open();
  w.ClosePatchNotes();
  w.Tap(w.m().skinButton);
  w.e->trace().ClearLines();
  w.Tap(w.m().skinMenuButtons[7]);
  bool shown = false;
  for (const auto& l : w.e->trace().Lines("anim"))
    shown |= l.find("\"obj\":\"AdNotice\",\"state\":\"Show\"") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(w.e->trace().Lines("ad").empty());
  EXPECT_EQ(w.g().data->SkinCoin(), 1);
}

// Damage() unmasks the stored number, so on a template not yet masked it gives a negative value.
// Once the menu has masked it, it gives back the plain number read here from the raw store.
TEST(MainMenu, ItsCreationPublishesTheTemplatesMasksThemOnceAndShowsTheVersion) {
  MenuWorld w;
  w.Record({});
  // The templates hold plain stats until a menu or a battle masks them.
  const engine::GameObject* first = w.e->GetTemplate("Hubbok1");
  ASSERT_NE(first, nullptr);
  const auto* tower = first->GetComponent<core::TowerBase>();
  const int32_t plain = tower->damage.stored();
  EXPECT_LT(tower->Damage(), 0);
  w.Open();
  meta::MainMenu& m = w.m();
  EXPECT_EQ(m.versionText->text(), "Ver.1.0.0");
  ASSERT_EQ(w.g().champions.size(), 100u);  // five grades of twenty kinds
  // The shared state must hold the same templates in the same order as the menu, since both lists
  // are compared entry by entry.
  EXPECT_EQ(w.g().champions, m.champions);
  EXPECT_TRUE(engine::Same(w.g().championPick, m.champPick.get()));
  ASSERT_EQ(w.g().championMenus.size(), 20u);  // one picture a skin kind
  EXPECT_EQ(w.g().championMenus, m.champMenus);
  EXPECT_TRUE(engine::Same(w.g().soundObject, m.soundObject.get()));
  EXPECT_EQ(tower->Damage(), plain);
  // Hidden towers and items are held apart from the champion list and need the masking as well.
  // One left out would show by a negative damage.
  for (const auto& t : m.championObject->hiddenTowers)
    EXPECT_GE(t->GetComponent<core::TowerBase>()->Damage(), 0) << t->name();
  for (const auto& t : m.championObject->items)
    EXPECT_GE(core::CarriedItem(t.get())->Damage(), 0) << t->name();
  // A second menu start leaves them as they are.
  w.Open();
  // Masking twice would change the stored number again, so an unchanged damage shows that the
  // second start left it alone.
  EXPECT_EQ(tower->Damage(), plain);
}

// A skin can carry a voice as its fourth part, and applying it puts that part's clip into the
// menu's sound holder.
TEST(MainMenu, KorvelsVoiceSkinChangesHisVoiceInTheMenusSoundHolderAndTheDefaultRestoresIt) {
  MenuWorld w;
  w.Record({});
  w.Open();
  const auto* holder = w.g().soundObject->GetComponent<core::SoundObject>();
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->championSounds.size(), static_cast<size_t>(core::kChampCount));
  EXPECT_FALSE(holder->championSounds[13]);  // a kind without a voice
  // Held by reference: applying a skin changes the clip of this same source, so the reads in the
  // loop see the new voice.
  const engine::AudioSource& korvel = *holder->championSounds[11];
  const engine::AudioSource& hubbok = *holder->championSounds[0];
  const std::string own = korvel.clip;
  const auto& variants = content::RegisterSkins(*w.e).parts[11].championParts;
  // Variant 0 is the default, and its clip must equal the holder's own, or going back to it could
  // not restore the voice.
  EXPECT_EQ(variants[0].parts[3]->GetComponent<engine::AudioSource>()->clip, own);
  meta::DataSet& d = *w.g().data;
  // The default comes last, after two other voices, so that it has something to restore.
  for (int32_t index : {1, 2, 0}) {
    SCOPED_TRACE(index);
    if (index != 0) d.SetSkin(11, index, 50 + index);
    d.SetCurrentSkin(11, index);
    w.m().skins->ApplySkin(11);
    const std::string& voice =
        variants[static_cast<size_t>(index)].parts[3]->GetComponent<engine::AudioSource>()->clip;
    EXPECT_EQ(korvel.clip, voice);
    // If a skin's voice were the same clip as the default, the check above would pass even when
    // nothing was applied.
    if (index != 0) {
      EXPECT_NE(voice, own);
    }
    EXPECT_EQ(hubbok.clip, own);  // the other voices stay
  }
}

// ---- content faults ----

std::string MenuFileWith(const TempDir& dir, const std::function<void(nlohmann::json&)>& change) {
  // Starts from the real content file and writes the changed copy to the test's own directory, so
  // each fault is a single change to content that otherwise loads, and the real file stays as it
  // is.
  std::ifstream in(content::ContentPath("main_menu.json"));
  nlohmann::json j = nlohmann::json::parse(in);
  change(j);
  return dir.Write("main_menu.json", j.dump());
}

// Tiles look up their best levels in the player record, which has a fixed size, so a list too long
// for it has to be refused at start-up and not when the menu reads past it.
TEST(MainMenuContent, TileCountsPastThePlayerRecordFailAtStartUpNamingTheContent) {
  struct Case {
    const char* list;
    size_t tiles;
    const char* pointer;
  };
  for (const Case& c : {Case{"stageTiles", 52, "/start/stageTiles"},
                        Case{"infiniteTiles", 13, "/start/infiniteTiles"}}) {
    MenuWorld w;
    const std::string path = MenuFileWith(w.dir, [&](nlohmann::json& j) {
      auto& list = j["start"][c.list];
      // Pads the list with copies of its last tile: five stage tiles get 47 more to make 52. The
      // index -1 names no stage, so the copies bring in no missing battle scene that could be
      // reported in place of the count.
      while (list.size() < c.tiles) {
        nlohmann::json t = list.back();
        t["index"] = -1;
        list.push_back(t);
      }
    });
    try {
      content::RegisterMainMenuFrom(*w.e, path);
      // Reached only when the registration threw nothing, which is the failure here.
      ADD_FAILURE() << c.list;
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      // The message has to lead to the fault: the file, the place in it and the limit that was
      // passed.
      EXPECT_NE(what.find(path), std::string::npos) << what;
      EXPECT_NE(what.find(c.pointer), std::string::npos) << what;
      EXPECT_NE(what.find("at most"), std::string::npos) << what;
    }
  }
}

// A kind without a voice is allowed, as kind 13 shows, but not when its skins change the voice:
// kind 11 would then have no source to put the clip into.
TEST(MainMenuContent, AMissingVoiceThatASkinChangesFailsAtStartUp) {
  MenuWorld w;
  const std::string path =
      MenuFileWith(w.dir, [](nlohmann::json& j) { j["sounds"]["championSounds"][11] = nullptr; });
  try {
    content::RegisterMainMenuFrom(*w.e, path);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("/sounds/championSounds"), std::string::npos) << what;
    EXPECT_NE(what.find("skin kind 11"), std::string::npos) << what;
  }
}

// A tile's index picks the battle scene by number, so 42 asks for a scene that is not there. Found
// at start-up, it can't fail later in the middle of a battle start.
TEST(MainMenuContent, ATileWhoseStageHasNoBattleSceneFailsAtStartUp) {
  MenuWorld w;
  const std::string path =
      MenuFileWith(w.dir, [](nlohmann::json& j) { j["start"]["infiniteTiles"][1]["index"] = 42; });
  try {
    content::RegisterMainMenuFrom(*w.e, path);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Ingame42"), std::string::npos) << e.what();
  }
}

}  // namespace
