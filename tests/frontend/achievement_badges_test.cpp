// The achievements screen's badges: a picture per kind of achievement, coloured when unlocked.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/render/image.h"
#include "engine/render/material_library.h"
#include "frontend/achievement_badges.h"

TEST(AchievementBadges, EachKindHasItsOwnPictureAndColourOnlyOnceUnlocked) {
  const std::pair<const char*, AchievementBadgeKind> cases[] = {
      {"achievement_strike", AchievementBadgeKind::Strikes},
      {"achievement_teninarow", AchievementBadgeKind::Strikes},
      {"achievement_perfect_game", AchievementBadgeKind::Strikes},
      {"achievement_split_converter", AchievementBadgeKind::Splits},
      {"achievement_split_conversion_expert", AchievementBadgeKind::Splits},
      {"achievement_amateur_bowler", AchievementBadgeKind::Wins},
      {"achievement_pro_bowling_champion", AchievementBadgeKind::Wins},
      {"achievement_world_class_bowler", AchievementBadgeKind::Wins},
      {"achievement_online_bowling_super_star", AchievementBadgeKind::Online},
      {"achievement_bowling_for_fun", AchievementBadgeKind::Games},
      {"achievement_rollvane", AchievementBadgeKind::Games},
  };
  for (const auto& [key, kind] : cases) EXPECT_EQ(AchievementBadgeKindOf(key), kind) << key;

  std::set<std::string> pictures;
  std::set<std::vector<float>> shapes;
  for (AchievementBadgeKind kind : {AchievementBadgeKind::Strikes, AchievementBadgeKind::Splits, AchievementBadgeKind::Wins,
                                    AchievementBadgeKind::Online, AchievementBadgeKind::Games}) {
    const std::string name = AchievementBadgePicture(kind);
    pictures.insert(name);
    const engine::MaterialDescription* picture = engine::Engine::Instance().Materials().Find(name);
    ASSERT_TRUE(picture != nullptr && picture->MakeImage) << name;
    const engine::Image image = picture->MakeImage();
    std::vector<float> alpha;
    float covered = 0;
    for (int y = 0; y < 64; y += 4) {
      for (int x = 0; x < 64; x += 4) {
        alpha.push_back(image.GetAlpha(x, y));
        covered += image.GetAlpha(x, y);
      }
    }
    EXPECT_GT(covered, 10) << name << " is empty";
    shapes.insert(alpha);
    const engine::Color locked = AchievementBadgeColor(kind, false), unlocked = AchievementBadgeColor(kind, true);
    EXPECT_NEAR(locked.r, locked.b, 0.1f) << "a locked badge is grey";
    EXPECT_GT(std::fabs(unlocked.r - unlocked.b) + std::fabs(unlocked.g - unlocked.b), 0.2f) << "an unlocked badge has colour";
  }
  EXPECT_EQ(pictures.size(), 5u);
  EXPECT_EQ(shapes.size(), 5u) << "two kinds share a shape";
}

// The strike badge is the scoreboard's strike mark: a box with an X that runs into its corners,
// and once earned it is coloured warm, not the red of a failure.
TEST(AchievementBadges, StrikeBadgeIsTheScoreSheetsStrikeMark) {
  const std::string name = AchievementBadgePicture(AchievementBadgeKind::Strikes);
  const engine::MaterialDescription* picture = engine::Engine::Instance().Materials().Find(name);
  ASSERT_TRUE(picture != nullptr && picture->MakeImage);
  const engine::Image image = picture->MakeImage();
  EXPECT_GT(image.GetAlpha(32, 32), 0.9f) << "the X crosses in the middle";
  EXPECT_GT(image.GetAlpha(14, 14), 0.9f) << "its arms run out towards the corners";
  EXPECT_GT(image.GetAlpha(50, 50), 0.9f);
  EXPECT_LT(image.GetAlpha(32, 16), 0.1f) << "between the arms the box is open";
  EXPECT_GT(image.GetAlpha(32, 10), 0.9f) << "the box's rim";
  EXPECT_GT(image.GetAlpha(10, 32), 0.9f);
  EXPECT_LT(image.GetAlpha(1, 32), 0.1f) << "a margin round the box";
  const engine::Color earned = AchievementBadgeColor(AchievementBadgeKind::Strikes, true);
  EXPECT_GT(earned.g, 0.5f * earned.r) << "an earned strike is not coloured as a failure";
}
