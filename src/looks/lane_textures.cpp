// The lane and approach pictures: maple and pine boards, seams and grain, and the markings a
// bowler aims by (arrows, guide dots, range finders, pin spots, foul line).
#include "looks/lane_textures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_noise.h"

namespace looks {

using namespace engine;
using namespace engine::texture_noise;

namespace {

const Vec3 MapleTone = SrgbColour(222, 178, 122);
const Vec3 PineTone = SrgbColour(206, 152, 92);
const Vec3 PinDeckTone = SrgbColour(228, 196, 150);
const Vec3 InlayTone = SrgbColour(46, 30, 22);   // arrows and dots: dark wood inlays
const Vec3 FoulLineTone = SrgbColour(18, 18, 20);
const Vec3 OilSheen = SrgbColour(24, 150, 255);

// The colour of board wood at a point: tone per board, grain streaks and a fine figure.
// boardT is the position across the board (0..1), feet the distance along it.
Vec3 BoardWood(const Vec3& tone, int board, float boardT, float grainWave, float speckle) {
  float boardShade = 0.93f + 0.12f * Hash01(static_cast<std::uint32_t>(board + 1000), 7);
  float warm = 0.97f + 0.05f * Hash01(static_cast<std::uint32_t>(board + 1000), 11);
  float stripes = 0.5f + 0.5f * std::sin((boardT * 5.3f + grainWave) * 2 * Pi);
  float grain = 1.0f - 0.07f * stripes * stripes * stripes - 0.035f * speckle;
  return Vec3{tone.x * warm, tone.y, tone.z / warm} * (boardShade * grain);
}

// Where the maple front of the lane gives way to pine: a staggered splice past the arrows.
float SpliceFeet(int boardFromLeft) {
  return 16.2f + 0.45f * static_cast<float>(boardFromLeft % 3) + 0.3f * Hash01(static_cast<std::uint32_t>(boardFromLeft), 3);
}

struct PixelScale {
  float AcrossInches;  // one pixel's width in inches
  float AlongInches;   // one pixel's height in inches
};

// The arrows: slim triangles pointing at the pins, set in a V (the middle one furthest).
float ArrowCoverage(const LaneLayout& lane, float acrossInches, float downInches, const PixelScale& px) {
  const float length = 6.5f, halfBase = 0.42f * lane.BoardWidthInches() + 0.1f;
  float cover = 0;
  for (int board : lane.ArrowBoards) {
    float centre = lane.BoardU(static_cast<float>(board)) * lane.WidthInches;
    float across = acrossInches - centre;
    if (std::fabs(across) > 2.0f) continue;
    float middle = static_cast<float>(lane.BoardCount + 1) * 0.5f;
    float start = (lane.ArrowsFeet - 0.5f + 1.0f * (1.0f - std::fabs(board - middle) / (middle - 5.0f))) * 12.0f -
                  length * 0.5f;
    float along = downInches - start;
    if (along < -1 || along > length + 1) continue;
    float halfWidth = halfBase * Clamp01(1.0f - along / length);
    float c = Coverage(std::fabs(across) - halfWidth, px.AcrossInches) * Coverage(-along, px.AlongInches) *
              Coverage(along - length, px.AlongInches);
    cover = std::max(cover, c);
  }
  return cover;
}

float DotCoverage(float acrossInches, float downInches, float centreAcross, float centreDown, float radius,
                  const PixelScale& px) {
  float dx = acrossInches - centreAcross, dy = downInches - centreDown;
  if (std::fabs(dx) > radius + 1 || std::fabs(dy) > radius + 1) return 0;
  return Coverage(std::sqrt(dx * dx + dy * dy) - radius, 0.5f * (px.AcrossInches + px.AlongInches));
}

Vec3 LanePixel(const LaneLayout& lane, int x, int y, int width, int height, const std::vector<float>& grainWaves) {
  const PixelScale px{lane.WidthInches / width, lane.LengthFeet * 12.0f / height};
  float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
  float across = u * lane.WidthInches;
  float feet = v * lane.LengthFeet, down = feet * 12.0f;
  float boardW = lane.BoardWidthInches();
  int board = std::clamp(static_cast<int>(across / boardW), 0, lane.BoardCount - 1);
  float boardT = across / boardW - board;

  float speckle = 0.5f + 0.5f * Noise(across * 2.1f, down * 0.12f, board * 1.7f);
  bool onDeck = feet >= lane.PinDeckStartFeet;
  const Vec3& tone = onDeck ? PinDeckTone : (feet < SpliceFeet(board) ? MapleTone : PineTone);
  Vec3 c = BoardWood(tone, board + (onDeck ? 100 : 0), boardT, grainWaves[static_cast<std::size_t>(y) * lane.BoardCount + board], speckle);

  // Seams between boards, and the joint at the front of the pin deck.
  float nearestSeam = std::round(across / boardW) * boardW;
  c = c * (1.0f - 0.5f * LineCoverage(across, nearestSeam, 0.03f, px.AcrossInches));
  float deckJoint = std::fabs(feet - lane.PinDeckStartFeet) * 12.0f;
  c = c * (1.0f - 0.4f * Coverage(deckJoint - 0.05f, px.AlongInches));
  float splice = std::fabs(feet - SpliceFeet(board)) * 12.0f;
  c = c * (1.0f - 0.2f * Coverage(splice - 0.03f, px.AlongInches));

  float mark = ArrowCoverage(lane, across, down, px);
  for (int dotBoard : lane.GuideDotBoards) {
    mark = std::max(mark, DotCoverage(across, down, lane.BoardU(static_cast<float>(dotBoard)) * lane.WidthInches,
                                      lane.GuideDotsFeet * 12.0f, 0.5f, px));
  }
  // Range finders: long thin marks on boards 10 and 30, 34 to 40 ft down.
  for (int rangeBoard : {10, 30}) {
    float centre = lane.BoardU(static_cast<float>(rangeBoard)) * lane.WidthInches;
    if (down > 34 * 12 && down < 40 * 12) {
      float taper = 0.22f * (1.0f - (down - 34 * 12) / (6 * 12.0f)) + 0.06f;
      mark = std::max(mark, 0.8f * Coverage(std::fabs(across - centre) - taper, px.AcrossInches));
    }
  }
  c = MixColour(c, InlayTone, mark);

  // Pin spots: a thin ring where each pin stands.
  if (onDeck) {
    const float rowStep = lane.PinSpacingInches * std::sqrt(3.0f) * 0.5f;
    for (int row = 0; row < lane.PinRows; ++row) {
      for (int k = 0; k <= row; ++k) {
        float sx = lane.WidthInches * 0.5f + (k - row * 0.5f) * lane.PinSpacingInches;
        float sy = lane.HeadPinFeet * 12.0f + row * rowStep;
        float dx = across - sx, dy = down - sy;
        float d = std::sqrt(dx * dx + dy * dy);
        float ring = Coverage(std::fabs(d - 1.125f) - 0.08f, px.AlongInches);
        float fill = Coverage(d - 1.125f, px.AlongInches);
        c = MixColour(c, c * 0.82f, fill);
        c = MixColour(c, InlayTone, 0.7f * ring);
      }
    }
  }
  // The foul line at the very front.
  c = MixColour(c, FoulLineTone, Coverage(down - 0.75f, px.AlongInches));
  return c;
}

// The slow wandering of each board's grain along its length, one value per row and board.
std::vector<float> GrainWaves(int boardCount, int height, float lengthFeet, unsigned seed) {
  std::vector<float> waves(static_cast<std::size_t>(height) * boardCount);
  for (int y = 0; y < height; ++y) {
    float feet = (y + 0.5f) / height * lengthFeet;
    for (int b = 0; b < boardCount; ++b) {
      waves[static_cast<std::size_t>(y) * boardCount + b] =
          1.6f * Fbm(feet * 0.35f, b * 3.7f + 0.5f, static_cast<float>(seed) * 0.37f, 3);
    }
  }
  return waves;
}

}  // namespace

float OilAmountAt(const std::vector<OilPatternLayer>& layers, float feet, float u) {
  for (const OilPatternLayer& layer : layers) {
    if (feet < layer.UntilFeet) {
      if (layer.AmountPercent.empty()) return 0;
      auto n = static_cast<int>(layer.AmountPercent.size());
      int i = std::clamp(static_cast<int>(u * n), 0, n - 1);
      return Clamp(layer.AmountPercent[static_cast<std::size_t>(i)], 0.0f, 100.0f);
    }
  }
  return 0;
}

Image MakeLaneWoodImage(const LaneLayout& lane, int width, int height) {
  Image image(width, height);
  if (image.Empty() || lane.BoardCount <= 0) return image;
  std::vector<float> waves = GrainWaves(lane.BoardCount, height, lane.LengthFeet, 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.SetLinear(x, y, LanePixel(lane, x, y, width, height, waves));
  }
  return image;
}

Image MakeOilPatternLaneImage(const LaneLayout& lane, const std::vector<OilPatternLayer>& layers, int width,
                              int height) {
  Image image = MakeLaneWoodImage(lane, width, height);
  for (int y = 0; y < height; ++y) {
    float feet = (y + 0.5f) / height * lane.LengthFeet;
    for (int x = 0; x < width; ++x) {
      float oil = OilAmountAt(layers, feet, (x + 0.5f) / width) / 100.0f;
      // Even a light film shows, so the pattern's edges can be read from the approach.
      float sheen = oil > 0 ? 0.2f + 0.72f * oil : 0.0f;
      image.Blend(x, y, OilSheen, sheen);
    }
  }
  return image;
}

Image MakeApproachWoodImage(const LaneLayout& lane, float widthInches, float lengthFeet, int width, int height) {
  Image image(width, height);
  if (image.Empty()) return image;
  const float boardW = lane.BoardWidthInches();
  const int boardSpan = static_cast<int>(widthInches / boardW) + 2;
  std::vector<float> waves = GrainWaves(boardSpan, height, lengthFeet, 2);
  const PixelScale px{widthInches / width, lengthFeet * 12.0f / height};
  const float laneRightFromLeft = (widthInches + lane.WidthInches) * 0.5f;
  auto boardCentreAcross = [&](int board) { return laneRightFromLeft - (board - 0.5f) * boardW; };
  for (int y = 0; y < height; ++y) {
    float behind = (y + 0.5f) / height * lengthFeet * 12.0f;  // inches behind the foul line
    for (int x = 0; x < width; ++x) {
      float across = (x + 0.5f) / width * widthInches;
      float fromRight = laneRightFromLeft - across;
      int board = static_cast<int>(std::floor(fromRight / boardW));
      float boardT = fromRight / boardW - board;
      int column = std::clamp(board + boardSpan / 2 - lane.BoardCount / 2, 0, boardSpan - 1);
      float speckle = 0.5f + 0.5f * Noise(across * 2.1f, behind * 0.12f, board * 1.9f + 40);
      Vec3 c = BoardWood(MapleTone * 1.02f, board + 300, boardT,
                         waves[static_cast<std::size_t>(y) * boardSpan + column], speckle);
      float nearestSeam = laneRightFromLeft - std::round(fromRight / boardW) * boardW;
      c = c * (1.0f - 0.5f * LineCoverage(across, nearestSeam, 0.03f, px.AcrossInches));
      float mark = 0;
      for (int b : {3, 5, 8, 11, 14, 26, 29, 32, 35, 37}) {
        mark = std::max(mark, DotCoverage(across, behind, boardCentreAcross(b), 4.0f, 0.45f, px));
      }
      for (float feet : {12.0f, 15.0f}) {
        for (int b : {5, 10, 15, 20, 25, 30, 35}) {
          float r = b == 20 ? 0.65f : 0.5f;
          mark = std::max(mark, DotCoverage(across, behind, boardCentreAcross(b), feet * 12.0f, r, px));
        }
      }
      c = MixColour(c, InlayTone, mark);
      // The foul line runs across the whole front.
      c = MixColour(c, FoulLineTone, Coverage(behind - 0.6f, px.AlongInches));
      image.SetLinear(x, y, c);
    }
  }
  return image;
}

}  // namespace looks
