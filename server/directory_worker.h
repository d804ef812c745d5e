// The room directory (room_directory.h) on a thread of its own, so a slow or hung Redis never
// holds up the loop that relays the rooms' traffic. The loop posts requests and collects the
// answers on a later round; while Redis does not answer, questions are refused at once (the
// loop then refuses the new room) and changes are dropped, to be made again when Redis is back
// (entries that were not renewed lapse on their own).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/room_directory.h"

namespace rooms {

class DirectoryWorker {
public:
  struct Answer {
    enum class Kind { Claim, TakePlace } What = Kind::Claim;
    std::uint32_t Session = 0;  // who asked, and which of its requests
    std::uint64_t Ticket = 0;
    std::string RoomName;
    bool IsAnswered = false;  // false when Redis failed or did not answer in time
    std::string Owner;        // Claim: the owning node's address
    std::optional<LobbyOffer> Offer;  // TakePlace: a place, if one was free
  };

  // Takes over a directory that has just answered; its calls from here on run on the worker.
  explicit DirectoryWorker(std::unique_ptr<RoomDirectory> directory);
  ~DirectoryWorker();
  DirectoryWorker(const DirectoryWorker&) = delete;
  DirectoryWorker& operator=(const DirectoryWorker&) = delete;

  const std::string& NodeAddress() const { return nodeAddress; }
  // Whether the last call to Redis was answered in time.
  bool IsReachable() const { return isReachable.load(); }

  // Questions, answered through TakeAnswers; false (nothing asked) while Redis does not answer
  // or too many questions wait already.
  bool ClaimRoom(std::uint32_t session, std::uint64_t ticket, const std::string& name);
  bool TakePlace(std::uint32_t session, std::uint64_t ticket, const std::string& lobbyKey);
  // Changes, made in the order posted.
  void ReleaseRoom(const std::string& name, const std::string& lobbyKey);
  void OfferRoom(const std::string& lobbyKey, const std::string& name, int freePlaces);
  // Only the latest heartbeat waiting is sent; it also tells when Redis answers again.
  void Heartbeat(std::vector<std::string> ownedRooms);

  std::vector<Answer> TakeAnswers();

  // Requests that may wait at once; past this the directory counts as too slow.
  static constexpr std::size_t MaxWaiting = 4096;

private:
  struct Request {
    enum class Kind { Claim, TakePlace, Release, Offer } What = Kind::Claim;
    std::uint32_t Session = 0;
    std::uint64_t Ticket = 0;
    std::string Name, LobbyKey;
    int FreePlaces = 0;
  };
  bool Post(Request request);
  void Run();
  void Handle(const Request& request);

  std::unique_ptr<RoomDirectory> directory;  // touched by the worker thread alone
  std::string nodeAddress;
  std::atomic<bool> isReachable{true};

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Request> requests;
  std::optional<std::vector<std::string>> heartbeat;
  std::vector<Answer> answers;
  bool isStopping = false;
  std::thread thread;
};

}  // namespace rooms
