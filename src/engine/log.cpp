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
std::filesystem::path logFilePath;
std::uintmax_t logFileMaxBytes = DefaultLogFileMaxBytes;
std::uintmax_t logFileBytes = 0;
bool logToStderr = true;

// Moves a full log aside and opens a fresh one; a failure leaves the line only on stderr.
void OpenLogFile() {
  std::error_code error;
  logFileBytes = std::filesystem::file_size(logFilePath, error);
  if (error) logFileBytes = 0;
  if (logFileBytes >= logFileMaxBytes) {
    std::filesystem::path older = logFilePath;
    older += ".1";
    std::filesystem::rename(logFilePath, older, error);
    logFileBytes = 0;
  }
  logFile.open(logFilePath, std::ios::app);
}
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
    logFileBytes += std::char_traits<char>::length(prefix) + text.size() + 1;
    if (logFileBytes >= logFileMaxBytes) {
      logFile.close();
      OpenLogFile();
    }
  }
  if (activeCapture != nullptr) {
    activeCapture->lines.push_back({level, std::string(text)});
  }
}

void LogInfo(std::string_view text) { WriteLogLine(LogLevel::Info, text); }
void LogError(std::string_view text) { WriteLogLine(LogLevel::Error, text); }

void SetLogFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  bool opened = true;
  {
    std::lock_guard lock(logMutex);
    if (logFile.is_open()) {
      logFile.close();
    }
    logFilePath = path;
    logFileMaxBytes = maxBytes;
    if (path.empty()) {
      return;
    }
    OpenLogFile();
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
