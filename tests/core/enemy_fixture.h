// A hand-built battle for the enemy tests: a battle manager with the HUD pieces the enemy
// touches, a champion, a mastery record, path points and a small enemy template.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/board_pieces.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "match/ingame_manager.h"
#include "meta/mastery.h"

namespace enemy_test {

using core::Direction;
using core::EnemyBase;
using core::Look;
using engine::GameObject;
using engine::Handle;
using engine::Vec3;

// What a damage text showed.
struct Shown {
  // Taken from the last character of the object's name, so "DamageText2" gives 2.
  int kind;
  std::string text;
  Vec3 at;
};

// One player's side: the engine and its battle.
struct Player {
  // Declared first, so it is destroyed last, after the templates and the mastery record. m and
  // tower are plain pointers to components on its objects and are usable only while those objects
  // live.
  engine::Engine e{Options()};
  match::IngameManager* m = nullptr;
  core::TowerBase* tower = nullptr;
  std::shared_ptr<meta::Mastery> mastery;
  std::shared_ptr<GameObject> enemyTemplate;
  std::vector<std::shared_ptr<GameObject>> templates;  // kept alive for the copies

  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    // A fixed seed, so both engines of a two-player test start from the same one.
    o.seed = 7;
    return o;
  }

  Player() {
    // TraceTexts() counts lines after the fact, so the trace must be kept from the start, before
    // any text is set.
    e.trace().SetKeep(true);
    auto mo = e.CreateObject("IngameManager");
    m = &mo->AddComponent<match::IngameManager>();  // registers itself
    m->SetEnabled(false);                           // no scene set-up runs
    m->gameOver = false;
    m->SetLevel(1);
    // With -1 an enemy walks at full speed; the movement tests set 9 to see a card slow it.
    m->SetCurrentCard(-1);
    m->SetLastPath(3);
    m->SetGold(0);
    m->dealMeter = core::MaskedArray(core::kChampCount);
    // A new masked array holds raw zeros, which read back as the mask. Clearing makes each
    // champion's total read 0, so Deal() starts from nothing.
    m->dealMeter.ClearAll();
    m->enemyText = Text("enemyText");
    m->goldText = Text("goldText");
    // Index 0 is player one's text and index 1 player two's, matching the order of the kill
    // counts.
    m->multiKillText = {Text("kill1P"), Text("kill2P")};
    // The two lists run in parallel: entry i of the transforms is the object that carries text i.
    for (int i = 0; i < 5; ++i) {
      m->noticeTexts.push_back(Text("notice" + std::to_string(i)));
      m->noticeTransforms.push_back(m->noticeTexts.back()->gameObject().handle());
    }
    for (int kind = 0; kind < 4; ++kind) {
      auto t = engine::Engine::NewTemplate("DamageText" + std::to_string(kind));
      auto child = engine::Engine::NewTemplate("Label");
      child->AddComponent<engine::TextMesh>();
      // The label must be child 0, because Texts() reads the mesh from there.
      child->transform().SetParent(t.get(), false);
      t->AddComponent<engine::NetworkView>();
      templates.push_back(t);
      e.RegisterTemplate(t->name(), t);
      m->damageTexts.emplace_back(t);
    }
    // Three separate sources with one clip name, so Played("attackSound") counts them together.
    for (int i = 0; i < 3; ++i) m->attackSounds.push_back(Sound("attackSound"));
    m->dieSound = Sound("dieSound");
    m->dropSound = Sound("dropSound");

    mastery = std::make_shared<meta::Mastery>();
    mastery->mastery = core::MaskedArray(meta::Mastery::kSize);
    mastery->mastery.ClearAll();
    // The engine's shared state and this fixture hold the same record, so a later SetMastery()
    // takes effect in the battle at once.
    core::G(e).mastery = mastery;

    auto to = e.CreateObject("Champion");
    tower = &to->AddComponent<core::TowerBase>();
    tower->SetEnabled(false);  // no target search, no attack cycle
    // Also picks the damage meter slot that Deal() reads.
    tower->champ = core::Champion::Kestor;
    tower->SetDamage(10);
    tower->SetCriticalDamage(150);

    enemyTemplate = MakeEnemyTemplate("Minion", 100, 0.05f);
  }

  Handle<engine::Text> Text(const std::string& name) {
    auto o = e.CreateObject(name);
    return Handle<engine::Text>(&o->AddComponent<engine::Text>());
  }
  Handle<engine::AudioSource> Sound(const std::string& name) {
    auto o = e.CreateObject(name);
    auto& s = o->AddComponent<engine::AudioSource>();
    // The clip takes the object's name, which is what Played() compares.
    s.clip = name;
    return Handle<engine::AudioSource>(&s);
  }

  // An enemy template laid out as the content builds them: child 0 the health bar with its
  // mask, child 1 the body with one part (each with a sprite).
  std::shared_ptr<GameObject> MakeEnemyTemplate(const std::string& name, int hp, float speed) {
    auto t = engine::Engine::NewTemplate(name);
    auto& enemy = t->AddComponent<EnemyBase>();
    enemy.maxHp = hp;
    // Given per tick; a spawned enemy holds it per second, at 30 ticks: 0.02 becomes 0.6 and 0.05
    // becomes 1.5.
    enemy.speed = speed;
    auto& box = t->AddComponent<engine::BoxCollider2D>();
    box.size = {0.4f, 0.4f};
    box.isTrigger = true;
    t->AddComponent<engine::Rigidbody2D>().isKinematic = true;
    t->AddComponent<engine::Animator>().SetController(Controller());
    // Parented before the body, since the child order counts: tests look for the turning body at
    // child 1.
    auto bar = engine::Engine::NewTemplate("HpBar");
    bar->transform().SetParent(t.get(), false);
    auto mask = engine::Engine::NewTemplate("hpMask");
    mask->transform().SetParent(bar.get(), false);
    // The mask's x scale shows the share of health left: 175 of 350 gives 0.5.
    enemy.hpMask = Handle<GameObject>(mask);
    auto body = engine::Engine::NewTemplate("Body");
    // Only the body and its part have sprites, so a spawned enemy collects exactly two, the body
    // first.
    body->AddComponent<engine::SpriteRenderer>();
    body->transform().SetParent(t.get(), false);
    auto part = engine::Engine::NewTemplate("Part");
    part->AddComponent<engine::SpriteRenderer>();
    part->transform().SetParent(body.get(), false);
    templates.push_back(t);
    return t;
  }

  static std::shared_ptr<const engine::AnimatorController> Controller() {
    // Built on the first call and then shared by every template and engine in the process; it is
    // const, so one test can't change it for the next.
    static auto c = [] {
      auto ctl = std::make_shared<engine::AnimatorController>();
      ctl->name = "Enemy";
      engine::AnimState walk;
      walk.name = "Walk";
      walk.loop = true;
      engine::AnimState air;
      air.name = "Airborne";
      engine::AnimState die;
      die.name = "Die";
      die.length = 0.5f;
      ctl->states = {walk, air, die};
      ctl->defaultState = "Walk";
      engine::AnimTransition toDie;
      toDie.to = "Die";
      // The bool parameter and the state share the name "Die": a death sets the bool, and the
      // animator changes state on a following step.
      toDie.when = engine::AnimTransition::When::BoolTrue;
      toDie.parameter = "Die";
      ctl->transitions = {toDie};
      return ctl;
    }();
    return c;
  }

  // Without a template the default "Minion" is copied. A template passed in must carry an
  // EnemyBase, as the result is dereferenced unchecked. The reference is valid only until the
  // object is destroyed.
  EnemyBase& Spawn(Vec3 at = {}, const std::shared_ptr<GameObject>& t = nullptr) {
    auto o = e.Instantiate(t ? *t : *enemyTemplate, at, engine::Quat::Identity());
    return *o->GetComponent<EnemyBase>();
  }

  // A path point (object "Path") at `at`.
  void AddPathPoint(int index, Vec3 at, Look look, Direction direction) {
    // Every point has the same name, so only the index tells them apart.
    auto o = e.CreateObject("Path");
    o->transform().SetPosition(at);
    auto& p = o->AddComponent<core::Path>();
    p.SetIndexValue(index);
    p.look = look;
    p.direction = direction;
    auto& box = o->AddComponent<engine::BoxCollider2D>();
    // With the enemy's 0.4 box, the two overlap once their centres are less than 0.3 apart on both
    // axes (0.2 + 0.1), so a turn starts a little before the point itself.
    box.size = {0.2f, 0.2f};
    box.isTrigger = true;
  }

  void SetMastery(int index, int level) { mastery->SetMastery(index, level); }

  // Other enemies on the field, so that the count reaches `n` with the enemies already there.
  void FillField(size_t n) {
    while (m->Enemys().size() < n) m->Enemys().push_back(e.CreateObject("Filler"));
  }

  // The damage texts created so far, oldest first.
  std::vector<Shown> Texts() const {
    std::vector<Shown> r;
    for (auto& o : e.objects()) {
      // Searching backwards from position 0 can match only at the start of the name, which makes
      // this a prefix test. Destroyed objects can still be in the list and are skipped.
      if (o->destroyed() || o->name().rfind("DamageText", 0) != 0) continue;
      auto* mesh = o->transform().GetChild(0)->GetComponent<engine::TextMesh>();
      r.push_back({o->name().back() - '0', mesh->text(), o->transform().position()});
    }
    return r;
  }

  int Deal() const { return m->GetDealMeter(core::ChampionIndex(tower->champ)); }
  Handle<core::TowerBase> Tower() const { return Handle<core::TowerBase>(tower); }

  // How many "text" lines of the trace set this text on this object.
  int TraceTexts(const std::string& obj, const std::string& text) {
    // Both fragments must be on the same line. The quotes around the values force a whole match,
    // so "3/40" doesn't also count "13/40".
    int n = 0;
    for (const auto& l : e.trace().Lines("text"))
      if (l.find("\"obj\":\"" + obj + "\"") != std::string::npos &&
          l.find("\"text\":\"" + text + "\"") != std::string::npos)
        ++n;
    return n;
  }
  int Played(const std::string& clip) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& p : e.audio().played()) n += p.clip == clip;
    return n;
  }
};

// The test framework builds a new fixture for each test, so no battle state carries over. Player
// is kept apart from it so that a two-player test can create two in one body.
class Battle : public ::testing::Test, public Player {};

}  // namespace enemy_test
