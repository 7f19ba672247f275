// PLACEHOLDER: being written (animation helper replaces this file).
#include "engine/animation.h"
#include "engine/engine.h"
namespace engine {
const AnimState* AnimatorController::FindState(std::string_view n) const {
  for (auto& s : states) if (s.name == n) return &s;
  return nullptr;
}
void Animator::Play(std::string_view s) { state_ = std::string(s); stateTime_ = 0; if (engine()) engine()->trace().Anim(gameObject(), s); }
void Animator::SetFloat(std::string_view n, float v) { floats_[std::string(n)] = v; }
float Animator::GetFloat(std::string_view n) const { auto it = floats_.find(std::string(n)); return it == floats_.end() ? 0.0f : it->second; }
void Animator::SetBool(std::string_view n, bool v) { bools_[std::string(n)] = v; }
bool Animator::GetBool(std::string_view n) const { auto it = bools_.find(std::string(n)); return it != bools_.end() && it->second; }
void Animator::SetInteger(std::string_view n, int v) { ints_[std::string(n)] = v; }
int Animator::GetInteger(std::string_view n) const { auto it = ints_.find(std::string(n)); return it == ints_.end() ? 0 : it->second; }
void Animator::SetTrigger(std::string_view n) { bools_[std::string(n)] = true; }
void Animator::SetController(std::shared_ptr<const AnimatorController> c) { controller = std::move(c); }
void Animator::Advance(float dt) { stateTime_ += dt; }
void Animator::Apply(const AnimState&, float) {}
void Animator::FireEvents(const AnimState&, float, float, bool) {}
void Animator::CheckTransitions() {}
void Animator::OnEnable() {}
void Animator::OnDisable() {}
void AnimationSystem::Advance(float) {}
void AnimationSystem::Register(Animator& a) { animators_.push_back(&a); }
void AnimationSystem::Unregister(Animator& a) { std::erase(animators_, &a); }
}  // namespace engine
