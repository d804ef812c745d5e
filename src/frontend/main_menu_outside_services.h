// The outside services the main menu reaches besides the games service (which it finds through
// services::GamesService::Instance()): the advertising service's consent flow and the online
// matchmaking. The start-up code hands them over once; they must outlive every main menu.
// Absent, the menu hides the privacy settings button and says online play is not available.
#pragma once

namespace services {
class AdvertisingService;
}
class OnlineVersusLobby;
class OnlineVersusNetworkLobby;

struct MainMenuOutsideServices {
  services::AdvertisingService* Advertising = nullptr;
  OnlineVersusLobby* OnlineVersus = nullptr;
  OnlineVersusNetworkLobby* NetworkLobby = nullptr;
};

void SetMainMenuOutsideServices(MainMenuOutsideServices outsideServices);
const MainMenuOutsideServices& GetMainMenuOutsideServices();
