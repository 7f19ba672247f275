#include "match/ingame_manager.h"

#include <string>

#include "core/drop_item.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/numbers.h"
#include "engine/prefs.h"
#include "meta/data_set.h"
#include "meta/mastery.h"

namespace match {

namespace {

// The player record has 100 clear records.
constexpr int32_t kClearRecords = 100;

// The level of mastery `index`; without a mastery record every level is 0.
int MasteryLevel(const core::Global& g, int index) {
  return g.mastery ? g.mastery->GetMastery(index) : 0;
}

// Masks a champion template that still holds its plain editor stats.
void MaskChampionTemplate(const engine::Handle<engine::GameObject>& t) {
  if (!t) return;
  if (auto* tower = t->GetComponent<core::TowerBase>()) tower->MaskIfPlain();
}

}  // namespace

const std::array<std::string, 19> IngameManager::randomCardEffects = {
    "골드 팡팡 : 무작위로 <color=#eee>30~50</color>골드를 즉시 지급받습니다.",
    "승급의 비스킷 : 챔피언을 승급시키는 비스킷을 지급받습니다. (<color=#eee>골드</color> 이하 / "
    "승급 시 무작위 챔피언으로 승급)",
    "골드 챔피언 선택권 : <color=#eee>골드</color> 챔피언 중 하나를 선택해 즉시 소환합니다.",
    "KVB 은행 : 다음 카드 선택 전까지 레벨 종료시 <color=#eee>(80, 100)</color>골드 이상 "
    "보유하면<color=#eee>(2, 5)</color>골드를 추가 지급받습니다.",
    "고오급 뽑기 : 챔피언 소환 비용이 <color=#eee>20</color>골드가 되고 실버 타워를 소환합니다. "
    "(다음 카드 선택 전까지)",
    "랜덤 아이템 박스 : 무작위 초급 아이템을 <color=#eee>2</color>개 지급 받습니다.",
    "카드 섞기 : <color=#eee>20</color>골드를 지불하고 카드를 섞어 다시 뽑습니다.",
    "재생성의 영약 : 챔피언을 동일 티어의 다른 챔피언으로 재생성하는 영약 <color=#eee>2개</color> "
    "지급받습니다.",
    "재배치의 영약 : 배치한 챔피언을 다시 배치 할 수 있게 대기 장소로 이동시키는 영약을 "
    "<color=#eee>4개</color> 지급받습니다.",
    "서리폭발 : 다음 카드 선택 전까지 적들의 이동속도를 30% 늦춥니다.",
    "탑 라인 강화 : 탑 챔피언의 공격력을 영구적으로 <color=#eee>4</color>만큼 상승시킵니다.",
    "미드 라인 강화 : 미드 챔피언의 공격력을 영구적으로 <color=#eee>4</color>만큼 상승시킵니다.",
    "정글 라인 강화 : 정글 챔피언의 공격력을 영구적으로 <color=#eee>4</color>만큼 상승시킵니다.",
    "원딜 라인 강화 : 원딜 챔피언의 공격력을 영구적으로 <color=#eee>4</color>만큼 상승시킵니다.",
    "서폿 라인 강화 : 서폿 챔피언의 공격력을 영구적으로 <color=#eee>4</color>만큼 상승시킵니다.",
    "플레티넘 챔피언 소환 : 40골드를 지불하고 무작위 플레티넘 챔피언을 한 명 소환합니다.",
    "안심 판매 보장권 : 챔피언을 판매해 챔피언의 <color=#eee>가치+30</color>골드를 돌려받는 "
    "보장권을 지급받습니다.",
    "레드 버프 : 모든 챔피언의 공격에 {(레벨 ÷ 10) + 1}만큼의 고정데미지를 추가합니다. (다음 "
    "카드 선택 전까지)",
    "블루 버프 : 축복을 받아 미드 라인 챔피언의 스킬 발동을 위한 공격 횟수를 "
    "<color=#eee>1</color>만큼 줄여줍니다. (다음 카드 선택 전까지)",
};

void IngameManager::Describe(engine::Describer<IngameManager>& d) {
  // The fields and the HUD's methods are the base's; each area of the flow lists its own.
  DescribeSummon(d);
  DescribeBag(d);
  DescribeAdvertisements(d);
  DescribeMarket(d);
  DescribeJungle(d);
  DescribeCards(d);
  DescribeRoom(d);
}

void IngameManager::Awake() {
  // 1. Registered before anything else of the scene runs.
  core::G(*this).ingameManager = handle<IngameManager>();
}

void IngameManager::OnDestroy() {
  TearDownAdvertisements();
  auto& registered = core::G(*this).ingameManager;
  if (registered.get() == this) registered.reset();
}

void IngameManager::Start() {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);

  // 2. Opened without the start-up scene: the one-time device set-up.
  if (!g.initializedGame) {
    g.initializedGame = true;
    e.app().targetFrameRate = 60;
    e.app().SetResolution(engine::kScreenWidth, engine::kScreenHeight);
    e.app().sleepTimeout = -1;
  }

  // 3.
  if (championObject) items = championObject->items;

  // 4. Advertisements (phone only).
  SetUpAdvertisements();

  // 5. Paused.
  e.SetTimeScale(0.0f);
  if (multi) tempSpeed = 1.5f;

  // 6. The scene gives `stage` plain; from here on it is masked.
  gameOver = true;
  stage.MaskStored();
  SetLevel(startLevel - 1);
  SetGold(20);

  // 7.
  if (reverageRule) {
    SetGold(Gold() + 10);
  } else {
    SetDragonCooldown(jungleBoxRule ? 0.0f : 4500.0f);
  }

  // 8.
  SetCombineCount(0);
  SetJungleKill(0);
  lastPath.MaskStored();
  SetCurrentCard(-1);
  SetSelectedCard(-1);
  SetAutoTier(0);
  SetChampCount(26);
  SetChampPick(-1);
  SetPickOrder(0);

  // 9. Mask the templates that are still plain.
  for (const auto& t : g.champions) MaskChampionTemplate(t);
  for (const auto& t : items)
    if (auto item = core::CarriedItem(t.get())) item->MaskIfPlain();
  if (championObject)
    for (const auto& t : championObject->hiddenTowers) MaskChampionTemplate(t);

  // 10.
  grade1 = grade2 = grade3 = grade4 = grade5 = Objects(10);

  // 11. A restart with the draft of the previous run.
  if (g.pick) {
    for (auto& menu : pickMenus)
      if (menu) menu->SetActive(false);
    grade1 = g.tempG1;
    for (size_t k = 0; k < towerScripts.size(); ++k) {
      engine::GameObject* t = k < grade1.size() ? grade1[k].get() : nullptr;
      towerScripts[k] = t ? engine::Handle<core::TowerBase>(t->GetComponent<core::TowerBase>())
                          : engine::Handle<core::TowerBase>();
    }
    grade2 = g.tempG2;
    grade3 = g.tempG3;
    grade4 = g.tempG4;
    grade5 = g.tempG5;
    picks = g.picks;
    if (randomCard) BuildGoldChampionCards(-2.15f);
    if (!pickMenus.empty() && pickMenus[0]) {
      if (engine::GameObject* parent = pickMenus[0]->transform().parent()) parent->SetActive(false);
    }
    ShowNotice("터치를 이용해 전장을 확인하세요.");
    GiveMasteryStartBonuses();
  }

  // 12.
  dealMeter = core::MaskedArray(static_cast<size_t>(ChampCount()));
  for (size_t i = 0; i < questOrder.size(); ++i) questOrder.Set(i, 1);
  ResetDealMeter();

  // 13.
  towers.assign(slotPositions ? slotPositions->transform().childCount() : 0, {});
  wating.assign(watingPositions ? watingPositions->transform().childCount() : 0, {});
  selectImages.assign(selectImageParent ? selectImageParent->transform().childCount() : 0, {});

  // 14.
  championReinforce = core::MaskedArray(5);
  championReinforce.ClearAll();

  // 15. The difficulty badge.
  size_t difficulty = g.assignFree ? 0 : 1;
  if (difficultyRenderer && difficulty < difficultyImages.size())
    difficultyRenderer->sprite = difficultyImages[difficulty];
  if (difficultyMists.size() >= 2) {
    for (size_t i = 0; i < 2; ++i)
      if (difficultyMists[i]) difficultyMists[i]->SetActive(i == difficulty);
  }

  // 16.
  for (size_t k = 0; k < selectImages.size(); ++k) {
    engine::GameObject* child = selectImageParent->transform().GetChild(static_cast<int>(k));
    selectImages[k] = child ? child->handle() : ObjectHandle();
  }

  // 17. Mastery icons below level 1 are dimmed.
  if (masteryIcons) {
    for (size_t i = 0; i < masteryIcons->icons.size(); ++i)
      if (masteryIcons->icons[i] && MasteryLevel(g, static_cast<int>(i)) < 1)
        masteryIcons->icons[i]->color = g.iconOffColor;
  }

  // 18. Sound.
  if (e.prefs().GetInt("Sound", 1) == 1) {
    SoundOn();
  } else {
    SoundOff();
  }
  RecordInitialVolumes();
  if (audioSlider) {
    // The stored volume is applied here once, whether or not it differs from the slider's
    // scene value (a notifying set would apply it only on a change).
    audioSlider->SetValueWithoutNotify(e.prefs().GetFloat("Volume", 1.0f));
    ChangeVolume();
  }

  // 19. The stored clear level of this stage. Record indices outside the 100 records (a
  // stage of 50 or more under free placement, a negative stage) read nothing.
  int32_t record = Stage() + (g.assignFree ? 50 : 0);
  if (Stage() <= 100 && record >= 0 && record < kClearRecords && g.data) {
    preScore = g.data->GetClear(record);
  }

  // What runs first.
  if (multi) {
    ConnectRoom();
  } else {
    StartRoutine(StartLevel());
    StartRoutine(RefreshDealMeter());
  }
}

void IngameManager::BuildGoldChampionCards(float z) {
  engine::GameObject* menu = selectGoldChampMenu.get();
  engine::GameObject* parent = menu ? menu->transform().GetChild(2) : nullptr;
  if (!parent || !championObject) return;
  const auto& cards = championObject->goldChampCards;
  for (size_t i = 0; i < grade1.size(); ++i) {
    auto* tower = grade1[i] ? grade1[i]->GetComponent<core::TowerBase>() : nullptr;
    if (!tower) continue;
    size_t index = static_cast<size_t>(core::ChampionIndex(tower->champ));
    if (index >= cards.size() || !cards[index]) continue;
    float x = 1.75f * static_cast<float>(i % 5) - 16.0f;
    float y = 1.75f - 2.5f * static_cast<float>(i / 5);
    auto card = engine()->Instantiate(*cards[index], {x, y, z}, engine::Quat::Identity());
    card->transform().SetParent(parent, true);
    card->SetName("GoldChampion");
  }
}

IngameManager* ManagerOf(engine::Engine& e) {
  const auto& m = core::G(e).ingameManager;
  return m ? dynamic_cast<IngameManager*>(m.get()) : nullptr;
}

}  // namespace match
