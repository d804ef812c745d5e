// The nine tables shipped with the game: complete, readable, made of releases a person could
// bowl, and good enough to convert the spares a strong bowler converts.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_manager.h"
#include "ai/ai_rack_key.h"
#include "ai/ai_shot_trial.h"
#include "control/bowl_release.h"
#include "engine/log.h"
#include "rules/oil_map.h"

TEST(ShippedAITables, EveryPatternHoldsEveryRackAndLoadsCleanly) {
  for (int index = 0; index < OilMapCount; ++index) {
    AIManager manager;
    ASSERT_TRUE(manager.SelectOilMap(index));
    SCOPED_TRACE(manager.SaveFileAssetName());
    engine::LogCapture log;
    manager.Load();
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_EQ(manager.BowlAttributeTable().size(), static_cast<std::size_t>(TenPinKeyCount));
    for (int key = 0; key < TenPinKeyCount; ++key) {
      std::optional<BowlAttribute> a = manager.GetBowlAttribute(key);
      ASSERT_TRUE(a.has_value()) << key;
      // Released at the foul line, rolling down the lane, at a speed the controls allow.
      EXPECT_NEAR(a->Position.z, 0, 0.1f) << key;
      EXPECT_GT(a->Velocity.z, 0) << key;
      float speed = a->Velocity.Length();
      EXPECT_GE(speed, MinReleaseSpeed) << key;
      EXPECT_LE(speed, MaxReleaseSpeed) << key;
      EXPECT_NEAR(a->Rotation.x * a->Rotation.x + a->Rotation.y * a->Rotation.y + a->Rotation.z * a->Rotation.z +
                      a->Rotation.w * a->Rotation.w,
                  1, 1e-4f)
          << key;
    }
  }
}

TEST(ShippedAITables, WorldClassConvertsCommonSparesOnTheHousePattern) {
  AIManager manager;
  manager.SelectOilMap(0);
  manager.Load();
  engine::Random random(11);
  // The 10 pin, the 7 pin, the 2 pin, the 2-4 and the 3-6-10 leaves.
  for (std::vector<int> standing : {std::vector<int>{9}, {6}, {1}, {1, 3}, {2, 5, 9}}) {
    int key = 1023;
    for (int pin : standing) key &= ~(1 << pin);
    SCOPED_TRACE(key);
    std::optional<BowlAttribute> release = manager.GetBowlAttribute(key);
    ASSERT_TRUE(release);
    for (int trial = 0; trial < 4; ++trial) {
      AITrialOutcome outcome = RollAIRelease(*release, DrawAIVariation(AIDifficulty::WorldClass, random), 0, key);
      EXPECT_TRUE(outcome.Cleared) << "trial " << trial << ": " << outcome.Fallen.size() << " of "
                                   << outcome.StandingBefore;
    }
  }
}

TEST(ShippedAITables, AProfessionalConvertsSinglePinsFarMoreOftenThanAnAmateur) {
  // The spare ball is straight and chosen to clear under the Professional's error as well, so
  // the Professional still makes the line while the Amateur's wider error often misses it: the
  // gap between the two strengths.
  AIManager manager;
  manager.SelectOilMap(0);
  manager.Load();
  const int trials = 16;
  int converted[2] = {0, 0}, balls = 0;
  for (int pin : {9, 6, 3, 5}) {  // the 10, 7, 4 and 6 pins
    int key = 1023 & ~(1 << pin);
    std::optional<BowlAttribute> release = manager.GetBowlAttribute(key);
    ASSERT_TRUE(release) << key;
    for (int strength = 0; strength < 2; ++strength) {
      AIDifficulty difficulty = strength == 0 ? AIDifficulty::Professional : AIDifficulty::Amateur;
      for (const AIVariation& v : JudgingVariations(difficulty, trials)) {
        converted[strength] += RollAIRelease(*release, v, 0, key).Cleared ? 1 : 0;
      }
    }
    balls += trials;
  }
  EXPECT_GE(converted[0], balls * 85 / 100) << "Professional " << converted[0] << " of " << balls;
  EXPECT_GE(converted[0] - converted[1], balls * 15 / 100)
      << "Professional " << converted[0] << ", Amateur " << converted[1] << " of " << balls;
}
