#include "engine/ui/event_system.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {
bool IsTouchable(const Graphic& graphic) {
  return graphic.RaycastTarget && graphic.GroupsBlockRaycasts() && graphic.DrawColor().a * graphic.EffectiveAlpha() > 0;
}

bool Contains(GameObject& root, const Selectable* widget, std::uint64_t serial) {
  bool found = false;
  root.Visit([&](GameObject& o) {
    if (found || &o != widget) return;
    // The address belongs to a live object of the tree; it is the tracked widget only if it is
    // still a selectable with the same serial number.
    const auto* selectable = dynamic_cast<const Selectable*>(&o);
    found = selectable != nullptr && selectable->SerialNumber() == serial;
  });
  return found;
}
}  // namespace

EventSystem::Tracked EventSystem::Track(Selectable* widget) {
  return widget != nullptr ? Tracked{widget, widget->SerialNumber()} : Tracked{};
}

void EventSystem::Validate(Tracked& tracked, const std::vector<GameObject*>& roots) {
  if (tracked.Widget == nullptr) return;
  for (GameObject* root : roots) {
    if (root != nullptr && Contains(*root, tracked.Widget, tracked.Serial)) return;
  }
  tracked = Tracked{};
}

Graphic* EventSystem::HitTest(const std::vector<GameObject*>& roots, Vec2 screenPoint) {
  std::vector<Graphic*> graphics = GraphicsInDrawOrder(roots);
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* graphic = *it;
    if (IsTouchable(*graphic) && graphic->ScreenRect().Contains(screenPoint)) return graphic;
  }
  return nullptr;
}

Selectable* EventSystem::ReceiverOf(Graphic* graphic) {
  for (GameObject* o = graphic; o != nullptr; o = o->Parent()) {
    if (auto* selectable = dynamic_cast<Selectable*>(o)) return selectable;
  }
  return nullptr;
}

std::vector<GameObject*> EventSystem::RootsToProcess() {
  GameObject* top = this;
  while (top->Parent() != nullptr) top = top->Parent();
  Engine& engine = Engine::Instance();
  GameObject* sceneRoot = engine.ActiveScene() != nullptr ? &engine.ActiveScene()->Root() : nullptr;
  GameObject* persistentRoot = &engine.PersistentRoot();
  if (top == sceneRoot) return {sceneRoot, persistentRoot};
  if (top == persistentRoot) return {sceneRoot, persistentRoot};
  return {top};
}

void EventSystem::OnFrame(float /*deltaTime*/) { Process(RootsToProcess()); }

void EventSystem::Process(const std::vector<GameObject*>& roots) {
  Validate(hovered, roots);
  Validate(pressed, roots);
  // A listener may hide or destroy widgets; check before each further event.
  auto live = [&](Tracked& t) {
    Validate(t, roots);
    return t.Widget;
  };

  const std::optional<Touch> touch = Input::FirstTouch();
  if (!touch) {
    if (live(hovered)) hovered.Widget->PointerExit();
    hovered = pressed = Tracked{};
    return;
  }

  Tracked under = Track(ReceiverOf(HitTest(roots, touch->Position)));
  auto moveHoverTo = [&](Tracked target) {
    if (hovered.Widget == target.Widget && hovered.Serial == target.Serial) return;
    if (live(hovered)) hovered.Widget->PointerExit();
    hovered = target;
    if (live(hovered)) hovered.Widget->PointerEnter();
  };

  switch (touch->Phase) {
    case TouchPhase::Began:
      moveHoverTo(under);
      pressed = Tracked{};
      if (live(hovered)) {
        pressed = hovered;
        pressed.Widget->PointerDown();
      }
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      moveHoverTo(under);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
      Tracked released = pressed;
      pressed = Tracked{};
      if (live(released)) {
        released.Widget->PointerUp();
        if (touch->Phase == TouchPhase::Ended && live(released) && live(under) &&
            under.Widget == released.Widget) {
          released.Widget->PointerClick();
        }
      }
      if (live(hovered)) hovered.Widget->PointerExit();
      hovered = Tracked{};
      break;
    }
  }
}

}  // namespace engine
