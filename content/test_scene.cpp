// The scene "Test": a small scene that exercises the engine end to end, visibly in the trace.
//
// Three balls are created from the template "TestBall", 0.5 s of game time apart, by a routine.
// They roll right into the goal, whose trigger takes each ball and plays the goal's "Score"
// clip; the clip's event calls "AddPoint", which changes the score text. From frame 10 to
// frame 40 the game time stands still: the balls stop and the routine's wait stands still with
// them. A tap on a ball takes it away. Once every ball is gone the app quits.
#include <string>

#include "content/content.h"
#include "engine/animation.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace content {

namespace {

using engine::Behaviour;
using engine::Describer;
using engine::GameObject;
using engine::Handle;
using engine::Vec2;
using engine::Vec3;

constexpr const char* kBallTemplate = "TestBall";

// Rolls right at a fixed speed in game time.
class TestBall : public Behaviour {
  RANDEF_COMPONENT(TestBall, Behaviour)
 public:
  float speed = 3.0f;  // units per second
  static void Describe(Describer<TestBall>& d) { d.Field("speed", &TestBall::speed); }
  void Update() override { transform().Translate(Vec3(speed * engine()->deltaTime(), 0.0f)); }
};

// Takes the balls that reach it; the "Score" clip's event adds the point.
class TestGoal : public Behaviour {
  RANDEF_COMPONENT(TestGoal, Behaviour)
 public:
  Handle<engine::Text> scoreText;
  int score = 0;
  static void Describe(Describer<TestGoal>& d) {
    d.Field("scoreText", &TestGoal::scoreText).Method("AddPoint", &TestGoal::AddPoint);
  }
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    if (!other.GetComponent<TestBall>()) return;
    engine()->Destroy(&other.gameObject());
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play("Score");
  }
  void AddPoint() {
    ++score;
    if (scoreText) scoreText->SetText("점수: " + std::to_string(score));
  }
};

// Creates the balls, then quits once they are all gone.
class TestSpawner : public Behaviour {
  RANDEF_COMPONENT(TestSpawner, Behaviour)
 public:
  int count = 3;
  float interval = 0.5f;
  Vec3 spawnPoint{-3.0f, 0.0f, 0.0f};
  std::vector<Handle<GameObject>> balls;
  static void Describe(Describer<TestSpawner>& d) {
    d.Field("count", &TestSpawner::count)
        .Field("interval", &TestSpawner::interval)
        .Field("spawnPoint", &TestSpawner::spawnPoint)
        .Field("balls", &TestSpawner::balls);
  }
  void Start() override { StartRoutine(SpawnBalls()); }

 private:
  engine::Routine SpawnBalls() {
    engine::Engine& e = *engine();
    const GameObject* ball = e.GetTemplate(kBallTemplate);
    for (int i = 0; i < count && ball; ++i) {
      balls.push_back(e.Instantiate(*ball, spawnPoint, engine::Quat::Identity()));
      co_await engine::Wait(interval);
    }
    co_await engine::WaitUntil{[this] {
      for (const auto& b : balls)
        if (b.alive()) return false;
      return true;
    }};
    co_await engine::Wait(0.5f);
    e.app().Quit();
  }
};

// Stops the game time from frame `pauseAtFrame` for `pauseFrames` frames. It counts frames,
// not game time, since game time stands still meanwhile.
class TestPause : public Behaviour {
  RANDEF_COMPONENT(TestPause, Behaviour)
 public:
  int pauseAtFrame = 10;
  int pauseFrames = 30;
  static void Describe(Describer<TestPause>& d) {
    d.Field("pauseAtFrame", &TestPause::pauseAtFrame)
        .Field("pauseFrames", &TestPause::pauseFrames)
        .Method("Pause", &TestPause::Pause)
        .Method("Resume", &TestPause::Resume);
  }
  void Update() override {
    if (frames_ == pauseAtFrame) Pause();
    if (frames_ == pauseAtFrame + pauseFrames) Resume();
    ++frames_;
  }
  void Pause() {
    engine()->SetTimeScale(0.0f);
    engine()->Log("game time paused");
  }
  void Resume() {
    engine()->SetTimeScale(1.0f);
    engine()->Log("game time resumed");
  }

 private:
  int frames_ = 0;
};

// A tap on a ball takes it away.
class TestTouch : public Behaviour {
  RANDEF_COMPONENT(TestTouch, Behaviour)
 public:
  Handle<engine::Camera> camera;
  static void Describe(Describer<TestTouch>& d) { d.Field("camera", &TestTouch::camera); }
  void Update() override {
    engine::Engine& e = *engine();
    if (!camera || !e.input().GetMouseButtonDown(0)) return;
    Vec2 p = camera->ScreenToWorldPoint(e.input().mousePosition()).xy();
    for (engine::Collider2D* c : e.physics().OverlapPointAll(p))
      if (c->GetComponent<TestBall>()) e.Destroy(&c->gameObject());
  }
};

std::shared_ptr<const engine::AnimatorController> GoalController() {
  using engine::AnimProperty;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "TestGoal";
  engine::AnimState idle;
  idle.name = "Idle";
  idle.loop = true;
  engine::AnimState score;
  score.name = "Score";
  score.length = 0.3f;
  for (AnimProperty p : {AnimProperty::ScaleX, AnimProperty::ScaleY})
    score.tracks.push_back({"", p, {{0.0f, 1.0f}, {0.15f, 1.4f}, {0.3f, 1.0f}}});
  score.events.push_back({0.1f, "AddPoint", {}});
  c->states = {idle, score};
  c->defaultState = "Idle";
  engine::AnimTransition back;
  back.from = "Score";
  back.to = "Idle";
  back.when = engine::AnimTransition::When::AtEnd;
  c->transitions = {back};
  return c;
}

void BuildTestScene(engine::Engine& e) {
  auto camObject = e.CreateObject("Main Camera");
  camObject->transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto& camera = camObject->AddComponent<engine::Camera>();
  camera.pixelsPerUnit = 100.0f;

  auto uiObject = e.CreateObject("UI Camera");
  uiObject->SetLayer(engine::kLayerScreen);
  uiObject->transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto& ui = uiObject->AddComponent<engine::Camera>();
  ui.pixelsPerUnit = 1.0f;
  ui.depth = 1;
  ui.clear = false;
  ui.cullingMask = 1u << engine::kLayerScreen;

  auto textObject = e.CreateObject("scoreText");
  textObject->SetLayer(engine::kLayerScreen);
  textObject->transform().SetPosition({0.0f, 500.0f, 0.0f});
  auto& text = textObject->AddComponent<engine::Text>();
  text.fontSize = 48.0f;
  text.SetText("점수: 0");

  auto goalObject = e.CreateObject("Goal");
  goalObject->transform().SetPosition({3.0f, 0.0f, 0.0f});
  goalObject->AddComponent<engine::SpriteRenderer>().sprite = "test.goal";
  auto& box = goalObject->AddComponent<engine::BoxCollider2D>();
  box.size = {0.5f, 2.0f};
  box.isTrigger = true;
  goalObject->AddComponent<engine::Animator>().SetController(GoalController());
  goalObject->AddComponent<TestGoal>().scoreText = Handle<engine::Text>(&text);

  e.CreateObject("Spawner")->AddComponent<TestSpawner>();
  e.CreateObject("Pause")->AddComponent<TestPause>();
  e.CreateObject("Touch")->AddComponent<TestTouch>().camera = Handle<engine::Camera>(&camera);
}

}  // namespace

void RegisterTestScene(engine::Engine& e) {
  AddSprites(e, ContentPath("test_scene.json"));
  auto ball = engine::Engine::NewTemplate(kBallTemplate);
  ball->AddComponent<engine::SpriteRenderer>().sprite = "test.ball";
  auto& circle = ball->AddComponent<engine::CircleCollider2D>();
  circle.radius = 0.3f;
  circle.isTrigger = true;
  ball->AddComponent<engine::Rigidbody2D>().isKinematic = true;
  ball->AddComponent<TestBall>();
  e.RegisterTemplate(kBallTemplate, std::move(ball));
  e.RegisterScene("Test", BuildTestScene);
}

}  // namespace content
