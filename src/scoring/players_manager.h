// The bowlers of one ten-pin or hundred-pin game: their frames and shots, the scoring of every
// ball as soon as its fallen pins are known, and whose turn it is.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "rules/game_types.h"
#include "scoring/pin_rack.h"
#include "scoring/scoring_types.h"

// What the players manager reads of the game session when it sets up its players.
struct PlayersSession {
  GameMode Mode = GameMode::SinglePlayer;
  // Online versus only: the device whose token is greater bowls first.
  float OnlineVersusPlayOrderToken = 0;
  float OnlineVersusRemotePlayOrderToken = 0;
};

class PlayersManager : public engine::GameObject {
public:
  // One thrown ball; never changed after it is recorded.
  struct Shot {
    ShotType Type = ShotType::StrikeShot;  // the player's shot type when the ball was thrown
    int Score = 0;                         // pins felled by this ball
    bool IsStrikeOrSpare = false;
    bool IsSplit = false;                  // only ever set on a StrikeShot
  };

  // A frame has a fixed number of ball slots: 2 in a normal frame, 3 in the final frame.
  class Frame {
  public:
    static Frame CreateNormalFrame();
    static Frame CreateFinalFrame();

    bool IsFinalFrame() const { return isFinalFrame; }
    const std::vector<std::optional<Shot>>& Shots() const { return shots; }
    // The points of this frame alone, once it is complete with its bonus balls.
    std::optional<int> Score;

    // Empties every slot and clears Score.
    void Reset();
    // Writes a shot into one slot; a slot outside the frame is ignored.
    void SetShot(std::size_t slot, const Shot& shot);

  private:
    Frame(bool isFinal, std::size_t slotCount);
    bool isFinalFrame;
    std::vector<std::optional<Shot>> shots;
  };

  class Player {
  public:
    static constexpr int FrameCount = 10;

    // The rack must outlive the player.
    Player(const PinRack& pinsManager, PlayerType type);

    const PinRack& PinsManager() const { return *pinsManager; }
    PlayerType Type() const { return type; }
    const std::vector<Frame>& Frames() const { return frames; }
    int CurrentFrameIndex() const { return currentFrameIndex; }
    ShotType CurrentShotType() const { return currentShotType; }
    int CurrentShotIndex() const { return currentShotIndex; }
    bool IsGameEnded() const { return isGameEnded; }
    // Strikes by StrikeShot balls in a row, across frames and inside the final frame.
    int ConsecutiveStrikeCount() const { return consecutiveStrikeCount; }

    void Reset();
    // Records one ball from the pins it felled (pins felled by earlier balls of the frame are
    // not repeated) and scores every frame that is now complete.
    void InsertScore(const std::vector<int>& fallenPinIndices);
    // Sum of the scored frames from the first, stopping at the first unscored one.
    int GetFramesTotalScore() const;

  private:
    void UpdateFrameScores();

    const PinRack* pinsManager;
    PlayerType type;
    std::vector<Frame> frames;
    int currentFrameIndex = 0;
    ShotType currentShotType = ShotType::StrikeShot;
    int currentShotIndex = 0;
    bool isGameEnded = false;
    int consecutiveStrikeCount = 0;
  };

  // The rack must outlive the manager. Sets up the players of the session's mode.
  PlayersManager(const PinRack& pinsManager, const PlayersSession& session);

  // The seats of each mode: seat 0 is the local human wherever there is one.
  static std::vector<PlayerType> PlayerTypesFor(GameMode mode);

  const PinRack& PinsManager() const { return *pinsManager; }
  const std::vector<Player>& Players() const { return players; }
  int CurrentPlayerIndex() const { return currentPlayerIndex; }
  // Null when the index lies outside the players.
  const Player* CurrentPlayer() const;

  // Replaces the players, one per type, and starts the turn order afresh.
  void Initialize(const std::vector<PlayerType>& playerTypes);
  // Starts a new game with the same players; with the flag the next seat starts it.
  void ResetGame(bool isSwitchStartPlayer);
  // A saved game carrying on starts afresh with the seat that started it (out of range: seat 0).
  int StartPlayerIndex() const { return startPlayerIndex; }
  void ResetGameWithStartPlayer(int index);
  // True when every player's game has ended.
  bool IsGameEnded() const;
  // Records the current player's ball and passes the turn when it is due.
  void InsertScore(const std::vector<int>& fallenPinIndices);

private:
  const PinRack* pinsManager;
  PlayersSession session;
  std::vector<Player> players;
  int currentPlayerIndex = 0;
  int startPlayerIndex = 0;
  // After the first frame each player bowls two frames in a row: the turn passes when a
  // player's new frame index reaches this, which then grows by one (up to 10).
  int playerChangeFrameIndex = 1;
};
