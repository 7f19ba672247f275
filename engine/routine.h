// Resumable routines: C++20 coroutines that wait on scaled game time.
//
//   Routine FindTarget() {
//     ...
//     co_await global.oneHundredMiliSec;   // a shared WaitForSeconds
//     co_await Wait(0.7f);
//     co_await NextFrame{};
//     co_await WaitUntil{[&] { return ready; }};
//     StartRoutine(FindTarget());          // a fresh instance of itself, then end
//   }
//
// A routine is started on a behaviour (Behaviour::StartRoutine) and runs at once up to its
// first wait. The scheduler resumes waiting routines in step 5 of the frame, in the order in
// which they went to sleep. A time wait ends on the first frame whose game time reaches
// (previous wake time of the same routine, or the time of the wait when there is none) plus
// the delay, with a small epsilon, so that float rounding never adds a frame and consecutive
// waits never drift. Waits stand still while the time scale is 0. A routine ends with its
// owner: when the owner is destroyed or its object deactivated, its routines are destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Behaviour;
class Scheduler;

struct WaitForSeconds {
  float seconds = 0.0f;
};
inline WaitForSeconds Wait(float seconds) {
  return {seconds};
}
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

// Identifies a started routine; stopping a finished one does nothing.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  enum class WaitKind { None, Time, Frame, Until, Routine };

  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint64_t id = 0;
    WaitKind kind = WaitKind::None;
    double wake = 0.0;      // Time: absolute game time
    double lastWake = 0.0;  // wake time of the previous wait
    bool hasLastWake = false;
    uint64_t frame = 0;  // Frame: the frame in which it went to sleep
    std::function<bool()> until;
    uint64_t child = 0;  // Routine: the routine awaited

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Programming faults are not caught: they reach whoever resumed the routine.
    void unhandled_exception() { throw; }

    struct Sleep {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Sleep await_transform(WaitForSeconds w);
    Sleep await_transform(NextFrame);
    Sleep await_transform(WaitUntil w);
    Sleep await_transform(RoutineHandle h);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over to a scheduler.
  std::coroutine_handle<promise_type> Release() {
    auto h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

class Engine;

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait; returns its handle (empty if it finished).
  RoutineHandle Start(Behaviour* owner, Routine routine);
  void Stop(RoutineHandle h);
  void StopAll(Behaviour* owner);
  bool IsRunning(RoutineHandle h) const;
  // Step 5 of the frame.
  void ResumeDue();
  size_t Count() const;
  void Clear();

  // Used by the awaiters.
  double Now() const;
  uint64_t Frame() const;

 private:
  struct Entry {
    std::coroutine_handle<Routine::promise_type> h;
    Behaviour* owner = nullptr;
    uint64_t id = 0;
    bool cancelled = false;
  };
  bool Ready(Routine::promise_type& p) const;
  // Resumes and files the routine again; false when it is finished (and destroyed).
  bool Resume(Entry& e);
  void Destroy(Entry& e);

  Engine& engine_;
  std::vector<Entry> entries_;  // sleeping, in the order they went to sleep
  uint64_t nextId_ = 1;
  uint64_t running_ = 0;  // id of the routine being resumed
  Behaviour* runningOwner_ = nullptr;
  bool runningCancelled_ = false;
};

}  // namespace engine
