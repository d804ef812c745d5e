// The hosts on the local network whose keys the player has trusted, by the host's nickname: once
// the player has checked a host's code and joined, that key is the host's, and a host of that
// name with another key is refused. Kept in "lan_hosts.json" in the data folder, replaced
// atomically; a damaged file is named in the log, kept aside as "lan_hosts.json.damaged" and read
// as empty.
#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "server/secure_channel.h"

namespace services {

class LanHostPins {
public:
  static constexpr const char* FileName = "lan_hosts.json";
  static constexpr int FormatVersion = 1;
  static constexpr std::size_t MaxHosts = 256;

  // Loads the file in the folder (the game's data folder when empty).
  explicit LanHostPins(std::filesystem::path folder = {});

  enum class Trust {
    Unknown,   // never joined: the player checks the code first
    Pinned,    // the key the player trusted before
    KeyDiffers // a host of that name with another key: refused
  };
  Trust Check(const std::string& nickname, const rooms::PublicKey& key) const;
  // Trusts the key for the name and saves; false (with a log line) when the file cannot be written.
  bool Pin(const std::string& nickname, const rooms::PublicKey& key);
  // Forgets the name's key (the host reinstalled the game and has a new one).
  bool Forget(const std::string& nickname);
  const std::filesystem::path& Path() const { return path; }

private:
  void Load();
  bool Save();

  std::filesystem::path path;
  std::map<std::string, rooms::PublicKey> pins;
};

}  // namespace services
