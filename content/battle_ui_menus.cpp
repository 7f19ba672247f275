// The battle screen's menus: the wait screen, the quest menu, the recipe book, the game-over
// and clear menus, the settings menu and the dialogs.
#include <memory>
#include <string>

#include "content/battle_ui_builder.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace content::ui {

using engine::Handle;
using engine::Vec3;

namespace {

constexpr int kRecipeItems = 27;  // the five basic items and the 22 they combine into

}  // namespace

// ---- the menus ----

void Builder::BuildWait(GameObject& root) {
  // The wait screen is a single Panel that holds its own buttons, unlike the other menus here,
  // which are made with Menu and carry a Panel inside.
  GameObject& wait = Panel(root, "waitMenu", l_.Get("waitMenu"), kWaitOrder, -1.0f);
  c_.waitButton = ButtonNode(wait, "waitButton", l_.Get("waitButton"), kWaitOrder + 2).handle();
  // A two-player battle's wait screen can be left for the main menu.
  if (m_.multi)
    m_.exitButton = ButtonNode(wait, "exitButton", l_.Get("exitButton"), kWaitOrder + 2).handle();
  // The controller and the match manager each keep a handle to the same wait screen, so rebuilding
  // it must refresh both.
  c_.waitMenu = wait.handle();
  m_.waitMenu = wait.handle();
}

void Builder::BuildGameMenu(GameObject& root) {
  GameObject& menu = Menu(root, "GameMenu", -5.0f, true, kGameMenuOrder);
  ShowAnimator(Panel(menu, "gameMenuPanel", l_.Get("gameMenuPanel"), kGameMenuOrder + 1));
  // The order fixes each button's index in gameMenuButtons: 0 quit, 1 main, 2 close, 3 restart.
  const char* buttons[] = {"gameMenuQuit", "gameMenuMain", "gameMenuClose", "gameMenuRestart"};
  for (int k = 0; k < 4; ++k) {
    engine::Handle<engine::Animator> a;
    c_.gameMenuButtons.push_back(
        ButtonNode(menu, buttons[k], l_.Get(buttons[k]), kGameMenuOrder + 2, &a).handle());
    // The close button's animator is left out, so the two lists do not run in parallel after index
    // 1: restart is button 3 but animator 2.
    if (k != 2) c_.gameMenuButtonAnimators.push_back(a);
  }
  c_.gameMenu = menu.handle();
  m_.gameMenu = menu.handle();
}

void Builder::BuildDialogs(GameObject& root) {
  const char* texts[] = {"dialogQuit", "dialogRestart", "dialogMain"};
  for (int k = 0; k < 3; ++k) {
    // The layout key of the question also serves as the dialog's object name, while the box and
    // the two answers have the same names in each dialog.
    GameObject& dialog = Menu(root, std::string(texts[k]), -6.0f, true, kDialogOrder);
    GameObject& box = Panel(dialog, "dialogBox", l_.Get("dialogBox"), kDialogOrder + 1);
    ShowAnimator(box);
    Label(dialog, "dialogText", l_.Get(texts[k]), kDialogOrder + 2);
    // Yes goes in before no, so dialog k has its answers at 2k and 2k + 1 of dialogButtons: for
    // dialogRestart (k = 1) these are 2 and 3.
    c_.dialogButtons.push_back(
        ButtonNode(dialog, "dialogYes", l_.Get("dialogYes"), kDialogOrder + 2).handle());
    c_.dialogButtons.push_back(
        ButtonNode(dialog, "dialogNo", l_.Get("dialogNo"), kDialogOrder + 2).handle());
    c_.dialogs.push_back(dialog.handle());
  }
}

// Appends the named buttons in the given order and then the minimise button, which gets no entry
// in the animator list. For the game-over menu that makes four buttons and three animators. The
// panel must already be in the menu, since the child numbers that fold away count the cover, the
// panel and then these buttons.
void Builder::EndButtons(GameObject& menu, std::initializer_list<const char*> names,
                         const char* minimizeName, size_t renderer,
                         input::Controller::Objects& buttons,
                         input::Controller::Animators& animators) {
  for (const char* b : names) {
    engine::Handle<engine::Animator> a;
    buttons.push_back(ButtonNode(menu, b, l_.Get(b), kEndOrder + 2, &a).handle());
    animators.push_back(a);
  }
  GameObject& minimize =
      MinimizeButton(menu, minimizeName, l_.Get(minimizeName), kEndOrder + 4, true);
  buttons.push_back(minimize.handle());
  // The renderer goes into a fixed slot and is not appended: the game-over menu passes 0 and the
  // clear menu 4.
  c_.minimizeRenderers[renderer] = minimize.GetHandle<engine::SpriteRenderer>();
}

// Children 0 to 4 fold away with the minimise button (child 5).
void Builder::BuildGameOver(GameObject& root) {
  GameObject& menu = Menu(root, "GameOverMenu", -4.0f, true, kEndOrder);  // child 0: the cover
  GameObject& panel = Panel(menu, "gameOverPanel", l_.Get("gameOverPanel"), kEndOrder + 1);
  ShowAnimator(panel);
  // The score against the best shows in the stages that keep one (40 to 100); the scene gives
  // the stage plain, set-up masks it later.
  const int32_t stage = m_.stage.stored();
  GameObject& score = Node(panel, "score", {360.0f, 490.0f});
  // Both ends count: stages 40 and 100 show the score, 39 and 101 do not. The labels below are
  // built either way, so the manager's handles are filled at every stage.
  score.SetActive(stage >= 40 && stage <= 100);
  Label(score, "scoreLabels", l_.Get("gameOverScore"), kEndOrder + 2);
  // Index 0 is the new score and index 1 the best one.
  m_.newScoreTexts = {
      Handle<engine::Text>(&Label(score, "newScore", l_.Get("gameOverScore0"), kEndOrder + 2)),
      Handle<engine::Text>(&Label(score, "bestScore", l_.Get("gameOverScore1"), kEndOrder + 2))};
  GameObject& newImage = Panel(score, "newScoreImage", l_.Get("gameOverNew"), kEndOrder + 3);
  newImage.SetActive(false);
  m_.newScoreImages = {newImage.handle()};
  for (int k = 0; k < 2; ++k) {
    const std::string n = "resumeText" + std::to_string(k);
    // The label sits in a node of its own, and it is the node that is hidden and handed to the
    // controller.
    GameObject& text = Node(panel, n, l_.Get(n).screen);
    Label(text, n + "Label", l_.Get(n), kEndOrder + 2);
    text.SetActive(false);
    c_.resumeText.push_back(text.handle());
  }
  EndButtons(menu, {"gameOverContinue", "gameOverRestart", "gameOverMain"}, "gameOverMinimize", 0,
             c_.gameOverButtons, c_.gameOverButtonAnimators);
  m_.gameOverMenu = menu.handle();
}

// Children 0 to 3 fold away with the minimise button (child 4).
void Builder::BuildClear(GameObject& root) {
  GameObject& menu = Menu(root, "ClearMenu", -4.0f, true, kEndOrder);
  ShowAnimator(Panel(menu, "clearPanel", l_.Get("clearPanel"), kEndOrder + 1));
  EndButtons(menu, {"clearRestart", "clearMain"}, "clearMinimize", 4, c_.clearButtons,
             c_.clearButtonAnimators);
  m_.clearMenu = menu.handle();
}

void Builder::BuildQuest(GameObject& root) {
  GameObject& menu = Menu(root, "QuestMenu", -4.5f, true, kQuestOrder);
  GameObject& panel = Panel(menu, "questPanel", l_.Get("questPanel"), kQuestOrder + 1);
  ShowAnimator(panel);
  // The four quest lines' labels, with their bronze titles.
  if (m_.questText.empty())
    for (int k = 0; k < 4; ++k) {
      // Labels are made only while the manager's list is empty. If it was filled earlier, that
      // list stays and this panel gets no quest lines.
      const std::string n = "questText" + std::to_string(k);
      m_.questText.push_back(Handle<engine::Text>(&Label(panel, n, l_.Get(n), kQuestOrder + 2)));
    }
  Label(panel, "questClose", l_.Get("questClose"), kQuestOrder + 2);
  c_.questHelpButton =
      Panel(menu, "questHelpButton", l_.Get("questHelpButton"), kQuestOrder + 3).handle();
  // Hidden at first, and one sorting order above the help button.
  GameObject& help = Panel(menu, "questHelpBox", l_.Get("questHelpBox"), kQuestOrder + 4, -0.02f);
  help.SetActive(false);
  c_.questHelpBox = help.handle();
  c_.questMenu = menu.handle();
}

void Builder::BuildRecipe(GameObject& root) {
  GameObject& menu = Menu(root, "RecipeMenu", -4.5f, true, kQuestOrder);
  GameObject& panel = Panel(menu, "recipePanel", l_.Get("recipePanel"), kQuestOrder + 1);
  ShowAnimator(panel);
  const Element cell = l_.Get("recipeCell");
  // A layout without a positive column count falls back to one column, since the count divides the
  // item number below.
  const int columns = cell.columns > 0 ? cell.columns : 1;
  for (int i = 0; i < kRecipeItems; ++i) {
    Element at = cell;
    // Items fill the grid row by row. With 6 columns, item 13 stands in column 1 (13 % 6) and row
    // 2 (13 / 6), so it is moved by one step in x and two in y.
    at.screen = {cell.screen.x + cell.step.x * static_cast<float>(i % columns),
                 cell.screen.y + cell.step.y * static_cast<float>(i / columns)};
    // The text position has to follow the cell, or each name would be drawn where the layout entry
    // puts the first one.
    at.textAt = at.screen;
    at.text = core::ItemKindName(static_cast<core::ItemKind>(core::kItemBase + i));
    at.hasText = true;
    // Without a positive box width in the layout, the name gets the cell's width less 6: a cell 60
    // wide gives a box of 54. The height is reset to 0 along with it.
    if (at.box.x <= 0.0f) at.box = {cell.size.x - 6.0f, 0.0f};
    GameObject& item = Panel(panel, "RecipeItem", at, kQuestOrder + 2);
    // The number counts from kItemBase, as the name above does, so index 0 belongs to the kind
    // kItemBase itself.
    item.AddComponent<core::Index>().index.SetStored(i);  // plain; the index masks it
  }
  for (int k = 0; k < 2; ++k) {
    const std::string n = "recipeText" + std::to_string(k);
    c_.recipeTexts.push_back(Handle<engine::Text>(&Label(panel, n, l_.Get(n), kQuestOrder + 2)));
  }
  Label(panel, "recipeClose", l_.Get("recipeClose"), kQuestOrder + 2);
  c_.recipeMenu = menu.handle();
}

}  // namespace content::ui
