// Private matches on a local network, between network namespaces this test makes itself (a
// bridge with one veth pair per device, addresses of their own; nothing leaves the machine):
// a host found by its code and a whole game played, and hosts whose key is not the trusted one
// refused with the message that says so. Making namespaces needs root (and iproute2): without
// them the test is skipped on a developer's machine and fails in CI, as the window tests do
// without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "online/online_game_support.h"
#include "server/secure_channel.h"
#include "services/lan_code.h"
#include "services/service_address.h"
#include "services/lan_host_pins.h"
#include "support/window_tests.h"

namespace {

using online_test::GameProcess;

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A bridge in a hub namespace and `devices` namespaces on it, 10.229.0.1, .2 … /24.
class NetworkNamespaces {
public:
  explicit NetworkNamespaces(int devices) {
    prefix = "sfl" + std::to_string(::getpid());
    const std::string hub = prefix + "-hub";
    isMade = Run("ip netns add " + hub) && Run("ip -n " + hub + " link add br0 type bridge") &&
             Run("ip -n " + hub + " link set br0 up");
    names.push_back(hub);
    for (int i = 1; isMade && i <= devices; ++i) {
      const std::string ns = prefix + "-" + std::to_string(i);
      const std::string inner = prefix + "d" + std::to_string(i);  // at most 15 characters
      const std::string outer = prefix + "h" + std::to_string(i);
      names.push_back(ns);
      isMade = Run("ip netns add " + ns) && Run("ip -n " + ns + " link set lo up") &&
               Run("ip -n " + hub + " link add " + outer + " type veth peer name " + inner + " netns " + ns) &&
               Run("ip -n " + hub + " link set " + outer + " master br0 up") &&
               Run("ip -n " + ns + " addr add 10.229.0." + std::to_string(i) + "/24 dev " + inner) &&
               Run("ip -n " + ns + " link set " + inner + " up");
    }
  }
  ~NetworkNamespaces() {
    for (const std::string& name : names) Run("ip netns del " + name);
  }
  bool IsMade() const { return isMade; }
  // The launcher of a program in device i's namespace.
  std::string In(int device) const { return "ip netns exec " + prefix + "-" + std::to_string(device); }

private:
  std::string prefix;
  std::vector<std::string> names;
  bool isMade = false;
};

// Skips, or in CI fails, when the namespaces cannot be made.
#define SIXTYFEET_REQUIRE_NAMESPACES(net)                                                              \
  do {                                                                                                 \
    if (!(net).IsMade()) {                                                                             \
      if (test_support::IsContinuousIntegration()) {                                                   \
        FAIL() << "network namespaces cannot be made (root and iproute2 are needed; CI runs as root)"; \
      }                                                                                                \
      GTEST_SKIP() << "network namespaces cannot be made (needs root and iproute2)";                   \
    }                                                                                                  \
  } while (false)

std::filesystem::path FreshLanFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sixtyfeet-lan-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

// The code the host prints once it is on the network; empty when none came within the time.
std::string WaitForHostCode(const GameProcess& host, double seconds) {
  const std::string printed = "hosting on this network, code ";
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const std::string log = host.Log();
    const std::size_t at = log.find(printed);
    if (at != std::string::npos && log.size() >= at + printed.size() + 19) {
      const std::string code = log.substr(at + printed.size(), 19);
      if (services::NormalizeLanCode(code)) return code;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

std::string JoinArguments(const std::string& code, const std::string& nickname, int seed) {
  return "--scene TenPin --mode OnlineVersus --autoplay --join-lan " + code + " --sign-in " + nickname +
         " --seed " + std::to_string(seed) + " --speed 10";
}

constexpr int Speed = 10;
double GameWallLimit() { return 120 + 600.0 / Speed; }

TEST(LanNetwork, HostFoundByItsCodeAndAWholeGamePlayed) {
  NetworkNamespaces net(2);
  SIXTYFEET_REQUIRE_NAMESPACES(net);
  const std::filesystem::path folder = FreshLanFolder();
  GameProcess host(folder / "host",
                   "--scene TenPin --mode OnlineVersus --autoplay --host-lan --sign-in Alice --seed 3 --speed 10",
                   net.In(1));
  const std::string code = WaitForHostCode(host, 20);
  ASSERT_FALSE(code.empty()) << host.Log();
  GameProcess joiner(folder / "joiner", JoinArguments(code, "Bob", 4), net.In(2));
  const int joinerExit = joiner.Wait(GameWallLimit());
  const int hostExit = host.Wait(GameWallLimit() + 30);  // counted from the host's start
  ASSERT_EQ(joinerExit, 0) << joiner.Log();
  ASSERT_EQ(hostExit, 0) << host.Log();
  EXPECT_NE(joiner.Log().find("found \"Alice\" at 10.229.0.1 with the code " + code), std::string::npos);

  const auto a = host.Games();
  const auto b = joiner.Games();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(online_test::ScoreboardsMirror(a[0], b[0])) << a[0].dump() << "\n" << b[0].dump();
  EXPECT_EQ(a[0].at("online").at("remote"), "Bob");
  EXPECT_EQ(b[0].at("online").at("remote"), "Alice");

  // The joiner now trusts the key of the code it was given, under the host's name.
  const auto hostKey = rooms::LoadKeyFile(services::EmbeddedKeyFolder() / services::EmbeddedKeyFileName);
  ASSERT_TRUE(hostKey.Keys);
  EXPECT_TRUE(services::IsLanCodeOfKey(code, hostKey.Keys->Public));
  services::LanHostPins pins(folder / "joiner" / "data");
  EXPECT_EQ(pins.Check("Alice", hostKey.Keys->Public), services::LanHostPins::Trust::Pinned);
  std::filesystem::remove_all(folder);
}

// A third device answers in the host's name. It either shows the trusted host's code (copying
// its key into the advertisement) while its server holds another key, or shows its own key
// under the name the joiner trusted before: both are refused, each with its own message.
TEST(LanNetwork, AHostWhoseKeyIsNotTheTrustedOneIsRefused) {
  NetworkNamespaces net(3);
  SIXTYFEET_REQUIRE_NAMESPACES(net);
  const std::filesystem::path folder = FreshLanFolder();
  std::filesystem::create_directories(folder / "joiner" / "data");
  const rooms::KeyPair trusted = rooms::GenerateKeyPair();
  services::LanHostPins(folder / "joiner" / "data").Pin("Alice", trusted.Public);

  const std::string tools = std::string(SIXTYFEET_BINARY_DIR);
  // The impostor's room server, with a key of its own, listening on its network address.
  online_test::BackgroundProgram server(net.In(3) + " " + tools + "/sixtyfeet-rooms --listen 0.0.0.0:47601 --key-file " +
                                        (folder / "impostor.key").string());
  const auto advertise = [&](const rooms::PublicKey& advertised) {
    return std::make_unique<online_test::BackgroundProgram>(
        net.In(3) + " " + tools + "/sixtyfeet-tool lan advertise --nick Alice --room lan-impostor --key " +
        rooms::ToHex(advertised) + " --port 47601 --seconds 40");
  };
  {
    SCOPED_TRACE("the trusted host's code, another server key");
    const auto advertiser = advertise(trusted.Public);
    GameProcess joiner(folder / "joiner", JoinArguments(services::LanCodeOfKey(trusted.Public), "Bob", 5), net.In(2));
    EXPECT_NE(joiner.Wait(60), 0);
    EXPECT_NE(joiner.Log().find("its key is not the one this game trusts"),
              std::string::npos)
        << joiner.Log();
    EXPECT_TRUE(joiner.Games().empty());
  }
  {
    SCOPED_TRACE("the trusted name, another key");
    const rooms::PublicKey other = rooms::GenerateKeyPair().Public;
    const auto advertiser = advertise(other);
    GameProcess joiner(folder / "joiner", JoinArguments(services::LanCodeOfKey(other), "Bob", 6), net.In(2));
    EXPECT_NE(joiner.Wait(60), 0);
    EXPECT_NE(joiner.Log().find("is not the one trusted for that name"), std::string::npos) << joiner.Log();
  }
  // The refusals changed nothing the joiner trusted.
  EXPECT_EQ(services::LanHostPins(folder / "joiner" / "data").Check("Alice", trusted.Public),
            services::LanHostPins::Trust::Pinned);
  std::filesystem::remove_all(folder);
}

}  // namespace
