#include "services/lan_discovery.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/log.h"
#include "server/limits.h"
#include "services/lan_code.h"

namespace services {

namespace {

constexpr std::uint16_t DnsTypeA = 1;
constexpr std::uint16_t DnsTypePtr = 12;
constexpr std::uint16_t DnsTypeTxt = 16;
constexpr std::uint16_t DnsTypeSrv = 33;
constexpr std::uint16_t DnsTypeAny = 255;
constexpr std::uint16_t DnsClassIn = 1;
constexpr std::uint16_t DnsCacheFlush = 0x8000;  // the record replaces what a cache held for it
constexpr std::uint16_t DnsUnicastResponse = 0x8000;  // in a question: answer me by unicast
constexpr std::uint16_t DnsFlagResponse = 0x8400;  // a response, authoritative
constexpr std::size_t MaxDnsName = 255;
constexpr std::size_t MaxDnsLabel = 63;
// A name may follow at most this many compression pointers (each must point backwards, so a
// loop is impossible anyway; this bounds the work of a long chain).
constexpr int MaxNamePointers = 16;
// Records read from one packet; the rest of a larger packet is ignored.
constexpr int MaxRecordsPerPacket = 64;
constexpr std::size_t MaxMdnsPacket = 9000;
constexpr const char* MdnsGroup = "224.0.0.251";
constexpr int TxtVersion = 1;
// One-shot queries (from a port other than 5353) are answered to their sender, at most this many
// a second, so the host cannot be made to send a flood.
constexpr int MaxUnicastAnswersPerSecond = 20;
// How long the host's and the browser's threads wait for a packet before they look whether they
// are to stop: stopping them (on the main thread) waits at most this long.
constexpr int ReceiveWaitMs = 50;

using Labels = std::vector<std::string>;

Labels SplitDnsName(std::string_view name) {
  Labels labels;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t dot = name.find('.', start);
    const std::size_t end = dot == std::string_view::npos ? name.size() : dot;
    if (end > start) labels.emplace_back(name.substr(start, end - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels;
}

bool SameDnsLabel(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool SameDnsName(const Labels& a, const Labels& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameDnsLabel);
}

// The labels of `name` after its first equal the service type: the first is then an instance.
bool IsInstanceOfService(const Labels& name, const Labels& service) {
  if (name.size() != service.size() + 1) return false;
  return std::equal(service.begin(), service.end(), name.begin() + 1, SameDnsLabel);
}

class DnsWriter {
public:
  void U16(std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v >> 16));
    U16(static_cast<std::uint16_t>(v));
  }
  void Name(const Labels& labels) {
    for (const std::string& label : labels) {
      const std::size_t size = std::min(label.size(), MaxDnsLabel);
      out.push_back(static_cast<std::uint8_t>(size));
      out.insert(out.end(), label.begin(), label.begin() + static_cast<std::ptrdiff_t>(size));
    }
    out.push_back(0);
  }
  // The record's header, then its data written by fill (the length is filled in after).
  template <typename Fill>
  void Record(const Labels& name, std::uint16_t type, bool isUnique, std::uint32_t ttl, Fill fill) {
    Name(name);
    U16(type);
    U16(static_cast<std::uint16_t>(DnsClassIn | (isUnique ? DnsCacheFlush : 0)));
    U32(ttl);
    const std::size_t lengthAt = out.size();
    U16(0);
    fill();
    const std::size_t length = out.size() - lengthAt - 2;
    out[lengthAt] = static_cast<std::uint8_t>(length >> 8);
    out[lengthAt + 1] = static_cast<std::uint8_t>(length);
  }
  void Text(std::string_view s) {
    const std::size_t size = std::min<std::size_t>(s.size(), 255);
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(size));
  }
  rooms::Bytes out;
};

class DnsReader {
public:
  explicit DnsReader(std::span<const std::uint8_t> bytes) : data(bytes) {}
  bool U16(std::uint16_t& v) {
    if (data.size() - pos < 2) return false;
    v = static_cast<std::uint16_t>((data[pos] << 8) | data[pos + 1]);
    pos += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    std::uint16_t high = 0, low = 0;
    if (!U16(high) || !U16(low)) return false;
    v = (static_cast<std::uint32_t>(high) << 16) | low;
    return true;
  }
  bool Skip(std::size_t count) {
    if (data.size() - pos < count) return false;
    pos += count;
    return true;
  }
  // A name at the reading position, following compression pointers (each strictly backwards).
  bool Name(Labels& labels) { return NameAt(pos, labels, true); }
  // A name inside a record's data, which may point anywhere before it.
  bool NameAt(std::size_t& at, Labels& labels, bool advance) {
    labels.clear();
    std::size_t cursor = at;
    std::size_t resumeAt = 0;
    std::size_t total = 0;
    int pointers = 0;
    while (true) {
      if (cursor >= data.size()) return false;
      const std::uint8_t length = data[cursor];
      if ((length & 0xC0) == 0xC0) {
        if (cursor + 1 >= data.size() || ++pointers > MaxNamePointers) return false;
        const std::size_t target = (static_cast<std::size_t>(length & 0x3F) << 8) | data[cursor + 1];
        if (target >= cursor) return false;
        if (pointers == 1) resumeAt = cursor + 2;
        cursor = target;
        continue;
      }
      if ((length & 0xC0) != 0) return false;
      if (length == 0) {
        if (pointers == 0) resumeAt = cursor + 1;
        break;
      }
      total += length + 1u;
      if (total > MaxDnsName || data.size() - cursor - 1 < length) return false;
      labels.emplace_back(reinterpret_cast<const char*>(data.data() + cursor + 1), length);
      cursor += 1u + length;
    }
    if (advance) at = resumeAt;
    return true;
  }
  std::size_t Position() const { return pos; }
  std::span<const std::uint8_t> Bytes() const { return data; }
  void MoveTo(std::size_t to) { pos = to; }

private:
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
};

struct DnsHeader {
  std::uint16_t Id = 0, Flags = 0, Questions = 0, Answers = 0, Authorities = 0, Additionals = 0;
};

bool ReadDnsHeader(DnsReader& reader, DnsHeader& h) {
  return reader.U16(h.Id) && reader.U16(h.Flags) && reader.U16(h.Questions) && reader.U16(h.Answers) &&
         reader.U16(h.Authorities) && reader.U16(h.Additionals);
}

// Text the other player will see: printable, valid UTF-8, no control characters.
bool IsShowableText(std::string_view text, std::size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) extra = 0;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
    else if ((c & 0xF0) == 0xE0) extra = 2;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    if (text.size() - i - 1 < static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
    }
    i += 1u + static_cast<std::size_t>(extra);
  }
  return true;
}

// The TXT strings "v=1", "nick=…", "room=…", "key=<64 hex>" into the advertisement.
bool ReadLanTxt(std::span<const std::uint8_t> data, LanAdvertisement& advert) {
  bool hasVersion = false, hasKey = false;
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t length = data[at];
    if (data.size() - at - 1 < length) return false;
    const std::string entry(reinterpret_cast<const char*>(data.data() + at + 1), length);
    at += 1 + length;
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = entry.substr(0, equals);
    const std::string value = entry.substr(equals + 1);
    if (key == "v") {
      hasVersion = value == std::to_string(TxtVersion);
    } else if (key == "nick") {
      advert.Nickname = value;
    } else if (key == "room") {
      advert.RoomName = value;
    } else if (key == "key") {
      const auto parsed = rooms::PublicKeyFromHex(value);
      if (!parsed) return false;
      advert.Key = *parsed;
      hasKey = true;
    }
  }
  const rooms::Limits limits;
  return hasVersion && hasKey && IsShowableText(advert.Nickname, limits.MaxNicknameBytes) &&
         rooms::IsValidRoomName(advert.RoomName, limits);
}

Labels ServiceLabels() { return SplitDnsName(LanServiceType); }

Labels InstanceLabels(const LanAdvertisement& advert) {
  Labels name = ServiceLabels();
  name.insert(name.begin(), advert.InstanceName);
  return name;
}

Labels HostLabels(const LanAdvertisement& advert) {
  // One host name per key, so two copies of the game on one machine do not claim one name.
  return {"sixtyfeet-" + rooms::ToHex(advert.Key).substr(0, 12), "local"};
}

}  // namespace

rooms::Bytes EncodeLanAnnouncement(const LanAdvertisement& advert, const std::vector<in_addr>& addresses,
                                   std::uint16_t queryId) {
  DnsWriter w;
  w.U16(queryId);
  w.U16(DnsFlagResponse);
  w.U16(0);
  w.U16(1);  // the PTR
  w.U16(0);
  w.U16(static_cast<std::uint16_t>(2 + addresses.size()));  // SRV, TXT, A…
  const Labels instance = InstanceLabels(advert);
  const Labels host = HostLabels(advert);
  w.Record(ServiceLabels(), DnsTypePtr, false, advert.TtlSeconds, [&] { w.Name(instance); });
  w.Record(instance, DnsTypeSrv, true, advert.TtlSeconds, [&] {
    w.U16(0);  // priority
    w.U16(0);  // weight
    w.U16(advert.Port);
    w.Name(host);
  });
  w.Record(instance, DnsTypeTxt, true, advert.TtlSeconds, [&] {
    w.Text("v=" + std::to_string(TxtVersion));
    w.Text("nick=" + advert.Nickname);
    w.Text("room=" + advert.RoomName);
    w.Text("key=" + rooms::ToHex(advert.Key));
  });
  for (const in_addr& address : addresses) {
    w.Record(host, DnsTypeA, true, advert.TtlSeconds, [&] {
      const auto* b = reinterpret_cast<const std::uint8_t*>(&address.s_addr);
      w.out.insert(w.out.end(), b, b + 4);
    });
  }
  return std::move(w.out);
}

rooms::Bytes EncodeLanQuery(bool wantsUnicast) {
  DnsWriter w;
  w.U16(0);
  w.U16(0);
  w.U16(1);
  w.U16(0);
  w.U16(0);
  w.U16(0);
  w.Name(ServiceLabels());
  w.U16(DnsTypePtr);
  w.U16(static_cast<std::uint16_t>(DnsClassIn | (wantsUnicast ? DnsUnicastResponse : 0)));
  return std::move(w.out);
}

bool IsLanServiceQuery(std::span<const std::uint8_t> packet, std::uint16_t& queryId, bool& wantsUnicast) {
  DnsReader r(packet);
  DnsHeader h;
  if (!ReadDnsHeader(r, h) || (h.Flags & 0x8000) != 0) return false;
  const Labels service = ServiceLabels();
  Labels name;
  for (int i = 0; i < std::min<int>(h.Questions, MaxRecordsPerPacket); ++i) {
    std::uint16_t type = 0, klass = 0;
    if (!r.Name(name) || !r.U16(type) || !r.U16(klass)) return false;
    if (SameDnsName(name, service) && (type == DnsTypePtr || type == DnsTypeAny)) {
      queryId = h.Id;
      wantsUnicast = (klass & DnsUnicastResponse) != 0;
      return true;
    }
  }
  return false;
}

std::vector<LanAdvertisement> DecodeLanAnswers(std::span<const std::uint8_t> packet) {
  DnsReader r(packet);
  DnsHeader h;
  if (!ReadDnsHeader(r, h) || (h.Flags & 0x8000) == 0) return {};
  Labels name;
  for (int i = 0; i < h.Questions; ++i) {
    if (i >= MaxRecordsPerPacket || !r.Name(name) || !r.Skip(4)) return {};
  }
  struct Found {
    bool HasSrv = false, HasTxt = false;
    LanAdvertisement Advert;
  };
  std::map<std::string, Found> instances;
  const Labels service = ServiceLabels();
  const int records = h.Answers + h.Authorities + h.Additionals;
  for (int i = 0; i < std::min(records, MaxRecordsPerPacket); ++i) {
    std::uint16_t type = 0, klass = 0, length = 0;
    std::uint32_t ttl = 0;
    if (!r.Name(name) || !r.U16(type) || !r.U16(klass) || !r.U32(ttl) || !r.U16(length)) return {};
    const std::size_t dataAt = r.Position();
    if (!r.Skip(length)) return {};
    if ((klass & 0x7FFF) != DnsClassIn || !IsInstanceOfService(name, service)) continue;
    Found& found = instances[name.front()];
    found.Advert.InstanceName = name.front();
    const std::span<const std::uint8_t> data = r.Bytes().subspan(dataAt, length);
    if (type == DnsTypeSrv) {
      if (length < 7) return {};
      found.Advert.Port = static_cast<std::uint16_t>((data[4] << 8) | data[5]);
      found.Advert.TtlSeconds = found.HasTxt ? std::min(found.Advert.TtlSeconds, ttl) : ttl;
      found.HasSrv = true;
    } else if (type == DnsTypeTxt) {
      if (!ReadLanTxt(data, found.Advert)) {
        instances.erase(name.front());
        continue;
      }
      found.Advert.TtlSeconds = found.HasSrv ? std::min(found.Advert.TtlSeconds, ttl) : ttl;
      found.HasTxt = true;
    }
  }
  std::vector<LanAdvertisement> adverts;
  for (auto& [instance, found] : instances) {
    if (found.HasSrv && found.HasTxt && found.Advert.Port != 0 && IsShowableText(instance, MaxDnsLabel)) {
      adverts.push_back(std::move(found.Advert));
    }
  }
  return adverts;
}

// ---- the socket ----

MdnsSocket::~MdnsSocket() {
  if (fd >= 0) close(fd);
}

bool MdnsSocket::Open(std::string& error) {
  fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("no UDP socket: ") + std::strerror(errno);
    return false;
  }
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(MdnsPort);
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    error = std::string("port 5353 cannot be shared: ") + std::strerror(errno);
    return false;
  }
  const unsigned char ttl = 255;  // what the RFC asks for; a receiver may check it
  const unsigned char loop = 1;   // two copies of the game on one machine find each other
  setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
  setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    error = std::string("the network interfaces cannot be listed: ") + std::strerror(errno);
    return false;
  }
  ip_mreq membership{};
  inet_pton(AF_INET, MdnsGroup, &membership.imr_multiaddr);
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_MULTICAST) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) {
      continue;
    }
    membership.imr_interface = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
    if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0 || errno == EADDRINUSE) {
      interfaces.push_back(membership.imr_interface);
    }
  }
  freeifaddrs(list);
  if (interfaces.empty()) {
    error = "no network interface here can multicast (is this device on a network?)";
    return false;
  }
  return true;
}

void MdnsSocket::SendToGroup(std::span<const std::uint8_t> bytes) {
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(MdnsPort);
  inet_pton(AF_INET, MdnsGroup, &group.sin_addr);
  for (const in_addr& interface : interfaces) {
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface);
    SendTo(bytes, group);
  }
}

void MdnsSocket::SendTo(std::span<const std::uint8_t> bytes, const sockaddr_in& to) {
  if (sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    engine::LogError(std::string("A multicast DNS packet could not be sent: ") + std::strerror(errno));
  }
}

bool MdnsSocket::Receive(int timeoutMs, rooms::Bytes& packet, sockaddr_in& from) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  packet.resize(MaxMdnsPacket);
  socklen_t fromSize = sizeof from;
  const ssize_t got = recvfrom(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
  if (got < 0) return false;
  packet.resize(static_cast<std::size_t>(got));
  return true;
}

// ---- the host's side ----

std::unique_ptr<LanAdvertiser> LanAdvertiser::Start(LanAdvertisement advert, std::string& error) {
  std::unique_ptr<LanAdvertiser> a(new LanAdvertiser());
  a->advert = std::move(advert);
  if (!a->socket.Open(error)) return nullptr;
  a->thread = std::thread([raw = a.get()] { raw->Run(); });
  return a;
}

LanAdvertiser::~LanAdvertiser() {
  stopping = true;
  if (thread.joinable()) thread.join();
  // The goodbye: the same records with a time to live of 0, so browsers drop the host at once.
  LanAdvertisement goodbye = advert;
  goodbye.TtlSeconds = 0;
  socket.SendToGroup(EncodeLanAnnouncement(goodbye, socket.InterfaceAddresses()));
}

void LanAdvertiser::Run() {
  using Clock = std::chrono::steady_clock;
  // Announced at once and again after 1 and 3 s (the RFC asks for at least two, a second apart);
  // after that, browsers ask.
  const Clock::time_point start = Clock::now();
  const std::chrono::milliseconds announceAt[] = {std::chrono::milliseconds(0), std::chrono::milliseconds(1000),
                                                  std::chrono::milliseconds(3000)};
  std::size_t announced = 0;
  Clock::time_point lastMulticast{};
  Clock::time_point unicastWindow{};
  int unicastAnswers = 0;
  rooms::Bytes packet;
  sockaddr_in from{};
  while (!stopping.load()) {
    if (announced < std::size(announceAt) && Clock::now() - start >= announceAt[announced]) {
      socket.SendToGroup(EncodeLanAnnouncement(advert, socket.InterfaceAddresses()));
      ++announced;
    }
    if (!socket.Receive(ReceiveWaitMs, packet, from)) continue;
    std::uint16_t queryId = 0;
    bool wantsUnicast = false;
    if (!IsLanServiceQuery(packet, queryId, wantsUnicast)) continue;
    const Clock::time_point now = Clock::now();
    if (ntohs(from.sin_port) == MdnsPort && !wantsUnicast) {
      // The records go to the group at most once a second, however often a neighbour asks.
      if (now - lastMulticast < std::chrono::seconds(1)) continue;
      lastMulticast = now;
      socket.SendToGroup(EncodeLanAnnouncement(advert, socket.InterfaceAddresses()));
    } else {
      if (now - unicastWindow >= std::chrono::seconds(1)) {
        unicastWindow = now;
        unicastAnswers = 0;
      }
      if (++unicastAnswers > MaxUnicastAnswersPerSecond) continue;
      // A one-shot query from another port wants its answer sent back to it, with its id; a
      // querier on port 5353 that asked for unicast gets it there.
      const bool isOneShot = ntohs(from.sin_port) != MdnsPort;
      socket.SendTo(EncodeLanAnnouncement(advert, socket.InterfaceAddresses(), isOneShot ? queryId : 0), from);
    }
  }
}

// ---- the joiner's side ----

std::unique_ptr<LanBrowser> LanBrowser::Start(std::string& error) {
  std::unique_ptr<LanBrowser> b(new LanBrowser());
  if (!b->socket.Open(error)) return nullptr;
  b->thread = std::thread([raw = b.get()] { raw->Run(); });
  return b;
}

LanBrowser::~LanBrowser() {
  stopping = true;
  if (thread.joinable()) thread.join();
}

std::vector<LanFoundHost> LanBrowser::Hosts() const {
  std::vector<LanFoundHost> found;
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex);
    for (const auto& [id, entry] : hosts) {
      if (entry.Expires > now) found.push_back(entry.Host);
    }
  }
  std::sort(found.begin(), found.end(), [](const LanFoundHost& a, const LanFoundHost& b) {
    return std::tie(a.Advert.Nickname, a.Code) < std::tie(b.Advert.Nickname, b.Code);
  });
  return found;
}

void LanBrowser::Take(const LanAdvertisement& advert, const sockaddr_in& from,
                      std::chrono::steady_clock::time_point now) {
  char address[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
  const auto id = std::make_pair(advert.InstanceName, std::string(address));
  std::lock_guard lock(mutex);
  if (advert.TtlSeconds == 0) {
    hosts.erase(id);
    return;
  }
  std::erase_if(hosts, [&](const auto& entry) { return entry.second.Expires <= now; });
  if (hosts.size() >= MaxHosts && hosts.find(id) == hosts.end()) return;
  Entry& entry = hosts[id];
  entry.Host.Advert = advert;
  entry.Host.Address = address;
  entry.Host.Code = LanCodeOfKey(advert.Key);
  entry.Expires = now + std::chrono::seconds(std::min(advert.TtlSeconds, LanRecordTtlSeconds));
}

void LanBrowser::Run() {
  using Clock = std::chrono::steady_clock;
  // Asked at once, then after 1, 2, 4 … s, at most a minute apart (the RFC's backing off).
  Clock::time_point nextQuery = Clock::now();
  std::chrono::milliseconds interval(1000);
  bool isFirstQuery = true;
  rooms::Bytes packet;
  sockaddr_in from{};
  while (!stopping.load()) {
    Clock::time_point now = Clock::now();
    if (now >= nextQuery) {
      socket.SendToGroup(EncodeLanQuery(isFirstQuery));
      isFirstQuery = false;
      nextQuery = now + interval;
      interval = std::min<std::chrono::milliseconds>(interval * 2, std::chrono::seconds(60));
    }
    if (!socket.Receive(ReceiveWaitMs, packet, from)) continue;
    now = Clock::now();
    for (const LanAdvertisement& advert : DecodeLanAnswers(packet)) Take(advert, from, now);
  }
}

}  // namespace services
