// The looks of a bowling alley, registered by name in the engine's libraries: lane and approach
// wood, the oil-pattern lanes, the balls' covers, the pins' skins, the curtain walls, the
// gutters, kickbacks, pit, masking and carpet, and the "Pin" and "Ball" meshes. Game code names
// them ("BallOceanSwirl", "PinClassic", "CurtainWallCosmic", "OilPatternHouse", …).
#pragma once
#include <string>
#include <vector>

#include "looks/lane_textures.h"

namespace engine {
class MaterialLibrary;
class MeshLibrary;
}  // namespace engine
struct OilMapTable;

namespace looks {

// Registers (or replaces) every look, the lane pictures drawn for the layout.
void RegisterAlleyLooks(engine::MaterialLibrary& materials, engine::MeshLibrary& meshes,
                        const LaneLayout& layout = {});
// The lane with an oil pattern drawn on it, registered as "OilPattern" + patternName.
void RegisterOilPatternLook(engine::MaterialLibrary& materials, const std::string& patternName,
                            std::vector<OilPatternLayer> layers, const LaneLayout& layout = {});
// One such lane for every oil map of the table, named after the map.
void RegisterOilMapLooks(engine::MaterialLibrary& materials, const OilMapTable& table);
// Registers the looks in the engine's libraries, which the renderer draws from, unless they are
// there already.
void EnsureAlleyLooks();

}  // namespace looks
