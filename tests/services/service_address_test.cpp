// The service address and its trust: a pasted invite is read or refused with a reason, a saved
// one outranks the shipped setting and the command line outranks both, and each way a connection
// fails is told in its own line.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "rooms/rooms_test_support.h"
#include "services/multiplayer_service.h"
#include "services/service_address.h"
#include "services/service_test_helpers.h"

namespace {

const std::string KeyHex = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(ServiceInvite, ReadsWhatAPlayerPastesAndRefusesTheRestWithAReason) {
  std::string problem;
  for (const std::string& good :
       {"sixtyfeet://lanes.example.org:47600/" + KeyHex, "  sixtyfeet://10.0.0.5:47600/" + KeyHex + "/\n",
        "SixtyFeet://10.0.0.5:1/" + std::string("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF")}) {
    const auto invite = services::ParseInvite(good, problem);
    ASSERT_TRUE(invite) << good << ": " << problem;
    EXPECT_EQ(rooms::ToHex(invite->Key), KeyHex);
    // What is written back reads the same.
    EXPECT_EQ(services::ParseInvite(services::FormatInvite(*invite), problem), invite);
  }
  EXPECT_EQ(services::ParseInvite("sixtyfeet://10.0.0.5:47600/" + KeyHex, problem)->Address.ToString(), "10.0.0.5:47600");

  const struct {
    std::string Text;
    std::string Problem;
  } bad[] = {
      {"", "An invite starts with sixtyfeet://"},
      {"http://10.0.0.5:47600/" + KeyHex, "An invite starts with sixtyfeet://"},
      {"sixtyfeet://10.0.0.5:47600", "The invite has no key after the address (sixtyfeet://HOST:PORT/KEY)"},
      {"sixtyfeet://10.0.0.5/" + KeyHex, "The invite's address is not HOST:PORT"},
      {"sixtyfeet://10.0.0.5:0/" + KeyHex, "The invite's address is not HOST:PORT"},
      {"sixtyfeet://10.0.0.5:70000/" + KeyHex, "The invite's address is not HOST:PORT"},
      {"sixtyfeet://bad host:47600/" + KeyHex, "The invite's address is not HOST:PORT"},
      {"sixtyfeet://10.0.0.5:47600/" + KeyHex.substr(2), "The invite's key is not 64 hex digits"},
      {"sixtyfeet://10.0.0.5:47600/" + KeyHex + "/extra", "The invite's key is not 64 hex digits"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(services::ParseInvite(c.Text, problem)) << c.Text;
    EXPECT_EQ(problem, c.Problem) << c.Text;
  }
}

TEST(ServiceInvite, ASavedInviteOutranksTheShippedSettingAndTheCommandLineOutranksIt) {
  TempFolder data, keys;
  std::string problem;
  const services::RoomsServiceConfig shipped;  // embedded
  const std::uint16_t port = 47655;

  // Nothing saved: this user's own server on loopback, with the key made in the key folder.
  auto trusted = services::ResolveTrustedService(shipped, data.Path(), keys.Path(), port, problem);
  ASSERT_TRUE(trusted) << problem;
  EXPECT_EQ(trusted->From, services::TrustedService::Source::Embedded);
  EXPECT_EQ(trusted->Address.ToString(), "127.0.0.1:47655");
  ASSERT_TRUE(trusted->EmbeddedKeys);
  EXPECT_EQ(trusted->Key, trusted->EmbeddedKeys->Public);
  EXPECT_TRUE(std::filesystem::exists(keys.Path() / services::EmbeddedKeyFileName));

  const auto invite = services::ParseInvite("sixtyfeet://lanes.example.org:47601/" + KeyHex, problem);
  ASSERT_TRUE(invite);
  ASSERT_TRUE(services::SavedServiceInvite::Save(data.Path(), *invite));
  EXPECT_EQ(services::SavedServiceInvite::Load(data.Path()), invite);
  trusted = services::ResolveTrustedService(shipped, data.Path(), keys.Path(), port, problem);
  ASSERT_TRUE(trusted);
  EXPECT_EQ(trusted->From, services::TrustedService::Source::SavedInvite);
  EXPECT_EQ(trusted->Address, invite->Address);
  EXPECT_EQ(trusted->Key, invite->Key);
  EXPECT_FALSE(trusted->EmbeddedKeys);

  services::RoomsServiceConfig commandLine;
  commandLine.Server = "10.1.1.1:47602";
  commandLine.PublicKey = std::string(64, 'b');
  commandLine.IsFromCommandLine = true;
  trusted = services::ResolveTrustedService(commandLine, data.Path(), keys.Path(), port, problem);
  ASSERT_TRUE(trusted);
  EXPECT_EQ(trusted->From, services::TrustedService::Source::CommandLine);
  EXPECT_EQ(trusted->Address.ToString(), "10.1.1.1:47602");

  // Forgotten: the shipped setting again. A damaged file is ignored, not trusted.
  ASSERT_TRUE(services::SavedServiceInvite::Forget(data.Path()));
  EXPECT_FALSE(services::SavedServiceInvite::Load(data.Path()));
  std::ofstream(data.Path() / services::SavedServiceInvite::FileName) << "sixtyfeet://evil:1/short\n";
  EXPECT_FALSE(services::SavedServiceInvite::Load(data.Path()));
  trusted = services::ResolveTrustedService(shipped, data.Path(), keys.Path(), port, problem);
  ASSERT_TRUE(trusted);
  EXPECT_EQ(trusted->From, services::TrustedService::Source::Embedded);

  services::RoomsServiceConfig keyless;
  keyless.Server = "10.1.1.1:47602";
  EXPECT_FALSE(services::ResolveTrustedService(keyless, keys.Path(), keys.Path(), port, problem));
  EXPECT_EQ(problem, "The room server 10.1.1.1:47602 has no public key (64 hex digits) in the settings");
}

// Connects a client of the given settings and waits for its failure line.
std::string FailureOf(services::MultiplayerService& service, services::RoomsFailure expected) {
  std::string told;
  service.Client().Callbacks.OnDisconnected = [&](const std::string& why) { told = why; };
  service.Client().SetNickname("Ann");
  service.Connect();
  EXPECT_TRUE(rooms_test::PumpUntil({&service.Client()}, [&] { return !told.empty(); }, 15));
  EXPECT_EQ(service.Client().LastDisconnect().Cause, expected) << told;
  return told;
}

services::RoomsServiceConfig ServerAt(const std::string& address) {
  services::RoomsServiceConfig config;
  config.Server = address;
  config.PublicKey = KeyHex;
  return config;
}

TEST(RoomsFailures, EachCauseIsToldInItsOwnLine) {
  TempFolder data;
  {
    // Nothing listens on a free loopback port (ENet then gives the attempt up by itself).
    const std::string address = "127.0.0.1:" + std::to_string(rooms_test::FreePort());
    services::MultiplayerService service(ServerAt(address), data.Path(), data.Path());
    EXPECT_EQ(FailureOf(service, services::RoomsFailure::NoAnswer), "No server answered at " + address + ".");
  }
  {
    services::MultiplayerService service(ServerAt("no-such-host.invalid:47600"), data.Path(), data.Path());
    EXPECT_EQ(FailureOf(service, services::RoomsFailure::AddressNotFound),
              "The address no-such-host.invalid:47600 cannot be found.");
  }
  {
    services::RoomsServiceConfig keyless;
    keyless.Server = "10.1.1.1:47602";
    services::MultiplayerService service(keyless, data.Path(), data.Path());
    EXPECT_EQ(FailureOf(service, services::RoomsFailure::SettingsUnusable),
              "The room server 10.1.1.1:47602 has no public key (64 hex digits) in the settings.");
  }
}

// In a network namespace of its own (with not even loopback up) nothing has a route: the client
// says so at once instead of waiting for an answer that cannot come.
TEST(RoomsFailures, WithNoRouteTheNetworkIsUnreachable) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string line = "no namespace";
    if (::unshare(CLONE_NEWNET) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) {
      TempFolder data;
      services::MultiplayerService service(ServerAt("10.20.30.40:47600"), data.Path(), data.Path());
      std::string told;
      service.Client().Callbacks.OnDisconnected = [&](const std::string& why) { told = why; };
      service.Connect();
      rooms_test::PumpUntil({&service.Client()}, [&] { return !told.empty(); }, 10);
      line = told;
    }
    const ssize_t written = ::write(pipeEnds[1], line.data(), line.size());
    ::_exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string line;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_NE(line, "no namespace") << "this test makes a network namespace; it needs root or user namespaces";
  EXPECT_EQ(line, "The network is unreachable from this device (10.20.30.40:47600).");
}

}  // namespace
