#include "server/directory_worker.h"

namespace rooms {

DirectoryWorker::DirectoryWorker(std::unique_ptr<RoomDirectory> d)
    : directory(std::move(d)), nodeAddress(directory->NodeAddress()) {
  thread = std::thread([this] { Run(); });
}

DirectoryWorker::~DirectoryWorker() {
  {
    std::lock_guard lock(mutex);
    isStopping = true;
  }
  wake.notify_one();
  thread.join();
}

bool DirectoryWorker::Post(Request request) {
  const bool isQuestion = request.What == Request::Kind::Claim || request.What == Request::Kind::TakePlace;
  {
    std::lock_guard lock(mutex);
    if (requests.size() >= MaxWaiting || (isQuestion && !isReachable.load())) return false;
    requests.push_back(std::move(request));
  }
  wake.notify_one();
  return true;
}

bool DirectoryWorker::ClaimRoom(std::uint32_t session, std::uint64_t ticket, const std::string& name) {
  return Post({Request::Kind::Claim, session, ticket, name, {}, 0});
}

bool DirectoryWorker::TakePlace(std::uint32_t session, std::uint64_t ticket, const std::string& lobbyKey) {
  return Post({Request::Kind::TakePlace, session, ticket, {}, lobbyKey, 0});
}

void DirectoryWorker::ReleaseRoom(const std::string& name, const std::string& lobbyKey) {
  Post({Request::Kind::Release, 0, 0, name, lobbyKey, 0});
}

void DirectoryWorker::OfferRoom(const std::string& lobbyKey, const std::string& name, int freePlaces) {
  Post({Request::Kind::Offer, 0, 0, name, lobbyKey, freePlaces});
}

void DirectoryWorker::Heartbeat(std::vector<std::string> ownedRooms) {
  {
    std::lock_guard lock(mutex);
    heartbeat = std::move(ownedRooms);
  }
  wake.notify_one();
}

std::vector<DirectoryWorker::Answer> DirectoryWorker::TakeAnswers() {
  std::lock_guard lock(mutex);
  std::vector<Answer> taken;
  taken.swap(answers);
  return taken;
}

void DirectoryWorker::Handle(const Request& r) {
  // While Redis does not answer, only the heartbeat tries it: a question is answered "failed"
  // at once, and a change is dropped (the loop makes its changes again once Redis is back).
  const bool isUp = isReachable.load();
  Answer answer{Answer::Kind::Claim, r.Session, r.Ticket, r.Name, false, {}, {}};
  switch (r.What) {
    case Request::Kind::Claim:
      if (isUp) {
        if (const auto owner = directory->ClaimRoom(r.Name)) {
          answer.IsAnswered = true;
          answer.Owner = *owner;
        } else {
          isReachable = false;
        }
      }
      break;
    case Request::Kind::TakePlace:
      answer.What = Answer::Kind::TakePlace;
      if (isUp) {
        const DirectoryReply<LobbyOffer> reply = directory->TakePlace(r.LobbyKey);
        answer.IsAnswered = reply.IsAnswered;
        answer.Offer = reply.Value;
        if (!reply.IsAnswered) isReachable = false;
      }
      break;
    case Request::Kind::Release:
      if (isUp && !directory->ReleaseRoom(r.Name, r.LobbyKey)) isReachable = false;
      return;
    case Request::Kind::Offer:
      if (isUp && !directory->OfferRoom(r.LobbyKey, r.Name, r.FreePlaces)) isReachable = false;
      return;
  }
  std::lock_guard lock(mutex);
  answers.push_back(std::move(answer));
}

void DirectoryWorker::Run() {
  std::unique_lock lock(mutex);
  while (true) {
    wake.wait(lock, [&] { return isStopping || heartbeat || !requests.empty(); });
    if (isStopping) return;
    if (heartbeat) {
      std::vector<std::string> owned = std::move(*heartbeat);
      heartbeat.reset();
      lock.unlock();
      isReachable = directory->Heartbeat(owned);
      lock.lock();
      continue;
    }
    Request r = std::move(requests.front());
    requests.pop_front();
    lock.unlock();
    Handle(r);
    lock.lock();
  }
}

}  // namespace rooms
