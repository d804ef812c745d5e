// Revision numbers of the mesh and material registries: unique across every registry the program
// makes, so a GPU copy kept from a registry that has since been replaced (Engine::Reset) can
// never pass for the new one's.
#pragma once
#include <atomic>

namespace engine {

inline unsigned NextLibraryRevision() {
  static std::atomic<unsigned> last{0};
  return ++last;
}

}  // namespace engine
