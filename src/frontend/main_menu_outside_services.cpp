#include "frontend/main_menu_outside_services.h"

namespace {
MainMenuOutsideServices& Current() {
  static MainMenuOutsideServices current;
  return current;
}
}  // namespace

void SetMainMenuOutsideServices(MainMenuOutsideServices outsideServices) { Current() = outsideServices; }

const MainMenuOutsideServices& GetMainMenuOutsideServices() { return Current(); }
