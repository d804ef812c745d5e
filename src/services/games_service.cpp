#include "services/games_service.h"

#include "services/local_games_service.h"

namespace services {
namespace {
std::unique_ptr<IGamesService>& SharedService() {
  static std::unique_ptr<IGamesService> service;
  return service;
}
}  // namespace

IGamesService& GamesService::Instance() {
  auto& service = SharedService();
  if (service == nullptr) {
    service = std::make_unique<LocalGamesService>();
  }
  return *service;
}

void GamesService::SetInstance(std::unique_ptr<IGamesService> service) {
  SharedService() = std::move(service);
}

}  // namespace services
