// libFuzzer target: the multicast DNS packets a browser or host reads from the local network.
// Whatever decodes as an advertisement must announce again as the same advertisement.
#include <cstdlib>
#include <span>

#include "services/lan_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::uint16_t id = 0;
  bool wantsUnicast = false;
  (void)services::IsLanServiceQuery(bytes, id, wantsUnicast);
  for (const services::LanAdvertisement& advert : services::DecodeLanAnswers(bytes)) {
    const auto again = services::DecodeLanAnswers(services::EncodeLanAnnouncement(advert, {}));
    if (again.size() != 1 || again[0].InstanceName != advert.InstanceName || again[0].Key != advert.Key ||
        again[0].Port != advert.Port || again[0].RoomName != advert.RoomName || again[0].Nickname != advert.Nickname) {
      std::abort();
    }
  }
  return 0;
}
