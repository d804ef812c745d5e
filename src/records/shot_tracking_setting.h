// The player's choices for the tracking card shown after every ball: the units it speaks and
// whether it is shown at all. Kept in a small file of its own (ShotTracking.json in the data
// folder) beside the player's settings.
#pragma once
#include <filesystem>
#include <string>

enum class MeasureUnits { Imperial, Metric };  // mph and feet, or km/h and metres

// A speed in m/s as the units show it (mph or km/h), and the units' names.
double SpeedInUnits(double metresPerSecond, MeasureUnits units);
const char* SpeedUnitName(MeasureUnits units);
// "Imperial (mph, feet)" or "Metric (km/h, metres)".
const char* MeasureUnitsName(MeasureUnits units);

struct ShotTrackingSetting {
  MeasureUnits Units = MeasureUnits::Imperial;
  bool IsCardShown = true;
  // A faint line of where the ball will go with the settings of the moment (not in online games
  // or daily events, where it would be an aid the other side has not got).
  bool IsPathPreviewShown = true;

  // The saved choices, or the defaults (units from the locale) when there are none; a damaged
  // file is named in the log and its choices fall back to the defaults.
  static ShotTrackingSetting Load(const std::filesystem::path& folder);
  // False (and a log line) when the file could not be written.
  bool Save(const std::filesystem::path& folder) const;

  // Units for a locale name such as "en_US.UTF-8": mph and feet where the road signs say so
  // (the United States, Britain, Liberia, Myanmar) and for the plain C locale, else metric.
  static MeasureUnits UnitsForLocale(const std::string& locale);
  // The locale of this process's environment (LC_ALL, then LC_MEASUREMENT, then LANG).
  static std::string EnvironmentLocale();

  static constexpr const char* FileName = "ShotTracking.json";
};
