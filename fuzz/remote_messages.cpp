// Any bytes as a received online versus message: the type is read as the game reads it, a
// message of that class decodes the bytes, and whatever decodes must encode to bytes that decode
// to the same message again. A message read in full never grows when encoded again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/log.h"
#include "online/remote_message.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::SetLogToStderr(false), true);
  (void)quiet;
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<RemoteMessageType> type = RemoteMessage::GetMessageType(bytes);
  if (!type) return 0;
  // Every other class refuses these bytes and stays as it was made.
  for (RemoteMessageType other : AllRemoteMessageTypes) {
    if (other == *type) continue;
    const auto refuser = CreateRemoteMessage(other);
    const auto before = refuser->Encode();
    Check(!refuser->Decode(bytes));
    Check(refuser->Encode() == before);
  }
  const auto message = CreateRemoteMessage(*type);
  if (message == nullptr) return 0;  // an unknown type is dropped
  const std::int32_t currentVersion = message->Version;
  if (!message->Decode(bytes)) return 0;

  const auto encoded = message->Encode();
  const auto again = CreateRemoteMessage(*type);
  Check(again->Decode(encoded));
  Check(again->Encode() == encoded);
  Check(again->ToString() == message->ToString());
  if (message->Version >= currentVersion) Check(encoded.size() <= size);
  return 0;
}
