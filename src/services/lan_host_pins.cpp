#include "services/lan_host_pins.h"

#include <sodium.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/log.h"
#include "engine/storage.h"
#include "server/limits.h"

namespace services {

namespace {
constexpr std::size_t MaxPinsFileBytes = 256 * 1024;
}

LanHostPins::LanHostPins(std::filesystem::path folder)
    : path((folder.empty() ? engine::Storage::DataFolder() : folder) / FileName) {
  Load();
}

void LanHostPins::Load() {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return;
  const auto bytes = engine::Storage::ReadFile(path, MaxPinsFileBytes);
  std::string fault;
  if (!bytes) {
    fault = "it cannot be read or is larger than " + std::to_string(MaxPinsFileBytes) + " bytes";
  } else {
    try {
      const nlohmann::json json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
      if (json.is_discarded() || !json.is_object()) throw std::invalid_argument("it is not a JSON object");
      const auto& version = json.at("version");
      if (!version.is_number_integer() || version.get<int>() != FormatVersion) {
        throw std::invalid_argument("its version is not " + std::to_string(FormatVersion));
      }
      const auto& hosts = json.at("hosts");
      if (!hosts.is_object() || hosts.size() > MaxHosts) throw std::invalid_argument("hosts is not a short object");
      for (const auto& [name, key] : hosts.items()) {
        const auto parsed = key.is_string() ? rooms::PublicKeyFromHex(key.get<std::string>()) : std::nullopt;
        if (!rooms::IsValidNickname(name, rooms::Limits{}) || !parsed) {
          throw std::invalid_argument("a host's name or key is not valid");
        }
        pins[name] = *parsed;
      }
    } catch (const std::exception& e) {  // nlohmann's out_of_range for a missing key, or ours
      fault = e.what();
    }
  }
  if (fault.empty()) return;
  pins.clear();
  std::filesystem::path aside = path;
  aside += ".damaged";
  std::filesystem::rename(path, aside, error);
  engine::LogError("The trusted network hosts in " + path.string() + " are damaged (" + fault + "); " +
                   (error ? "it could not be moved aside (" + error.message() + ")"
                          : "it is kept as " + aside.string()) +
                   " and every host's code is checked again.");
}

LanHostPins::Trust LanHostPins::Check(const std::string& nickname, const rooms::PublicKey& key) const {
  const auto found = pins.find(nickname);
  if (found == pins.end()) return Trust::Unknown;
  return sodium_memcmp(found->second.data(), key.data(), key.size()) == 0 ? Trust::Pinned : Trust::KeyDiffers;
}

bool LanHostPins::Pin(const std::string& nickname, const rooms::PublicKey& key) {
  if (pins.size() >= MaxHosts && pins.find(nickname) == pins.end()) pins.erase(pins.begin());
  pins[nickname] = key;
  return Save();
}

bool LanHostPins::Forget(const std::string& nickname) {
  if (pins.erase(nickname) == 0) return true;
  return Save();
}

bool LanHostPins::Save() {
  nlohmann::json hosts = nlohmann::json::object();
  for (const auto& [name, key] : pins) hosts[name] = rooms::ToHex(key);
  const std::string text = nlohmann::json{{"version", FormatVersion}, {"hosts", hosts}}.dump(2) + "\n";
  if (engine::Storage::WriteFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
    return true;
  }
  engine::LogError("Save " + path.string() + " failed.");
  return false;
}

}  // namespace services
