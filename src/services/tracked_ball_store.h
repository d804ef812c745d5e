// The player's tracked balls as the games service keeps them: the latest few hundred of each
// profile, in a small JSON file beside the service's database, so the statistics page can show
// how the player's strikes and other balls enter the pins. The file is replaced atomically; a
// damaged one is named in the log, copied aside before it is written over, and read as empty.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace services {

// One ball as the lane tracked it (metres per second, boards, feet, degrees).
struct TrackedBall {
  int PinCount = 10;      // 10 for ten-pin, 100 for hundred-pin
  bool FullRack = true;   // bowled at a full rack
  bool Strike = false;
  bool HitPins = false;
  bool LeftHanded = false;
  float SpeedRelease = 0;
  float SpeedAtPins = 0;
  float BoardAtArrows = 0;
  float BreakpointFeet = 0;
  float BreakpointBoard = 0;
  float EntryAngle = 0;
  float BoardAtPins = 0;
};

// The means of a group of balls; Count 0 means no ball was in it.
struct TrackedBallAverage {
  int Count = 0;
  float EntryAngle = 0;
  float BoardAtPins = 0;
  float SpeedRelease = 0;
};

struct TrackedBallSummary {
  TrackedBallAverage Strikes;
  TrackedBallAverage NonStrikes;
};

// The averages of the balls bowled at a full rack of pinCount pins that met the pins, strikes
// apart from the rest. Spare balls aim elsewhere and would blur both, so they are left out.
TrackedBallSummary SummarizeTrackedBalls(const std::vector<TrackedBall>& balls, int pinCount);

class TrackedBallStore {
public:
  static constexpr const char* FileName = "TrackedBalls.json";
  static constexpr std::size_t MaxBallsPerPlayer = 200;
  static constexpr std::size_t MaxFileBytes = 4u << 20;
  static constexpr int FormatVersion = 1;

  explicit TrackedBallStore(std::filesystem::path path = {}) : path(std::move(path)) {}

  // Reads the file; an absent one is an empty store, a damaged one is logged, read as empty and
  // marked to be copied aside before the next save.
  void Load();
  // Adds the ball as the player's latest, dropping the player's oldest past MaxBallsPerPlayer.
  void Add(const std::string& player, const TrackedBall& ball);
  // The player's balls, oldest first.
  std::vector<TrackedBall> Balls(const std::string& player) const;

  // The bytes of the file as it should now be.
  std::string Encode() const;
  // Writes bytes (from Encode) over the file at path: copies the file aside first when asked
  // (it was found damaged), then replaces it atomically. Static, so a worker thread may write
  // while the main thread adds further balls. False and a reason when nothing was written.
  static bool Write(const std::filesystem::path& path, const std::string& bytes, bool copyAsideFirst,
                    std::string& error);
  // The last Load found a damaged file: the first write must keep it as a copy.
  bool IsCopyAsideDue() const { return isCopyAsideDue; }

  const std::filesystem::path& Path() const { return path; }
  static std::filesystem::path DamagedCopyPath(const std::filesystem::path& path);

private:
  std::filesystem::path path;
  std::map<std::string, std::deque<TrackedBall>> players;
  bool isCopyAsideDue = false;
};

}  // namespace services
