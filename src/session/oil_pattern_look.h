// The ten-pin alley's oil pattern as the player sees it: its display name in the caption
// ("{name} Oil Pattern") and, when the settings ask for it, the pattern painted on the lane.
#pragma once

namespace engine {
class MeshRenderer;
class TextWidget;
}  // namespace engine

// An index outside the game manager's oil maps leaves both as they are; a null part is skipped.
void ShowOilPatternLook(engine::TextWidget* caption, engine::MeshRenderer* lane, int oilPatternIndex,
                        bool isVisualized);
