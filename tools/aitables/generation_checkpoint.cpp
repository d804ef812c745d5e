#include "aitables/generation_checkpoint.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "ai/ai_rack_key.h"
#include "engine/log.h"

GenerationCheckpoint::GenerationCheckpoint(std::filesystem::path path, std::string patternName,
                                           const AISearchSettings& settings,
                                           const RobustRefinementSettings& refinement)
    : path(std::move(path)), patternName(std::move(patternName)), settings(settings), refinement(refinement) {}

GenerationCheckpoint::~GenerationCheckpoint() {
  if (file != nullptr) std::fclose(file);
}

std::string GenerationCheckpoint::Header() const {
  std::ostringstream out;
  out << "sixtyfeet-aitables-checkpoint 1 " << patternName << " " << settings.StrikeTrials << " "
      << settings.SpareTrials << " " << settings.MaxStrikeShots << " " << settings.MaxSpareShots;
  for (const RobustJudging& j : {refinement.Strike, refinement.Spare}) {
    out << " " << j.WorldClassTrials << " " << j.ProfessionalTrials << " " << j.ProfessionalWeight << " " << j.MaxShots
        << " " << j.WorldClassFloor << " " << j.MaxStanding;
  }
  out << " " << refinement.LeaveProbeTrials;
  return out.str();
}

std::string FormatCheckpointLine(const AIFoundRelease& f) {
  char text[512];
  const BowlAttribute& a = f.Attribute;
  std::snprintf(text, sizeof text,
                "%d %.9g %.9g %.9g %.9g %d %d %d %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g",
                f.Key, f.Shot.StanceX, f.Shot.AimDegrees, f.Shot.SpinDegrees, f.Shot.Speed, f.Trials, f.Cleared,
                f.PinsFelled, f.ShotsSimulated, a.Position.x, a.Position.y, a.Position.z, a.Rotation.x, a.Rotation.y,
                a.Rotation.z, a.Rotation.w, a.Velocity.x, a.Velocity.y, a.Velocity.z, a.Torque.x, a.Torque.y,
                a.Torque.z);
  return text;
}

bool ParseCheckpointLine(const std::string& line, AIFoundRelease& f) {
  std::istringstream in(line);
  BowlAttribute& a = f.Attribute;
  in >> f.Key >> f.Shot.StanceX >> f.Shot.AimDegrees >> f.Shot.SpinDegrees >> f.Shot.Speed >> f.Trials >>
      f.Cleared >> f.PinsFelled >> f.ShotsSimulated >> a.Position.x >> a.Position.y >> a.Position.z >> a.Rotation.x >>
      a.Rotation.y >> a.Rotation.z >> a.Rotation.w >> a.Velocity.x >> a.Velocity.y >> a.Velocity.z >> a.Torque.x >>
      a.Torque.y >> a.Torque.z;
  if (in.fail()) return false;
  std::string rest;
  if (in >> rest) return false;  // more than one rack's fields: not a line we wrote
  for (float v : {a.Position.x, a.Position.y, a.Position.z, a.Rotation.x, a.Rotation.y, a.Rotation.z, a.Rotation.w,
                  a.Velocity.x, a.Velocity.y, a.Velocity.z, a.Torque.x, a.Torque.y, a.Torque.z}) {
    if (!std::isfinite(v)) return false;
  }
  return f.Key >= 0 && f.Key < TenPinKeyCount;
}

std::map<int, AIFoundRelease> GenerationCheckpoint::Load() const {
  std::map<int, AIFoundRelease> found;
  std::ifstream in(path);
  if (!in) return found;
  std::string line;
  if (!std::getline(in, line) || line != Header()) {
    engine::LogInfo("Checkpoint " + path.string() + " is from another pattern or other settings; starting afresh.");
    return found;
  }
  int lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    AIFoundRelease f;
    if (!ParseCheckpointLine(line, f)) {
      engine::LogInfo("Checkpoint " + path.string() + " line " + std::to_string(lineNumber) +
                      " is damaged; the racks after it are searched again.");
      break;
    }
    found[f.Key] = f;
  }
  return found;
}

bool GenerationCheckpoint::Start(const std::map<int, AIFoundRelease>& kept) {
  // Rewritten whole (beside it, then renamed over it) so a damaged line of an interrupted run
  // never sits in front of new ones.
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  std::FILE* out = std::fopen(temporary.string().c_str(), "w");
  if (out == nullptr) return false;
  bool ok = std::fprintf(out, "%s\n", Header().c_str()) > 0;
  for (const auto& [key, found] : kept) ok = ok && std::fprintf(out, "%s\n", FormatCheckpointLine(found).c_str()) > 0;
  ok = std::fclose(out) == 0 && ok;
  std::filesystem::rename(temporary, path, error);
  if (!ok || error) return false;
  file = std::fopen(path.string().c_str(), "a");
  return file != nullptr;
}

bool GenerationCheckpoint::Append(const AIFoundRelease& found) {
  std::lock_guard lock(mutex);
  if (file == nullptr) return false;
  std::fprintf(file, "%s\n", FormatCheckpointLine(found).c_str());
  return std::fflush(file) == 0;
}

void GenerationCheckpoint::Remove() {
  std::lock_guard lock(mutex);
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  std::error_code error;
  std::filesystem::remove(path, error);
}
