#include "engine/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {
namespace {
std::ofstream logFile;
bool logToStderr = true;
LogCapture* activeCapture = nullptr;
}  // namespace

void WriteLogLine(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Error ? "error: " : "";
  if (logToStderr) {
    std::cerr << prefix << text << '\n';
  }
  if (logFile.is_open()) {
    logFile << prefix << text << '\n';
    logFile.flush();
  }
  if (activeCapture != nullptr) {
    activeCapture->lines.push_back({level, std::string(text)});
  }
}

void LogInfo(std::string_view text) { WriteLogLine(LogLevel::Info, text); }
void LogError(std::string_view text) { WriteLogLine(LogLevel::Error, text); }

void SetLogFile(const std::filesystem::path& path) {
  if (logFile.is_open()) {
    logFile.close();
  }
  if (path.empty()) {
    return;
  }
  logFile.open(path, std::ios::app);
  if (!logFile.is_open()) {
    LogError("Cannot open the log file " + path.string() + "; logging to standard error only.");
  }
}

void SetLogToStderr(bool enabled) { logToStderr = enabled; }

LogCapture::LogCapture() : previous(activeCapture) { activeCapture = this; }
LogCapture::~LogCapture() { activeCapture = previous; }

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& line : lines) {
    if (line.Text.find(fragment) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace engine
