// The game program's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "rules/game_types.h"

struct AppOptions {
  bool Help = false;
  bool Headless = false;
  std::string Scene = "TenPin";
  GameMode Mode = GameMode::SinglePlayer;
  AIDifficulty Difficulty = AIDifficulty::WorldClass;
  int Games = 1;
  std::optional<std::uint32_t> Seed;
  std::string DataDir;
  bool Autoplay = false;
  bool Shots = false;  // --shots: every ball's tracked record in the summary line
  std::string SignInName;     // headless: sign this local profile in to the games service
  bool SceneGiven = false;     // a window run with --scene starts that game at once
  bool ShowFps = false;        // window: the frame-rate overlay over every scene
  std::string ScreenshotPath;  // window: save a PNG and quit
  std::optional<double> ScreenshotAt;  // seconds after start-up; none: once the opening fade ends
  std::optional<engine::Date> Date;  // plays as if today were this local date
  std::string RoomsServer;  // "HOST:PORT" of a room server in place of the configured one
  std::string RoomsKey;     // that server's public key, 64 hex digits
  std::string RoomName;     // headless online: the private room to meet in
  bool IsPublicRoom = false;  // headless online: random matchmaking
  bool IsHostingOnNetwork = false;  // headless online: --host-lan, a private room on the local network
  std::string JoinNetworkCode;      // headless online: --join-lan CODE, the host found with that code
  int Speed = 1;              // headless online: how many times faster than the real clock
  int StopBowlingFromFrame = 0;  // headless online test option: the bot stops bowling (0: never)
};

// Parses argv; on a bad argument returns nullopt and sets error to a one-line message.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
const char* AppUsage();
