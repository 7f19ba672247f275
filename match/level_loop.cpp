// The level loop and the two ends of a run.
//
// One run of StartLevel plays one level and then starts a fresh run of itself. In a two-player
// battle only the host runs it: it creates the enemies as networked objects and sends the level
// events through the relay, whose calls run LevelStart, AfterCount, RoundGold and
// ReportScoreMulti on every player ("LevelStart" carrying the host's level). Alone the same
// steps run in place.
//
// Records: the best level of a stage lives in the player record at RecordIndex(). A level end
// (alone) and a victory write it when it is beaten; the level in progress at a defeat is never
// written. When no player record is loaded nothing is recorded and no first-reach reward is
// given; without a mastery record the mastery point of a first reach is not given either.
#include <algorithm>
#include <string>

#include "core/enemy_base.h"
#include "core/global.h"
#include "engine/ads.h"
#include "engine/app.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/game_services.h"
#include "engine/network.h"
#include "engine/null_safe.h"
#include "engine/numbers.h"
#include "match/carrier.h"
#include "match/champion_market.h"
#include "match/ingame_manager.h"
#include "meta/data_set.h"
#include "meta/mastery.h"

namespace match {

namespace {

using engine::Play;
using engine::SetActive;
using engine::SetText;

// Slot + 50 of the player record is the free-placement difficulty.
constexpr int32_t kFreePlacementOffset = 50;
// The first stage of the infinite mode and the last stage whose defeat screen shows scores.
constexpr int32_t kFirstInfiniteStage = 40;
constexpr int32_t kLastScoredStage = 100;
// The two-player stage whose free-placement runs have a leaderboard.
constexpr int32_t kTwoPlayerStage = 1000;

std::string ServiceId(engine::Engine& e, const std::string& key) {
  return e.config().Get("services." + key);
}

// Step 1 of a level: the level achievement of the highest tier that `reached` attains.
void ReportLevelAchievement(engine::Engine& e, int32_t reached) {
  if (reached < 10) return;
  const int32_t tier = std::min(reached / 10, 10) * 10;
  engine::Services(e).ReportProgress(ServiceId(e, "achievement.level" + std::to_string(tier)),
                                     100.0);
}

// The first-reach rewards of `level`: a skin coin at 30 to 100 in tens, and a mastery point at
// 40, 50 and 60 in the difficulty in which placed champions stay where they are.
void FirstReachRewards(IngameManager& m, meta::DataSet& data, int32_t level) {
  core::Global& g = core::G(m);
  if (level >= 30 && level <= 100 && level % 10 == 0) {
    data.SetSkinCoin(data.SkinCoin() + 1);
    if (!m.specialNotices.empty() && m.specialNotices[0]) m.specialNotices[0]->Play("Show");
    m.ShowNotice("<color=#f8f>" + std::to_string(level) + "레벨 최초 도달 스킨코인 +1</color>");
  }
  auto* mastery = dynamic_cast<meta::Mastery*>(g.mastery.get());
  if ((level == 40 || level == 50 || level == 60) && !g.assignFree && mastery) {
    mastery->SetPoint(mastery->Point() + 1);
    mastery->CheckMastery(*m.engine(), data);
    m.ShowNotice("<color=#f8f>" + std::to_string(level) + "레벨 최초 도달 특성포인트 +1</color>");
  }
}

// The first step of both ends of a run: time stands still, the battle is over, the end's sound
// plays and its menu replaces the game menu.
void EndRun(IngameManager& m, const IngameManager::Sound& sound,
            const IngameManager::ObjectHandle& menu) {
  m.engine()->SetTimeScale(0.0f);
  m.gameOver = true;
  Play(sound);
  SetActive(menu, true);
  SetActive(m.gameMenu, false);
}

// Writes `Level` as the stage's best level when it beats the record, with the first-reach
// rewards. The record is set before the rewards so that the mastery check already counts the
// point this level earns (a check that resets the mastery record then frees it too).
void RecordBestLevel(IngameManager& m) {
  core::Global& g = core::G(m);
  const int32_t index = m.RecordIndex();
  if (index < 0 || !g.data) return;
  const int32_t level = m.Level();
  if (g.data->GetClear(index) >= level) return;
  g.data->SetClear(index, level);
  FirstReachRewards(m, *g.data, level);
  g.data->SaveData(*m.engine());
}

// The steps of LevelStart; alone the market is shown first and reset after.
void RunLevelStart(IngameManager& m, bool showMarketFirst) {
  engine::Engine& e = *m.engine();
  core::Global& g = core::G(e);
  const int32_t level = m.Level();
  // 1.
  if (level > 1 && m.randomCard && level % 10 == 0) m.StartCardSelect();
  // 2. Alone the market is shown first and reset after; through the relay the other way round.
  if (m.reverageRule && m.championMarket) {
    if (showMarketFirst) {
      m.championMarket->ShowMarket();
      m.championMarket->ResetMarket();
    } else {
      m.championMarket->ResetMarket();
      m.championMarket->ShowMarket();
    }
  }
  // 3. Mastery 6.
  if (int32_t m6 = g.mastery ? g.mastery->GetMastery(6) : 0; m6 > 0 && level % 10 == 0) {
    m.SetGold(m.Gold() + 2 * m6);
    m.ShowNotice("배당주 투자 : " + std::to_string(2 * m6) + "골드 획득.");
  }
  // 4. Mastery 11: random basic items beside the waiting area.
  if (int32_t m11 = g.mastery ? g.mastery->GetMastery(11) : 0; m11 > 0 && level == 20) {
    const engine::Vec3 at =
        (m.watingPositions ? m.watingPositions->transform().position() : engine::Vec3{}) +
        g.itemVector;
    for (int32_t i = 0; i < m11; ++i) {
      const auto pick = static_cast<size_t>(e.random().Range(0, 5));
      if (pick < m.items.size() && m.items[pick]) e.Instantiate(*m.items[pick], at, g.zeroRotation);
    }
    m.ShowNotice("마법 무기 : 무작위 기본 아이템을 지급받았습니다.");
    Play(m.dropSound);
  }
  // 5. The level-dependent bonuses take the new level.
  if (level % 20 == 0) m.SynergyOperation();
}

}  // namespace

int32_t IngameManager::RecordIndex() const {
  const int32_t index =
      Stage() + (engine() && core::G(*this).assignFree ? kFreePlacementOffset : 0);
  return index >= 0 && index < meta::DataSet::kClears ? index : -1;
}

engine::Routine IngameManager::StartLevel() {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  // A paused or ended battle holds the level after a wait until it goes on.
  auto goesOn = [this] { return !gameOver; };

  // Per-run state.
  bool bossWait = false;
  bool lastBossCome = false;
  float hpFactor = 1.0f;
  float bossHpFactor = 1.0f;
  core::MaskedInt order;  // the countdown, then the group index

  // 1. The level achievement of the level before it is raised.
  if (!multi && g.authenticated) ReportLevelAchievement(e, Level());

  // 2.
  SetLevel(Level() + 1);
  SetText(timerText, "");
  co_await g.oneHundredMiliSec;
  if (gameOver) co_await engine::WaitUntil{goesOn};

  // 3. Level-start events.
  if (multi) {
    // Its "LevelStart" runs LevelStart() on every player, this one included.
    RelayCall(&Carrier::LevelStartCall, &IngameManager::LevelStart, "LevelStart");
  } else {
    RunLevelStart(*this, true);
  }

  // 4. The countdown, 9 to 0, one second each.
  order.Set(9);
  while (order.Get() >= 0) {
    Play(clockSound);
    SetText(timerText, std::to_string(order.Get()));
    co_await g.oneSec;
    if (gameOver) co_await engine::WaitUntil{goesOn};
    order.Decrement();
  }

  // 5. The minions come.
  if (multi) {
    RelayCall(&Carrier::AfterCountCall, &IngameManager::AfterCount, "AfterCount");
  } else {
    Play(roundStartSound);
    ShowNotice("미니언이 생성되었습니다.");
    ResetDealMeter();
  }

  // 6. The row. Past the table: the last rows again, with HP scaled by the level.
  const auto rows = static_cast<int32_t>(levels.size());
  const int32_t level = Level();
  int32_t rowIndex = level - 1;
  const bool pastTable = level > rows;
  if (pastTable) {
    hpFactor = core::PastTableHpFactor(level, rows, currectionValue1, currectionValue2);
    bossHpFactor = core::PastTableHpFactor(level, rows, currectionValue3, currectionValue4);
    rowIndex = level % 10 == 0 ? rows - 1 : level % 10 == 5 ? rows - 6 : rows - 2;
  }
  // A table shorter than six rows (or a start level below 1) takes its nearest row.
  rowIndex = std::clamp(rowIndex, 0, std::max(rows - 1, 0));
  core::LevelDesign row;
  if (rows > 0) {
    row = levels[static_cast<size_t>(rowIndex)];
  } else {
    e.LogError("StartLevel: the level table is empty");
  }

  // 7. Spawning, group by group.
  const auto groups = static_cast<int32_t>(std::min(row.enemys.size(), row.counts.size()));
  for (order.Set(0); order.Get() < groups; order.Increment()) {
    const auto group = static_cast<size_t>(order.Get());
    const ObjectHandle enemyTemplate = row.enemys[group];
    for (int32_t count = 0; count < row.counts[group]; ++count) {
      if (!enemyTemplate) {
        e.LogError("StartLevel: level " + std::to_string(level) + " has an empty enemy group");
        break;
      }
      // 7.1
      ObjectHandle made;
      if (multi) {
        const ObjectHandle& at = level % 2 != 0 ? spawnPosition : spawnPosition2P;
        made = e.network().Instantiate(enemyTemplate->name(),
                                       at ? at->transform().position() : engine::Vec3{},
                                       g.zeroRotation);
      } else {
        made = e.Instantiate(*enemyTemplate,
                             spawnPosition ? spawnPosition->transform().position() : engine::Vec3{},
                             g.zeroRotation);
      }
      core::EnemyBase* enemy = made ? made->GetComponent<core::EnemyBase>() : nullptr;
      if (!enemy) {
        e.LogError("StartLevel: '" + enemyTemplate->name() + "' made no enemy");
        break;
      }
      // 7.2
      const float a = e.random().Range(-1.0f, 1.0f);
      const float b = e.random().Range(-1.0f, 1.0f);
      enemy->StartRoutine(enemy->PositionAdjust(engine::Vec3{a, b, 0.0f}, 0.0f));
      // 7.3
      if (pastTable) {
        const float factor = enemy->boss ? bossHpFactor : hpFactor;
        enemy->maxHp = std::max(1, engine::FloatToInt(factor * static_cast<float>(enemy->maxHp)));
        enemy->SetHPValue(enemy->maxHp);
      }
      // 7.4
      enemy->SetDebuffValdoon(enemy->magician ? 100 : std::min(level, 80));
      // 7.5
      if (multi) enemy->SetStaticValuesCall(enemy->maxHp, enemy->debuffValdoon.stored());
      // 7.6 The field holds 40.
      const auto onField = static_cast<int32_t>(Enemys().size());
      SetText(enemyText, std::to_string(onField) + "/40");
      if (onField >= core::EnemyBase::kEnemyLimit) {
        if (multi) {
          GameoverCall();
        } else {
          Gameover();
        }
      }
      // 7.7
      if (enemy->lastBoss) lastBossCome = true;
      // 7.8
      const bool semiBoss = enemy->semiBoss;
      if (enemy->boss) {
        bossWait = true;
        co_await g.fourPointFiveSec;
        if (gameOver) co_await engine::WaitUntil{goesOn};
      }
      if (semiBoss) {
        co_await g.onePointFiveSec;
        if (gameOver) co_await engine::WaitUntil{goesOn};
      }
      co_await g.sevenHundredMiliSec;
      if (gameOver) co_await engine::WaitUntil{goesOn};
    }
  }

  // 8. The field's time, longer after a boss.
  co_await g.tenSec;
  if (gameOver) co_await engine::WaitUntil{goesOn};
  if (bossWait) {
    co_await g.tenSec;
    if (gameOver) co_await engine::WaitUntil{goesOn};
  }

  // 9. The last boss's level ends with the run (its death, or a full field).
  if (lastBossCome) co_return;

  // 10. Records.
  if (multi) {
    RelayCall(&Carrier::ReportScoreCall, &IngameManager::ReportScoreMulti, "ReportScore");
  } else {
    RecordBestLevel(*this);
    if (g.authenticated && (Stage() == kFirstInfiniteStage || Stage() == kFirstInfiniteStage + 1))
      engine::Services(e).ReportScore(Level(),
                                      ServiceId(e, "leaderboard.stage" + std::to_string(Stage()) +
                                                       (g.assignFree ? ".free" : ".fixed")));
  }

  // 11. End-of-level gold; in a two-player battle on every player, through the relay.
  if (multi) {
    RelayCall(&Carrier::RoundGoldCall, &IngameManager::RoundGold, "RoundGold");
  } else {
    RoundGold();
  }

  // 12.
  StartRoutine(StartLevel());
}

void IngameManager::LevelStart() {
  RunLevelStart(*this, false);
}

void IngameManager::AfterCount() {
  Play(roundStartSound);
  if (Level() == 1)
    for (size_t i = 0; i < 2 && i < playerMarksM.size(); ++i) SetActive(playerMarksM[i], false);
  ShowNotice("미니언이 생성되었습니다.");
  ResetDealMeter();
}

void IngameManager::RoundGold() {
  const int32_t held = Gold();
  int32_t bonus = held >= 60   ? 10
                  : held >= 50 ? 8
                  : held >= 40 ? 6
                  : held >= 30 ? 4
                  : held >= 20 ? 2
                               : 0;
  if (CurrentCard() == 3) {  // the bank card
    if (held >= 80) bonus += 2;
    if (held >= 100) bonus += 3;
  }
  std::string notice = "레벨 완료 보상 : 골드 +10";
  if (bonus > 0) notice += " (퀘스트 + " + std::to_string(bonus) + ")";
  ShowNotice(std::move(notice));
  SetGold(held + 10 + bonus);
  Play(coinSound);
}

void IngameManager::ReportScoreMulti() {
  engine::Engine& e = *engine();
  const core::Global& g = core::G(e);
  if (g.authenticated && Stage() == kTwoPlayerStage && g.assignFree)
    engine::Services(e).ReportScore(Level(), ServiceId(e, "leaderboard.multi"));
}

void IngameManager::GameoverCall() {
  // The relay's "GameOver" runs Gameover() on every player, this one included.
  RelayCall(&Carrier::GameOverCall, &IngameManager::Gameover, "GameOver");
}

void IngameManager::Gameover() {
  // 1.
  EndRun(*this, gameoverSound, gameOverMenu);
  // 2. The infinite stages show the score against the best.
  if (Stage() >= kFirstInfiniteStage && Stage() <= kLastScoredStage) {
    const int32_t score = Level() - 1;
    if (!newScoreTexts.empty()) SetText(newScoreTexts[0], engine::FormatNumber(score, "000"));
    if (newScoreTexts.size() > 1) SetText(newScoreTexts[1], engine::FormatNumber(preScore, "000"));
    if (preScore < score)
      for (const auto& image : newScoreImages) SetActive(image, true);
  }
  // 3.
  if (Level() > 9) ShowInterstitialAd();
}

void IngameManager::GameClear() {
  engine::Engine& e = *engine();
  // 1.
  EndRun(*this, successSound, clearMenu);
  // 2. Only the record's own slots: a two-player stage (1000, 1050) records nothing.
  RecordBestLevel(*this);
  // 3. On the phone the victory shows the interstitial directly.
  if (e.app().isPhone() && Level() > 9 && interstitialAd) interstitialAd->Show();
}

}  // namespace match
