// The main menu: the one script of the scene "MainMenu".
//
// At creation it shows the version, publishes the champion templates, the draft screen, the
// champion pictures and the sound holder to the shared state, masks the templates once and applies
// the stored "Sound" and "Volume". When the scene starts it loads the player record where no splash
// did, loads and checks the mastery record, and unlocks the stage and infinite tiles from the best
// levels. Each frame it turns a tap (the mouse, or touch 0: a press and a release on the same
// object) and the back key into the menu's actions: stage pages and infinite mode, the stage and
// difficulty choice, a battle start through the store-version check and "Loading", help and
// patch-note pages, the review prompt, links, the game-services screens, a skin coin for a rewarded
// video, and the mastery menu.
//
// Page turning: a page's contents sit under a parent scaled 1/100, pages 720 of its units apart,
// so a shift by `helpVector` (-7.2 world units) is one page and a wrap places the contents at
// ((pages - 1) x -720, 0, 0) in its units; both agree.
//
// Tiles carry their data: a stage tile ("Stage") and a champion button ("ChampItem") an `Index`
// (the stage, -1 locked; the skin kind), "MasteryUp" and "MasteryDown" an `Index` with the
// mastery index, "SkinItem" a `SkinItem`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace engine {
class RewardedAd;
struct AdReward;
}  // namespace engine

namespace core {
class Index;
class ChampionObject;
}  // namespace core

namespace meta {

class SkinPanel;

class MainMenu : public engine::Behaviour {
  RANDEF_COMPONENT(MainMenu, engine::Behaviour)
 public:
  using Object = engine::Handle<engine::GameObject>;
  using Objects = std::vector<Object>;
  using Animator = engine::Handle<engine::Animator>;
  using Animators = std::vector<Animator>;
  using Text = engine::Handle<engine::TextBase>;
  using Texts = std::vector<Text>;
  using Renderers = std::vector<engine::Handle<engine::SpriteRenderer>>;
  using Sound = engine::Handle<engine::AudioSource>;

  // The menu's pending advertisement (a battle's is "이어").
  static constexpr const char* kSkinAdType = "스킨";
  static constexpr int32_t kSkinKinds = 21;
  static constexpr int32_t kTwoPlayerStage = 1000;
  static constexpr float kPageWidth = 720.0f;  // a page in its parent's units
  // The shift of one page.
  static const engine::Vec3 helpVector;

  // ---- fields, by area ----
  Text versionText;
  engine::Handle<engine::Camera> UICamera;
  Object exitMenu;
  Objects exitMenuButtons;  // 0 quits, 1 closes
  Object updateMenu;
  Objects updateMenuButtons;  // 0 the store page, 1 plays offline
  Object networkMenu;
  Objects networkMenuButtons;  // 0 quits, 1 closes
  Object errorMenu;
  Objects errorMenuButtons;  // 0 quits, 1 closes
  Object rankingButton, achievementButton, cafeButton;
  Animator rankingAnitator, achievementAniamtor, cafeAnimator;
  Object patchMenu;
  Objects patchMenuButtons;  // 0 closes, 1 next, 2 previous
  Object patchMenuContents;  // one child a page
  Object reviewMenu;
  Objects reviewMenuButtons;  // 0 rates, 1 declines
  Object reviewDialog, rewardDialog, sorryDialog;
  int32_t patchPage = 1;
  Animator startAnimator;  // "Phase" (int), "Infinite" (bool)
  Object startButton;
  std::vector<std::string> stageSelectImages, infiniteSelectImages;  // sprite ids
  Objects difficulty;  // 0 placed champions may move, 1 they may not
  Animator fadeAnimator;
  Renderers stageRenderers, infiniteRenderers;
  std::vector<engine::Handle<core::Index>> stageIndexes, infiniteIndexes;
  Texts stageLevelText;  // 0 for difficulty 0, 1 for difficulty 1
  Renderers difficultyButtons;
  std::vector<std::string> gradeImages;  // grade pictures 0 to 5
  Objects clearMarks;
  Renderers difficultyButtonRenderers;
  std::vector<std::string> flashImages;  // 0 pressed, 1 normal
  Objects stageButtons;                  // 0 next page, 1 previous page, 2 infinite mode
  Objects stageTransforms;               // the two rows of stage tiles
  Animators stageButtonAnimators;
  int32_t stagePage = 0;
  Object HelpButton, helpDialog;
  Objects helpDialogButtons;  // 0 closes, 1 next, 2 previous
  Text pageText;
  Object helpContents;
  int32_t page = 1;
  Animators helpPageButtons, skinPageButtons, patchPageButtons;
  Sound buttonSound, successSound, failSound;
  Object skinButton, skinMenu;
  Objects skinMenuButtons;  // 0 closes, 1 roulette, 2/3 skin pages, 4/5 champion pages, 6 help,
                            // 7 an advertisement
  Animators skinMenuAnims;  // 0 the advertisement button, 1 its notice
  Text coinText, shopCoinText, skinPageText;
  std::vector<std::string> selectImage;  // 0 selected, 1 not
  Object skinTransform, skinChampTransform;
  int32_t skinPage = 1, skinChampPage = 0;
  Animator skinButtonAnimator, rouletteButtonAnimator;
  Renderers champSkinRenderers;
  std::vector<int32_t> champSkins;  // tiles per skin kind
  int32_t currentChamp = 0;
  Object rouletteMenu, rouletteObj, maxSkinMenu, skinHelp;
  Objects champions;  // five templates per skin kind, by grade
  Objects champMenus;
  Object champPick, soundObject;
  engine::Handle<core::ChampionObject> championObject;
  Object masteryMenu, masteryButton;
  Objects masteryButtons;  // 0 closes, 1 next, 2 previous, 3 resets, 4 help
  Text pointText;
  Texts masteryTexts, masteryDescTexts;
  Object masteryContents;
  Animators masteryAnimators;
  Object masteryHelp;
  Text masteryPageText;
  int32_t masteryPage = 1;
  Object targetObject;
  engine::Vec3 zeroVector{0.0f, 0.0f, 0.0f};
  std::string url;  // the store page
  bool wait = false;
  bool mouseClick = false;
  std::shared_ptr<engine::RewardedAd> rewardAd;
  std::vector<std::vector<int32_t>> haveSkins;  // masked owned skin indexes per kind
  // The skin table, tiles and operations (meta/skin_panel.h); the menu hands it its own objects.
  engine::Handle<SkinPanel> skins;

  // Configuration values the content hands over (content/config.txt).
  std::string ratingLink, forumLink, skinAdUnit;

  static void Describe(engine::Describer<MainMenu>& d);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void AdReward(const engine::RewardedAd& sender, const engine::AdReward& reward);
  void RefreshCoin();
  void RefreshMastery();
  void RefreshMastery(int32_t index);

  // The grade picture (0 to 5) of a best level.
  static int32_t Grade(int32_t level);
  // The pages of a page parent (its children).
  static int32_t Pages(const Object& contents);
  // Dispatches a tap on `o` (the first matching row); false when no row matches.
  bool Dispatch(engine::GameObject& o);

 private:
  engine::GameObject* HitTest(engine::Vec2 screen) const;
  void Taps();
  void Escape();
  void WatchAdvertisement();
  void ChooseStage(engine::GameObject& tile);
  void BeginBattleStart();
  void StartOffline();
  // Dresses the battle's templates in the chosen skins.
  void ApplySkins();
  void Close(const Object& dialog);
  void Click() const;
  void Fail() const;
  void WritePageText(const Text& text, int32_t at, int32_t pages) const;
  void WriteSkinPageText();
  void UnlockTiles();
  void MaskTemplates();
  void ApplySoundPreferences();
  void WrapNext(const Object& contents, int32_t& at);
  void WrapPrevious(const Object& contents, int32_t& at);
};

}  // namespace meta
