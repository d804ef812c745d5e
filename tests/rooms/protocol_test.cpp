// The room service's decoders and seal: round trips, every truncation, hostile inputs, and the
// fuzz corpora replayed through the fuzz targets' own functions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/rooms_fuzz_entry.h"
#include "server/limits.h"
#include "server/protocol.h"
#include "server/secure_channel.h"

namespace {

using rooms::Message;
using rooms::MessageType;

std::vector<Message> SampleMessages() {
  rooms::RoomOptions options;
  options.CustomProperties = {{"RoomType", "OnlineVersusPublic"}};
  options.LobbyProperties = {"RoomType"};
  Message joined = rooms::MakeSimple(MessageType::Joined);
  joined.RoomName = "Lane 7";
  joined.Actor = 2;
  joined.MasterActor = 1;
  joined.Options = options;
  joined.Players = {{1, "Ann"}};
  Message left = rooms::MakeSimple(MessageType::PlayerLeft);
  left.Actor = 1;
  left.MasterActor = 2;
  Message redirect = rooms::MakeSimple(MessageType::Redirect);
  redirect.Address = "10.0.0.2:47600";
  redirect.RoomName = "public-00ff";
  redirect.IsRandom = true;
  Message flags = rooms::MakeSimple(MessageType::SetRoomFlags);
  flags.IsOpen = false;
  Message relayed = rooms::MakeRemoteCall("OnOnlineVersusEncodedMessageReceived", rooms::Bytes(610, 0xAB));
  relayed.Type = MessageType::RemoteCallReceived;
  relayed.Actor = 1;
  return {rooms::MakeHello("Ann", 14),
          rooms::MakeJoinRandom(options.CustomProperties, 2, options),
          rooms::MakeJoinNamed("Lane 7", options),
          rooms::MakeSimple(MessageType::Leave),
          flags,
          rooms::MakeRemoteCall("OnOnlineVersusEncodedMessageReceived", {4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}),
          joined,
          rooms::MakeJoinFailed(true, rooms::JoinFailure::RoomFull),
          left,
          relayed,
          redirect};
}

TEST(RoomsProtocol, EveryMessageRoundTripsAndEveryTruncationFails) {
  for (const Message& m : SampleMessages()) {
    const rooms::Bytes bytes = rooms::EncodeMessage(m);
    const auto decoded = rooms::DecodeMessage(bytes);
    ASSERT_TRUE(decoded) << static_cast<int>(m.Type);
    EXPECT_EQ(*decoded, m);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      EXPECT_FALSE(rooms::DecodeMessage(std::span(bytes.data(), n))) << static_cast<int>(m.Type) << " cut at " << n;
    }
    rooms::Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(rooms::DecodeMessage(longer)) << "trailing byte after " << static_cast<int>(m.Type);
  }
}

TEST(RoomsProtocol, HostileInputsAreRefusedWithoutAllocatingWhatTheyClaim) {
  const std::vector<std::pair<const char*, rooms::Bytes>> hostile = {
      {"unknown type", {200}},
      {"hello of another protocol version", {1, 9, 1, 0, 'A', 14, 0, 0, 0}},
      {"payload count of 4 GB", {6, 1, 0, 'x', 0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
      {"text longer than the limit", [] {
         rooms::Bytes b = {3, 0x00, 0x10};  // a 4,096-byte room name
         b.resize(3 + 4096, 'a');
         return b;
       }()},
      {"255 properties", {2, 255}},
      {"room flags beyond open and visible", {5, 7}},
      {"flag that is neither 0 nor 1", {66, 2, 1, 0, 0, 0}},
      {"60,000 players", {65, 1, 0, 'r', 1, 0, 0, 0, 1, 0, 0, 0, 2, 3, 0, 0, 0x60, 0xEA}},
  };
  rooms::DecodeLimits limits;
  for (const auto& [what, bytes] : hostile) {
    EXPECT_FALSE(rooms::DecodeMessage(bytes, limits)) << what;
  }
  // A payload just over the limit is refused; at the limit it passes.
  rooms::DecodeLimits small;
  small.MaxPayloadBytes = 16;
  EXPECT_TRUE(rooms::DecodeMessage(rooms::EncodeMessage(rooms::MakeRemoteCall("m", rooms::Bytes(16))), small));
  EXPECT_FALSE(rooms::DecodeMessage(rooms::EncodeMessage(rooms::MakeRemoteCall("m", rooms::Bytes(17))), small));
}

TEST(RoomsProtocol, NamesAndAddresses) {
  const rooms::Limits limits;
  for (const char* good : {"Lane 7", "a", "Tom's-Room_2.0", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789ab"}) {
    EXPECT_TRUE(rooms::IsValidRoomName(good, limits)) << good;
  }
  for (const char* bad : {"", " Lane", "Lane ", "a\nb", "semi;colon", "slash/", "caf\xc3\xa9",
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789abc"}) {
    EXPECT_FALSE(rooms::IsValidRoomName(bad, limits)) << bad;
  }
  EXPECT_FALSE(rooms::IsValidNickname("", limits));
  EXPECT_FALSE(rooms::IsValidNickname("Ann\x1b[31m", limits));
  EXPECT_TRUE(rooms::IsValidNickname("Zo\xc3\xab", limits));
  std::string host;
  std::uint16_t port = 0;
  EXPECT_TRUE(rooms::ParseHostPort("127.0.0.1:47600", host, port));
  EXPECT_EQ(host, "127.0.0.1");
  EXPECT_EQ(port, 47600);
  for (const char* bad : {"127.0.0.1", ":47600", "host:0", "host:65536", "host:12a", "host:", "host:1234567"}) {
    EXPECT_FALSE(rooms::ParseHostPort(bad, host, port)) << bad;
  }
}

TEST(RoomsProtocol, TokenBucketRefillsAtItsRateUpToItsBurst) {
  rooms::TokenBucket bucket(10, 3);
  EXPECT_TRUE(bucket.Take(1, 0.0));
  EXPECT_TRUE(bucket.Take(1, 0.0));
  EXPECT_TRUE(bucket.Take(1, 0.0));
  EXPECT_FALSE(bucket.Take(1, 0.0));
  EXPECT_TRUE(bucket.Take(1, 0.1));   // one token back after a tenth of a second
  EXPECT_FALSE(bucket.Take(1, 0.1));
  EXPECT_TRUE(bucket.Take(3, 100.0));  // refilled, but never beyond the burst
  EXPECT_FALSE(bucket.Take(1, 100.0));
}

class SealedPair : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(rooms::InitCrypto());
    server = rooms::GenerateKeyPair();
    client = rooms::GenerateKeyPair();
    const auto hello = rooms::DecodeHandshake(rooms::EncodeHandshake(client.Public));
    ASSERT_TRUE(hello);
    toServer = std::make_unique<rooms::SecureChannel>(*rooms::ClientSessionKeys(client, server.Public));
    atServer = std::make_unique<rooms::SecureChannel>(*rooms::ServerSessionKeys(server, *hello));
  }
  rooms::KeyPair server, client;
  std::unique_ptr<rooms::SecureChannel> toServer, atServer;
};

TEST_F(SealedPair, OpensInOrderAndRefusesForgedReplayedAndReorderedPackets) {
  const rooms::Bytes a = toServer->Seal(rooms::Bytes{1, 2, 3});
  const rooms::Bytes b = toServer->Seal(rooms::Bytes{4});
  const rooms::Bytes c = toServer->Seal(rooms::Bytes{5});
  rooms::Bytes plain;
  EXPECT_EQ(atServer->Open(c, plain), rooms::OpenResult::OutOfOrder);  // c before a and b
  ASSERT_EQ(atServer->Open(a, plain), rooms::OpenResult::Ok);
  EXPECT_EQ(plain, (rooms::Bytes{1, 2, 3}));
  EXPECT_EQ(atServer->Open(a, plain), rooms::OpenResult::Replayed);
  rooms::Bytes forged = b;
  forged.back() ^= 1;
  EXPECT_EQ(atServer->Open(forged, plain), rooms::OpenResult::Forged);
  rooms::Bytes renumbered = b;
  renumbered[0] ^= 1;  // the counter is authenticated too
  EXPECT_EQ(atServer->Open(renumbered, plain), rooms::OpenResult::Forged);
  EXPECT_EQ(atServer->Open(std::span(b.data(), 10), plain), rooms::OpenResult::Malformed);
  // None of the refusals moved the channel on: b and c still open in order.
  EXPECT_EQ(atServer->Open(b, plain), rooms::OpenResult::Ok);
  EXPECT_EQ(atServer->Open(c, plain), rooms::OpenResult::Ok);
  EXPECT_EQ(plain, (rooms::Bytes{5}));
}

TEST_F(SealedPair, AClientThatPinnedAnotherKeyCannotTalkToTheServer) {
  const rooms::KeyPair impostor = rooms::GenerateKeyPair();
  rooms::SecureChannel wrong(*rooms::ClientSessionKeys(client, impostor.Public));
  rooms::Bytes plain;
  EXPECT_EQ(atServer->Open(wrong.Seal(rooms::Bytes{1}), plain), rooms::OpenResult::Forged);
  // And the two directions use different keys: a server's packet sent back to it is refused.
  EXPECT_EQ(atServer->Open(atServer->Seal(rooms::Bytes{1}), plain), rooms::OpenResult::Forged);
}

TEST(RoomsKeyFile, IsMadeOwnerOnlyOnFirstUseKeptAfterwardsAndRefusedWhenOthersMayReadIt) {
  ASSERT_TRUE(rooms::InitCrypto());
  const auto folder = std::filesystem::temp_directory_path() / ("sixtyfeet-keyfile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = folder / "server.key";
  const rooms::KeyFile made = rooms::LoadOrCreateKeyFile(path);
  ASSERT_TRUE(made.Keys) << made.Error;
  EXPECT_TRUE(made.IsCreated);
  struct stat info{};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const rooms::KeyFile again = rooms::LoadOrCreateKeyFile(path);
  ASSERT_TRUE(again.Keys);
  EXPECT_FALSE(again.IsCreated);
  EXPECT_EQ(again.Keys->Public, made.Keys->Public);

  std::filesystem::permissions(path, std::filesystem::perms::group_read, std::filesystem::perm_options::add);
  const rooms::KeyFile loose = rooms::LoadOrCreateKeyFile(path);
  EXPECT_FALSE(loose.Keys);
  EXPECT_NE(loose.Error.find("chmod 600"), std::string::npos);
  EXPECT_EQ(loose.Error.find(rooms::ToHex(made.Keys->Public)), std::string::npos);

  std::ofstream(folder / "broken.key") << "not a key\n";
  std::filesystem::permissions(folder / "broken.key", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(rooms::LoadOrCreateKeyFile(folder / "broken.key").Keys);
  std::filesystem::remove_all(folder);
}

TEST(RoomsFuzzCorpus, EverySeedRunsThroughItsTarget) {
  const std::filesystem::path corpus = std::filesystem::path(SIXTYFEET_SOURCE_DIR) / "fuzz" / "corpus";
  const std::vector<std::pair<const char*, void (*)(const std::uint8_t*, std::size_t)>> targets = {
      {"rooms_protocol", rooms_fuzz::DecodeProtocol}, {"rooms_handshake", rooms_fuzz::DecodeHandshake}};
  for (const auto& [name, run] : targets) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus / name)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      run(bytes.data(), bytes.size());
      ++seeds;
    }
    EXPECT_GT(seeds, 3) << name;
  }
  // The protocol seeds are real messages: all but the lying one decode.
  int decoded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus / "rooms_protocol")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    decoded += rooms::DecodeMessage(bytes) ? 1 : 0;
  }
  EXPECT_EQ(decoded, 12);
}

}  // namespace
