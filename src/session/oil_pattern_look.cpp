#include "session/oil_pattern_look.h"

#include "engine/render/mesh_renderer.h"
#include "engine/ui/text_widget.h"
#include "session/game_manager.h"

void ShowOilPatternLook(engine::TextWidget* caption, engine::MeshRenderer* lane, int oilPatternIndex,
                        bool isVisualized) {
  GameManager& gm = GameManager::Instance();
  if (oilPatternIndex < 0 || oilPatternIndex >= static_cast<int>(gm.OilMaps.size())) return;
  const OilMap& map = *gm.OilMaps[static_cast<std::size_t>(oilPatternIndex)];
  if (caption != nullptr) caption->Text = map.FakeName + " Oil Pattern";
  if (isVisualized && lane != nullptr &&
      oilPatternIndex < static_cast<int>(gm.LaneOilPatternVisualizedMaterials.size())) {
    lane->Material = gm.LaneOilPatternVisualizedMaterials[static_cast<std::size_t>(oilPatternIndex)];
  }
}
