// The game's command line as ParseAppOptions reads it: what good arguments set, and the one-line
// error every bad one gets.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string* error = nullptr) {
  std::string message;
  auto options = ParseAppOptions(args, message);
  if (error != nullptr) *error = message;
  return options;
}

TEST(AppOptions, NothingGivenOpensTheStartUpScreen) {
  auto o = Parse({});
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->Headless);
  EXPECT_FALSE(o->SceneGiven);
  EXPECT_EQ(o->Scene, "TenPin");
  EXPECT_EQ(o->Mode, GameMode::SinglePlayer);
  EXPECT_EQ(o->Difficulty, AIDifficulty::WorldClass);
  EXPECT_EQ(o->Games, 1);
  EXPECT_FALSE(o->Seed);
  EXPECT_FALSE(o->ScreenshotAt);
}

TEST(AppOptions, AHeadlessRunSetsEveryOption) {
  auto o = Parse({"--headless", "--scene", "HundredPin", "--mode", "DailySeries", "--difficulty", "Amateur",
                  "--games", "3", "--seed", "4294967295", "--data-dir", "saves", "--autoplay", "--sign-in", "Ann",
                  "--date", "2026-02-28"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->Headless);
  EXPECT_TRUE(o->SceneGiven);
  EXPECT_EQ(o->Scene, "HundredPin");
  EXPECT_EQ(o->Mode, GameMode::DailySeries);
  EXPECT_EQ(o->Difficulty, AIDifficulty::Amateur);
  EXPECT_EQ(o->Games, 3);
  EXPECT_EQ(o->Seed, 4294967295u);
  EXPECT_EQ(o->DataDir, "saves");
  EXPECT_TRUE(o->Autoplay);
  EXPECT_EQ(o->SignInName, "Ann");
  ASSERT_TRUE(o->Date);
  EXPECT_EQ(o->Date->Year, 2026);
  EXPECT_EQ(o->Date->Month, 2);
  EXPECT_EQ(o->Date->Day, 28);
}

TEST(AppOptions, ScreenshotTimeIsOptional) {
  auto without = Parse({"--screenshot", "shot.png"});
  ASSERT_TRUE(without);
  EXPECT_EQ(without->ScreenshotPath, "shot.png");
  EXPECT_FALSE(without->ScreenshotAt);
  auto at = Parse({"--screenshot", "shot.png", "--at", "2.5"});
  ASSERT_TRUE(at);
  EXPECT_EQ(at->ScreenshotAt, 2.5);
  EXPECT_FALSE(without->ShowFps);
  EXPECT_TRUE(Parse({"--show-fps"})->ShowFps);
  EXPECT_TRUE(Parse({"-h"})->Help);
  EXPECT_TRUE(Parse({"--help"})->Help);
}

struct BadArguments {
  std::vector<std::string> Args;
  std::string Error;  // the whole message
};

void PrintTo(const BadArguments& bad, std::ostream* out) {
  for (const std::string& arg : bad.Args) *out << '[' << arg << ']';
}

class AppOptionsRejects : public ::testing::TestWithParam<BadArguments> {};

TEST_P(AppOptionsRejects, WithOneLine) {
  std::string error;
  EXPECT_FALSE(Parse(GetParam().Args, &error));
  EXPECT_EQ(error, GetParam().Error);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppOptionsRejects,
    ::testing::Values(
        BadArguments{{"--bowl"}, "unknown argument '--bowl'"},
        BadArguments{{"--scene"}, "--scene needs a value"},
        BadArguments{{"--scene", "Duckpin"}, "--scene must be TenPin, HundredPin, AngryBowl or SplitsChallenge, not 'Duckpin'"},
        BadArguments{{"--rooms-server", "localhost"}, "--rooms-server must be ADDR:PORT, not 'localhost'"},
        BadArguments{{"--rooms-key", "abc"}, "--rooms-key must be the server's public key in 64 hex digits"},
        BadArguments{{"--mode", "Solo"}, "unknown --mode 'Solo'"},
        BadArguments{{"--difficulty", "Easy"}, "unknown --difficulty 'Easy'"},
        BadArguments{{"--games", "0"}, "--games must be a whole number from 1 to 100000, not '0'"},
        BadArguments{{"--games", "2x"}, "--games must be a whole number from 1 to 100000, not '2x'"},
        BadArguments{{"--seed", "-1"}, "--seed must be a whole number from 0 to 4294967295, not '-1'"},
        BadArguments{{"--seed", "4294967296"}, "--seed must be a whole number from 0 to 4294967295, not '4294967296'"},
        BadArguments{{"--data-dir", ""}, "--data-dir must not be empty"},
        BadArguments{{"--at", "soon"}, "--at must be a number of seconds, not 'soon'"},
        BadArguments{{"--at", "-1"}, "--at must be a number of seconds, not '-1'"},
        BadArguments{{"--at", "nan"}, "--at must be a number of seconds, not 'nan'"},
        BadArguments{{"--date", "2026-02-30"},
                     "--date must be a calendar date YYYY-MM-DD from 2018-06-21 to 9999-12-31, not '2026-02-30'"},
        BadArguments{{"--date", "2018-06-20"},
                     "--date must be a calendar date YYYY-MM-DD from 2018-06-21 to 9999-12-31, not '2018-06-20'"},
        BadArguments{{"--sign-in", ""}, "--sign-in needs a profile name, not an empty one"},
        BadArguments{{"--scene", "HundredPin", "--mode", "VersusAI"},
                     "the HundredPin scene is played only as SinglePlayer or DailySeries"},
        // The room service's limits, told before anything is sent.
        BadArguments{{"--room", std::string(65, 'R')},
                     "--room is refused: a room name holds at most 64 characters; this one has 65"},
        BadArguments{{"--room", std::string(300, 'R')},
                     "--room is refused: a room name holds at most 64 characters; this one has 300"},
        BadArguments{{"--room", std::string(63, 'R'), "--games", "12"},
                     "--room is refused: with --games 12 the last game meets in '" + std::string(63, 'R') +
                         "-12', and a room name holds at most 64 characters; this one has 66"},
        BadArguments{{"--room", "Lane\t7"},
                     "--room is refused: a room name may hold only letters A-Z and a-z, digits, spaces and "
                     "-_.'!?#&+()"},
        BadArguments{{"--room", " Lane7"}, "--room is refused: a room name may not begin or end with a space"},
        BadArguments{{"--join-lan", "ABCD-EFGH-IJKL"},
                     "--join-lan needs the host's code of 16 letters (e.g. KQWM-TRAB-ZLFE-HNOC), not 'ABCD-EFGH-IJKL'"},
        BadArguments{{"--join-lan", "ABCD-EFGH-IJKL-MN0P"},
                     "--join-lan needs the host's code of 16 letters (e.g. KQWM-TRAB-ZLFE-HNOC), not 'ABCD-EFGH-IJKL-MN0P'"},
        BadArguments{{"--headless", "--mode", "OnlineVersus", "--sign-in", "Ann", "--host-lan", "--room", "LANE7"},
                     "a headless OnlineVersus game needs one of --room NAME, --public, --host-lan or --join-lan CODE"},
        BadArguments{{"--headless", "--mode", "OnlineVersus", "--sign-in", "Ann"},
                     "a headless OnlineVersus game needs one of --room NAME, --public, --host-lan or --join-lan CODE"}));

TEST(AppOptions, NetworkMatchOptions) {
  const auto host = Parse({"--headless", "--mode", "OnlineVersus", "--sign-in", "Ann", "--host-lan"});
  ASSERT_TRUE(host);
  EXPECT_TRUE(host->IsHostingOnNetwork);
  const auto join = Parse({"--headless", "--mode", "OnlineVersus", "--sign-in", "Ben", "--join-lan", "kqwm trab zlfe hnoc"});
  ASSERT_TRUE(join);
  EXPECT_EQ(join->JoinNetworkCode, "kqwm trab zlfe hnoc");
}

}  // namespace

TEST(AppOptionsRoom, TheLongestNameTheServiceTakesIsAccepted) {
  const std::string longest(64, 'R');
  std::optional<AppOptions> o = Parse({"--room", longest});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->RoomName, longest);
  EXPECT_TRUE(Parse({"--room", std::string(62, 'R'), "--games", "9"})) << "NAME-9 is 64 characters";
}
