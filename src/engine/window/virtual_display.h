// A private X server (Xvfb) for window tests and benchmarks on machines without a display: it
// picks a free display number itself, sets DISPLAY for this process and stops with the object.
#pragma once
#include <memory>
#include <string>

namespace engine {

class VirtualDisplay {
public:
  // Starts Xvfb when no display is set and Xvfb can be found on the PATH; null otherwise (the
  // reason is logged when Xvfb was there but failed).
  static std::unique_ptr<VirtualDisplay> StartIfNeeded(int width = 1280, int height = 720);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name; }

private:
  VirtualDisplay() = default;
  int pid = 0;
  std::string name;
};

}  // namespace engine
