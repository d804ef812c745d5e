// The plain text log: ordinary and error lines, to standard error and to a log file. Safe to
// call from any thread; each line is written whole.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

void LogInfo(std::string_view text);
void LogError(std::string_view text);

// Also writes every line to this file (appending); an empty path stops file logging. When the
// file reaches maxBytes it is renamed to the same name plus ".1" (replacing the older one) and
// a fresh file is begun, so the log never takes more than about twice maxBytes.
inline constexpr std::uintmax_t DefaultLogFileMaxBytes = 1u << 20;
void SetLogFile(const std::filesystem::path& path, std::uintmax_t maxBytes = DefaultLogFileMaxBytes);
// Headless tools keep standard error for progress; this silences the stderr copy.
void SetLogToStderr(bool enabled);

// Collects the lines logged while it lives (from every thread), for tests and tools that report
// them. Read Lines() once the threads that log have finished.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel Level;
    std::string Text;
  };
  const std::vector<Line>& Lines() const { return lines; }
  bool Contains(std::string_view fragment) const;

private:
  friend void WriteLogLine(LogLevel, std::string_view);
  std::vector<Line> lines;
  LogCapture* previous = nullptr;
};

void WriteLogLine(LogLevel level, std::string_view text);

}  // namespace engine
