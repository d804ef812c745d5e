#include "session/gpgs_ids.h"

#include "engine/log.h"
#include "services/services_config.h"

const std::string& GPGSId::Id() const {
  const std::string* id = services::ServicesConfig::Shipped().GamesService.IdOfKey(Key);
  if (id == nullptr) {
    // Only a key missing from the built-in table can get here; the service ignores an empty id.
    static const std::string none;
    engine::LogError("No games-service identifier for " + std::string(Key) + ".");
    return none;
  }
  return *id;
}
