// The keys of the game's achievements and leaderboards. Each key names an identifier that the
// games service assigned; the identifiers are configuration ("config/services.json"), looked up
// when first used, so call sites read GPGSIds::achievement_strike and pass it as the id.
#pragma once
#include <array>
#include <string>
#include <string_view>

struct GPGSId {
  std::string_view Key;

  // The configured 18-character identifier.
  const std::string& Id() const;
  operator const std::string&() const { return Id(); }
};

struct GPGSIds {
  static constexpr GPGSId achievement_strike{"achievement_strike"};
  static constexpr GPGSId achievement_double{"achievement_double"};
  static constexpr GPGSId achievement_turkey{"achievement_turkey"};
  static constexpr GPGSId achievement_fourbagger{"achievement_fourbagger"};
  static constexpr GPGSId achievement_fivebagger{"achievement_fivebagger"};
  static constexpr GPGSId achievement_six_pack{"achievement_six_pack"};
  static constexpr GPGSId achievement_seveninarow{"achievement_seveninarow"};
  static constexpr GPGSId achievement_eightinarow{"achievement_eightinarow"};
  static constexpr GPGSId achievement_nineinarow{"achievement_nineinarow"};
  static constexpr GPGSId achievement_teninarow{"achievement_teninarow"};
  static constexpr GPGSId achievement_eleveninarow{"achievement_eleveninarow"};
  static constexpr GPGSId achievement_perfect_game{"achievement_perfect_game"};
  static constexpr GPGSId achievement_mega_strike{"achievement_mega_strike"};
  static constexpr GPGSId achievement_split_converter{"achievement_split_converter"};
  static constexpr GPGSId achievement_split_conversion_expert{"achievement_split_conversion_expert"};
  static constexpr GPGSId achievement_bowling_for_fun{"achievement_bowling_for_fun"};
  static constexpr GPGSId achievement_real_bowling_enthusiast{"achievement_real_bowling_enthusiast"};
  static constexpr GPGSId achievement_rollvane{"achievement_rollvane"};
  static constexpr GPGSId achievement_amateur_bowler{"achievement_amateur_bowler"};
  static constexpr GPGSId achievement_amateur_bowling_super_star{"achievement_amateur_bowling_super_star"};
  static constexpr GPGSId achievement_amateur_bowling_champion{"achievement_amateur_bowling_champion"};
  static constexpr GPGSId achievement_professional_bowler{"achievement_professional_bowler"};
  static constexpr GPGSId achievement_pro_bowling_super_star{"achievement_pro_bowling_super_star"};
  static constexpr GPGSId achievement_pro_bowling_champion{"achievement_pro_bowling_champion"};
  static constexpr GPGSId achievement_world_class_bowler{"achievement_world_class_bowler"};
  static constexpr GPGSId achievement_world_bowling_super_star{"achievement_world_bowling_super_star"};
  static constexpr GPGSId achievement_world_bowling_champion{"achievement_world_bowling_champion"};
  static constexpr GPGSId achievement_online_bowler{"achievement_online_bowler"};
  static constexpr GPGSId achievement_online_bowling_super_star{"achievement_online_bowling_super_star"};
  static constexpr GPGSId achievement_online_bowling_champion{"achievement_online_bowling_champion"};

  static constexpr GPGSId leaderboard_best_score{"leaderboard_best_score"};
  static constexpr GPGSId leaderboard_best_score_100pin_game{"leaderboard_best_score_100pin_game"};
  static constexpr GPGSId leaderboard_versus_ai_wins_amateur{"leaderboard_versus_ai_wins_amateur"};
  static constexpr GPGSId leaderboard_versus_ai_wins_professional{"leaderboard_versus_ai_wins_professional"};
  static constexpr GPGSId leaderboard_versus_ai_wins_world_class{"leaderboard_versus_ai_wins_world_class"};
  static constexpr GPGSId leaderboard_online_versus_wins{"leaderboard_online_versus_wins"};
  static constexpr GPGSId leaderboard_daily_tournament_match_wins{"leaderboard_daily_tournament_match_wins"};
  static constexpr GPGSId leaderboard_daily_tournament_title_wins{"leaderboard_daily_tournament_title_wins"};
  static constexpr GPGSId leaderboard_daily_series_best_score{"leaderboard_daily_series_best_score"};
  static constexpr GPGSId leaderboard_daily_series_best_score_100pin_game{"leaderboard_daily_series_best_score_100pin_game"};

  // The streak achievements in order: index i is unlocked by the (i + 1)-th strike in a row.
  static constexpr std::array<GPGSId, 12> tenPinGameConsecutiveStrikeAchievementIds{{
      achievement_strike,
      achievement_double,
      achievement_turkey,
      achievement_fourbagger,
      achievement_fivebagger,
      achievement_six_pack,
      achievement_seveninarow,
      achievement_eightinarow,
      achievement_nineinarow,
      achievement_teninarow,
      achievement_eleveninarow,
      achievement_perfect_game}};

  static constexpr std::array<GPGSId, 40> All{{
      achievement_strike,
      achievement_double,
      achievement_turkey,
      achievement_fourbagger,
      achievement_fivebagger,
      achievement_six_pack,
      achievement_seveninarow,
      achievement_eightinarow,
      achievement_nineinarow,
      achievement_teninarow,
      achievement_eleveninarow,
      achievement_perfect_game,
      achievement_mega_strike,
      achievement_split_converter,
      achievement_split_conversion_expert,
      achievement_bowling_for_fun,
      achievement_real_bowling_enthusiast,
      achievement_rollvane,
      achievement_amateur_bowler,
      achievement_amateur_bowling_super_star,
      achievement_amateur_bowling_champion,
      achievement_professional_bowler,
      achievement_pro_bowling_super_star,
      achievement_pro_bowling_champion,
      achievement_world_class_bowler,
      achievement_world_bowling_super_star,
      achievement_world_bowling_champion,
      achievement_online_bowler,
      achievement_online_bowling_super_star,
      achievement_online_bowling_champion,
      leaderboard_best_score,
      leaderboard_best_score_100pin_game,
      leaderboard_versus_ai_wins_amateur,
      leaderboard_versus_ai_wins_professional,
      leaderboard_versus_ai_wins_world_class,
      leaderboard_online_versus_wins,
      leaderboard_daily_tournament_match_wins,
      leaderboard_daily_tournament_title_wins,
      leaderboard_daily_series_best_score,
      leaderboard_daily_series_best_score_100pin_game}};
};
