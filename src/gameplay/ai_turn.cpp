#include "gameplay/ai_turn.h"

#include "ai/ai_manager.h"
#include "ai/bowl_with_ai_sequence.h"
#include "engine/random.h"
#include "gameplay/game_play_scene_manager.h"
#include "records/daily_tournament_status.h"
#include "records/player_setting.h"
#include "session/game_manager.h"

namespace {
// The computer bowls the recorded release of the table of this game's oil pattern.
class ComputerOpponent final : public AITurn {
public:
  ComputerOpponent() {
    GameManager& gm = GameManager::Instance();
    AITableChoice choice;
    choice.Type = gm.GameType();
    choice.Mode = gm.GameMode();
    choice.PreferredOilPatternIndex = gm.PlayerSetting().TenPinAlleyPreferredOilPatternIndex;
    choice.OnlineVersusFirstBowlerPreferredOilPatternIndex =
        gm.OnlineVersusPlayOrderToken() > gm.OnlineVersusRemotePlayOrderToken()
            ? gm.PlayerSetting().TenPinAlleyPreferredOilPatternIndex
            : gm.OnlineVersusRemotePlayerPreferredOilPatternIndex();
    choice.DailyTournamentOilPatternIndex = gm.DailyTournamentStatus().OilPatternIndex();
    manager.OnFirstActivated(choice);
  }

  float BallHookRating() const override { return manager.BallHookRating(); }

  engine::Sequence BowlWithAISequence(GamePlaySceneManager& controller) override {
    AITurnHooks hooks;
    hooks.IsTurnActive = [&controller] { return controller.State() == GamePlaySceneManagerState::ReadyToBowl; };
    // The strength is read per ball: the daily tournament sets it at the start of each round.
    return ::BowlWithAISequence(manager, *controller.BowlCamera, *controller.PinsManager, *controller.Ball,
                                GameManager::Instance().AIDifficulty, engine::Random::Shared(), std::move(hooks));
  }

private:
  AIManager manager;
};
}  // namespace

std::unique_ptr<AITurn> MakeComputerOpponent(GamePlaySceneManager& /*sceneManager*/) {
  return std::make_unique<ComputerOpponent>();
}

bool IsComputerOpponentAvailable() { return true; }
