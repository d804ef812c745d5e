// The computer opponent as the bowling scene controller sees it: something that bowls the AI
// player's ball when its turn comes. The AI subsystem implements it; until it exists, the scene
// has no computer opponent and the computer's turns are ended without a ball.
#pragma once
#include <memory>

#include "engine/sequence.h"

class GamePlaySceneManager;

class AITurn {
public:
  // The hook rating of both of the computer's balls.
  static constexpr float DefaultBallHookRating = 8;

  virtual ~AITurn() = default;
  virtual float BallHookRating() const { return DefaultBallHookRating; }
  // The computer's turn, started by SetupForBowl with the controller in ReadyToBowl: moves the
  // ball to its release and bowls it through the controller's BowlCamera (which reports
  // OnBallBowled). Must wait at least one frame before the release.
  virtual engine::Sequence BowlWithAISequence(GamePlaySceneManager& sceneManager) = 0;
};

// The computer opponent for a bowling scene, or null while the game has none. The one place
// where the AI subsystem plugs in.
std::unique_ptr<AITurn> MakeComputerOpponent(GamePlaySceneManager& sceneManager);

// Whether MakeComputerOpponent gives an opponent: the modes with a computer player
// (VersusAI, AIVersusAI, DailyTournament) need one.
bool IsComputerOpponentAvailable();
