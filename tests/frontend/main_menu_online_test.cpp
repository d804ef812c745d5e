#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/limits.h"
#include "engine/audio/audio.h"
#include "online/online_versus_lobby.h"
#include "main_menu_test_fixture.h"

namespace {

// Matchmaking that records the menu's calls and is connected when the test says so.
struct FakeLobby : OnlineVersusLobby {
  void Subscribe(OnlineVersusLobbyEvents* events) override { subscriber = events; }
  void Unsubscribe(OnlineVersusLobbyEvents* events) override {
    if (subscriber == events) subscriber = nullptr;
  }
  bool IsConnectedAndReady() const override { return isConnected; }
  void ConnectOnlineVersusMasterServer() override { calls.push_back("connect"); }
  void DisconnectOnlineVersusMasterServer() override { calls.push_back("disconnect"); }
  void ConnectOnlineVersusPublicRoom() override { calls.push_back("public room"); }
  void ConnectOnlineVersusPrivateRoom(const std::string& roomName) override { calls.push_back("room " + roomName); }
  void DisconnectOnlineVerusRoom() override { calls.push_back("leave room"); }

  bool isConnected = false;
  std::vector<std::string> calls;
  OnlineVersusLobbyEvents* subscriber = nullptr;
};

class MainMenuOnlineTest : public MainMenuTest {
 protected:
  void UseLobby() { SetMainMenuOutsideServices({nullptr, &lobby}); }
  // Signed in, on the ten-pin page.
  MainMenuSceneManager& OpenTenPinPage() {
    SignInFirst();
    MainMenuSceneManager& menu = OpenMenu();
    Tap("TenPinGameButton");
    return menu;
  }
  FakeLobby lobby;
};

}  // namespace

TEST_F(MainMenuOnlineTest, SignedOutTheOnlineButtonOnlyStartsTheSignIn) {
  UseLobby();
  OpenMenu();
  Tap("SignInScreenNotNowButton");
  Tap("TenPinGameButton");
  Tap("TenPinGameOnlineVersusButton");
  EXPECT_TRUE(Screens().SignInScreen->IsActiveSelf());
  EXPECT_TRUE(IsShown("TenPinGamePage")) << "no page changes";
  EXPECT_TRUE(lobby.calls.empty());
  EXPECT_TRUE(IsShown("TenPinGamePageOnlineVersusSignInTipText"));
}

TEST_F(MainMenuOnlineTest, WithoutOnlinePlayThePlayerIsToldSoAndCanGoBack) {
  OpenTenPinPage();
  Tap("TenPinGameOnlineVersusButton");
  ASSERT_TRUE(IsShown("TenPinGameOnlineVersusUnavailablePage"));
  EXPECT_FALSE(IsShown("TenPinGamePage"));
  EXPECT_EQ(TextOf("TenPinGameOnlineVersusUnavailablePageHeadline"), "Online play is not available");
  Tap("TenPinGameOnlineVersusUnavailablePageBackButton");
  EXPECT_TRUE(IsShown("TenPinGamePage"));
  EXPECT_FALSE(IsShown("TenPinGameOnlineVersusUnavailablePage"));
}

TEST_F(MainMenuOnlineTest, TheConnectionReportMovesOnOnlyFromTheWaitingPage) {
  UseLobby();
  MainMenuSceneManager& menu = OpenTenPinPage();
  Tap("TenPinGameOnlineVersusButton");
  EXPECT_EQ(lobby.calls, std::vector<std::string>{"connect"});
  ASSERT_TRUE(IsShown("TenPinGameOnlineVersusWaitingPage"));
  menu.OnConnectedToOnlineVersusMasterServer();
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusModePage"));
  EXPECT_FALSE(IsShown("TenPinGameOnlineVersusWaitingPage"));

  // Back from the mode page disconnects; a late report then changes nothing.
  Tap("TenPinGameOnlineVersusModePageBackButton");
  EXPECT_TRUE(IsShown("TenPinGamePage"));
  Tap("TenPinGameOnlineVersusButton");
  Tap("TenPinGameOnlineVersusWaitingPageBackButton");
  EXPECT_EQ(lobby.calls, (std::vector<std::string>{"connect", "disconnect", "connect", "disconnect"}));
  menu.OnConnectedToOnlineVersusMasterServer();
  EXPECT_TRUE(IsShown("TenPinGamePage"));
  EXPECT_FALSE(IsShown("TenPinGameOnlineVersusModePage"));

  // Already connected: straight to the mode page.
  lobby.isConnected = true;
  Tap("TenPinGameOnlineVersusButton");
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusModePage"));
}

TEST_F(MainMenuOnlineTest, PublicMatchWaitsAndAFailedJoinReturnsToTheModePage) {
  UseLobby();
  lobby.isConnected = true;
  MainMenuSceneManager& menu = OpenTenPinPage();
  Tap("TenPinGameOnlineVersusButton");
  Tap("TenPinGameOnlineVersusPublicMatchButton");
  ASSERT_TRUE(IsShown("TenPinGameOnlineVersusPublicMatchWaitingPage"));
  EXPECT_EQ(lobby.calls.back(), "public room");
  menu.OnJoinOnlineVersusPrivateRoomFailed();  // not this page's report
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusPublicMatchWaitingPage"));
  menu.OnJoinOnlineVersusPublicRoomFailed();
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusModePage"));
  EXPECT_FALSE(IsShown("TenPinGameOnlineVersusPublicMatchWaitingPage"));

  Tap("TenPinGameOnlineVersusPublicMatchButton");
  Tap("TenPinGameOnlineVersusPublicMatchWaitingPageBackButton");
  EXPECT_EQ(lobby.calls.back(), "leave room");
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusModePage"));
}

TEST_F(MainMenuOnlineTest, TheKeypadBuildsARoomNameUpToTheServicesLimitAndSaysTheLimit) {
  UseLobby();
  lobby.isConnected = true;
  MainMenuSceneManager& menu = OpenTenPinPage();
  Tap("TenPinGameOnlineVersusButton");
  Tap("TenPinGameOnlineVersusPrivateMatchButton");
  ASSERT_TRUE(IsShown("TenPinGameOnlineVersusPrivateMatchPage"));
  auto* confirm = Find<engine::Button>("TenPinGameOnlineVersusPrivateMatchPageConfirmButton");
  EXPECT_FALSE(confirm->Interactable);
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxDefaultText"));

  Tap("TenPinGameOnlineVersusPrivateMatchPageBackspaceButton");  // empty: nothing happens
  EXPECT_EQ(menu.RoomName(), "");
  Tap("TenPinGameOnlineVersusPrivateMatchPageKeyA");
  Tap("TenPinGameOnlineVersusPrivateMatchPageKey7");
  EXPECT_EQ(TextOf("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxText"), "A7");
  EXPECT_TRUE(confirm->Interactable);
  EXPECT_FALSE(IsShown("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxDefaultText"));
  Tap("TenPinGameOnlineVersusPrivateMatchPageBackspaceButton");
  Tap("TenPinGameOnlineVersusPrivateMatchPageBackspaceButton");
  EXPECT_EQ(menu.RoomName(), "");
  EXPECT_FALSE(confirm->Interactable);
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxDefaultText"));
  menu.OnTenPinGameOnlineVersusPrivateMatchPageConfirmButtonClicked();  // empty: ignored
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusPrivateMatchPage"));

  // The service takes 64 characters: a 65th key is refused at once, and the caption says why.
  const std::size_t limit = rooms::Limits{}.MaxRoomNameBytes;
  ASSERT_EQ(MainMenuSceneManager::MaxRoomNameLength, limit);
  const std::string longest = std::string(limit - 1, 'B') + "C";
  for (char c : longest) menu.OnTenPinGameOnlineVersusPrivateMatchPageCharacterButtonClicked(c);
  EXPECT_EQ(TextOf("TenPinGameOnlineVersusPrivateMatchPageRoomNameCaption"), "Room name (64 of 64 characters)");
  // The box shows where the player types: the end of the name.
  EXPECT_EQ(TextOf("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxText"),
            "\xE2\x80\xA6" + std::string(18, 'B') + "C");
  Tap("TenPinGameOnlineVersusPrivateMatchPageKeyZ");  // the 65th
  EXPECT_EQ(menu.RoomName(), longest);
  EXPECT_EQ(TextOf("TenPinGameOnlineVersusPrivateMatchPageRoomNameCaption"), "A room name holds at most 64 characters");
  Tap("TenPinGameOnlineVersusPrivateMatchPageBackspaceButton");
  EXPECT_EQ(TextOf("TenPinGameOnlineVersusPrivateMatchPageRoomNameCaption"), "Room name (63 of 64 characters)");
  menu.OnTenPinGameOnlineVersusPrivateMatchPageCharacterButtonClicked('C');
  Tap("TenPinGameOnlineVersusPrivateMatchPageConfirmButton");
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusPrivateMatchWaitingPage"));
  EXPECT_EQ(lobby.calls.back(), "room " + longest);
  EXPECT_FALSE(rooms::RoomNameProblem(longest, rooms::Limits{})) << "the service takes what the keypad builds";

  menu.OnJoinOnlineVersusPrivateRoomFailed();
  EXPECT_TRUE(IsShown("TenPinGameOnlineVersusModePage"));
  // Opening the keypad again starts from an empty name.
  Tap("TenPinGameOnlineVersusPrivateMatchButton");
  EXPECT_EQ(menu.RoomName(), "");
  EXPECT_EQ(TextOf("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxText"), "");
}

TEST_F(MainMenuOnlineTest, AFoundOpponentChimesAndStartsTheOnlineGame) {
  engine::ScopedNullAudio audio;
  UseLobby();
  MainMenuSceneManager& menu = OpenTenPinPage();
  menu.OnStartTenPinOnlineVersusGame();
  RunSeconds(MainMenuSceneManager::FadeInSeconds + 0.1);
  ASSERT_EQ(audio.Backend().OneShots().size(), 1u);
  EXPECT_EQ(audio.Backend().OneShots()[0].Clip, GameManager::Instance().OnlineVersusConnectedAudioClip);
  EXPECT_EQ(loadedGames, std::vector<std::string>{SceneNames::TenPin});
  EXPECT_EQ(GameManager::Instance().GameMode(), GameMode::OnlineVersus);
}
