// The sixtyfeet-rooms program and the load tool, run as a person would: options, the key file,
// one log line per connect, join, leave and refusal, the stats line, and SIGTERM telling the
// clients before it exits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "rooms/rooms_program.h"
#include "rooms/rooms_test_support.h"
#include "support/tool_run.h"

namespace {

using rooms_test::RoomsProgram;

TEST(RoomsProgram, AnswersHelpAndRefusesBadOptionsWithExitCode2) {
  EXPECT_EQ(RoomsProgram::Run("--help"), 0);
  for (const char* bad : {"--listen nowhere", "--max-clients 0", "--max-clients 100001", "--hosts 0", "--idle-timeout x",
                          "--bogus 1", "--listen", "--redis localhost", "--max-message-bytes 8",
                          "--byte-burst 1000"}) {
    EXPECT_EQ(RoomsProgram::Run(bad), 2) << bad;
  }
  // An unknown option is named as one, with or without a value after it; a known one without
  // its value says what is missing.
  const std::pair<const char*, const char*> told[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"--bogus 1", "unknown option '--bogus'"},
      {"stray", "unknown argument 'stray'"},
      {"--listen", "--listen needs a value"},
      {"--max-clients", "--max-clients needs a value"},
  };
  for (const auto& [arguments, message] : told) {
    std::string err;
    EXPECT_EQ(RoomsProgram::Run(arguments, &err), 2) << arguments;
    EXPECT_NE(err.find(message), std::string::npos) << arguments << " said: " << err;
  }
}

TEST(RoomsProgram, LogsEachVisitorReportsStatsAndTellsClientsWhenTerminated) {
  RoomsProgram server("--stats-seconds 0.3 --max-room-name 8");
  ASSERT_TRUE(server.IsRunning()) << server.Log();
  struct stat info{};
  ASSERT_EQ(::stat(server.KeyFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  services::RoomsClient client;
  client.SetNickname("Ann");
  services::RoomsConnectSettings settings;
  settings.Server = {"127.0.0.1", server.Port(), server.PublicKey()};
  client.Connect(settings);
  ASSERT_TRUE(rooms_test::PumpUntil({&client}, [&] { return client.IsConnectedAndReady(); }));
  int failures = 0;
  client.Callbacks.OnJoinRoomFailed = [&](int, const std::string&) { ++failures; };
  client.JoinOrCreateRoom("far too long", rooms_test::PrivateRoom());
  ASSERT_TRUE(rooms_test::PumpUntil({&client}, [&] { return failures == 1; }));
  client.JoinOrCreateRoom("Lane 7", rooms_test::PrivateRoom());
  ASSERT_TRUE(rooms_test::PumpUntil({&client}, [&] { return client.IsInRoom(); }));
  client.LeaveRoom();
  ASSERT_TRUE(rooms_test::PumpUntil({&client}, [&] { return !client.IsInRoom(); }));
  rooms_test::PumpFor({&client}, 0.4);

  std::string told;
  client.Callbacks.OnDisconnected = [&](const std::string& why) { told = why; };
  EXPECT_EQ(server.Terminate(), 0);
  EXPECT_TRUE(rooms_test::PumpUntil({&client}, [&] { return !told.empty(); }));
  EXPECT_EQ(client.LastDisconnect().Detail, "the server is shutting down");
  EXPECT_NE(told.find("closed the connection: the server is shutting down."), std::string::npos) << told;

  const std::string log = server.Log();
  for (const char* line : {R"(connect client 1 "Ann" from 127.0.0.1:)",
                           R"(refuse join client 1 "Ann": Room name is not allowed)",
                           R"(join client 1 "Ann" room "Lane 7" actor 1 (created))",
                           R"(leave client 1 "Ann" room "Lane 7")",
                           R"(stats clients 1 rooms 0 messages/s in )",
                           R"( drops garbage 0 forged 0 replayed 0 out-of-order 0 oversized 0 throttled 0)",
                           R"(shutting down: the server is shutting down)"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  // The public key is shown so that clients can pin it; the secret never is.
  std::ifstream keyFile(server.KeyFile());
  std::string secret;
  keyFile >> secret;
  EXPECT_EQ(log.find(secret), std::string::npos);
  EXPECT_NE(log.find(rooms::ToHex(server.PublicKey())), std::string::npos);
}

TEST(RoomsLoadTool, PairsOfBowlersLoseNothingOnAShortRun) {
  // The tool's clients all come from 127.0.0.1 and connect at once: past one address's default
  // share of handshakes under way (16).
  RoomsProgram server("--stats-seconds 0 --max-half-open-per-address 20");
  ASSERT_TRUE(server.IsRunning()) << server.Log();
  const auto out = test_support::RunSixtyfeetTool(
      "rooms load --server 127.0.0.1:" + std::to_string(server.Port()) + " --key " +
      rooms::ToHex(server.PublicKey()) + " --clients 20 --seconds 1 --server-pid " + std::to_string(server.Pid()) +
      " 2>/dev/null");
  ASSERT_EQ(out.ExitCode, 0) << out.Out;
  const auto line = nlohmann::json::parse(out.Out);
  EXPECT_EQ(line["clients"], 20);
  EXPECT_EQ(line["connected"], 20);
  EXPECT_EQ(line["rooms"], 10);
  EXPECT_EQ(line["lost"], 0);
  // Every bowler sends five times a second: about 100 messages in a second.
  EXPECT_GE(line["sent"].get<int>(), 80);
  EXPECT_EQ(line["received"], line["sent"]);
  EXPECT_GE(line["p99_ms"].get<double>(), line["p50_ms"].get<double>());
  EXPECT_GT(line["server_rss_mb"].get<double>(), 0);
  EXPECT_TRUE(line["server_cpu"].is_number());
  EXPECT_EQ(test_support::RunSixtyfeetTool("rooms load --clients 3 2>/dev/null").ExitCode, 2);
}

}  // namespace
