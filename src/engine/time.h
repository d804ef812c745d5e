// Frame and physics timing of the main loop.
#pragma once
#include <cstdint>

namespace engine {

struct Time {
  float DeltaTime = 0;            // scaled length of the current frame, seconds
  float UnscaledDeltaTime = 0;    // real length of the current frame
  float FixedDeltaTime = 1.0f / 120.0f;  // physics step; tall bodies stand still and fast ones cannot tunnel
  float TimeScale = 1;            // 0 pauses scaled time (sequences, physics)
  double ScaledTime = 0;          // scaled seconds since start-up
  double FixedTime = 0;           // simulated physics seconds since start-up
  double RealTimeSinceStartup = 0;  // unscaled seconds since start-up (simulated in headless runs)
  std::uint64_t FrameCount = 0;
  int TargetFrameRate = 60;
  // The longest frame the game catches up on in full. Longer ones (a stall: the window dragged, a
  // debugger) slow the game down rather than make the physics catch up for seconds; a game that
  // must keep pace with another device's clock (online play) raises it.
  float MaxFrameSeconds = 0.1f;
};

}  // namespace engine
