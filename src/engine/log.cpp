#include "engine/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {
// Any thread may log (the tools' workers, the services' threads): one line at a time.
std::mutex logMutex;
std::ofstream logFile;
bool logToStderr = true;
LogCapture* activeCapture = nullptr;
}  // namespace

void WriteLogLine(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Error ? "error: " : "";
  std::lock_guard lock(logMutex);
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
  bool opened = true;
  {
    std::lock_guard lock(logMutex);
    if (logFile.is_open()) {
      logFile.close();
    }
    if (path.empty()) {
      return;
    }
    logFile.open(path, std::ios::app);
    opened = logFile.is_open();
  }
  if (!opened) {
    LogError("Cannot open the log file " + path.string() + "; logging to standard error only.");
  }
}

void SetLogToStderr(bool enabled) {
  std::lock_guard lock(logMutex);
  logToStderr = enabled;
}

LogCapture::LogCapture() {
  std::lock_guard lock(logMutex);
  previous = activeCapture;
  activeCapture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(logMutex);
  activeCapture = previous;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& line : lines) {
    if (line.Text.find(fragment) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace engine
