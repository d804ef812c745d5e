// Shot resolution driven by hand: the ball is let go still at the stance and the pins are laid
// down by teleporting them, so each case shows exactly the effects, sounds and achievements of
// the leave it sets up.
#include "bowling_scene_fixture.h"
#include "engine/ui/text_widget.h"
#include "lane/lane_geometry.h"
#include "lane/ball.h"
#include "lane/oil_friction.h"
#include "scoring/scoreboard.h"
#include "session/gpgs_ids.h"

namespace {

using State = GamePlaySceneManagerState;

class ShotResolutionTest : public BowlingSceneTest {
protected:
  void StartTenPin(bool signedIn) {
    games->SignedIn = signedIn;
    Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); });
    ASSERT_TRUE(RunUntilTurnWaits());
  }
  std::vector<engine::NullAudioBackend::Event> CrowdSounds() {
    std::vector<engine::NullAudioBackend::Event> crowd;
    for (const auto& e : audio.Backend().OneShots()) {
      if (e.Clip.find("crowd") != std::string::npos) crowd.push_back(e);
    }
    return crowd;
  }
  std::vector<int> AllBut(std::vector<int> standing, int count = 10) {
    std::vector<int> fallen;
    for (int i = 0; i < count; ++i) {
      if (std::find(standing.begin(), standing.end(), i) == standing.end()) fallen.push_back(i);
    }
    return fallen;
  }
};

TEST_F(ShotResolutionTest, TwelveStrikesUnlockTheStreakAchievementsInOrderAndShowTheStreakEffects) {
  StartTenPin(/*signedIn=*/true);
  for (int strike = 1; strike <= 12; ++strike) {
    SCOPED_TRACE("strike " + std::to_string(strike));
    BowlKnocking(AllPins());
    EXPECT_TRUE(effectsSeen.count("StrikeEffect"));
    // From the second strike on, the streak's own effect: entry n − 2 for the n-th strike.
    for (int k = 2; k <= 12; ++k) {
      EXPECT_EQ(effectsSeen.count("ConsecutiveStrikeEffect" + std::to_string(k)) == 1, k == strike) << k;
    }
    ASSERT_EQ(games->Unlocked().size(), static_cast<std::size_t>(strike));
    EXPECT_EQ(games->Unlocked().back(),
              GPGSIds::tenPinGameConsecutiveStrikeAchievementIds[static_cast<std::size_t>(strike - 1)].Id());
  }
  EXPECT_EQ(Controller().State(), State::GameEnded);
  EXPECT_EQ(Controller().PlayersManager->Players()[0].GetFramesTotalScore(), 300);
  EXPECT_EQ(games->Unlocked().back(), GPGSIds::achievement_perfect_game.Id());
  // Every strike cheered at 0.3.
  ASSERT_EQ(CrowdSounds().size(), 12u);
  for (const auto& e : CrowdSounds()) {
    EXPECT_EQ(e.Clip, "sounds/crowd_cheer_0.wav");
    EXPECT_FLOAT_EQ(e.Volume, 0.3f);
  }
}

TEST_F(ShotResolutionTest, StrikeAfterABrokenStreakIsAFirstStrikeAgain) {
  StartTenPin(true);
  BowlKnocking(AllPins());
  BowlKnocking(AllPins());
  BowlKnocking(AllBut({9}));  // 9
  BowlKnocking({9});          // spare: the claps
  EXPECT_TRUE(effectsSeen.count("SpareEffect"));
  ASSERT_FALSE(CrowdSounds().empty());
  EXPECT_EQ(CrowdSounds().back().Clip, "sounds/crowd_clap_0.wav");
  EXPECT_FLOAT_EQ(CrowdSounds().back().Volume, 0.5f);
  BowlKnocking(AllPins());
  EXPECT_EQ(effectsSeen, (std::set<std::string>{"StrikeEffect"}));
  EXPECT_EQ(games->Unlocked(), (std::vector<std::string>{GPGSIds::achievement_strike.Id(), GPGSIds::achievement_double.Id(),
                                                          GPGSIds::achievement_strike.Id()}));
}

TEST_F(ShotResolutionTest, ConvertedSplitCheersAndCountsOnce) {
  games->SignedIn = true;
  // With replays: the split is read with the pins, after the settle window, and its effect stays
  // on through the replay.
  Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); }, /*replays=*/true);
  ASSERT_TRUE(RunUntilTurnWaits());
  BowlKnocking(AllBut({6, 9}));  // the 7-10
  EXPECT_TRUE(effectsSeen.count("SplitEffect"));
  EXPECT_TRUE(Controller().IsSplitFrame());
  EXPECT_TRUE(CrowdSounds().empty());
  BowlKnocking({6, 9});
  EXPECT_TRUE(effectsSeen.count("SpareEffect"));
  ASSERT_EQ(CrowdSounds().size(), 1u);
  EXPECT_EQ(CrowdSounds()[0].Clip, "sounds/crowd_cheer_0.wav");
  EXPECT_FLOAT_EQ(CrowdSounds()[0].Volume, 0.3f);
  EXPECT_EQ(games->CountOf("unlock", GPGSIds::achievement_split_converter.Id()), 1);
  EXPECT_EQ(games->CountOf("increment", GPGSIds::achievement_split_conversion_expert.Id()), 1);
  EXPECT_FALSE(Controller().IsSplitFrame());
  // The board circles the split and marks the spare.
  Scoreboard& board = *Controller().Scoreboards[0];
  EXPECT_EQ(board.ShotScoresTexts[0]->Text, "8 /");
  EXPECT_TRUE(board.SplitCircles[0]->IsActiveSelf());
}

TEST_F(ShotResolutionTest, WithoutSignInOrCrowdSoundsTheEffectsStillShow) {
  StartTenPin(/*signedIn=*/false);
  BowlKnocking(AllPins());
  EXPECT_TRUE(effectsSeen.count("StrikeEffect"));
  EXPECT_TRUE(games->Calls.empty());

  games->SignedIn = true;
  Manager().PlayerSetting().IsCrowdsSoundsEnabled = false;
  BowlKnocking(AllPins());
  EXPECT_TRUE(effectsSeen.count("StrikeEffect"));
  EXPECT_TRUE(effectsSeen.count("ConsecutiveStrikeEffect2"));
  EXPECT_EQ(CrowdSounds().size(), 1u);  // only the first strike's
  EXPECT_EQ(games->Unlocked(), (std::vector<std::string>{GPGSIds::achievement_double.Id()}));
}

TEST_F(ShotResolutionTest, HundredPinStrikeIsAMegaStrikeAndEverySpareCheers) {
  games->SignedIn = true;
  Start([](GameManager& gm) { gm.StartHundredPinSinglePlayerGame(); });
  ASSERT_TRUE(RunUntilTurnWaits());
  BowlKnocking(AllPins(100));
  BowlKnocking(AllPins(100));
  EXPECT_EQ(games->Unlocked(), (std::vector<std::string>{GPGSIds::achievement_mega_strike.Id(),
                                                          GPGSIds::achievement_mega_strike.Id()}));
  BowlKnocking(AllBut({40, 41}, 100));
  EXPECT_FALSE(effectsSeen.count("SplitEffect"));  // splits are a ten-pin matter
  BowlKnocking({40, 41});
  EXPECT_TRUE(effectsSeen.count("SpareEffect"));
  EXPECT_EQ(CrowdSounds().back().Clip, "sounds/crowd_cheer_0.wav");
  EXPECT_FLOAT_EQ(CrowdSounds().back().Volume, 0.3f);
  EXPECT_EQ(games->CountOf("unlock", GPGSIds::achievement_split_converter.Id()), 0);
  EXPECT_EQ(Controller().Scoreboards[0]->ShotScoresTexts[2]->Text, "98 /");
}

TEST_F(ShotResolutionTest, AMissIsReadOnceTheFirstPinTimeLimitHasPassed) {
  StartTenPin(false);
  GamePlaySceneManager& c = Controller();
  c.BowlCamera->Bowl(c.BowlCamera->BallBowlPosition, c.BowlCamera->AimRotation(), {}, {});
  c.OnBallSensored();
  RunSeconds(c.FirstPinHitTimeLimit - 0.2);
  EXPECT_EQ(c.State(), State::BallSensored);
  RunSeconds(0.4);
  EXPECT_EQ(c.State(), State::ReadyToBowl);  // no settle window: the next ball at once
  EXPECT_EQ(c.Scoreboards[0]->ShotScoresTexts[0]->Text, "-");
  EXPECT_TRUE(effectsSeen.empty());
}

TEST_F(ShotResolutionTest, ABallThatStopsBeforeTheSensorEndsTheTurnTenSecondsAfterTheRelease) {
  StartTenPin(false);
  GamePlaySceneManager& c = Controller();
  c.BowlCamera->Bowl(c.BowlCamera->BallBowlPosition, c.BowlCamera->AimRotation(), {}, {});
  RunSeconds(9.8);
  EXPECT_EQ(c.State(), State::Bowled);
  RunSeconds(0.4);
  EXPECT_EQ(c.State(), State::BallSensored);
  ASSERT_TRUE(RunUntil([&] { return c.State() == State::ReadyToBowl; }, 10));
  EXPECT_EQ(c.PlayersManager->Players()[0].CurrentShotType(), ShotType::SpareShot);
}

TEST_F(ShotResolutionTest, APinKnockedOutOfTheAlleyCountsAsDownAndComesBackOnTheNextRack) {
  StartTenPin(false);
  GamePlaySceneManager& c = Controller();
  PinsManager& pins = *c.PinsManager;
  c.BowlCamera->Bowl(c.BowlCamera->BallBowlPosition, c.BowlCamera->AimRotation(), {}, {});
  // The 4 pin sails over the capping and falls past the pit.
  pins.Pins()[3]->Body().ResetPose({1.2f, -3.0f, 17.0f}, engine::Quat{}, {0, -8, 0});
  c.OnBallSensored();
  ASSERT_TRUE(RunUntil([&] { return c.State() == State::ReadyToBowl && !c.BowlCamera->IsBowled(); }, 20));
  EXPECT_EQ(c.Scoreboards[0]->ShotScoresTexts[0]->Text, "1");
  EXPECT_FALSE(pins.Pins()[3]->IsEnabled());  // off the lane for the spare ball
  EXPECT_GT(pins.Pins()[3]->Body().Position().y, -1.0f);
  BowlKnocking({});
  RunFrames(2);
  EXPECT_TRUE(pins.Pins()[3]->IsEnabled());
  EXPECT_FALSE(pins.IsPinFallen(3));
  // Back on its spot, within the pinsetter's small miss.
  EXPECT_LT(engine::Distance(pins.Pins()[3]->Body().Position(), pins.PinPositions()[3]),
            lane_geometry::PinSpottingTolerance + 0.005f);
}

}  // namespace
