// Opens an outside address (a web page, a store page) with the platform's browser or store
// application. Without a window (headless runs, tests) it only logs the address.
#pragma once
#include <string_view>

namespace engine {

class UrlOpener {
public:
  // Returns true when the address was handed to the platform. An empty address does nothing.
  static bool Open(std::string_view url);
};

}  // namespace engine
