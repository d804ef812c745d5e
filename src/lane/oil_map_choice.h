// Which oil pattern a game is played on. The game manager knows the inputs; this keeps the rule in
// one place so the ball, the alley's pattern text and the tests agree.
#pragma once
#include "rules/oil_map.h"
#include "rules/game_types.h"

struct OilMapChoiceInputs {
  GameType Type = GameType::TenPin;
  GameMode Mode = GameMode::SinglePlayer;
  int PreferredOilPatternIndex = 0;  // the local player's preferred pattern
  // Online versus: the remote player's preferred pattern and both play-order tokens (the player
  // with the greater token bowls first and brings the pattern).
  int RemotePlayerPreferredOilPatternIndex = 0;
  float PlayOrderToken = 0;
  float RemotePlayOrderToken = 0;
  int DailyTournamentOilPatternIndex = 0;
  int TenPinDailySeriesOilPatternIndex = 0;
};

// The index into OilMaps for a game; it may lie outside the table when the inputs do.
int ChooseOilMapIndex(const OilMapChoiceInputs& inputs);

// The map at an index, or null when the index lies outside 0 … OilMapCount − 1.
const OilMap* FindOilMap(int index);
