#include "engine/routine.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

namespace {
// Wake times are compared with this much slack, so that a wait of 0.1 s at a 1/30 s step
// ends on the third frame even though the float sums differ in the last bits.
constexpr double kWakeEpsilon = 1e-4;
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

Routine::promise_type::Sleep Routine::promise_type::await_transform(WaitForSeconds w) {
  double base = hasLastWake ? lastWake : scheduler->Now();
  kind = WaitKind::Time;
  wake = base + static_cast<double>(w.seconds);
  return {};
}

Routine::promise_type::Sleep Routine::promise_type::await_transform(NextFrame) {
  kind = WaitKind::Frame;
  frame = scheduler->Frame();
  return {};
}

Routine::promise_type::Sleep Routine::promise_type::await_transform(WaitUntil w) {
  kind = WaitKind::Until;
  until = std::move(w.condition);
  return {};
}

Routine::promise_type::Sleep Routine::promise_type::await_transform(RoutineHandle h) {
  kind = WaitKind::Routine;
  child = h.id;
  return {};
}

Scheduler::~Scheduler() {
  Clear();
}

double Scheduler::Now() const {
  return engine_.timeExact();
}
uint64_t Scheduler::Frame() const {
  return engine_.frameCount();
}

RoutineHandle Scheduler::Start(Behaviour* owner, Routine routine) {
  auto h = routine.Release();
  if (!h) return {};
  auto& p = h.promise();
  p.scheduler = this;
  p.id = nextId_++;
  Entry e{h, owner, p.id, false};
  if (!Resume(e)) return {};
  return {p.id};
}

bool Scheduler::Resume(Entry& e) {
  auto& p = e.h.promise();
  uint64_t prevRunning = running_;
  Behaviour* prevOwner = runningOwner_;
  bool prevCancelled = runningCancelled_;
  running_ = e.id;
  runningOwner_ = e.owner;
  runningCancelled_ = false;
  p.kind = Routine::WaitKind::None;
  e.h.resume();
  bool cancelled = runningCancelled_;
  running_ = prevRunning;
  runningOwner_ = prevOwner;
  runningCancelled_ = prevCancelled;
  if (e.h.done() || cancelled) {
    e.h.destroy();
    e.h = {};
    return false;
  }
  entries_.push_back(e);
  return true;
}

bool Scheduler::Ready(Routine::promise_type& p) const {
  switch (p.kind) {
    case Routine::WaitKind::Time:
      return engine_.timeExact() + kWakeEpsilon >= p.wake;
    case Routine::WaitKind::Frame:
      return engine_.frameCount() > p.frame;
    case Routine::WaitKind::Until:
      return !p.until || p.until();
    case Routine::WaitKind::Routine:
      return !IsRunning({p.child});
    case Routine::WaitKind::None:
      return true;
  }
  return true;
}

void Scheduler::ResumeDue() {
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& slot = entries_[i];
    if (!slot.h || slot.cancelled) continue;
    auto& p = slot.h.promise();
    if (!Ready(p)) continue;
    if (p.kind == Routine::WaitKind::Time) {
      p.lastWake = p.wake;
      p.hasLastWake = true;
    } else {
      p.lastWake = engine_.timeExact();
      p.hasLastWake = true;
    }
    Entry e = slot;
    slot.h = {};  // leaves this place; Resume files it again at the end if it sleeps again
    Resume(e);
    // entries_ may have grown: re-take nothing by reference after this point.
  }
  // Compact: drop emptied places and cancelled ones, keeping the order.
  size_t w = 0;
  for (size_t r = 0; r < entries_.size(); ++r) {
    Entry& e = entries_[r];
    if (!e.h) continue;
    if (e.cancelled) {
      e.h.destroy();
      continue;
    }
    if (w != r) entries_[w] = e;
    ++w;
  }
  entries_.resize(w);
}

void Scheduler::Destroy(Entry& e) {
  if (e.h) e.h.destroy();
  e.h = {};
}

void Scheduler::Stop(RoutineHandle h) {
  if (!h) return;
  if (running_ == h.id) {
    runningCancelled_ = true;
    return;
  }
  for (auto& e : entries_)
    if (e.h && e.id == h.id) e.cancelled = true;
}

void Scheduler::StopAll(Behaviour* owner) {
  for (auto& e : entries_)
    if (e.h && e.owner == owner) e.cancelled = true;
  // The routine running now, if it is the owner's, ends when it next suspends.
  if (running_ != 0 && runningOwner_ == owner) runningCancelled_ = true;
}

bool Scheduler::IsRunning(RoutineHandle h) const {
  if (!h) return false;
  if (running_ == h.id) return true;
  for (auto& e : entries_)
    if (e.h && !e.cancelled && e.id == h.id) return true;
  return false;
}

size_t Scheduler::Count() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (e.h && !e.cancelled) ++n;
  return n;
}

void Scheduler::Clear() {
  for (auto& e : entries_)
    if (e.h) e.h.destroy();
  entries_.clear();
}

}  // namespace engine
