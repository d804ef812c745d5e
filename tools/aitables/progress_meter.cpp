#include "aitables/progress_meter.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr double LineIntervalSeconds = 5;
constexpr double BarIntervalSeconds = 0.2;
constexpr int BarWidth = 30;
}  // namespace

std::string FormatDuration(double seconds) {
  long s = seconds > 0 ? static_cast<long>(seconds + 0.5) : 0;
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ldh%02ldm", s / 3600, (s / 60) % 60);
  } else if (s >= 60) {
    std::snprintf(text, sizeof text, "%ldm%02lds", s / 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%lds", s);
  }
  return text;
}

ProgressMeter::ProgressMeter(std::string label, int total, int alreadyDone)
    : label(std::move(label)), total(total), done(alreadyDone), startDone(alreadyDone),
      isTerminal(isatty(STDERR_FILENO) == 1), start(std::chrono::steady_clock::now()), lastShown(start) {
  Show(true);
}

void ProgressMeter::Advance(int units) {
  std::lock_guard lock(mutex);
  done += units;
  Show(false);
}

void ProgressMeter::Finish() {
  std::lock_guard lock(mutex);
  Show(true);
  if (isTerminal) std::fputc('\n', stderr);
}

void ProgressMeter::Show(bool force) {
  auto now = std::chrono::steady_clock::now();
  double sinceShown = std::chrono::duration<double>(now - lastShown).count();
  if (!force && sinceShown < (isTerminal ? BarIntervalSeconds : LineIntervalSeconds)) return;
  lastShown = now;
  double elapsed = std::chrono::duration<double>(now - start).count();
  int newlyDone = done - startDone;
  std::string left = newlyDone > 0 && done < total
                         ? FormatDuration(elapsed / newlyDone * (total - done)) + " left"
                         : (done >= total ? "done" : "estimating");
  int percent = total > 0 ? done * 100 / total : 100;
  if (isTerminal) {
    int filled = total > 0 ? done * BarWidth / total : BarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(BarWidth, '.');
    std::fprintf(stderr, "\r%s [%s] %3d%% %d/%d  %s, %s elapsed   ", label.c_str(), bar.c_str(), percent, done,
                 total, left.c_str(), FormatDuration(elapsed).c_str());
  } else {
    std::fprintf(stderr, "%s: %d/%d (%d%%), %s, %s elapsed\n", label.c_str(), done, total, percent, left.c_str(),
                 FormatDuration(elapsed).c_str());
  }
  std::fflush(stderr);
}
