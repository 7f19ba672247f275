// The relay of a two-player battle: a networked object that the host creates for both players
// under the network name "Carrier" when the second player enters. It streams the host's level
// and its timer and enemy texts to the joiner, and carries the level events and both players'
// skin choices as remote calls that run on every player's relay.
//
// Senders (the ...Call methods) are the host's alone: on any other player they are logged and
// dropped. A target runs only for a call from the relay's owner, except "SelectedSkin", which
// each player sends to the host's relay with its own player index (0 for the master client,
// 1 otherwise) and its stored skin choices; an index other than the sender's own or an array
// of another length than `Global.selectedSkin` is refused. Refusals are logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/object.h"

namespace engine {
class NetworkView;
class Stream;
}  // namespace engine

namespace match {

class IngameManager;

class Carrier : public engine::Behaviour {
  RANDEF_COMPONENT(Carrier, engine::Behaviour)
 public:
  // The network name it is created and registered under.
  static constexpr const char* kNetworkName = "Carrier";
  // The longest timer or enemy text the stream takes (they are a few digits).
  static constexpr size_t kMaxTextBytes = 64;

  static void Describe(engine::Describer<Carrier>& d);

  // ---- senders (the host's) ----
  void RoundGoldCall();
  // "LevelStart" carries the host's level, so the joiner has it before it acts on it.
  void LevelStartCall();
  void AfterCountCall();
  void GameOverCall();
  void ReportScoreCall();
  void SelectedSkinCall();

  // ---- targets, on every player ----
  void RoundGold();
  // A level below 1 is refused.
  void LevelStart(int32_t level);
  void AfterCount();
  void GameOver();
  void ReportScore();
  // Answers with "SelectedSkin" through this relay: this player's index and its stored choices.
  void SelectedSkinFunction();
  void SelectedSkin(int32_t index, const std::vector<int32_t>& skins);

  // Owner: the host's level, the timer text and the enemy text. Reader: applies them; a level
  // below 0 or a text longer than kMaxTextBytes is refused (logged), and nothing changes.
  void Serialize(engine::Stream& stream) override;

 private:
  engine::NetworkView* View() const;
  // Sends `method` to every player when this player owns the relay; else logs and drops it.
  void Send(const char* method, std::vector<engine::Value> args = {});
  // The battle manager, when the running call comes from the relay's owner; else null (the
  // refusal logged).
  IngameManager* FromOwner(const char* method) const;
};

}  // namespace match
