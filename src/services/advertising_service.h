// The advertising service's side of the game, kept on this device: no advertisement is ever
// fetched or shown and nothing leaves the device. What remains is the consent flow the main menu
// offers: the region answer (whether the consent rules apply to this player) and the player's
// consent choice, both kept in "AdvertisingConsent.json" in the data folder.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/main_thread_queue.h"
#include "services/services_config.h"
#include "services/worker_thread.h"

namespace services {

enum class ConsentChoice { NotAnswered, Granted, Denied };

std::string_view ToString(ConsentChoice choice);

class AdvertisingService {
public:
  static constexpr const char* ConsentFileName = "AdvertisingConsent.json";
  static constexpr int ConsentFileVersion = 1;

  using InitializedHandler = std::function<void()>;
  // Draws the consent dialog. It lets the player choose through SetConsentChoice and calls
  // closed once, on the main thread, when the dialog is gone.
  using ConsentDialog = std::function<void(std::function<void()> closed)>;

  // An empty consentFile means ConsentFileName in the data folder, found by Initialize.
  explicit AdvertisingService(AdvertisingConfig config, std::filesystem::path consentFile = {},
                              MainThreadQueue& mainThread = MainThreadQueue::Shared());

  void SetDataProcessingOptions(std::vector<std::string> options, int country, int state);
  const std::vector<std::string>& DataProcessingOptions() const { return dataProcessingOptions; }
  void SetInitializedHandler(InitializedHandler handler);
  void SetServiceKey(std::string key);
  bool HasServiceKey() const { return !serviceKey.empty(); }

  // Reads the stored answers on a worker thread; the handler then runs once on the main thread.
  void Initialize();
  bool IsInitialized() const { return isInitialized; }

  // The region answer: Unknown until initialised.
  ConsentRegion Region() const { return region; }
  bool IsConsentRequired() const { return region == ConsentRegion::Gdpr; }
  ConsentChoice Choice() const { return choice; }
  bool HasUserConsent() const { return choice == ConsentChoice::Granted; }
  // Stores the player's answer; ignored (with a log line) before initialisation.
  void SetConsentChoice(ConsentChoice newChoice);
  // Forgets the answer, so the player is asked afresh.
  void ResetConsent();

  // Shows the consent dialog again for this player (the privacy settings button); onClosed runs
  // on the main thread once it is closed.
  void ShowConsentDialog(std::function<void()> onClosed);
  // Null restores the default, which logs that no dialog can be drawn and closes at once.
  void SetConsentDialog(ConsentDialog dialog);

  // Blocks until the stored answers are written (tests).
  void WaitForPendingWrites() { worker.WaitUntilIdle(); }

private:
  struct Stored {
    ConsentRegion Region = ConsentRegion::Unknown;
    ConsentChoice Choice = ConsentChoice::NotAnswered;
  };
  static Stored ReadConsentFile(const std::filesystem::path& path, std::string& problem);
  void ApplyLoaded(const Stored& stored);
  void SaveConsentFile();

  AdvertisingConfig config;
  std::filesystem::path consentFile;
  MainThreadQueue& mainThread;
  std::vector<std::string> dataProcessingOptions;
  int dataProcessingCountry = 0;
  int dataProcessingState = 0;
  std::string serviceKey;  // never logged
  InitializedHandler initializedHandler;
  ConsentDialog consentDialog;

  bool isInitializing = false;
  bool isInitialized = false;
  ConsentRegion region = ConsentRegion::Unknown;
  ConsentChoice choice = ConsentChoice::NotAnswered;
  std::shared_ptr<int> lifetime = std::make_shared<int>(0);
  WorkerThread worker;
};

}  // namespace services
