#include "looks/ball_looks.h"

#include <algorithm>

#include "engine/random.h"

BallMaterialPair PlayerBallMaterialsFor(const std::vector<std::string>& ballMaterials,
                                        const std::array<int, 2>& appearanceIndices) {
  BallMaterialPair looks;
  for (std::size_t i = 0; i < looks.size() && i < ballMaterials.size(); ++i) looks[i] = ballMaterials[i];
  for (std::size_t i = 0; i < looks.size(); ++i) {
    int index = appearanceIndices[i];
    if (index >= 0 && index < static_cast<int>(ballMaterials.size())) {
      looks[i] = ballMaterials[static_cast<std::size_t>(index)];
    }
  }
  return looks;
}

BallMaterialPair ChooseDistinctBallMaterials(const std::vector<std::string>& ballMaterials,
                                             const std::vector<std::string>& excluded,
                                             BallMaterialPair current, engine::Random& random) {
  std::vector<std::string> working = ballMaterials;
  // Every copy of an excluded look goes, so a repeated name in the list cannot slip through.
  for (const std::string& look : excluded) std::erase(working, look);
  for (std::string& entry : current) {
    if (working.empty()) break;
    int pick = random.Range(0, static_cast<int>(working.size()));
    entry = working[static_cast<std::size_t>(pick)];
    std::erase(working, entry);
  }
  return current;
}
