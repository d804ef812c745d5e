// Play on the local network without the network: the DNS-SD records a host sends and a browser
// reads (and the packets a hostile neighbour might send instead), the short code of a key, and
// the file of trusted hosts.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <fstream>
#include <set>

#include "server/secure_channel.h"
#include "services/lan_code.h"
#include "services/lan_discovery.h"
#include "services/lan_host.h"
#include "services/lan_host_pins.h"
#include "services/service_test_helpers.h"

namespace {

services::LanAdvertisement SampleAdvert() {
  rooms::InitCrypto();
  services::LanAdvertisement advert;
  advert.Key = rooms::GenerateKeyPair().Public;
  advert.Nickname = "Zoë";
  advert.InstanceName = services::LanInstanceName(advert.Nickname, services::LanCodeOfKey(advert.Key));
  advert.RoomName = "lan-0a1b2c3d";
  advert.Port = 47601;
  return advert;
}

std::vector<in_addr> OneAddress() {
  in_addr a{};
  inet_pton(AF_INET, "10.229.0.1", &a);
  return {a};
}

TEST(LanDiscovery, AnnouncementReadsBackAsTheAdvertisement) {
  const services::LanAdvertisement advert = SampleAdvert();
  const auto decoded = services::DecodeLanAnswers(services::EncodeLanAnnouncement(advert, OneAddress()));
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].InstanceName, advert.InstanceName);
  EXPECT_EQ(decoded[0].Nickname, "Zoë");
  EXPECT_EQ(decoded[0].RoomName, advert.RoomName);
  EXPECT_EQ(decoded[0].Key, advert.Key);
  EXPECT_EQ(decoded[0].Port, 47601);
  EXPECT_EQ(decoded[0].TtlSeconds, services::LanRecordTtlSeconds);

  services::LanAdvertisement goodbye = advert;
  goodbye.TtlSeconds = 0;
  const auto gone = services::DecodeLanAnswers(services::EncodeLanAnnouncement(goodbye, {}));
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].TtlSeconds, 0u);
}

// Other responders compress names; the fuzz corpus's seed points the SRV and TXT names back at
// the PTR's target, and that name back at the service type.
TEST(LanDiscovery, CompressedNamesAreFollowed) {
  std::ifstream in(std::string(SIXTYFEET_SOURCE_DIR) + "/fuzz/corpus/lan_discovery/compressed", std::ios::binary);
  const rooms::Bytes packet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto decoded = services::DecodeLanAnswers(packet);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].InstanceName, "Alice (LSAJ)");
  EXPECT_EQ(decoded[0].Nickname, "Bob");
  EXPECT_EQ(decoded[0].Port, 47601);
}

TEST(LanDiscovery, QueryIsRecognisedAndAnswersAreNotQueries) {
  std::uint16_t id = 99;
  bool wantsUnicast = true;
  EXPECT_TRUE(services::IsLanServiceQuery(services::EncodeLanQuery(), id, wantsUnicast));
  EXPECT_EQ(id, 0);
  EXPECT_FALSE(wantsUnicast);
  EXPECT_TRUE(services::IsLanServiceQuery(services::EncodeLanQuery(true), id, wantsUnicast));
  EXPECT_TRUE(wantsUnicast);
  EXPECT_FALSE(services::IsLanServiceQuery(services::EncodeLanAnnouncement(SampleAdvert(), {}), id, wantsUnicast));
  EXPECT_TRUE(services::DecodeLanAnswers(services::EncodeLanQuery()).empty());
}

// Packets a browser must drop whole (or read without the broken instance), each made from a
// good announcement by one change.
TEST(LanDiscovery, DamagedOrHostilePacketsGiveNoHost) {
  const services::LanAdvertisement advert = SampleAdvert();
  const rooms::Bytes good = services::EncodeLanAnnouncement(advert, OneAddress());
  struct Case {
    const char* What;
    std::function<void(rooms::Bytes&)> Change;
  };
  auto replace = [](rooms::Bytes& p, const std::string& from, const std::string& to) {
    auto at = std::search(p.begin(), p.end(), from.begin(), from.end(),
                          [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
    ASSERT_NE(at, p.end()) << from;
    std::copy(to.begin(), to.end(), at);
  };
  const Case cases[] = {
      {"cut short in the header", [](rooms::Bytes& p) { p.erase(p.begin() + 7, p.end()); }},
      {"cut short in a record", [](rooms::Bytes& p) { p.erase(p.end() - 3, p.end()); }},
      {"every byte but the header gone", [](rooms::Bytes& p) { p.erase(p.begin() + 12, p.end()); }},
      {"a name that points forwards (a loop)",
       [](rooms::Bytes& p) {
         p[12] = 0xC0;
         p[13] = 0xFF;
       }},
      {"a name that points at itself",
       [](rooms::Bytes& p) {
         p[12] = 0xC0;
         p[13] = 12;
       }},
      {"a label length past the end", [](rooms::Bytes& p) {
         p[12] = 63;
         p.erase(p.begin() + 40, p.end());
       }},
      {"a reserved label type", [](rooms::Bytes& p) { p[12] = 0x80; }},
      {"a record count far past the packet", [](rooms::Bytes& p) { p[10] = 0xFF; p[11] = 0xFF; }},
      {"a key that is not hex", [&](rooms::Bytes& p) { replace(p, "key=" + rooms::ToHex(advert.Key).substr(0, 4), "key=zz00"); }},
      {"a TXT of another version", [&](rooms::Bytes& p) { replace(p, "v=1", "v=7"); }},
      {"a nickname with a control character", [&](rooms::Bytes& p) { replace(p, "nick=Z", std::string("nick=\x07", 6)); }},
      {"a nickname that is not UTF-8", [&](rooms::Bytes& p) { replace(p, "nick=Zo\xC3", "nick=Zo\xFF"); }},
      {"a room name the server refuses", [&](rooms::Bytes& p) { replace(p, "room=lan", "room=l/n"); }},
      {"a query, not a response", [](rooms::Bytes& p) { p[2] = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    rooms::Bytes packet = good;
    c.Change(packet);
    EXPECT_TRUE(services::DecodeLanAnswers(packet).empty());
  }
  // Garbage of every length reads as nothing and never past the end (the sanitizer build checks).
  rooms::Bytes noise;
  for (int i = 0; i < 600; ++i) {
    noise.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    EXPECT_TRUE(services::DecodeLanAnswers(noise).empty());
  }
}

TEST(LanCode, SixteenLettersInFourGroupsThatOnlyTheirKeyMatches) {
  rooms::InitCrypto();
  std::set<std::string> codes;
  for (int i = 0; i < 200; ++i) {
    const rooms::PublicKey key = rooms::GenerateKeyPair().Public;
    const std::string code = services::LanCodeOfKey(key);
    ASSERT_EQ(code.size(), 19u) << code;
    for (std::size_t k = 0; k < code.size(); ++k) {
      if (k % 5 == 4) EXPECT_EQ(code[k], '-') << code;
      else EXPECT_TRUE(code[k] >= 'A' && code[k] <= 'Z') << code;
    }
    EXPECT_EQ(code, services::LanCodeOfKey(key));
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 200u);

  const rooms::PublicKey key = rooms::GenerateKeyPair().Public;
  const std::string code = services::LanCodeOfKey(key);
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string blanks = code;
  for (char& c : blanks) c = c == '-' ? ' ' : c;
  EXPECT_TRUE(services::IsLanCodeOfKey(code, key));
  EXPECT_TRUE(services::IsLanCodeOfKey(lower, key));
  EXPECT_TRUE(services::IsLanCodeOfKey(blanks, key));
  EXPECT_FALSE(services::IsLanCodeOfKey(code.substr(0, 18), key));
  EXPECT_FALSE(services::IsLanCodeOfKey(code + "A", key));
  std::string oneOff = code;
  oneOff[0] = oneOff[0] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(services::IsLanCodeOfKey(oneOff, key));
  EXPECT_FALSE(services::NormalizeLanCode("ABCD-EFGH-IJKL-MNO1"));
  EXPECT_FALSE(services::NormalizeLanCode("ABCD-EFGH-IJKL-MNO\xC3\x89"));
}

TEST(LanHostPins, TrustedKeysSurviveAndAnotherKeyUnderTheNameDiffers) {
  rooms::InitCrypto();
  TempFolder data;
  const rooms::PublicKey alice = rooms::GenerateKeyPair().Public;
  const rooms::PublicKey other = rooms::GenerateKeyPair().Public;
  {
    services::LanHostPins pins(data.Path());
    EXPECT_EQ(pins.Check("Alice", alice), services::LanHostPins::Trust::Unknown);
    EXPECT_TRUE(pins.Pin("Alice", alice));
  }
  services::LanHostPins pins(data.Path());
  EXPECT_EQ(pins.Check("Alice", alice), services::LanHostPins::Trust::Pinned);
  EXPECT_EQ(pins.Check("Alice", other), services::LanHostPins::Trust::KeyDiffers);
  EXPECT_EQ(pins.Check("Bob", alice), services::LanHostPins::Trust::Unknown);
  EXPECT_TRUE(pins.Forget("Alice"));
  EXPECT_EQ(services::LanHostPins(data.Path()).Check("Alice", other), services::LanHostPins::Trust::Unknown);
}

TEST(LanHostPins, DamagedFileIsKeptAsideAndReadAsEmpty) {
  rooms::InitCrypto();
  const std::string damaged[] = {"not json", "{\"version\": 2, \"hosts\": {}}",
                                 "{\"version\": 1, \"hosts\": {\"Alice\": \"00\"}}", "{\"version\": 1}",
                                 "{\"version\": 1, \"hosts\": {\"A\\u0007\": \"" + std::string(64, 'a') + "\"}}"};
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    TempFolder data;
    const auto path = data.Path() / services::LanHostPins::FileName;
    std::ofstream(path) << text;
    services::LanHostPins pins(data.Path());
    EXPECT_EQ(pins.Check("Alice", rooms::PublicKey{}), services::LanHostPins::Trust::Unknown);
    auto aside = path;
    aside += ".damaged";
    std::ifstream kept(aside);
    const std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(keptText, text);
    // The next pin writes a good file in its place.
    EXPECT_TRUE(pins.Pin("Alice", rooms::GenerateKeyPair().Public));
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

TEST(LanHost, InstanceNameFitsOneDnsLabelWithoutCuttingACharacter) {
  const std::string code = "ABCD-EFGH-IJKL-MNOP";
  EXPECT_EQ(services::LanInstanceName("Alice", code), "Alice (ABCD)");
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "\xC3\xA9";  // é, two bytes each
  const std::string name = services::LanInstanceName(longName, code);
  EXPECT_LE(name.size(), 63u);
  EXPECT_EQ(name.substr(name.size() - 7), " (ABCD)");
  EXPECT_EQ((name.size() - 7) % 2, 0u);
}

}  // namespace
