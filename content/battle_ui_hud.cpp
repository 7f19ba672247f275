// The battle screen's HUD controls: the drag area over the board, the strip of main buttons
// with their tooltips, the skill info box and the automatic merge's buttons, the top buttons
// (settings, quests, skip, speed, sound, the deal meter's tabs and folding panel), and the item and
// obstacle panels.
#include <memory>
#include <string>

#include "content/battle_ui_builder.h"
#include "core/global.h"
#include "core/synergy_rules.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace content::ui {

using engine::Handle;
using engine::Vec3;

// ---- the strip ----

void Builder::BuildStrip(GameObject& root) {
  const Element area = l_.Get("screenArea");
  GameObject& screenArea = Node(root, "screenArea", area.screen, 1.0f);
  TapArea(screenArea, area.size);
  c_.screenArea = screenArea.handle();
  GameObject& menuArea = Panel(root, "menuArea", l_.Get("menuArea"), kStripOrder, 0.5f);
  c_.menuArea = menuArea.handle();

  GameObject& icons = Node(root, "IconContext", {360.0f, 640.0f}, 0.0f);
  iconContext_ = &icons;
  m_.iconContext = icons.handle();
  c_.SummonButton = MainButton(icons, "SummonButton", kButtonOrder);
  // The summon price: its number is the battle's `costText`.
  m_.costText = Handle<engine::Text>(
      &Label(*c_.SummonButton.obj, "costText", l_.Get("costText"), kButtonOrder + 2));
  Label(*c_.SummonButton.obj, "costUnit", l_.Get("costUnit"), kButtonOrder + 2);
  if (m_.randomCard) {
    // The current card's icon and its information box.
    GameObject& icon = Panel(root, "cardIcon", l_.Get("cardIcon"), kButtonOrder);
    m_.cardIcon = Handle<engine::SpriteRenderer>(icon.GetComponent<engine::SpriteRenderer>());
    GameObject& box = Panel(root, "cardInfoBox", l_.Get("cardInfoBox"), kTooltipOrder, -0.3f);
    m_.cardInfoText = Handle<engine::Text>(
        &Label(box, "cardInfoText", l_.Get("cardInfoText"), kTooltipOrder + 1));
    box.SetActive(false);
    m_.cardInfoBox = box.handle();
  }
  c_.SellButton = MainButton(icons, "SellButton", kButtonOrder);
  c_.UpgradeButton = MainButton(icons, "UpgradeButton", kButtonOrder);
  c_.DragonButton = MainButton(icons, "DragonButton", kButtonOrder);
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    c_.iconButtons.push_back(
        Panel(icons, "iconButton" + n, l_.Get("tip" + n), kButtonOrder + 2, -0.05f).handle());
    GameObject& box = Panel(root, "iconInfoBox" + n, l_.Get("tooltip" + n), kTooltipOrder, -0.3f);
    box.SetActive(false);
    c_.iconInfoBoxes.push_back(box.handle());
  }
  // Element 4: the skill info box, which the info panel's skill and ultimate icons share, with
  // the battle's skill text.
  GameObject& skill = Panel(root, "iconInfoBox4", l_.Get("skillInfoBox"), kTooltipOrder, -0.3f);
  m_.skillText =
      Handle<engine::Text>(&Label(skill, "skillText", l_.Get("skillText"), kTooltipOrder + 1));
  skill.SetActive(false);
  c_.iconInfoBoxes.push_back(skill.handle());
  for (int k = 0; k < 2; ++k)
    c_.autoTierButtons.push_back(ButtonNode(icons, "autoTierButton" + std::to_string(k),
                                            l_.Get("autoTier" + std::to_string(k)), kButtonOrder)
                                     .handle());
  c_.autoUpgradeButton = ButtonNode(icons, "autoUpgradeButton", l_.Get("autoUpgradeButton"),
                                    kButtonOrder, &c_.autoUpgradeAnimator)
                             .handle();
}

// ---- the top ----

void Builder::BuildTop(GameObject& root) {
  c_.settingButton =
      ButtonNode(root, "settingButton", l_.Get("settingButton"), kButtonOrder, &c_.settingAnimator)
          .handle();
  c_.questButton =
      ButtonNode(root, "questButton", l_.Get("questButton"), kButtonOrder, &c_.questAnimator)
          .handle();
  c_.skipButton =
      ButtonNode(root, "skipButton", l_.Get("skipButton"), kButtonOrder, &c_.skipAnimator).handle();
  Element speed = l_.Get("speedButton");
  speed.sprite = l_.speedImages[0];
  GameObject& speedButton = Panel(root, "speedButton", speed, kButtonOrder);
  c_.speedButton = speedButton.handle();
  c_.speedRenderer = speedButton.GetHandle<engine::SpriteRenderer>();
  c_.speedImages = l_.speedImages;

  // The sound button's tap area lies on the manager's sound image.
  if (m_.soundButtonImage) {
    const Vec3 at = m_.soundButtonImage->transform().position();
    const Vec2 screen = screenCamera_.WorldToScreenPoint(at);
    const engine::SpriteDef* def = e_.render().FindSprite(m_.soundButtonImage->sprite);
    GameObject& sound = Node(root, "soundButton", screen, -0.01f);
    TapArea(sound, def ? def->size : Vec2{56.0f, 56.0f});
    c_.soundButton = sound.handle();
  }

  // The damage meter's tabs and its folding panel: page 0 is the meter, page 1 the lanes.
  for (int k = 0; k < 2; ++k)
    c_.dealMeterButtons.push_back(ButtonNode(root, "dealMeterButton" + std::to_string(k),
                                             l_.Get("dealTab" + std::to_string(k)), kButtonOrder)
                                      .handle());
  GameObject& panel = Node(root, "DealPanel", {360.0f, 640.0f}, 0.0f);
  auto& fold = panel.AddComponent<engine::Animator>();
  fold.unscaledTime = true;
  fold.SetController(DealPanelController());
  c_.dealAnimator = Handle<engine::Animator>(&fold);
  dealPanel_ = &panel;
  GameObject& lanes = Panel(panel, "reinforcePage", l_.Get("reinforcePage"), kStripOrder, 0.0f);
  lanes.SetActive(false);
  c_.dealMeters = {{}, lanes.handle()};

  // The lane reinforcement labels, in the reinforcement order, each the lane's name and its
  // value (`reinforceTexts`), hidden until a card raises the lane. Their parent is scaled to
  // world units: the synergy pass places them at (-7.6, 6.3 - 0.75 a) in it.
  const Element labels = l_.Get("reinforceLabels");
  GameObject& holder = Node(lanes, "reinforceLabels", labels.screen, -0.01f);
  const float unit = l_.pixelsPerUnit;
  holder.transform().SetLocalScale({unit, unit, 1.0f});
  const auto& rules = core::G(e_).synergyRules;
  m_.reinforceTransforms.clear();
  m_.reinforceTexts.clear();
  for (int k = 0; k < 5; ++k) {
    auto label = std::make_shared<GameObject>("reinforceLabel" + std::to_string(k));
    label->SetLayer(engine::kLayerScreen);
    label->transform().SetParent(&holder, false);
    label->transform().SetLocalPosition({-7.6f, 6.3f - 0.75f * static_cast<float>(k), 0.0f});
    auto text = [&](const char* name, float x, std::string s) -> engine::Text& {
      auto o = std::make_shared<GameObject>(name);
      o->SetLayer(engine::kLayerScreen);
      o->transform().SetParent(label.get(), false);
      o->transform().SetLocalPosition({x, 0.0f, 0.0f});
      auto& t = o->AddComponent<engine::Text>();
      t.fontSize = labels.fontSize / unit;
      t.color = labels.color;
      t.align = engine::TextAlign::Left;
      t.sortingOrder = kStripOrder + 1;
      t.SetText(std::move(s));
      return t;
    };
    text("lane", 0.0f,
         rules ? core::PositionName(rules->reinforceLanes[static_cast<size_t>(k)]) : "");
    m_.reinforceTexts.push_back(Handle<engine::Text>(&text("value", 1.6f, "")));
    label->SetActive(false);
    m_.reinforceTransforms.push_back(label->handle());
  }
}

// ---- the item and obstacle panels ----

void Builder::BuildPanels(GameObject& root) {
  GameObject& item = Panel(root, "itemInfoBox", l_.Get("itemInfoBox"), kPanelOrder, -0.2f);
  Label(item, "itemInfoLabel0", l_.Get("itemInfoLabel0"), kPanelOrder + 1);
  Label(item, "itemInfoLabel1", l_.Get("itemInfoLabel1"), kPanelOrder + 1);
  m_.itemInfoTexts.clear();
  for (int k = 0; k < 3; ++k) {
    const std::string n = "itemInfoText" + std::to_string(k);
    m_.itemInfoTexts.push_back(Handle<engine::Text>(&Label(item, n, l_.Get(n), kPanelOrder + 1)));
  }
  item.SetActive(false);
  m_.itemInfoBox = item.handle();
  GameObject& stone = Panel(root, "stoneInfoBox", l_.Get("stoneInfoBox"), kPanelOrder, -0.2f);
  stone.SetActive(false);
  m_.stoneInfoBox = stone.handle();
}

}  // namespace content::ui
