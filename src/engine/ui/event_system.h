// Delivers the first touch to the interface: each frame it hit-tests the widgets under the
// touch, topmost first, and sends pointer enter, down, up, exit and click to the button or
// toggle that the topmost touchable widget belongs to (the widget itself or its nearest
// selectable ancestor). A touch acts like a finger: it enters and presses where it goes down,
// follows the finger while it moves, and on release sends up, a click when released over the
// widget that was pressed, and exit.
//
// Place one in each scene (or one kept across scene loads). It reads the tree it lives in; a
// scene's event system also sees the objects kept across scene loads, and a kept one sees the
// active scene. Widgets that are hidden or fully transparent, that are not raycast targets, or
// whose canvas group lets touches through are not hit.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/game_object.h"
#include "engine/input/vec2.h"

namespace engine {

class Graphic;
class Selectable;

class EventSystem : public GameObject {
public:
  explicit EventSystem(std::string name = "EventSystem") : GameObject(std::move(name)) {}

  void OnFrame(float deltaTime) override;
  // One frame of touch handling over these trees, from Input's first touch.
  void Process(const std::vector<GameObject*>& roots);

  // The topmost touchable graphic under a screen point, or null.
  static Graphic* HitTest(const std::vector<GameObject*>& roots, Vec2 screenPoint);
  // The selectable a touch on this graphic goes to, or null.
  static Selectable* ReceiverOf(Graphic* graphic);

  const Selectable* Hovered() const { return hovered.Widget; }
  const Selectable* Pressed() const { return pressed.Widget; }

private:
  struct Tracked {
    Selectable* Widget = nullptr;
    std::uint64_t Serial = 0;
  };
  static Tracked Track(Selectable* widget);
  // Drops a tracked widget that was destroyed or hidden since it was tracked.
  static void Validate(Tracked& tracked, const std::vector<GameObject*>& roots);
  std::vector<GameObject*> RootsToProcess();

  Tracked hovered;
  Tracked pressed;
};

}  // namespace engine
