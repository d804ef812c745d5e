// Progress of a long tool run on standard error: a bar with the time left when standard error is
// a terminal, otherwise a plain line every few seconds.
#pragma once
#include <chrono>
#include <mutex>
#include <string>

class ProgressMeter {
public:
  ProgressMeter(std::string label, int total, int alreadyDone = 0);
  // Adds finished units; safe from any thread.
  void Advance(int units = 1);
  // The last state and a newline.
  void Finish();

private:
  void Show(bool force);

  std::string label;
  int total;
  int done;
  int startDone;
  bool isTerminal;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point lastShown;
  std::mutex mutex;
};

// "1h02m", "3m05s", "12s".
std::string FormatDuration(double seconds);
