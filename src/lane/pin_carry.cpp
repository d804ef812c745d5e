#include "lane/pin_carry.h"

#include <algorithm>
#include <cmath>

#include "lane/lane_geometry.h"

namespace geo = lane_geometry;

LaneShotSetup MakeCarryShotSetup(const CarryShot& shot) {
  const geo::AlleyDimensions alley = geo::AlleyFor(10);
  // Far enough before the head pin for the contact to settle, near enough that a dry deck cannot
  // bend the line: the ball rolls without slipping, so nothing turns it before the pins.
  constexpr float RunUp = 1.0f;
  const float angle = engine::Deg2Rad(shot.EntryAngleDegrees);
  const engine::Vec3 direction{-std::sin(angle), 0, std::cos(angle)};
  const float xAtPins = alley.XAtBoard(shot.Board);
  LaneShotSetup setup;
  setup.OilPatternIndex = shot.OilPatternIndex;
  setup.Release.Position = {xAtPins + RunUp * std::tan(angle), geo::BallRadius + 0.001f, geo::HeadPinZ - RunUp};
  setup.Release.Rotation = engine::Quat::Euler(0, engine::Rad2Deg(std::atan2(direction.x, direction.z)), 0);
  setup.Release.Velocity = direction * shot.Speed;
  // Rolling: the contact point stands still, v + w × (0, −R, 0) = 0.
  setup.Release.Torque = engine::Vec3{direction.z, 0, -direction.x} * (shot.Speed / geo::BallRadius);
  setup.PinSpottingSeed = shot.SpottingSeed;
  setup.PinSpottingTolerance = shot.SpottingTolerance;
  setup.WithSweep = false;
  return setup;
}

std::string CarryCell::CommonLeave() const {
  std::string best;
  int bestCount = 0;
  for (const auto& [name, count] : Leaves) {
    if (count > bestCount) {
      best = name;
      bestCount = count;
    }
  }
  return best;
}

std::string LeaveName(const std::vector<int>& fallen, int pinCount, bool strike) {
  if (strike) return "X";
  std::string name;
  for (int i = 0; i < pinCount; ++i) {
    if (std::find(fallen.begin(), fallen.end(), i) != fallen.end()) continue;
    if (!name.empty()) name += "-";
    name += std::to_string(i + 1);
  }
  return name;
}

std::vector<CarryCell> RunCarryGrid(const CarryGridSetup& setup,
                                    const std::function<void(int, const std::function<void(int)>&)>& runTrials) {
  const int trials = std::max(setup.Trials, 1);
  std::vector<CarryCell> cells;
  for (float angle : setup.Angles) {
    for (float board : setup.Boards) {
      CarryCell cell;
      cell.Board = board;
      cell.EntryAngleDegrees = angle;
      cells.push_back(cell);
    }
  }
  const int total = static_cast<int>(cells.size()) * trials;
  std::vector<LaneShotResult> results(static_cast<std::size_t>(total));
  runTrials(total, [&](int job) {
    const CarryCell& cell = cells[static_cast<std::size_t>(job / trials)];
    const int trial = job % trials;
    CarryShot shot = setup.Shot;
    // Evenly over the cell, centred on its board.
    float offset = trials > 1 ? (static_cast<float>(trial) + 0.5f) / static_cast<float>(trials) - 0.5f : 0;
    shot.Board = cell.Board + offset * setup.CellWidthBoards;
    shot.EntryAngleDegrees = cell.EntryAngleDegrees;
    shot.SpottingSeed = setup.Seed * 2654435761u + static_cast<std::uint32_t>(job) * 7919u;
    results[static_cast<std::size_t>(job)] = RunLaneShot(MakeCarryShotSetup(shot));
  });
  for (int job = 0; job < total; ++job) {
    CarryCell& cell = cells[static_cast<std::size_t>(job / trials)];
    const LaneShotResult& r = results[static_cast<std::size_t>(job)];
    ++cell.Trials;
    cell.MeanMeasuredAngle += r.EntryAngle / static_cast<float>(trials);
    if (r.Strike) {
      ++cell.Strikes;
    } else {
      ++cell.Leaves[LeaveName(r.Fallen, 10, false)];
    }
  }
  return cells;
}
