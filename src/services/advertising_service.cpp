#include "services/advertising_service.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"

namespace services {
namespace {

std::optional<ConsentRegion> RegionFromText(const std::string& text) {
  for (auto region : {ConsentRegion::Unknown, ConsentRegion::Gdpr, ConsentRegion::Other}) {
    if (ToString(region) == text) {
      return region;
    }
  }
  return std::nullopt;
}

std::optional<ConsentChoice> ChoiceFromText(const std::string& text) {
  for (auto choice : {ConsentChoice::NotAnswered, ConsentChoice::Granted, ConsentChoice::Denied}) {
    if (ToString(choice) == text) {
      return choice;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view ToString(ConsentChoice choice) {
  switch (choice) {
    case ConsentChoice::Granted:
      return "Granted";
    case ConsentChoice::Denied:
      return "Denied";
    case ConsentChoice::NotAnswered:
      break;
  }
  return "NotAnswered";
}

AdvertisingService::AdvertisingService(AdvertisingConfig config_, std::filesystem::path consentFile_,
                                       MainThreadQueue& mainThread_)
    : config(std::move(config_)), consentFile(std::move(consentFile_)), mainThread(mainThread_) {
  SetConsentDialog(nullptr);
}

void AdvertisingService::SetDataProcessingOptions(std::vector<std::string> options, int country,
                                                  int state) {
  dataProcessingOptions = std::move(options);
  dataProcessingCountry = country;
  dataProcessingState = state;
}

void AdvertisingService::SetInitializedHandler(InitializedHandler handler) {
  initializedHandler = std::move(handler);
}

void AdvertisingService::SetServiceKey(std::string key) { serviceKey = std::move(key); }

void AdvertisingService::Initialize() {
  if (isInitializing || isInitialized) {
    return;
  }
  isInitializing = true;
  if (consentFile.empty()) {
    consentFile = engine::Storage::DataFolder() / ConsentFileName;
  }
  std::weak_ptr<int> alive = lifetime;
  worker.Post([this, alive, path = consentFile] {
    std::string problem;
    Stored stored = ReadConsentFile(path, problem);
    mainThread.Post([this, alive, stored, problem, path] {
      if (alive.expired()) {
        return;
      }
      if (!problem.empty()) {
        engine::LogError("The advertising consent file " + path.string() + " is damaged (" +
                         problem + "); the player will be asked again.");
      }
      ApplyLoaded(stored);
    });
  });
}

AdvertisingService::Stored AdvertisingService::ReadConsentFile(const std::filesystem::path& path,
                                                               std::string& problem) {
  Stored stored;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    return stored;  // first run: nothing answered yet
  }
  auto bytes = engine::Storage::ReadFile(path, 64u << 10);
  if (!bytes) {
    problem = "it cannot be read";
    return stored;
  }
  auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    problem = "it is not a JSON object";
    return stored;
  }
  auto version = json.value("version", nlohmann::json());
  if (!version.is_number_integer() || version.get<long long>() < 1) {
    problem = "it has no valid version";
    return stored;
  }
  auto regionText = json.value("region", nlohmann::json());
  auto choiceText = json.value("choice", nlohmann::json());
  auto foundRegion = regionText.is_string() ? RegionFromText(regionText.get<std::string>())
                                            : std::nullopt;
  auto foundChoice = choiceText.is_string() ? ChoiceFromText(choiceText.get<std::string>())
                                            : std::nullopt;
  if (!foundRegion || !foundChoice) {
    problem = "its region or choice is not one of the known answers";
    return stored;
  }
  stored.Region = *foundRegion;
  stored.Choice = *foundChoice;
  return stored;
}

void AdvertisingService::ApplyLoaded(const Stored& stored) {
  choice = stored.Choice;
  // A configured region is this build's answer; without one the stored answer stands.
  region = config.Region != ConsentRegion::Unknown ? config.Region : stored.Region;
  if (region != stored.Region) {
    SaveConsentFile();
  }
  isInitializing = false;
  isInitialized = true;
  engine::LogInfo("Advertising consent ready: region " + std::string(ToString(region)) +
                  ", choice " + std::string(ToString(choice)) + ".");
  if (initializedHandler) {
    auto handler = std::move(initializedHandler);
    initializedHandler = nullptr;
    handler();
  }
}

void AdvertisingService::SetConsentChoice(ConsentChoice newChoice) {
  if (!isInitialized) {
    engine::LogError("The consent choice cannot be set before the advertising service is ready.");
    return;
  }
  if (newChoice == choice) {
    return;
  }
  choice = newChoice;
  SaveConsentFile();
}

void AdvertisingService::ResetConsent() { SetConsentChoice(ConsentChoice::NotAnswered); }

void AdvertisingService::SaveConsentFile() {
  nlohmann::json json = {{"version", ConsentFileVersion},
                         {"region", std::string(ToString(region))},
                         {"choice", std::string(ToString(choice))}};
  std::string text = json.dump(2) + "\n";
  worker.Post([this, path = consentFile, text] {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (!engine::Storage::WriteFileAtomically(path, bytes)) {
      mainThread.Post([path] {
        engine::LogError("Save " + path.string() + " failed.");
      });
    }
  });
}

void AdvertisingService::ShowConsentDialog(std::function<void()> onClosed) {
  auto closedOnce = std::make_shared<bool>(false);
  std::weak_ptr<int> alive = lifetime;
  consentDialog([this, alive, closedOnce, onClosed = std::move(onClosed)] {
    if (alive.expired() || *closedOnce) {
      return;
    }
    *closedOnce = true;
    if (onClosed) {
      mainThread.Post(onClosed);
    }
  });
}

void AdvertisingService::SetConsentDialog(ConsentDialog dialog) {
  if (!dialog) {
    dialog = [this](std::function<void()> closed) {
      engine::LogInfo("The consent dialog has no screen to show on; the choice stays " +
                      std::string(ToString(choice)) + ".");
      closed();
    };
  }
  consentDialog = std::move(dialog);
}

}  // namespace services
