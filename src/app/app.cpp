#include "app/app.h"

#include <cstdio>

namespace sixtyfeet {
int RunApp(int, char**) {
  std::fprintf(stderr, "sixtyfeet: no display\n");
  return 1;
}
}  // namespace sixtyfeet
