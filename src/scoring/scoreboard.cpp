#include "scoring/scoreboard.h"

#include <algorithm>
#include <cstddef>

namespace {
std::string Mark(const PlayersManager::Shot& shot) {
  if (shot.IsStrikeOrSpare) return shot.Type == ShotType::StrikeShot ? "X" : "/";
  return shot.Score == 0 ? "-" : std::to_string(shot.Score);
}

// The marks of the thrown balls up to the first empty slot, and where each mark starts.
std::string MarksWithStarts(const PlayersManager::Frame& frame, std::vector<std::size_t>* starts) {
  std::string marks;
  for (const auto& shot : frame.Shots()) {
    if (!shot) break;
    if (!marks.empty()) marks += ' ';
    if (starts != nullptr) starts->push_back(marks.size());
    marks += Mark(*shot);
  }
  return marks;
}

template <class T>
T* At(const std::vector<T*>& list, std::size_t index) {
  return index < list.size() ? list[index] : nullptr;
}
}  // namespace

std::string Scoreboard::ShotMarks(const PlayersManager::Frame& frame) { return MarksWithStarts(frame, nullptr); }

void Scoreboard::ResetTexts() {
  isStarted = true;
  for (engine::TextWidget* text : ShotScoresTexts) {
    if (text != nullptr) text->Text.clear();
  }
  for (engine::TextWidget* text : FrameScoreTexts) {
    if (text != nullptr) text->Text.clear();
  }
  for (engine::Widget* circle : SplitCircles) {
    if (circle != nullptr) circle->SetActive(false);
  }
}

void Scoreboard::UpdateTexts(const PlayersManager::Player& player) {
  isStarted = true;
  if (player.CurrentFrameIndex() < 0) return;
  const auto& frames = player.Frames();
  int runningTotal = 0;
  for (int i = 0; i <= player.CurrentFrameIndex() && i < static_cast<int>(frames.size()); ++i) {
    const PlayersManager::Frame& frame = frames[i];
    const auto& shots = frame.Shots();
    bool isAnyThrown = false;
    for (const auto& shot : shots) isAnyThrown = isAnyThrown || shot.has_value();
    if (!isAnyThrown) continue;

    std::vector<std::size_t> markStarts;
    const std::string marks = MarksWithStarts(frame, &markStarts);
    engine::TextWidget* marksText = At(ShotScoresTexts, static_cast<std::size_t>(i));
    if (marksText != nullptr) marksText->Text = marks;

    if (!SplitCircles.empty() && marksText != nullptr) {
      // A normal frame can only split on its first ball; the final frame on any ball at a
      // full rack.
      const std::size_t looked = frame.IsFinalFrame() ? markStarts.size() : std::min<std::size_t>(1, markStarts.size());
      for (std::size_t k = 0; k < looked; ++k) {
        if (!shots[k] || !shots[k]->IsSplit) continue;
        const std::size_t circleIndex = frame.IsFinalFrame() ? 9 + k : static_cast<std::size_t>(i);
        engine::Widget* circle = At(SplitCircles, circleIndex);
        if (circle == nullptr) continue;
        circle->SetActive(true);
        if (!PlaceOverCharacter(*circle, *marksText, markStarts[k])) break;
      }
    }

    if (frame.Score) {
      runningTotal += *frame.Score;
      if (engine::TextWidget* totalText = At(FrameScoreTexts, static_cast<std::size_t>(i))) {
        totalText->Text = std::to_string(runningTotal);
      }
    }
  }
}

bool Scoreboard::PlaceOverCharacter(engine::Widget& circle, const engine::TextWidget& text, std::size_t character) {
  const engine::TextLayout& layout = text.Layout();
  if (layout.Vertices.size() < (character + 1) * 4) return false;
  const engine::GlyphVertex* quad = &layout.Vertices[character * 4];
  const float meanX = (quad[0].Position.x + quad[1].Position.x) * 0.5f;
  circle.AnchoredPosition.x = meanX / text.PixelsPerUnit();
  return true;
}

void Scoreboard::StartOnce() {
  if (!isStarted) ResetTexts();
}

void Scoreboard::OnEnable() { StartOnce(); }

void Scoreboard::OnFrame(float /*deltaTime*/) { StartOnce(); }
