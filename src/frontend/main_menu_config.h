// The main menu's configuration, from the packaged "config/main_menu.json": the store and
// privacy-policy addresses, the version texts, the room-name keypad's characters and the tuning
// of the customise pages' previews. A missing or damaged entry keeps its built-in value and logs
// one line.
#pragma once
#include <string>
#include <string_view>

struct MainMenuConfig {
  std::string StoreUrl = "https://play.google.com/store/apps/details?id=com.sixtyfeet.bowling";
  std::string PrivacyPolicyUrl = "https://sixtyfeet.example.com/privacy-policy";
  std::string AndroidAppVersionText = "Version 1.14";
  std::string IOSAppVersionText = "Version 1.14 (iOS)";
  // One key per character, in keypad order (ASCII letters and digits only).
  std::string KeypadCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

  // The 3-D previews of the ball and pin pages: how large the ball stands on the page (canvas
  // units per metre of ball), how far in front of the preview camera each stands (the pin,
  // further back, looks smaller), and how fast they turn.
  float PreviewUnitsPerMetre = 1390;
  float BallPreviewDistance = 1.9f;
  float PinPreviewDistance = 2.65f;
  float PreviewDegreesPerSecond = 40;
  // The drawing of an oil pattern: cells across the lane and down it, and how far down it goes.
  int OilPatternColumns = 13;
  int OilPatternRows = 24;
  float OilPatternDrawnFeet = 60;

  static constexpr std::string_view ResourceName = "config/main_menu.json";

  // Reads the JSON text; what was wrong goes to problems (empty when all was well).
  static MainMenuConfig Parse(std::string_view jsonText, std::string& problems);
  // The packaged file; a missing or damaged one logs and keeps the built-in values.
  static MainMenuConfig Load();
};
