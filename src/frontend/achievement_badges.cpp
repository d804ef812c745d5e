#include "frontend/achievement_badges.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/engine.h"
#include "engine/render/image.h"
#include "engine/render/material_library.h"

namespace {

constexpr int Size = 64;

// Coverage of a point (pixels from the centre, y down) by the kind's white shape, 0 to 1.
// A scoreboard's strike mark: the frame's box drawn round an X that runs into its corners, as a
// strike is written on a score sheet, so it reads as the mark earned and not as a cross that
// strikes something out.
float StrikeMark(float x, float y) {
  constexpr float Half = 23, Corner = 6, Rim = 3.5f, ArmHalfWidth = 4.5f;
  const float qx = std::max(std::fabs(x) - (Half - Corner), 0.0f), qy = std::max(std::fabs(y) - (Half - Corner), 0.0f);
  const float fromEdge = std::hypot(qx, qy) - Corner;  // negative inside the box
  const float inBox = std::clamp(0.5f - fromEdge, 0.0f, 1.0f);
  const float rim = std::clamp(Rim / 2 + 0.5f - std::fabs(fromEdge + Rim / 2), 0.0f, 1.0f);
  const float fromArm = std::min(std::fabs(x - y), std::fabs(x + y)) / std::sqrt(2.0f);
  const float arms = std::clamp(ArmHalfWidth + 0.5f - fromArm, 0.0f, 1.0f) * inBox;
  return std::max(rim, arms);
}
float Ring(float x, float y) { return std::clamp(4.0f - std::fabs(std::hypot(x, y) - 20), 0.0f, 1.0f); }
float Star(float x, float y) {
  // A five-pointed star: the radius swings between the inner and outer points with the angle.
  const float angle = std::atan2(x, -y);
  const float sector = std::fmod(angle + 7 * 3.14159265f / 5, 2 * 3.14159265f / 5) - 3.14159265f / 5;
  const float edge = 11 + 17 * std::pow(std::cos(sector * 2.5f), 6.0f);
  return std::clamp(edge - std::hypot(x, y) + 0.5f, 0.0f, 1.0f);
}
float Globe(float x, float y) {
  const float r = std::hypot(x, y);
  const float rim = std::clamp(3.0f - std::fabs(r - 22), 0.0f, 1.0f);
  const float lines = r < 22 ? std::clamp(2.5f - std::min(std::fabs(y), std::fabs(x * 1.8f)), 0.0f, 1.0f) : 0.0f;
  return std::max(rim, lines);
}
float BallWithHoles(float x, float y) {
  const float disc = std::clamp(23.0f - std::hypot(x, y), 0.0f, 1.0f);
  const float holes = std::max({std::clamp(4.5f - std::hypot(x + 7, y + 9), 0.0f, 1.0f),
                                std::clamp(4.5f - std::hypot(x - 4, y + 11), 0.0f, 1.0f),
                                std::clamp(4.5f - std::hypot(x + 1, y + 1), 0.0f, 1.0f)});
  return disc * (1 - holes);
}

std::function<float(float, float)> ShapeOf(AchievementBadgeKind kind) {
  switch (kind) {
    case AchievementBadgeKind::Strikes: return StrikeMark;
    case AchievementBadgeKind::Splits: return Ring;
    case AchievementBadgeKind::Wins: return Star;
    case AchievementBadgeKind::Online: return Globe;
    case AchievementBadgeKind::Games: return BallWithHoles;
  }
  return StrikeMark;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

AchievementBadgeKind AchievementBadgeKindOf(const std::string& key) {
  if (key.find("split") != std::string::npos) return AchievementBadgeKind::Splits;
  if (key.find("online") != std::string::npos) return AchievementBadgeKind::Online;
  for (const char* wins : {"achievement_amateur_", "achievement_pro", "achievement_world_"}) {
    if (StartsWith(key, wins)) return AchievementBadgeKind::Wins;
  }
  for (const char* games : {"achievement_bowling_for_fun", "achievement_real_bowling_enthusiast", "achievement_rollvane"}) {
    if (key == games) return AchievementBadgeKind::Games;
  }
  return AchievementBadgeKind::Strikes;  // the streaks, the perfect game and the hundred-pin strike
}

std::string AchievementBadgePicture(AchievementBadgeKind kind) {
  const std::string name = "AchievementBadge" + std::to_string(static_cast<int>(kind));
  engine::MaterialLibrary& library = engine::Engine::Instance().Materials();
  if (library.Has(name)) return name;
  engine::MaterialDescription picture;
  picture.MakeImage = [kind] {
    const auto shape = ShapeOf(kind);
    engine::Image image(Size, Size);
    for (int y = 0; y < Size; ++y) {
      for (int x = 0; x < Size; ++x) {
        const float px = static_cast<float>(x) + 0.5f - Size / 2.0f, py = static_cast<float>(y) + 0.5f - Size / 2.0f;
        image.SetLinear(x, y, {1, 1, 1}, shape(px, py));
      }
    }
    return image;
  };
  library.Register(name, picture);
  return name;
}

engine::Color AchievementBadgeColor(AchievementBadgeKind kind, bool isUnlocked) {
  if (!isUnlocked) return {0.42f, 0.44f, 0.5f};
  switch (kind) {
    case AchievementBadgeKind::Strikes: return {1.0f, 0.6f, 0.22f};
    case AchievementBadgeKind::Splits: return {0.7f, 0.45f, 1.0f};
    case AchievementBadgeKind::Wins: return {1.0f, 0.83f, 0.25f};
    case AchievementBadgeKind::Online: return {0.55f, 0.82f, 1.0f};
    case AchievementBadgeKind::Games: return {0.4f, 0.85f, 0.5f};
  }
  return {1, 1, 1};
}
