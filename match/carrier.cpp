/*
 * Passes the host's battle events on to each player's IngameManager and collects both players'
 * skin choices. An event goes from a ...Call method through Send and the network view, then
 * arrives as a target, where FromOwner checks the caller and finds the manager. Skin choices need
 * a second leg: SelectedSkinFunction makes each player answer with a SelectedSkin call of its own.
 * Serialize works beside these calls and copies the level and two texts from the owner. The relay
 * stores nothing itself; what it accepts goes into the manager.
 */
#include "match/carrier.h"

#include <string>
#include <utility>

#include "core/global.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/null_safe.h"
#include "match/ingame_manager.h"

namespace match {

void Carrier::Describe(engine::Describer<Carrier>& d) {
  // Send and the view's RPC name their target by these strings, so a name changed here must also
  // change where the call is sent.
  d.Remote("RoundGold", &Carrier::RoundGold)
      .Remote("LevelStart", &Carrier::LevelStart)
      .Remote("AfterCount", &Carrier::AfterCount)
      .Remote("GameOver", &Carrier::GameOver)
      .Remote("ReportScore", &Carrier::ReportScore)
      .Remote("SelectedSkinFunction", &Carrier::SelectedSkinFunction)
      .Remote("SelectedSkin", &Carrier::SelectedSkin);
}

engine::NetworkView* Carrier::View() const {
  return gameObject().GetComponent<engine::NetworkView>();
}

void Carrier::Send(const char* method, std::vector<engine::Value> args) {
  engine::NetworkView* view = View();
  if (!view) {
    engine()->LogError(std::string("relay: ") + method +
                       " not sent: the relay has no network view");
    return;
  }
  // Tested before the call leaves, so a sender run on the joiner ends here instead of being
  // refused by FromOwner on the receiving side.
  if (!view->IsMine()) {
    engine()->LogError(std::string("relay: ") + method +
                       " is sent by the host alone; dropped on this player");
    return;
  }
  view->RPC(method, std::move(args));
}

IngameManager* Carrier::FromOwner(const char* method) const {
  engine::Engine& e = *engine();
  const engine::NetworkView* view = View();
  // The caller is compared only for a networked view while online; otherwise the test is passed
  // over and the target can run locally.
  if (view && view->isNetworked() && e.network().online() &&
      e.network().callSender() != view->ownerActor()) {
    e.LogError(std::string("relay: refused ") + method + " from actor " +
               std::to_string(e.network().callSender()) + ": only the relay's owner sends it");
    return nullptr;
  }
  IngameManager* m = ManagerOf(e);
  // Whichever test failed, the reason is logged by now, so targets can return on null without a
  // message of their own.
  if (!m) e.LogError(std::string("relay: ") + method + " has no battle manager to run on");
  return m;
}

// ---- senders ----

void Carrier::RoundGoldCall() {
  Send("RoundGold");
}

void Carrier::LevelStartCall() {
  const IngameManager* m = ManagerOf(*engine());
  std::vector<engine::Value> args;
  // Without a manager this sends level 0, which LevelStart refuses.
  args.emplace_back(m ? m->Level() : 0);
  Send("LevelStart", std::move(args));
}

void Carrier::AfterCountCall() {
  Send("AfterCount");
}

void Carrier::GameOverCall() {
  Send("GameOver");
}

void Carrier::ReportScoreCall() {
  Send("ReportScore");
}

void Carrier::SelectedSkinCall() {
  Send("SelectedSkinFunction");
}

// ---- targets ----

void Carrier::RoundGold() {
  if (IngameManager* m = FromOwner("RoundGold")) m->RoundGold();
}

void Carrier::LevelStart(int32_t level) {
  IngameManager* m = FromOwner("LevelStart");
  if (!m) return;
  if (level < 1) {
    engine()->LogError("relay: refused LevelStart with level " + std::to_string(level));
    return;
  }
  m->SetLevel(level);
  m->LevelStart();
}

void Carrier::AfterCount() {
  if (IngameManager* m = FromOwner("AfterCount")) m->AfterCount();
}

void Carrier::GameOver() {
  if (IngameManager* m = FromOwner("GameOver")) m->Gameover();
}

void Carrier::ReportScore() {
  if (IngameManager* m = FromOwner("ReportScore")) m->ReportScoreMulti();
}

void Carrier::SelectedSkinFunction() {
  // The manager itself is not used here, but a player that has none does not answer.
  if (!FromOwner("SelectedSkinFunction")) return;
  engine::Engine& e = *engine();
  engine::NetworkView* view = View();
  if (!view) return;
  // Answered through this relay, whoever owns it.
  const int32_t index = e.network().isMasterClient() ? 0 : 1;
  std::vector<engine::Value> args;
  args.emplace_back(index);
  // The stored form is sent as it is and SelectedSkin rebuilds the array with FromStored, so the
  // two must stay a pair.
  args.emplace_back(core::G(e).selectedSkin.stored());
  view->RPC("SelectedSkin", std::move(args));
}

void Carrier::SelectedSkin(int32_t index, const std::vector<int32_t>& skins) {
  engine::Engine& e = *engine();
  const int sender = e.network().callSender();
  // The expected index is derived from who sent the call, not from the argument: a joiner sending
  // index 0 has `own` = 1 and is refused. Past the test below, `index` can only be 0 or 1.
  const int32_t own = sender == e.network().masterActor() ? 0 : 1;
  const size_t expected = core::G(e).selectedSkin.size();
  if (index != own || skins.size() != expected) {
    e.LogError("relay: refused SelectedSkin from actor " + std::to_string(sender) + ": index " +
               std::to_string(index) + " (its own is " + std::to_string(own) + "), " +
               std::to_string(skins.size()) + " skin(s) (" + std::to_string(expected) +
               " expected)");
    return;
  }
  IngameManager* m = ManagerOf(e);
  if (!m) return;
  m->selectedSkin[static_cast<size_t>(index)] = core::MaskedArray::FromStored(skins);
}

// ---- the stream ----

void Carrier::Serialize(engine::Stream& stream) {
  IngameManager* m = ManagerOf(*engine());
  if (stream.IsWriting()) {
    if (!m) return;
    // The reading half receives level, timer and enemies in this same order; change both together.
    stream.Send(m->Level());
    stream.Send(m->timerText ? m->timerText->text() : std::string());
    stream.Send(m->enemyText ? m->enemyText->text() : std::string());
    return;
  }
  int32_t level = 0;
  std::string timer, enemies;
  stream.Receive(level);
  stream.Receive(timer);
  stream.Receive(enemies);
  // Nothing has been applied yet, so a failed read or a missing manager leaves the level and texts
  // as they were.
  if (!stream.ok() || !m) return;
  // Level 0 passes here though LevelStart refuses it: IngameManager::Start sets startLevel - 1,
  // which is 0 when a battle starts at level 1.
  if (level < 0 || timer.size() > kMaxTextBytes || enemies.size() > kMaxTextBytes) {
    engine()->LogError("relay: refused a stream with level " + std::to_string(level) +
                       " and texts of " + std::to_string(timer.size()) + " and " +
                       std::to_string(enemies.size()) + " bytes");
    return;
  }
  m->SetLevel(level);
  engine::SetText(m->timerText, std::move(timer));
  engine::SetText(m->enemyText, std::move(enemies));
}

}  // namespace match
