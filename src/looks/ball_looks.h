// The looks of the balls in a bowling game: the player's two from the settings and the
// opponent's two, chosen so a computer opponent never bowls a ball that looks like another.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace engine {
class Random;
}

using BallMaterialPair = std::array<std::string, 2>;

// The player's two looks: BallMaterials[0] and [1], each replaced by the look its appearance
// index names when that index lies within the list.
BallMaterialPair PlayerBallMaterialsFor(const std::vector<std::string>& ballMaterials,
                                        const std::array<int, 2>& appearanceIndices);

// Fills entry 0 and then entry 1 of current with a uniformly random look of ballMaterials that
// is none of the excluded looks, removing each choice; an entry stays as it is once nothing is
// left to choose from.
BallMaterialPair ChooseDistinctBallMaterials(const std::vector<std::string>& ballMaterials,
                                             const std::vector<std::string>& excluded,
                                             BallMaterialPair current, engine::Random& random);
