// sixtyfeet-tool lane carry: a pin-carry study on the simulated lane. A rolling ball is sent into
// a full rack at every board and entry angle of a grid, many times per cell with the pinsetter's
// small misses; the strike percentage and the most common leave of each cell are printed as a
// table (or JSON) and drawn as a heat map.
#include "lane_carry.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "engine/render/image.h"
#include "engine/render/screenshot.h"
#include "engine/ui/font.h"
#include "rules/oil_map.h"
#include "lane/pin_carry.h"
#include "tool_command.h"

const char* const LaneCarryHelp =
    "usage: sixtyfeet-tool lane carry [--boards FROM:TO:STEP] [--angles FROM:TO:STEP] [--trials N]\n"
    "                                 [--speed M/S] [--spotting INCHES] [--pattern NAME] [--seed N]\n"
    "                                 [--jobs N] [--png FILE] [--json]\n"
    "\n"
    "A pin-carry study: a rolling ball enters a full rack at each board and entry angle of the grid,\n"
    "--trials times per cell (the trials spread evenly over the cell's width, each rack set by the\n"
    "pinsetter with its small misses), and the strike percentage and most common leave of each cell\n"
    "are printed as a table, rows by entry angle, columns by board at the head pin.\n"
    "\n"
    "  --boards FROM:TO:STEP   boards at the head pin's row (default 16:19:0.25)\n"
    "  --angles FROM:TO:STEP   entry angles in degrees (default 2:7:1)\n"
    "  --trials N              balls per cell (default 100)\n"
    "  --speed M/S             the ball's speed at the pins (default 7.2, 16 mph)\n"
    "  --spotting INCHES       the pinsetter's spotting tolerance (default: the rack's own)\n"
    "  --pattern NAME|INDEX    oil pattern under the ball (default House)\n"
    "  --seed N                seed of the pinsetter's misses (default 1)\n"
    "  --jobs N                worker threads (default: all cores; --threads is the same)\n"
    "  --png FILE              also draw the grid as a heat map\n"
    "  --json                  print the cells as JSON instead of the table\n";

namespace {

using Json = nlohmann::ordered_json;

struct Options {
  std::vector<float> Boards;
  std::vector<float> Angles;
  int Trials = 100;
  float Speed = 7.2f;
  std::optional<float> SpottingInches;
  int PatternIndex = 0;
  unsigned Seed = 1;
  int Threads = 0;
  std::string Png;
  bool Json = false;
};

std::optional<std::vector<float>> ParseRange(const std::string& text) {
  auto first = text.find(':');
  auto second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
  if (second == std::string::npos) return std::nullopt;
  auto from = ParseFloat(text.substr(0, first));
  auto to = ParseFloat(text.substr(first + 1, second - first - 1));
  auto step = ParseFloat(text.substr(second + 1));
  if (!from || !to || !step || *step <= 0 || *to < *from || (*to - *from) / *step > 200) return std::nullopt;
  std::vector<float> values;
  for (int i = 0; *from + static_cast<float>(i) * *step <= *to + 1e-4f; ++i) {
    values.push_back(*from + static_cast<float>(i) * *step);
  }
  return values;
}

std::optional<std::string> Parse(const std::vector<std::string>& args, Options& o) {
  o.Boards = *ParseRange("16:19:0.25");
  o.Angles = *ParseRange("2:7:1");
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::optional<std::string> value = i + 1 < args.size() ? std::optional<std::string>(args[i + 1]) : std::nullopt;
    auto number = [&](float lo, float hi) -> std::optional<float> {
      auto v = value ? ParseFloat(*value) : std::nullopt;
      if (!v || *v < lo || *v > hi) return std::nullopt;
      ++i;
      return v;
    };
    if (a == "--boards" || a == "--angles") {
      auto range = value ? ParseRange(*value) : std::nullopt;
      if (!range) return a + " needs FROM:TO:STEP with FROM <= TO and a positive STEP";
      if (a == "--boards" && (range->front() < 1 || range->back() > 39)) return "--boards must lie within 1 to 39";
      if (a == "--angles" && (range->front() < 0 || range->back() > 12)) return "--angles must lie within 0 to 12";
      (a == "--boards" ? o.Boards : o.Angles) = *range;
      ++i;
    } else if (a == "--trials") {
      auto v = number(1, 10000);
      if (!v) return "--trials needs a count from 1 to 10000";
      o.Trials = static_cast<int>(*v);
    } else if (a == "--speed") {
      auto v = number(2, 14);
      if (!v) return "--speed needs a number from 2 to 14";
      o.Speed = *v;
    } else if (a == "--spotting") {
      auto v = number(0, 2);
      if (!v) return "--spotting needs inches from 0 to 2";
      o.SpottingInches = *v;
    } else if (a == "--pattern") {
      auto index = value ? FindOilMapIndex(*value) : std::nullopt;
      if (!index) return "--pattern needs an oil pattern name or an index from 0 to 8";
      o.PatternIndex = *index;
      ++i;
    } else if (a == "--seed") {
      auto v = value ? ParseInt(*value) : std::nullopt;
      if (!v || *v < 0 || *v > 0xffffffffL) return "--seed needs a whole number from 0 to 4294967295";
      o.Seed = static_cast<unsigned>(*v);
      ++i;
    } else if (a == "--threads" || a == "--jobs") {
      auto v = number(1, 256);
      if (!v) return a + " needs a count from 1 to 256";
      o.Threads = static_cast<int>(*v);
    } else if (a == "--png") {
      if (!value) return "--png needs a file name";
      o.Png = *value;
      ++i;
    } else if (a == "--json") {
      o.Json = true;
    } else {
      return "unknown option '" + a + "' for lane carry";
    }
  }
  return std::nullopt;
}

// --- the heat map ---

class Canvas {
public:
  Canvas(int width, int height) : image(width, height) { Fill(0, 0, width, height, engine::SrgbColour(250, 250, 247)); }
  engine::Image& Picture() { return image; }

  void Fill(int x0, int y0, int x1, int y1, const engine::Vec3& colour) {
    for (int y = std::max(y0, 0); y < std::min(y1, image.Height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, image.Width); ++x) image.SetLinear(x, y, colour);
    }
  }
  // Text centred on (cx, baseline y).
  void Text(const std::string& text, int pixelSize, float cx, float baseline, const engine::Vec3& colour,
            bool bold = false) {
    std::shared_ptr<engine::Font> font = engine::Font::Load(bold ? engine::BoldFontName : engine::DefaultFontName);
    if (!font) return;
    std::shared_ptr<const engine::FontAtlas> atlas = font->AtlasFor(pixelSize);
    float width = 0;
    for (char c : text) width += atlas->Glyph(static_cast<char32_t>(c)).Advance;
    float pen = cx - width / 2;
    for (char c : text) {
      const engine::GlyphInfo& g = atlas->Glyph(static_cast<char32_t>(c));
      if (!g.IsEmpty) {
        int w = static_cast<int>(std::lround(g.X1 - g.X0)), h = static_cast<int>(std::lround(g.Y1 - g.Y0));
        int u0 = static_cast<int>(std::lround(g.U0 * static_cast<float>(atlas->Width)));
        int v0 = static_cast<int>(std::lround(g.V0 * static_cast<float>(atlas->Height)));
        int px = static_cast<int>(std::lround(pen + g.X0)), py = static_cast<int>(std::lround(baseline + g.Y0));
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            int ax = u0 + x, ay = v0 + y, ix = px + x, iy = py + y;
            if (ax >= atlas->Width || ay >= atlas->Height || ix < 0 || iy < 0 || ix >= image.Width ||
                iy >= image.Height) {
              continue;
            }
            float coverage = atlas->Pixels[static_cast<std::size_t>(ay * atlas->Width + ax)] / 255.0f;
            image.Blend(ix, iy, colour, coverage);
          }
        }
      }
      pen += g.Advance;
    }
  }

private:
  engine::Image image;
};

// Red (no strikes) through yellow to green (all strikes).
engine::Vec3 HeatColour(float rate) {
  const engine::Vec3 red = engine::SrgbColour(200, 40, 40), yellow = engine::SrgbColour(240, 210, 60),
                     green = engine::SrgbColour(40, 160, 70);
  return rate < 0.5f ? engine::MixColour(red, yellow, rate * 2) : engine::MixColour(yellow, green, rate * 2 - 1);
}

bool DrawHeatMap(const Options& o, const std::vector<CarryCell>& cells, const std::string& path) {
  const int cellW = 78, cellH = 58, left = 70, top = 70, bottom = 60;
  const int columns = static_cast<int>(o.Boards.size()), rows = static_cast<int>(o.Angles.size());
  Canvas canvas(left + columns * cellW + 20, top + rows * cellH + bottom);
  const engine::Vec3 ink = engine::SrgbColour(30, 30, 30);
  canvas.Text("Strike % by board at the head pin and entry angle (" + std::to_string(o.Trials) +
                  " balls a cell), with the most common leave",
              18, static_cast<float>(canvas.Picture().Width) / 2, 30, ink, true);
  for (int r = 0; r < rows; ++r) {
    // The largest angle on top.
    int row = rows - 1 - r;
    int y0 = top + r * cellH;
    char label[32];
    std::snprintf(label, sizeof label, "%g deg", o.Angles[static_cast<std::size_t>(row)]);
    canvas.Text(label, 14, left / 2.0f, static_cast<float>(y0 + cellH / 2 + 5),
                ink);
    for (int c = 0; c < columns; ++c) {
      const CarryCell& cell = cells[static_cast<std::size_t>(row * columns + c)];
      int x0 = left + c * cellW;
      canvas.Fill(x0 + 1, y0 + 1, x0 + cellW - 1, y0 + cellH - 1, HeatColour(cell.StrikeRate()));
      canvas.Text(std::to_string(static_cast<int>(std::lround(cell.StrikeRate() * 100))), 20, x0 + cellW / 2.0f,
                  static_cast<float>(y0 + 27), ink, true);
      std::string leave = cell.CommonLeave();
      if (!leave.empty()) canvas.Text(leave, 13, x0 + cellW / 2.0f, static_cast<float>(y0 + 48), ink);
    }
  }
  for (int c = 0; c < columns; ++c) {
    char label[16];
    std::snprintf(label, sizeof label, "%g", o.Boards[static_cast<std::size_t>(c)]);
    canvas.Text(label, 14, left + c * cellW + cellW / 2.0f, static_cast<float>(top + rows * cellH + 22), ink);
  }
  canvas.Text("board at the head pin (17.5 = the pocket)", 15, left + columns * cellW / 2.0f,
              static_cast<float>(top + rows * cellH + 48), ink);
  return engine::SavePng(canvas.Picture(), path);
}

}  // namespace

int RunLaneCarry(const std::vector<std::string>& args) {
  Options o;
  if (auto error = Parse(args, o)) return ToolUsageError(*error);
  engine::SetLogToStderr(false);

  CarryGridSetup setup;
  setup.Boards = o.Boards;
  setup.Angles = o.Angles;
  setup.Trials = o.Trials;
  setup.CellWidthBoards = o.Boards.size() > 1 ? o.Boards[1] - o.Boards[0] : 0.25f;
  setup.Shot.Speed = o.Speed;
  setup.Shot.OilPatternIndex = o.PatternIndex;
  if (o.SpottingInches) setup.Shot.SpottingTolerance = *o.SpottingInches * 0.0254f;
  setup.Seed = o.Seed;

  const int threadCount =
      o.Threads > 0 ? o.Threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const bool progress = isatty(STDERR_FILENO);
  auto runTrials = [&](int count, const std::function<void(int)>& job) {
    std::atomic<int> next{0}, done{0};
    std::mutex progressMutex;
    auto worker = [&] {
      for (int k = next++; k < count; k = next++) {
        job(k);
        int finished = ++done;
        if (progress && (finished % 50 == 0 || finished == count)) {
          std::lock_guard lock(progressMutex);
          std::fprintf(stderr, "\r%d/%d balls", finished, count);
          if (finished == count) std::fprintf(stderr, "\n");
        }
      }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < std::min(threadCount, count); ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();
  };
  std::vector<CarryCell> cells = RunCarryGrid(setup, runTrials);

  if (o.Json) {
    Json out = Json::array();
    for (const CarryCell& cell : cells) {
      Json leaves = Json::object();
      for (const auto& [name, count] : cell.Leaves) leaves[name] = count;
      out.push_back({{"board", cell.Board},
                     {"entry_angle", cell.EntryAngleDegrees},
                     {"measured_entry_angle", std::round(cell.MeanMeasuredAngle * 100) / 100},
                     {"trials", cell.Trials},
                     {"strike_rate", std::round(cell.StrikeRate() * 1000) / 1000},
                     {"leaves", leaves}});
    }
    std::printf("%s\n", out.dump().c_str());
  } else {
    const int columns = static_cast<int>(o.Boards.size());
    std::printf("strike %% (%d balls a cell); rows: entry angle, columns: board at the head pin\n", o.Trials);
    std::printf("angle ");
    for (float b : o.Boards) std::printf("%7.2f", b);
    std::printf("\n");
    for (int row = static_cast<int>(o.Angles.size()) - 1; row >= 0; --row) {
      std::printf("%4g° ", o.Angles[static_cast<std::size_t>(row)]);
      for (int c = 0; c < columns; ++c) {
        std::printf("%7.0f", cells[static_cast<std::size_t>(row * columns + c)].StrikeRate() * 100);
      }
      std::printf("\n      ");
      for (int c = 0; c < columns; ++c) {
        std::string leave = cells[static_cast<std::size_t>(row * columns + c)].CommonLeave();
        std::printf("%7s", leave.empty() ? "-" : leave.substr(0, 6).c_str());
      }
      std::printf("\n");
    }
  }
  if (!o.Png.empty() && !DrawHeatMap(o, cells, o.Png)) {
    std::fprintf(stderr, "sixtyfeet-tool: the heat map %s cannot be written\n", o.Png.c_str());
    return 1;
  }
  return 0;
}
