/*
 * Checks that animators play their states, events, keys and transitions on the expected frames,
 * and that the JSON controller parser reads its format and reports faults. Most tests parse a
 * controller from an inline string, put it on an object beside a Recorder, step the engine by a
 * fixed number of frames and compare the recorded calls with exact frame numbers. A frame is 1/30
 * s, so six of them make 0.2 s. Controllers are shared as const, while the playing time and the
 * parameters are set through the animator. The last two tests use the parser alone, once through a
 * temporary file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/animation_data.h"
#include "engine/engine.h"
#include "engine/render.h"

using namespace engine;

namespace {

// Receives animation events: "Mark" records its tag and the frame, "Act" does `action`.
class Recorder : public Behaviour {
  RANDEF_COMPONENT(Recorder, Behaviour)
 public:
  // The frame is the engine's count while the method runs. It starts at 0, so an event due after n
  // frames of play from the start is recorded at n - 1.
  struct Call {
    std::string tag;
    uint64_t frame;
  };
  std::vector<Call> calls;
  // Picks the branch Act takes. A test sets it before stepping, as Act itself is called by an
  // event in the middle of an animation pass.
  std::string action;
  // Read by the "swap" action alone; the other actions leave it untouched.
  std::shared_ptr<const AnimatorController> swapTo;

  // Registers the two methods under the names that the JSON events give in "method". An event
  // reaches Mark or Act by that text, so renaming one here means changing the test controllers
  // too.
  static void Describe(Describer<Recorder>& d) {
    d.Method("Mark", &Recorder::Mark).Method("Act", &Recorder::Act);
  }
  void Mark(std::string tag) { calls.push_back({std::move(tag), engine()->frameCount()}); }
  void Act() {
    Engine& e = *engine();
    // Fetched before any action runs, because some of them take the animator or the whole object
    // away.
    Animator* a = GetComponent<Animator>();
    if (action == "destroy") e.Destroy(&gameObject());
    if (action == "destroyNow") e.DestroyImmediate(&gameObject());
    if (action == "removeAnimator") gameObject().RemoveComponent(a);
    if (action == "disable") a->SetEnabled(false);
    if (action == "hide") gameObject().SetActive(false);
    if (action == "play") a->Play("Other");
    if (action == "swap") a->SetController(swapTo);
  }
  int Count(const std::string& tag) const {
    int n = 0;
    for (const Call& c : calls) n += c.tag == tag;
    return n;
  }
  std::vector<uint64_t> Frames(const std::string& tag) const {
    std::vector<uint64_t> r;
    for (const Call& c : calls)
      if (c.tag == tag) r.push_back(c.frame);
    return r;
  }
};

// Parses the text and hands back its first controller. A fault in the JSON throws
// std::runtime_error, which fails the calling test, and at(0) throws too if the list is empty.
std::shared_ptr<const AnimatorController> Controller(const std::string& json) {
  return ParseControllers(json, "test.json").at(0);
}

// Builds the JSON of one event that calls Mark with a single string argument. std::to_string
// writes six decimals, so 0.5 becomes 0.500000. The tag goes in unescaped and must hold no quote
// or backslash.
std::string MarkAt(float time, const std::string& tag) {
  return R"({"time": )" + std::to_string(time) + R"(, "method": "Mark", "args": [{"string": ")" +
         tag + R"("}]})";
}

// One engine with one object that carries a Recorder and an Animator. Each fixture has its own
// engine, so two of them in a test have separate clocks and time scales. rec and anim are plain
// pointers; a test that may destroy them takes handles first.
struct Fixture {
  // Declared first, so it is destroyed last, after the handle to an object it created.
  Engine e;
  Handle<GameObject> obj;
  Recorder* rec = nullptr;
  Animator* anim = nullptr;
  explicit Fixture(const std::shared_ptr<const AnimatorController>& c, std::string name = "Fx") {
    // Kept from the start, since tests read the "anim" and "log" lines back and count them.
    e.trace().SetKeep(true);
    obj = e.CreateObject(std::move(name));
    rec = &obj->AddComponent<Recorder>();
    anim = &obj->AddComponent<Animator>();
    // Set last, when the Recorder is already in place. A controller with a default state is in
    // that state as soon as this returns, though its time-zero events wait for the first step.
    anim->SetController(c);
  }
};

}  // namespace

TEST(Animation, EventFiresOnceAtItsFrameScaledBySpeed) {
  struct Case {
    float time;
    float speed;
    uint64_t frame;  // 0-based: the 15th frame is frame 14
  };
  // At 1.5 s the float sum of 45 frame times falls just short of 1.5: still frame 45.
  for (Case k : {Case{0.5f, 1.0f, 14}, Case{0.5f, 2.0f, 7}, Case{1.5f, 1.0f, 44}}) {
    SCOPED_TRACE(std::to_string(k.time) + " s at speed " + std::to_string(k.speed));
    Fixture f(Controller(R"({"name": "C", "states": [{"name": "Attack", "length": 2, "events": [)" +
                         MarkAt(k.time, "hit") + "]}]}"));
    // The float parameter named "Speed" scales the playing time. At speed 2 a frame adds 2/30 s:
    // seven frames give 0.467, the eighth gives 0.533 and passes 0.5, hence frame 7.
    f.anim->SetFloat("Speed", k.speed);
    f.anim->Play("Attack");
    f.e.StepFixed(90);
    // Comparing the whole list checks the frame and the number of calls together. Ninety frames
    // are 3 s, past the end of the 2 s state, so a repeat after the end would show up too.
    EXPECT_EQ(f.rec->Frames("hit"), std::vector<uint64_t>{k.frame});
  }
}

TEST(Animation, PlayRestartsAtOnceAndFiresTimeZeroEventsInsideTheCall) {
  auto c = Controller(R"({"name": "C", "states": [{"name": "Attack", "length": 1, "events": [)" +
                      MarkAt(0, "start") + "," + MarkAt(0.5f, "hit") + "]}]}");
  Fixture f(c, "Tower");
  f.anim->Play("Attack");
  EXPECT_EQ(f.rec->Count("start"), 1);
  f.e.StepFixed(10);
  f.anim->Play("Attack");  // restarts: the hit comes 15 frames from here, not from the first
  EXPECT_EQ(f.rec->Count("start"), 2);
  EXPECT_FLOAT_EQ(f.anim->stateTime(), 0.0f);
  // Ten frames have run, so the restarted state reaches 0.5 s in the fifteenth of these, which is
  // frame 24. Without the restart the hit would have come at frame 14. The remaining steps run
  // past the end and must fire nothing more.
  f.e.StepFixed(40);
  EXPECT_EQ(f.rec->Frames("hit"), std::vector<uint64_t>{24});
  EXPECT_EQ(f.rec->Count("start"), 2);
  auto anims = f.e.trace().Lines("anim");
  ASSERT_EQ(anims.size(), 2u);
  EXPECT_NE(anims[0].find(R"("obj":"Tower","state":"Attack")"), std::string::npos);

  // An unknown state is refused with an error and changes nothing.
  f.anim->Play("Attack");
  f.e.StepFixed(3);
  f.anim->Play("Atack");
  EXPECT_EQ(f.anim->currentState(), "Attack");
  // Three frames of 1/30 s since the last valid Play. The refused call neither resets the time nor
  // adds an "anim" line, so the count below is three: one for each valid Play.
  EXPECT_NEAR(f.anim->stateTime(), 0.1f, 1e-5f);
  EXPECT_EQ(f.e.trace().Lines("anim").size(), 3u);
  auto logs = f.e.trace().Lines("log");
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.back().find("no state 'Atack' in controller 'C'"), std::string::npos);
}

TEST(Animation, LoopingWrapsAndFiresEveryPass) {
  auto c = Controller(R"({"name": "C", "defaultState": "Idle", "states": [{"name": "Idle",
      "length": 0.2, "loop": true, "events": [)" +
                      MarkAt(0, "zero") + "," + MarkAt(0.1f, "mid") + "," + MarkAt(0.2f, "end") +
                      "]}]}");
  Fixture f(c);
  f.e.StepFixed(30);  // 1 s: five passes
  // A pass is six frames. The mark at 0.1 s falls on the third frame of each, so frame 2 and then
  // every sixth.
  EXPECT_EQ(f.rec->Frames("mid"), (std::vector<uint64_t>{2, 8, 14, 20, 26}));
  // An event exactly at the length fires on the frame that wraps, the sixth of each pass. It
  // shares that frame with the zero event of the pass that follows.
  EXPECT_EQ(f.rec->Frames("end"), (std::vector<uint64_t>{5, 11, 17, 23, 29}));
  // At the start (fired at the first step, not inside AddComponent) and at every wrap.
  EXPECT_EQ(f.rec->Frames("zero"), (std::vector<uint64_t>{0, 5, 11, 17, 23, 29}));
}

TEST(Animation, EndlessSpeedNeitherHangsNorFloods) {
  auto c = Controller(R"({"name": "C", "defaultState": "Spin", "states": [
      {"name": "Spin", "length": 0.2, "loop": true, "events": [)" +
                      MarkAt(0.1f, "spin") + R"(]},
      {"name": "Airborne", "length": 1, "events": [)" +
                      MarkAt(1, "landed") + R"(]},
      {"name": "Idle", "length": 1}],
      "transitions": [{"from": "Airborne", "to": "Idle", "when": "atEnd"}]})");
  Fixture f(c);
  f.anim->SetFloat("Speed", std::numeric_limits<float>::infinity());  // 30 / a duration of 0
  f.e.StepFixed(1);
  // Infinite speed on a looping state would mean endless passes in one frame. The event still has
  // to fire, but the number of calls in a frame must stay bounded.
  EXPECT_GE(f.rec->Count("spin"), 1);
  EXPECT_LE(f.rec->Count("spin"), 17);
  f.anim->SetFloat("Speed", 1e9f);
  f.e.StepFixed(1);
  // The count runs on from the step before, so this allows 17 more calls for the second frame, at
  // a speed that is huge but finite.
  EXPECT_LE(f.rec->Count("spin"), 34);
  f.anim->SetFloat("Speed", std::numeric_limits<float>::infinity());
  f.anim->Play("Airborne");
  // A state that doesn't loop is crossed in a single step. Its event at the very end fires once,
  // and the atEnd transition is taken within the same step.
  f.e.StepFixed(1);
  EXPECT_EQ(f.rec->Count("landed"), 1);
  EXPECT_EQ(f.anim->currentState(), "Idle");
}

TEST(Animation, TransitionsOnBoolAndAtEnd) {
  auto c = Controller(R"({"name": "Enemy", "defaultState": "Walk", "states": [
      {"name": "Walk", "length": 0.5, "loop": true},
      {"name": "Attack", "length": 0.2},
      {"name": "Die", "length": 0.3, "events": [)" +
                      MarkAt(0.3f, "died") + R"(]}],
      "transitions": [
        {"to": "Die", "when": "boolTrue", "parameter": "Die"},
        {"from": "Attack", "to": "Walk", "when": "atEnd"}]})");
  Fixture f(c, "Enemy");
  EXPECT_EQ(f.anim->currentState(), "Walk");
  f.anim->Play("Attack");
  // Attack lasts 0.2 s, which is six frames. After five the time is 0.167 and the state must still
  // hold.
  f.e.StepFixed(5);
  EXPECT_EQ(f.anim->currentState(), "Attack");
  f.e.StepFixed(1);  // t reaches 0.2
  EXPECT_EQ(f.anim->currentState(), "Walk");

  // The transition to Die names no "from", so it applies from whatever state is playing, here
  // Walk.
  f.anim->SetBool("Die", true);
  f.e.StepFixed(1);
  EXPECT_EQ(f.anim->currentState(), "Die");
  f.e.StepFixed(30);  // the bool stays set: the death state is not entered again
  EXPECT_EQ(f.anim->currentState(), "Die");
  // Die lasts nine frames, so thirty reach its end. Were the state entered again on each frame
  // while the bool is set, its time would never get to 0.3 and "died" would not fire.
  EXPECT_EQ(f.rec->Count("died"), 1);
  auto anims = f.e.trace().Lines("anim");
  // Entering the default state Walk at the start writes no line, which is why there are three and
  // not four.
  ASSERT_EQ(anims.size(), 3u);  // Play, the end transition, the bool transition
  EXPECT_NE(anims[2].find(R"("state":"Die")"), std::string::npos);
}

TEST(Animation, TriggerIsConsumedAndIntAndFloatConditionsHold) {
  auto c = Controller(R"({"name": "Card", "defaultState": "State0", "states": [
      {"name": "State0", "length": 0}, {"name": "State1", "length": 0},
      {"name": "State2", "length": 0}, {"name": "Flash", "length": 0.1}],
      "transitions": [
        {"from": "State0", "to": "State1", "when": "intEquals", "parameter": "Step", "value": 1},
        {"from": "State1", "to": "State2", "when": "floatGreater", "parameter": "Lift",
         "value": 0.5},
        {"from": "State2", "to": "Flash", "when": "trigger", "parameter": "Flash"},
        {"from": "Flash", "to": "State2", "when": "atEnd"}]})");
  Fixture f(c);
  // State0 has length 0 and no condition holds yet. A state of no length simply stays until a
  // transition leaves it.
  f.e.StepFixed(2);
  EXPECT_EQ(f.anim->currentState(), "State0");
  f.anim->SetInteger("Step", 1);
  f.anim->SetFloat("Lift", 0.5f);
  f.e.StepFixed(2);
  EXPECT_EQ(f.anim->currentState(), "State1");  // 0.5 is not above 0.5
  f.anim->SetFloat("Lift", 0.6f);
  f.anim->SetTrigger("Flash");
  // Both the float condition of State1 and the trigger condition of State2 are now met, yet one
  // step takes only the first transition. The trigger waits, still set, for the next step.
  f.e.StepFixed(1);
  EXPECT_EQ(f.anim->currentState(), "State2");
  f.e.StepFixed(1);
  EXPECT_EQ(f.anim->currentState(), "Flash");
  EXPECT_FALSE(f.anim->GetTrigger("Flash"));
  // Flash ends after three frames and returns to State2. If the trigger had stayed set, State2
  // would leave for Flash again.
  f.e.StepFixed(10);  // back at State2; the trigger was used once
  EXPECT_EQ(f.anim->currentState(), "State2");
}

TEST(Animation, KeysMoveScaleTurnTintAndShowTheObjectAndChildrenByPath) {
  auto c = Controller(R"({"name": "Button", "states": [{"name": "Push", "length": 0.2, "tracks": [
      {"property": "scaleX", "keys": [[0, 1], [0.1, 0.8], [0.2, 1]]},
      {"path": "Icon", "property": "colorA", "keys": [[0, 1], [0.2, 0]]},
      {"path": "Icon", "property": "positionY", "keys": [[0, 0], [0.2, 2]]},
      {"path": "Icon", "property": "rotationZ", "keys": [[0, 0], [0.2, 90]]},
      {"path": "Icon/Glow", "property": "active", "keys": [[0, true], [0.1, false]]}]}]})");
  Fixture f(c, "Button");
  auto icon = f.e.CreateObject("Icon", f.obj.get());
  auto& sprite = icon->AddComponent<SpriteRenderer>();
  auto glow = f.e.CreateObject("Glow", icon.get());
  // Hidden beforehand, so the check after Play proves that the track found an inactive child by
  // its path and switched it on.
  glow->SetActive(false);
  icon->transform().SetLocalPosition({5, 0, 0});

  // The keys at time 0 are applied inside this call, before any step.
  f.anim->Play("Push");
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_FLOAT_EQ(sprite.color.a, 1.0f);
  f.e.StepFixed(3);  // t = 0.1
  EXPECT_NEAR(f.obj->transform().localScale().x, 0.8f, 1e-4f);
  // Number tracks are interpolated: halfway through 0.2 s, alpha going from 1 to 0 is 0.5 and the
  // y position going from 0 to 2 is 1. The "active" track switches at its key instead.
  EXPECT_NEAR(sprite.color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(icon->transform().localPosition().y, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(icon->transform().localPosition().x, 5.0f);  // not animated: kept
  EXPECT_FALSE(glow->activeSelf());
  f.e.StepFixed(3);  // t = 0.2, the end; it holds there
  f.e.StepFixed(3);
  EXPECT_NEAR(f.obj->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(sprite.color.a, 0.0f, 1e-4f);
  EXPECT_NEAR(icon->transform().localPosition().y, 2.0f, 1e-4f);
  EXPECT_NEAR(icon->transform().localEulerAngles().z, 90.0f, 1e-3f);
}

TEST(Animation, PauseStopsOrdinaryAnimatorsButNotUnscaledOnes) {
  auto c = Controller(R"({"name": "C", "defaultState": "Show", "states": [{"name": "Show",
      "length": 1, "tracks": [{"property": "positionX", "keys": [[0, 0], [1, 10]]}], "events": [)" +
                      MarkAt(0.5f, "half") + "]}]}");
  Fixture battle(c, "Enemy");
  Fixture menu(c, "Menu");
  menu.anim->unscaledTime = true;
  // Six frames bring both animators to 0.2 s before the pause.
  battle.e.StepFixed(6);
  menu.e.StepFixed(6);
  battle.e.SetTimeScale(0.0f);
  menu.e.SetTimeScale(0.0f);
  battle.e.StepFixed(30);
  menu.e.StepFixed(30);
  EXPECT_NEAR(battle.anim->stateTime(), 0.2f, 1e-5f);
  EXPECT_NEAR(battle.obj->transform().localPosition().x, 2.0f, 1e-4f);
  EXPECT_EQ(battle.rec->Count("half"), 0);
  // The unscaled animator has had 36 frames, more than its one second, so it stands at the last
  // key. The scaled one stopped at x = 2, a fifth of the way to 10.
  EXPECT_NEAR(menu.obj->transform().localPosition().x, 10.0f, 1e-4f);
  EXPECT_EQ(menu.rec->Frames("half"), std::vector<uint64_t>{14});
  battle.e.SetTimeScale(1.0f);
  battle.e.StepFixed(9);  // resumes where it stood: 0.2 + 0.3
  // Frames are counted during the pause too. The resumed nine are frames 36 to 44, and the last
  // brings the time to 0.5.
  EXPECT_EQ(battle.rec->Frames("half"), std::vector<uint64_t>{44});
}

TEST(Animation, EnablingStartsTheDefaultStateAndDisablingStopsIt) {
  auto c = Controller(R"({"name": "C", "defaultState": "Idle", "states": [
      {"name": "Idle", "length": 1, "events": [)" +
                      MarkAt(0, "idle") + R"(]}, {"name": "Show", "length": 1, "events": [)" +
                      MarkAt(0, "show") + "]}]}");
  // Components are put on a template first, so the animator is set up outside any engine and
  // starts only with the copy that Instantiate makes.
  auto t = Engine::NewTemplate("Notice");
  t->AddComponent<Recorder>();
  t->AddComponent<Animator>().SetController(c);
  Engine e;
  auto o = e.Instantiate(*t, {}, Quat::Identity());
  auto* rec = o->GetComponent<Recorder>();
  auto* anim = o->GetComponent<Animator>();
  // Counts the running animators. An inactive object's animator drops out of it, as the check
  // after hiding shows.
  EXPECT_EQ(e.animation().count(), 1u);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_EQ(rec->Count("idle"), 0);  // no method runs inside Instantiate
  e.StepFixed(3);
  EXPECT_EQ(rec->Frames("idle"), std::vector<uint64_t>{0});

  o->SetActive(false);
  EXPECT_EQ(e.animation().count(), 0u);
  // Hiding keeps the last state time; it isn't reset until a state starts again.
  float held = anim->stateTime();
  e.StepFixed(3);
  EXPECT_FLOAT_EQ(anim->stateTime(), held);
  anim->Play("Show");  // while hidden: starts when shown, instead of the default
  EXPECT_EQ(rec->Count("show"), 0);
  o->SetActive(true);
  e.StepFixed(1);
  EXPECT_EQ(anim->currentState(), "Show");
  EXPECT_EQ(rec->Count("show"), 1);
  // A Play made while hidden counts for one showing only. This second hide and show returns to
  // Idle, not to Show.
  o->SetActive(false);
  o->SetActive(true);  // shown again: the default state starts afresh
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_FLOAT_EQ(anim->stateTime(), 0.0f);
}

TEST(Animation, AnEventThatEndsOrChangesItsAnimatorStopsThePass) {
  // "same" shares the action's time, "later" comes a few frames on. Neither may fire on the
  // old pass once the animator is gone, stopped or playing something else, and nothing may
  // crash. A destroy by Engine::Destroy happens at the end of the frame: the object's events
  // of that frame still fire.
  auto c = Controller(R"({"name": "Fx", "defaultState": "Play", "states": [
      {"name": "Play", "length": 0.5, "events": [{"time": 0.1, "method": "Act"},)" +
                      MarkAt(0.1f, "same") + "," + MarkAt(0.2f, "later") + R"(]},
      {"name": "Other", "length": 0.5, "events": [)" +
                      MarkAt(0, "other") + "," + MarkAt(0.1f, "other") + "]}]}");
  auto swapTo = Controller(R"({"name": "Skin", "defaultState": "Other", "states": [
      {"name": "Other", "length": 0.5, "events": [)" +
                           MarkAt(0, "other") + "," + MarkAt(0.1f, "other") + "]}]}");
  struct Case {
    std::string action;
    // Expected calls of the event right after Act at the same time. Only "destroy" leaves it at 1,
    // as that destruction waits for the end of the frame.
    int same;
    bool objectStays;
    bool animatorStays;
    // For "play" and "swap" this is 2: the event of Other at time 0 and the one at 0.1 s.
    int others;  // events of the state that took over
  };
  const Case cases[] = {
      {"destroy", 1, false, false, 0},
      {"destroyNow", 0, false, false, 0},
      {"removeAnimator", 0, true, false, 0},
      {"disable", 0, true, true, 0},
      {"hide", 0, true, true, 0},
      {"play", 0, true, true, 2},
      {"swap", 0, true, true, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.action);
    Fixture f(c);
    f.rec->action = k.action;
    f.rec->swapTo = swapTo;
    // Taken before stepping, because the results are read after the action may have destroyed the
    // object or removed the animator.
    Handle<Recorder> rec(f.rec);
    Handle<Animator> anim(f.anim);
    f.e.StepFixed(30);
    EXPECT_EQ(rec->Count("same"), k.same);
    EXPECT_EQ(rec->Count("later"), 0);
    EXPECT_EQ(rec->Count("other"), k.others);
    EXPECT_EQ(f.obj.alive(), k.objectStays);
    EXPECT_EQ(anim.alive(), k.animatorStays);
    // An animator is still running only where another state took over. After the other actions it
    // is gone, disabled or hidden.
    EXPECT_EQ(f.e.animation().count(), k.others > 0 ? 1u : 0u);
  }
}

TEST(AnimationData, LoadsEveryPartOfTheFormat) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  auto dir =
      std::filesystem::temp_directory_path() / ("randef_anim_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "tower.json").string();
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before LoadControllers opens it.
  std::ofstream(path) << R"([
    {"name": "Tower", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "length": 1, "loop": true},
       {"name": "Attack", "length": 0.5,
        "tracks": [{"path": "Body/Arm", "property": "rotationZ", "keys": [[0, 0], [0.5, 30]]}],
        "events": [
          {"time": 0.4, "method": "Attack"},
          {"time": 0.2, "method": "Aim", "args": [{"int": -3}, {"float": 1.5}, {"bool": true},
            {"string": "화살"}, {"vector2": [1, 2]}, {"vector3": [1, 2, 3]},
            {"rotation": [0, 0, 90]}, {"color": [1, 0.5, 0]}, {"int[]": [1, 2]},
            {"float[]": []}]}]}],
     "transitions": [
       {"from": "Attack", "to": "Idle", "when": "atEnd"},
       {"to": "Attack", "when": "floatLess", "parameter": "Cool", "value": -1}]},
    {"name": "Skin", "states": [{"name": "Idle", "length": 0}]}])";
  ControllerList list = LoadControllers(path);
  // Removed before the first assertion, so a failing ASSERT, which leaves the test at once,
  // doesn't leave the directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(list.size(), 2u);
  const AnimatorController& c = *list[0];
  EXPECT_EQ(c.defaultState, "Idle");
  const AnimState* attack = c.FindState("Attack");
  ASSERT_NE(attack, nullptr);
  EXPECT_FALSE(attack->loop);
  ASSERT_EQ(attack->tracks.size(), 1u);
  EXPECT_EQ(attack->tracks[0].path, "Body/Arm");
  EXPECT_EQ(attack->tracks[0].property, AnimProperty::RotationZ);
  ASSERT_EQ(attack->events.size(), 2u);
  EXPECT_EQ(attack->events[0].method, "Aim");  // sorted by time
  const auto& a = attack->events[0].args;
  ASSERT_EQ(a.size(), 10u);
  // std::get throws if the argument was stored as another type, so these lines check the type as
  // well as the value.
  EXPECT_EQ(std::get<int32_t>(a[0]), -3);
  EXPECT_EQ(std::get<float>(a[1]), 1.5f);
  EXPECT_EQ(std::get<bool>(a[2]), true);
  EXPECT_EQ(std::get<std::string>(a[3]), "화살");
  EXPECT_EQ(std::get<Vec2>(a[4]), Vec2(1, 2));
  EXPECT_EQ(std::get<Vec3>(a[5]), Vec3(1, 2, 3));
  EXPECT_TRUE(std::get<Quat>(a[6]).SameAs(Quat::Euler(0, 0, 90)));
  // The JSON gives three components; alpha then defaults to 1.
  EXPECT_EQ(std::get<Color>(a[7]), Color(1, 0.5f, 0, 1));
  EXPECT_EQ(std::get<std::vector<int32_t>>(a[8]), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(std::get<std::vector<float>>(a[9]).empty());
  ASSERT_EQ(c.transitions.size(), 2u);
  EXPECT_EQ(c.transitions[1].when, AnimTransition::When::FloatLess);
  EXPECT_EQ(c.transitions[1].threshold, -1.0f);
  // A transition without "from" is stored with an empty name, which stands for every state.
  EXPECT_TRUE(c.transitions[1].from.empty());
  EXPECT_EQ(list[1]->name, "Skin");
}

TEST(AnimationData, FaultsNameTheFileAndTheEntry) {
  // Wraps states in a controller named C. `state` may hold several, separated by commas. `more` is
  // pasted after the states array, so it has to begin with its own comma.
  auto one = [](const std::string& state, const std::string& more = "") {
    return R"({"name": "C", "states": [)" + state + "]" + more + "}";
  };
  struct Case {
    std::string text;
    // A part of the expected text, enough to name the place of the fault. Entries of an array may
    // carry their index after the file name, as in "test.json [0]".
    std::string message;
  };
  const Case cases[] = {
      {"{\"name\": ", "test.json: not valid JSON"},
      {R"({"name": "C", "states": [{"name": "A", "length": 1e999}]})", "test.json: not valid JSON"},
      {"42", "test.json: must hold a controller object or an array of them"},
      {R"({"states": []})", "test.json: \"name\" is missing"},
      {one(R"({"name": "A"})"), "test.json: controller 'C': state 'A': \"length\" is missing"},
      {one(R"({"name": "A", "lenght": 1})"), "state 'A': unknown member \"lenght\""},
      {one(R"({"length": 1})"), "controller 'C': states[0]: \"name\" is missing"},
      {one(R"({"name": "A", "length": 1, "loop": 1})"), "\"loop\" must be true or false"},
      {one(R"({"name": "A", "length": 0, "loop": true})"),
       "state 'A': a looping state needs a length above 0"},
      {one(R"({"name": "A", "length": 1}, {"name": "A", "length": 2})"),
       "state 'A' is defined twice"},
      {one(R"({"name": "A", "length": 1, "events": [{"time": 2, "method": "Hit"}]})"),
       "state 'A': event 0 'Hit': time 2 is outside the state's length 0 to 1"},
      {one(R"({"name": "A", "length": 1, "events": [{"time": 0.5}]})"),
       "state 'A': events[0]: \"method\" is missing"},
      {one(R"({"name": "A", "length": 1, "events": [{"time": 0, "method": "M",
              "args": [{"double": 1}]}]})"),
       "state 'A': events[0]: args[0]: unknown argument type \"double\""},
      {one(R"({"name": "A", "length": 1, "events": [{"time": 0, "method": "M",
              "args": [{"int": 1.5}]}]})"),
       "args[0]: the int argument must be a whole number"},
      {one(R"({"name": "A", "length": 1, "events": [{"time": 0, "method": "M",
              "args": [3]}]})"),
       "args[0]: an argument is an object of one member naming its type"},
      {one(R"({"name": "A", "length": 1, "events": [{"time": 0, "method": "M",
              "args": [{"vector2": [1]}]}]})"),
       "the vector2 argument must be an array of 2 numbers"},
      {one(R"({"name": "A", "length": 1, "tracks": [{"property": "size", "keys": [[0, 1]]}]})"),
       "state 'A': tracks[0]: \"property\" \"size\" is not one of positionX"},
      {one(R"({"name": "A", "length": 1, "tracks": [{"property": "scaleX",
              "keys": [[0.5, 1], [0.2, 2]]}]})"),
       "state 'A': track 0: key 1 at 0.2 comes before the key ahead of it"},
      {one(R"({"name": "A", "length": 1, "tracks": [{"property": "scaleX", "keys": [[0]]}]})"),
       "tracks[0]: keys[0]: a key is [time, value]"},
      {one(R"({"name": "A", "length": 1})", R"(, "defaultState": "B")"),
       "controller 'C': the default state 'B' is not a state"},
      {one(R"({"name": "A", "length": 1})", R"(, "transitions": [{"to": "B", "when": "atEnd"}])"),
       "controller 'C': transition 0: to 'B', which is not a state"},
      {one(R"({"name": "A", "length": 1})",
           R"(, "transitions": [{"to": "A", "when": "boolTrue"}])"),
       "transitions[0]: \"boolTrue\" needs a \"parameter\""},
      {one(R"({"name": "A", "length": 1})",
           R"(, "transitions": [{"to": "A", "when": "boolTrue", "parameter": "Die",
              "value": false}])"),
       "transitions[0]: \"boolTrue\" takes no \"value\""},
      {one(R"({"name": "A", "length": 1})",
           R"(, "transitions": [{"to": "A", "when": "intEquals", "parameter": "N"}])"),
       "transitions[0]: \"intEquals\" needs a \"value\""},
      {one(R"({"name": "A", "length": 1})", R"(, "transitions": [{"to": "A", "when": "never"}])"),
       "transitions[0]: \"when\" \"never\" is not one of atEnd"},
      {"[" + one(R"({"name": "A", "length": 1})") + "," + one(R"({"name": "A", "length": 1})") +
           "]",
       "test.json: controller 'C' is defined twice"},
      {"[" + one(R"({"name": "A", "length": -1})") + "]",
       "test.json [0]: controller 'C': state 'A': length must be 0 or more, got -1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    try {
      ParseControllers(k.text, "test.json");
      // Reached only if the parser accepted the faulty text. It records a failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      // rfind with position 0 can match only at the start, so this demands that the message begin
      // with the file name.
      EXPECT_EQ(what.rfind("test.json", 0), 0u) << what;
      EXPECT_NE(what.find(k.message), std::string::npos) << what;
    }
  }
  try {
    // With LoadControllers the path itself takes the place of the source name, and a file that
    // can't be opened is reported the same way as a parse fault.
    LoadControllers("/nonexistent/anim.json");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/anim.json: can't read the file");
  }
}
