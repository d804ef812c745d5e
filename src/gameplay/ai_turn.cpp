#include "gameplay/ai_turn.h"

// The computer opponent is built with the AI shot tables; until then there is none.
std::unique_ptr<AITurn> MakeComputerOpponent(GamePlaySceneManager& /*sceneManager*/) { return nullptr; }

bool IsComputerOpponentAvailable() { return false; }
