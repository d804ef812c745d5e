// What window tests need around the system's GL driver under the leak checker: opening and
// closing a window loads and unloads Mesa, which keeps caches until exit on purpose.
#pragma once
#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define SIXTYFEET_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SIXTYFEET_LSAN 1
#endif
#endif

namespace test_support {

// Allocations made while this lives are not reported as leaks (the driver's, not ours).
struct DriverAllocationsIgnored {
  DriverAllocationsIgnored() {
#ifdef SIXTYFEET_LSAN
    __lsan_disable();
#endif
  }
  ~DriverAllocationsIgnored() {
#ifdef SIXTYFEET_LSAN
    __lsan_enable();
#endif
  }
  DriverAllocationsIgnored(const DriverAllocationsIgnored&) = delete;
  DriverAllocationsIgnored& operator=(const DriverAllocationsIgnored&) = delete;
};

// The driver's caches are reported at exit; pinning the driver in memory keeps its name on
// those reports, so the suppressions in leak_suppressions.inc can match them.
inline void KeepGraphicsDriverLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  std::set<std::string> pinned;
  while (std::getline(maps, line)) {
    std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    if (path.find("_dri.so") == std::string::npos && path.find("libgallium") == std::string::npos) continue;
    if (pinned.insert(path).second) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

}  // namespace test_support
