// Private matches on the local network in the game's window: the host's page shows its code and
// a headless joiner with that code meets it; the joiner's list shows a headless host with its
// code, and checking the code joins it. The test process moves into a network namespace of its
// own, with a veth pair to a second namespace for the other device, so the multicast DNS never
// leaves the machine. Needs root: skipped without it on a developer's machine, failed in CI.
// With SIXTYFEET_SCREENSHOT_DIR set, the pages are saved at the size each test gives.
#include <sched.h>

#include <cstdlib>

#include "gameplay/bowling_scene_fixture.h"
#include "online/online_game_support.h"
#include "services/lan_code.h"
#include "services/service_address.h"
#include "services/lan_host_pins.h"
#include "session/game_manager.h"
#include "window_menu/menu_window_fixture.h"

namespace {

bool RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string& PeerNamespace() {
  static std::string name = "sflw" + std::to_string(::getpid());
  return name;
}

bool& IsNetworkMade() {
  static bool made = false;
  return made;
}

class NetworkWindowTest : public menu_window_test::MenuWindowTest {
protected:
  // This process (and the display, the game's threads and the programs it starts) goes into a
  // fresh namespace, 10.229.1.1, with the other device's at 10.229.1.2.
  static void SetUpTestSuite() {
    const std::string peer = PeerNamespace();
    IsNetworkMade() = ::unshare(CLONE_NEWNET) == 0 && RunQuietly("ip link set lo up") &&
                      RunQuietly("ip netns add " + peer) && RunQuietly("ip -n " + peer + " link set lo up") &&
                      RunQuietly("ip link add sflwa type veth peer name sflwb netns " + peer) &&
                      RunQuietly("ip addr add 10.229.1.1/24 dev sflwa") && RunQuietly("ip link set sflwa up") &&
                      RunQuietly("ip -n " + peer + " addr add 10.229.1.2/24 dev sflwb") &&
                      RunQuietly("ip -n " + peer + " link set sflwb up");
    MenuWindowTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    MenuWindowTest::TearDownTestSuite();
    RunQuietly("ip netns del " + PeerNamespace());
  }

  void SetUp() override {
    MenuWindowTest::SetUp();
    if (!IsNetworkMade()) {
      if (test_support::IsContinuousIntegration()) {
        FAIL() << "network namespaces cannot be made (root and iproute2 are needed; CI runs as root)";
      }
      GTEST_SKIP() << "network namespaces cannot be made (needs root and iproute2)";
    }
    auto games = std::make_unique<RecordingGamesService>();
    games->SignedIn = true;  // as "Tester"
    services::GamesService::SetInstance(std::move(games));
  }

  std::string InPeer() const { return "ip netns exec " + PeerNamespace(); }

  const engine::TextWidget* TextNamed(const std::string& name) {
    return dynamic_cast<const engine::TextWidget*>(ShownWidget(name));
  }

  void HostShowsItsCodeAndTheJoinerWithItMeetsIt(int width, int height, const std::string& suffix) {
    OpenPrivateMatchPage(width, height);
    SaveScreenshotIfAsked("network_private_match_" + suffix + ".png");
    ClickNamed("TenPinGameOnlineVersusPrivateMatchPageHostOnNetworkButton");
    ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusNetworkHostPage", 2));
    const engine::TextWidget* codeText = TextNamed("TenPinGameOnlineVersusNetworkHostPageCodeText");
    ASSERT_NE(codeText, nullptr);
    const std::string code = codeText->Text;  // the page goes with the menu scene
    const auto key = rooms::LoadKeyFile(services::EmbeddedKeyFolder() / services::EmbeddedKeyFileName);
    ASSERT_TRUE(key.Keys);
    EXPECT_TRUE(services::IsLanCodeOfKey(code, key.Keys->Public)) << code;
    RunFor(0.3f);
    SaveScreenshotIfAsked("network_host_code_" + suffix + ".png");

    online_test::GameProcess bob(dataFolder / "bob",
                                 "--scene TenPin --mode OnlineVersus --autoplay --join-lan " + code +
                                     " --sign-in Bob --speed 1",
                                 InPeer());
    ASSERT_TRUE(RunOnRealClockUntil([&] { return IsOnScene("TenPin"); }, 40)) << bob.Log();
    EXPECT_EQ(GameManager::Instance().OnlineVersusRemotePlayerName(), "Bob");
    EXPECT_NE(bob.Log().find("found \"Tester\" at 10.229.1.1 with the code " + code), std::string::npos)
        << bob.Log();
  }

  void JoinerPicksTheHostFromTheListAndChecksItsCode(int width, int height, const std::string& suffix) {
    online_test::GameProcess alice(
        dataFolder / "alice", "--scene TenPin --mode OnlineVersus --autoplay --host-lan --sign-in Alice --speed 1",
        InPeer());
    OpenPrivateMatchPage(width, height);
    ClickNamed("TenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButton");
    ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusNetworkListPage", 2));
    ASSERT_TRUE(RunOnRealClockUntil([&] { return FindText("Alice") != nullptr; }, 20))
        << "the host was not found\n" << alice.Log();
    const auto key = rooms::LoadKeyFile(services::EmbeddedKeyFolder() / services::EmbeddedKeyFileName);
    ASSERT_TRUE(key.Keys);
    const std::string code = services::LanCodeOfKey(key.Keys->Public);
    EXPECT_NE(FindText("Code " + code), nullptr);
    RunFor(0.3f);
    SaveScreenshotIfAsked("network_list_" + suffix + ".png");

    ClickText("Alice");
    ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusNetworkConfirmPage", 2));
    EXPECT_NE(FindText(code), nullptr);
    RunFor(0.3f);
    SaveScreenshotIfAsked("network_confirm_" + suffix + ".png");
    ClickNamed("TenPinGameOnlineVersusNetworkConfirmPageJoinButton");
    ASSERT_TRUE(RunOnRealClockUntil([&] { return IsOnScene("TenPin"); }, 40)) << alice.Log();
    EXPECT_EQ(GameManager::Instance().OnlineVersusRemotePlayerName(), "Alice");
    // Checked once: the key is trusted for that name from now on.
    EXPECT_EQ(services::LanHostPins(dataFolder).Check("Alice", key.Keys->Public),
              services::LanHostPins::Trust::Pinned);
  }

  // A device advertises a key its room server does not hold: the joiner checks the code it was
  // shown, joins, and is told that the key is not the one trusted.
  void ServerWithoutTheKeyOfItsCodeIsRefused(int width, int height, const std::string& suffix) {
    const std::string tools = std::string(SIXTYFEET_BINARY_DIR);
    const rooms::PublicKey advertised = rooms::GenerateKeyPair().Public;
    online_test::BackgroundProgram server(InPeer() + " " + tools + "/sixtyfeet-rooms --listen 0.0.0.0:47601 --key-file '" +
                                          (dataFolder / "impostor.key").string() + "'");
    online_test::BackgroundProgram advertiser(InPeer() + " " + tools +
                                              "/sixtyfeet-tool lan advertise --nick Alice --room lan-x --port 47601 "
                                              "--seconds 60 --key " +
                                              rooms::ToHex(advertised));
    OpenPrivateMatchPage(width, height);
    ClickNamed("TenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButton");
    ASSERT_TRUE(RunOnRealClockUntil([&] { return FindText("Alice") != nullptr; }, 20));
    ClickText("Alice");
    ClickNamed("TenPinGameOnlineVersusNetworkConfirmPageJoinButton");
    EXPECT_TRUE(RunOnRealClockUntil([&] { return FindText("The host's key is not the one trusted") != nullptr; }, 20));
    RunFor(0.3f);
    SaveScreenshotIfAsked("network_key_refused_" + suffix + ".png");
  }
};

TEST_F(NetworkWindowTest, ServerWithoutTheKeyOfItsCodeIsRefusedLandscape) {
  ServerWithoutTheKeyOfItsCodeIsRefused(1280, 720, "1280x720");
}

TEST_F(NetworkWindowTest, ServerWithoutTheKeyOfItsCodeIsRefusedPortrait) {
  ServerWithoutTheKeyOfItsCodeIsRefused(720, 1280, "720x1280");
}

TEST_F(NetworkWindowTest, HostShowsItsCodeAndTheJoinerWithItMeetsItLandscape) {
  HostShowsItsCodeAndTheJoinerWithItMeetsIt(1280, 720, "1280x720");
}

TEST_F(NetworkWindowTest, HostShowsItsCodeAndTheJoinerWithItMeetsItPortrait) {
  HostShowsItsCodeAndTheJoinerWithItMeetsIt(720, 1280, "720x1280");
}

TEST_F(NetworkWindowTest, JoinerPicksTheHostFromTheListAndChecksItsCodeLandscape) {
  JoinerPicksTheHostFromTheListAndChecksItsCode(1280, 720, "1280x720");
}

TEST_F(NetworkWindowTest, JoinerPicksTheHostFromTheListAndChecksItsCodePortrait) {
  JoinerPicksTheHostFromTheListAndChecksItsCode(720, 1280, "720x1280");
}

}  // namespace
