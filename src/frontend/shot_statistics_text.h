// The words of the shot statistics page: one column of averages and the lines around them.
#pragma once
#include <array>
#include <string>

#include "frontend/bowling_pictures.h"
#include "records/shot_tracking_setting.h"
#include "services/tracked_ball_store.h"

inline constexpr const char* ShotStatisticsEmptyLine =
    "No tracked balls yet. Bowl a ten-pin game and the lane measures every ball you roll.";
inline constexpr const char* ShotStatisticsSignedOutLine =
    "Sign in to the games service and the lane keeps every ball you roll.";

// Balls, entry angle, board at the pins and speed at release, as the page shows them: "12",
// "5.3°", "17.5", "17.2 mph"; a group without balls reads "0", "-", "-", "-".
std::array<std::string, 4> ShotStatisticsColumn(const services::TrackedBallAverage& average, MeasureUnits units);
// "Your last 37 ten-pin balls at a full rack", or empty when there are none.
std::string ShotStatisticsSummary(const services::TrackedBallSummary& summary);

// The name of each picture, over its tile and its large view.
inline const char* ShotPictureTitle(bowling_pictures::Kind kind) {
  switch (kind) {
    case bowling_pictures::Kind::Scores: return "Your scores";
    case bowling_pictures::Kind::PinDots: return "At the pins";
    case bowling_pictures::Kind::EntryAngles: return "Entry angles";
  }
  return "";
}
