#include "lane/oil_map_choice.h"

int ChooseOilMapIndex(const OilMapChoiceInputs& in) {
  switch (in.Type) {
    case GameType::SplitsChallenge:
      return in.PreferredOilPatternIndex;
    case GameType::HundredPin:
    case GameType::AngryBowl:
      return 0;
    case GameType::TenPin:
      break;
  }
  switch (in.Mode) {
    case GameMode::OnlineVersus:
      return in.PlayOrderToken > in.RemotePlayOrderToken ? in.PreferredOilPatternIndex
                                                         : in.RemotePlayerPreferredOilPatternIndex;
    case GameMode::DailyTournament:
      return in.DailyTournamentOilPatternIndex;
    case GameMode::DailySeries:
      return in.TenPinDailySeriesOilPatternIndex;
    default:
      return in.PreferredOilPatternIndex;
  }
}

const OilMap* FindOilMap(int index) {
  if (index < 0 || index >= OilMapCount) return nullptr;
  return GetOilMapTable().OilMaps[static_cast<std::size_t>(index)];
}
