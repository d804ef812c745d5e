// Checks of the game's own invariants: things the code itself has made true (an index it
// computed, the state a routine is in, a body it registered) and that later code relies on.
// Data from outside (save files, messages from the other device, input) is never checked this
// way: it keeps its log-and-recover path, since a bad file or peer must not stop the game.
//
// The sanitizer build turns the checks on (SIXTYFEET_ASSERTIONS): a broken invariant aborts at
// once, naming the file, the line and the condition, instead of corrupting state that fails far
// away. Elsewhere a check compiles to nothing and its condition is never evaluated.
#pragma once

namespace engine {
// Writes "file:line: invariant broken: condition" to the error stream and aborts.
[[noreturn]] void InvariantBroken(const char* condition, const char* file, int line);
}  // namespace engine

#if defined(SIXTYFEET_ASSERTIONS)
#define SIXTYFEET_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::engine::InvariantBroken(#condition, __FILE__, __LINE__))
#else
// sizeof keeps the condition's names in use (no unused-variable warnings) without evaluating it.
#define SIXTYFEET_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
