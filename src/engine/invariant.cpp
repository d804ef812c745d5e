#include "engine/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void InvariantBroken(const char* condition, const char* file, int line) {
  // Straight to the error stream, unbuffered: the game's log may be the thing in trouble.
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
