#include "engine/ui/overlay.h"

namespace engine {

std::vector<OverlayLabel> CollectOverlayLabels(const std::vector<GameObject*>& roots) {
  std::vector<OverlayLabel> labels;
  for (GameObject* root : roots) {
    if (root == nullptr) continue;
    root->Visit([&](GameObject& o) {
      if (auto* client = dynamic_cast<OverlayClient*>(&o)) client->OnOverlay(labels);
    });
  }
  return labels;
}

}  // namespace engine
