#include "services/service_address.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "engine/storage.h"
#include "server/protocol.h"

namespace services {
namespace {

std::string_view Trimmed(std::string_view text) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A host name or IPv4 address: letters, digits, '.' and '-', as DNS allows.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
  });
}

}  // namespace

std::optional<ServiceInvite> ParseInvite(std::string_view text, std::string& problem) {
  text = Trimmed(text);
  if (text.size() < InviteScheme.size() ||
      !std::equal(InviteScheme.begin(), InviteScheme.end(), text.begin(),
                  [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
    problem = "An invite starts with sixtyfeet://";
    return std::nullopt;
  }
  text.remove_prefix(InviteScheme.size());
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) {
    problem = "The invite has no key after the address (sixtyfeet://HOST:PORT/KEY)";
    return std::nullopt;
  }
  ServiceInvite invite;
  std::string host;
  if (!rooms::ParseHostPort(std::string(text.substr(0, slash)), host, invite.Address.Port) || !IsHostName(host)) {
    problem = "The invite's address is not HOST:PORT";
    return std::nullopt;
  }
  invite.Address.Host = std::move(host);
  const auto key = rooms::PublicKeyFromHex(text.substr(slash + 1));
  if (!key) {
    problem = "The invite's key is not 64 hex digits";
    return std::nullopt;
  }
  invite.Key = *key;
  problem.clear();
  return invite;
}

std::string FormatInvite(const ServiceInvite& invite) {
  return std::string(InviteScheme) + invite.Address.ToString() + "/" + rooms::ToHex(invite.Key);
}

std::optional<ServiceInvite> SavedServiceInvite::Load(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / FileName;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  const auto bytes = engine::Storage::ReadFile(path, 4096);
  std::string problem = "it cannot be read";
  if (bytes) {
    if (auto invite = ParseInvite(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), problem)) {
      return invite;
    }
  }
  engine::LogError("The saved online service " + path.string() + " is ignored: " + problem + ".");
  return std::nullopt;
}

bool SavedServiceInvite::Save(const std::filesystem::path& folder, const ServiceInvite& invite) {
  const std::string line = FormatInvite(invite) + "\n";
  const std::filesystem::path path = folder / FileName;
  if (!engine::Storage::WriteFileAtomically(
          path, std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()))) {
    engine::LogError("Save " + path.string() + " failed.");
    return false;
  }
  return true;
}

bool SavedServiceInvite::Forget(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::remove(folder / FileName, error);
  if (error) engine::LogError("Removing " + (folder / FileName).string() + " failed: " + error.message() + ".");
  return !error;
}

std::filesystem::path EmbeddedKeyFolder() {
  std::filesystem::path folder = engine::Storage::UserFolder();
  if (folder.empty()) {
    folder = engine::Storage::DataFolder();
    engine::LogInfo("This user has no folder of their own; the embedded room server's key lives in the data folder " +
                    folder.string() + ".");
  }
  return folder;
}

std::optional<TrustedService> ResolveTrustedService(const RoomsServiceConfig& config,
                                                    const std::filesystem::path& dataFolder,
                                                    const std::filesystem::path& keyFolder,
                                                    std::uint16_t embeddedPort, std::string& problem) {
  TrustedService trusted;
  if (!config.IsFromCommandLine) {
    if (auto saved = SavedServiceInvite::Load(dataFolder)) {
      trusted.Address = saved->Address;
      trusted.Key = saved->Key;
      trusted.From = TrustedService::Source::SavedInvite;
      return trusted;
    }
  }
  if (config.IsEmbedded()) {
    rooms::KeyFile key = rooms::LoadOrCreateKeyFile(keyFolder / EmbeddedKeyFileName);
    if (!key.Keys) {
      problem = "The key of this game's own room server cannot be used: " + key.Error;
      return std::nullopt;
    }
    trusted.Address = {"127.0.0.1", embeddedPort};
    trusted.Key = key.Keys->Public;
    trusted.EmbeddedKeys = *key.Keys;
    trusted.From = TrustedService::Source::Embedded;
    return trusted;
  }
  const auto pinned = rooms::PublicKeyFromHex(config.PublicKey);
  if (!rooms::ParseHostPort(config.Server, trusted.Address.Host, trusted.Address.Port) || !pinned) {
    problem = "The room server " + config.Server + " has no public key (64 hex digits) in the settings";
    return std::nullopt;
  }
  trusted.Key = *pinned;
  trusted.From = config.IsFromCommandLine ? TrustedService::Source::CommandLine : TrustedService::Source::Shipped;
  return trusted;
}

}  // namespace services
