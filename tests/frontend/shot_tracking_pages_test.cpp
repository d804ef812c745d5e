// The shot tracking page of the customise pages saves its units and its two switches at each change
// and shows them again on the next visit; the statistics page shows the signed-in player's
// averages in those units, or a clear line while there are none.
#include <gtest/gtest.h>

#include "engine/ui/toggle.h"
#include "main_menu_test_fixture.h"
#include "frontend/bowling_pictures.h"
#include "records/score_history.h"
#include "records/shot_tracking_setting.h"

namespace {

class ShotTrackingPagesTest : public MainMenuTest {};

TEST_F(ShotTrackingPagesTest, UnitsAndTheCardSwitchAreSavedAtOnceAndShownAgain) {
  SignInFirst();
  OpenMenu();
  Tap("CustomizeButton");
  Tap("CustomizeShotTrackingButton");
  ASSERT_TRUE(IsShown("CustomizeShotTrackingPage"));
  const ShotTrackingSetting before = ShotTrackingSetting::Load(folder);
  EXPECT_FALSE(std::filesystem::exists(folder / ShotTrackingSetting::FileName)) << "opening the page saves nothing";
  EXPECT_EQ(TextOf("CustomizeShotTrackingPageUnitsValueText"), MeasureUnitsName(before.Units));
  EXPECT_TRUE(Find<engine::Toggle>("CustomizeShotTrackingPageCardToggle")->IsOn());
  EXPECT_TRUE(Find<engine::Toggle>("CustomizeShotTrackingPagePreviewToggle")->IsOn());

  const MeasureUnits flipped = before.Units == MeasureUnits::Metric ? MeasureUnits::Imperial : MeasureUnits::Metric;
  Tap("CustomizeShotTrackingPageUnitsRightArrowButton");
  EXPECT_EQ(TextOf("CustomizeShotTrackingPageUnitsValueText"), MeasureUnitsName(flipped));
  EXPECT_EQ(ShotTrackingSetting::Load(folder).Units, flipped) << "saved at the change";
  Tap("CustomizeShotTrackingPageCardToggle");
  EXPECT_FALSE(ShotTrackingSetting::Load(folder).IsCardShown);
  EXPECT_TRUE(ShotTrackingSetting::Load(folder).IsPathPreviewShown) << "each switch keeps to its own setting";
  Tap("CustomizeShotTrackingPagePreviewToggle");
  EXPECT_FALSE(ShotTrackingSetting::Load(folder).IsPathPreviewShown);
  EXPECT_FALSE(ShotTrackingSetting::Load(folder).IsCardShown);
  Tap("CustomizeShotTrackingPageUnitsLeftArrowButton");
  Tap("CustomizeShotTrackingPageUnitsLeftArrowButton");  // both arrows switch: back to flipped
  EXPECT_EQ(ShotTrackingSetting::Load(folder).Units, flipped);
  Tap("CustomizeShotTrackingPageBackButton");
  EXPECT_TRUE(IsShown("CustomizePage"));

  OpenMenu();  // a fresh menu reads the file
  Tap("CustomizeButton");
  Tap("CustomizeShotTrackingButton");
  EXPECT_EQ(TextOf("CustomizeShotTrackingPageUnitsValueText"), MeasureUnitsName(flipped));
  EXPECT_FALSE(Find<engine::Toggle>("CustomizeShotTrackingPageCardToggle")->IsOn());
  EXPECT_FALSE(Find<engine::Toggle>("CustomizeShotTrackingPagePreviewToggle")->IsOn());
  Tap("CustomizeShotTrackingPagePreviewToggle");
  EXPECT_TRUE(ShotTrackingSetting::Load(folder).IsPathPreviewShown) << "and back on";
}

TEST_F(ShotTrackingPagesTest, StatisticsShowTheAveragesInThePlayersUnitsOrALineWhenThereAreNone) {
  SignInFirst();
  ShotTrackingSetting metric;
  metric.Units = MeasureUnits::Metric;
  ASSERT_TRUE(metric.Save(folder));
  OpenMenu();
  Tap("TenPinGameButton");
  Tap("TenPinGameShotStatisticsButton");
  ASSERT_TRUE(IsShown("ShotStatisticsPage"));
  EXPECT_TRUE(IsShown("ShotStatisticsPageEmptyText"));
  EXPECT_FALSE(IsShown("ShotStatisticsPageTable"));
  EXPECT_NE(TextOf("ShotStatisticsPageEmptyText").find("No tracked balls yet"), std::string::npos);
  Tap("ShotStatisticsPageBackButton");
  EXPECT_TRUE(IsShown("TenPinGamePage"));

  services::TrackedBall strike;
  strike.HitPins = true;
  strike.Strike = true;
  strike.EntryAngle = 5.26f;
  strike.BoardAtPins = 17.5f;
  strike.SpeedRelease = 8;  // 28.8 km/h
  services::TrackedBall other = strike;
  other.Strike = false;
  other.EntryAngle = 2;
  games->AddTrackedBall(strike);
  games->AddTrackedBall(other);
  games->AddTrackedBall(other);
  Tap("TenPinGameShotStatisticsButton");
  EXPECT_FALSE(IsShown("ShotStatisticsPageEmptyText"));
  EXPECT_EQ(TextOf("ShotStatisticsPageSummaryText"), "Your last 3 ten-pin balls at a full rack");
  EXPECT_EQ(TextOf("ShotStatisticsPageStrikeText0"), "1");
  EXPECT_EQ(TextOf("ShotStatisticsPageStrikeText1"), "5.3\xC2\xB0");
  EXPECT_EQ(TextOf("ShotStatisticsPageStrikeText2"), "17.5");
  EXPECT_EQ(TextOf("ShotStatisticsPageStrikeText3"), "28.8 km/h");
  EXPECT_EQ(TextOf("ShotStatisticsPageNonStrikeText0"), "2");
  EXPECT_EQ(TextOf("ShotStatisticsPageNonStrikeText1"), "2.0\xC2\xB0");
  games->WaitForPendingWrites();
}

}  // namespace

namespace {

class ShotPicturesPageTest : public MainMenuTest {};

TEST_F(ShotPicturesPageTest, ThePicturesDrawTheSavedScoresAndTrackedBallsAndATapOpensOneLarge) {
  SignInFirst();
  ScoreHistory history(folder);
  for (int score : {150, 210, 180}) history.Add(score);
  ASSERT_TRUE(history.Save());
  services::TrackedBall strike;
  strike.HitPins = true;
  strike.Strike = true;
  strike.EntryAngle = 5.5f;
  strike.BoardAtPins = 17.5f;
  games->AddTrackedBall(strike);
  OpenMenu();
  Tap("TenPinGameButton");
  Tap("TenPinGameShotStatisticsButton");
  auto* scores = Find<bowling_pictures::BowlingPicture>("ShotStatisticsPagePictureView0");
  auto* pins = Find<bowling_pictures::BowlingPicture>("ShotStatisticsPagePictureView1");
  ASSERT_NE(scores, nullptr);
  ASSERT_NE(pins, nullptr);
  const auto scoreTexts = scores->TextsShown();
  EXPECT_NE(std::find(scoreTexts.begin(), scoreTexts.end(), "Average 180"), scoreTexts.end());
  const auto pinTexts = pins->TextsShown();
  EXPECT_NE(std::find(pinTexts.begin(), pinTexts.end(), "1 strikes"), pinTexts.end());

  Tap("ShotStatisticsPagePicture2");
  ASSERT_TRUE(IsShown("ShotPicturePage"));
  EXPECT_EQ(TextOf("ShotPicturePageTitleText"), "Entry angles");
  EXPECT_TRUE(IsShown("ShotPicturePagePicture2"));
  EXPECT_FALSE(IsShown("ShotPicturePagePicture0"));
  Tap("ShotPicturePageBackButton");
  EXPECT_TRUE(IsShown("ShotStatisticsPage"));
}

}  // namespace
