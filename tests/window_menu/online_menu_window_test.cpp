// Online play from the main menu in the real window, landscape and portrait: a second copy of the
// game with a data folder of its own meets this one with nothing set up, and each way online play
// can fail is named in one line on the page the player is on. With SIXTYFEET_SCREENSHOT_DIR set
// each message is saved as a picture.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/input/text_input.h"
#include "engine/ui/text_widget.h"
#include "frontend/text_entry_box.h"
#include "menu_window_fixture.h"
#include "online/online_game_support.h"
#include "rooms/rooms_test_support.h"
#include "services/service_address.h"

using menu_window_test::MenuWindowTest;

using menu_window_test::Screen;
using menu_window_test::SizeName;

namespace {
// Whether this machine has no route to the address (then a connection there is refused at once).
bool HasNoRouteTo(const char* ip) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(9);
  ::inet_pton(AF_INET, ip, &address.sin_addr);
  const bool noRoute = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                       (errno == ENETUNREACH || errno == EHOSTUNREACH);
  ::close(fd);
  return noRoute;
}
}  // namespace

class OnlineMenuWindowTest : public MenuWindowTest, public ::testing::WithParamInterface<Screen> {
protected:
  void SetUp() override {
    MenuWindowTest::SetUp();
    // This user's folder, where the embedded server's key lives, and a port of this test's own.
    userFolder = dataFolder.string() + "_user";
    std::filesystem::create_directories(userFolder);
    ::setenv("XDG_DATA_HOME", userFolder.c_str(), 1);
    ::setenv("SIXTYFEET_ROOMS_PORT", std::to_string(rooms_test::FreePort()).c_str(), 1);
  }
  void TearDown() override {
    MenuWindowTest::TearDown();
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("SIXTYFEET_ROOMS_PORT");
    std::error_code ignored;
    std::filesystem::remove_all(userFolder, ignored);
  }

  void Start() { StartGame({}, GetParam().Width, GetParam().Height); }
  void Save(const std::string& name) {
    RunFor(0.3f);
    SaveScreenshotIfAsked("online_" + name + "_" + SizeName(GetParam()) + ".png");
  }

  // Signs in from the first start's prompt and opens the ten-pin page.
  void StartSignedInOnTenPinPage() {
    Start();
    ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20));
    ClickNamed("SignInScreenSignInButton", 15);
    ASSERT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5));
    ClickText("Ten-Pin Bowling");
  }

  void UseInvite(const std::string& address, const rooms::PublicKey& key) {
    std::string problem;
    const auto invite = services::ParseInvite("sixtyfeet://" + address + "/" + rooms::ToHex(key), problem);
    ASSERT_TRUE(invite) << problem;
    ASSERT_TRUE(services::SavedServiceInvite::Save(dataFolder, *invite));
  }

  std::string ShownTextOf(const std::string& name) {
    auto* text = dynamic_cast<engine::TextWidget*>(ShownWidget(name));
    return text != nullptr ? text->Text : "(not shown)";
  }

  // Presses Online Versus and waits for the page that says why online play cannot start.
  void ExpectUnavailableBecause(const std::string& line, const std::string& picture) {
    ClickNamed("TenPinGameOnlineVersusButton");
    ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusUnavailablePage", 30)) << "no failure page for: " << line;
    EXPECT_EQ(ShownTextOf("TenPinGameOnlineVersusUnavailablePageMessage"), line);
    Save(picture);
    ClickNamed("TenPinGameOnlineVersusUnavailablePageBackButton");
    ASSERT_TRUE(WaitForShown("TenPinGamePage"));
  }

  void TypeRoomName(const std::string& name) {
    for (char c : name) ClickNamed(std::string("TenPinGameOnlineVersusPrivateMatchPageKey") + c);
  }

  std::string userFolder;
};

TEST_P(OnlineMenuWindowTest, ASecondCopyWithItsOwnDataFolderMeetsThisOneFromTheMainMenu) {
  const std::filesystem::path other = dataFolder.string() + "_other";
  // The other copy joins room LANE7 with the shipped settings, as this one will.
  online_test::GameProcess copy(other, "--scene TenPin --mode OnlineVersus --autoplay --room LANE7 --sign-in Ben --speed 1");
  StartSignedInOnTenPinPage();
  ClickNamed("TenPinGameOnlineVersusButton");
  ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusModePage", 30)) << copy.Log();
  ClickNamed("TenPinGameOnlineVersusPrivateMatchButton");
  TypeRoomName("LANE7");
  ClickNamed("TenPinGameOnlineVersusPrivateMatchPageConfirmButton");
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("TenPin"); }, 60)) << "the two copies did not meet\n" << copy.Log();
  Save("met");
  copy.Kill();
  EXPECT_NE(copy.Log().find("OnPlayerEnteredRoom"), std::string::npos);
  // Neither data folder holds a key of its own: both trusted this user's.
  EXPECT_FALSE(std::filesystem::exists(dataFolder / services::EmbeddedKeyFileName));
  EXPECT_FALSE(std::filesystem::exists(other / "data" / services::EmbeddedKeyFileName));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(userFolder) / "SixtyFeet" / "SixtyFeet" /
                                      services::EmbeddedKeyFileName));
  std::error_code ignored;
  std::filesystem::remove_all(other, ignored);
}

TEST_P(OnlineMenuWindowTest, EachFailureIsNamedInOneLine) {
  StartAtMainMenu(GetParam().Width, GetParam().Height);
  ClickText("Ten-Pin Bowling");
  EXPECT_EQ(ShownTextOf("TenPinGamePageOnlineVersusSignInTipText"),
            "Signed out: sign in to the games service to play online.");
  Save("signed_out");
  ClickNamed("TenPinGameOnlineVersusButton");
  ClickNamed("SignInScreenSignInButton", 15);
  ASSERT_TRUE(RunUntil([&] { return ShownWidget("TenPinGamePageOnlineVersusSignInTipText") == nullptr; }, 5));

  const std::string silent = "127.0.0.1:" + std::to_string(rooms_test::FreePort());
  UseInvite(silent, rooms::GenerateKeyPair().Public);
  ExpectUnavailableBecause("No server answered at " + silent + ".", "no_answer");

  rooms_test::TestServer server;
  ASSERT_TRUE(server.Server);
  const std::string served = "127.0.0.1:" + std::to_string(server.Server->Port());
  UseInvite(served, rooms::GenerateKeyPair().Public);
  ExpectUnavailableBecause("The server at " + served + " answered, but its key is not the one this game trusts.",
                           "key_not_trusted");

  if (HasNoRouteTo("10.20.30.40")) {
    UseInvite("10.20.30.40:47600", rooms::GenerateKeyPair().Public);
    ExpectUnavailableBecause("The network is unreachable from this device (10.20.30.40:47600).", "unreachable");
  } else {
    std::printf("this machine has a route to 10.20.30.40: the unreachable case is left to RoomsFailures\n");
  }

  // Two players already fill LANE7.
  services::RoomsClient* ann = server.Connect("Ann");
  services::RoomsClient* bob = server.Connect("Bob");
  ASSERT_TRUE(ann && bob);
  ann->JoinOrCreateRoom("LANE7", rooms_test::PrivateRoom());
  ASSERT_TRUE(rooms_test::PumpUntil(server.All(), [&] { return ann->IsInRoom(); }));
  bob->JoinOrCreateRoom("LANE7", rooms_test::PrivateRoom());
  ASSERT_TRUE(rooms_test::PumpUntil(server.All(), [&] { return bob->IsInRoom(); }));
  UseInvite(served, server.Keys.Public);
  ClickNamed("TenPinGameOnlineVersusButton");
  ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusModePage", 30));
  ClickNamed("TenPinGameOnlineVersusPrivateMatchButton");
  TypeRoomName("LANE7");
  ClickNamed("TenPinGameOnlineVersusPrivateMatchPageConfirmButton");
  ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusModePage", 15)) << "the refused join did not return to the mode page";
  EXPECT_EQ(ShownTextOf("TenPinGameOnlineVersusModePageStatusText"), "The room LANE7 is full.");
  Save("room_full");
}

// The invite box: a bad invite is refused with its reason and nothing is saved; a good one is
// saved and named as where online play now connects; "Forget Invite" goes back to the shipped one.
TEST_P(OnlineMenuWindowTest, TheOnlineServicePageChecksAndSavesAPastedInvite) {
  StartAtMainMenu(GetParam().Width, GetParam().Height);
  ClickText("Customize");
  ClickNamed("CustomizeOnlineServiceButton");
  EXPECT_EQ(ShownTextOf("CustomizeOnlineServicePageCurrentText"), "This game's own server on this machine");
  ClickNamed("CustomizeOnlineServicePageInviteBox");
  engine::TextInput::Feed("sixtyfeet://lanes.example.org:47600/abc");
  ClickNamed("CustomizeOnlineServicePageSaveButton");
  EXPECT_EQ(ShownTextOf("CustomizeOnlineServicePageStatusText"), "The invite's key is not 64 hex digits.");
  EXPECT_FALSE(std::filesystem::exists(dataFolder / services::SavedServiceInvite::FileName));
  Save("invite_refused");

  const std::string key = rooms::ToHex(rooms::GenerateKeyPair().Public);
  ClickNamed("CustomizeOnlineServicePageInviteBox");
  auto* box = dynamic_cast<TextEntryBox*>(ShownWidget("CustomizeOnlineServicePageInviteBox"));
  ASSERT_NE(box, nullptr);
  box->SetText("");
  engine::TextInput::Feed(" sixtyfeet://lanes.example.org:47600/" + key + "\n");
  RunFor(0.1f);
  Save("invite_pasted");
  ClickNamed("CustomizeOnlineServicePageSaveButton");
  EXPECT_EQ(ShownTextOf("CustomizeOnlineServicePageStatusText"),
            "Saved. Online play now connects to lanes.example.org:47600.");
  EXPECT_EQ(ShownTextOf("CustomizeOnlineServicePageCurrentText"), "lanes.example.org:47600, from your invite");
  const auto saved = services::SavedServiceInvite::Load(dataFolder);
  ASSERT_TRUE(saved);
  EXPECT_EQ(rooms::ToHex(saved->Key), key);
  Save("invite_saved");

  ClickNamed("CustomizeOnlineServicePageForgetInviteButton");
  EXPECT_EQ(ShownTextOf("CustomizeOnlineServicePageCurrentText"), "This game's own server on this machine");
  EXPECT_FALSE(services::SavedServiceInvite::Load(dataFolder));
  ClickNamed("CustomizeOnlineServicePageBackButton");
  EXPECT_TRUE(WaitForShown("CustomizePage"));
}

INSTANTIATE_TEST_SUITE_P(Screens, OnlineMenuWindowTest, ::testing::Values(Screen{1280, 720}, Screen{720, 1280}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return SizeName(info.param); });
