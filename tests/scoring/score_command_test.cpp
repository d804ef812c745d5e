// The score subcommand of sixtyfeet-tool, run as a program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {
struct RunResult {
  int ExitCode = -1;
  std::string Out;
};

RunResult RunTool(const std::string& args) {
  const std::string command = std::string(SIXTYFEET_BINARY_DIR) + "/sixtyfeet-tool " + args + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.Out.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

const std::string Game = "10 7,3 9,0 10 0,8 8,2 0,6 10 10 10,8,1";
}  // namespace

TEST(ScoreCommand, PrintsMarksAndRunningTotals) {
  RunResult r = RunTool("score " + Game);
  ASSERT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_NE(r.Out.find("    1  X           20"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("    3  9 -         48"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("   10  X 8 1      167"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("total 167\n"), std::string::npos) << r.Out;
}

TEST(ScoreCommand, JsonHasEveryFrame) {
  RunResult r = RunTool("score --json " + Game);
  ASSERT_EQ(r.ExitCode, 0) << r.Out;
  nlohmann::json out = nlohmann::json::parse(r.Out);
  const std::vector<std::string> marks = {"X", "7 /", "9 -", "X", "- 8", "8 /", "- 6", "X", "X", "X 8 1"};
  ASSERT_EQ(out["frames"].size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out["frames"][i]["marks"], marks[i]);
  EXPECT_EQ(out["frames"][4]["total"], 74);
  EXPECT_EQ(out["total"], 167);
  EXPECT_EQ(out["game_over"], true);

  // A game in progress: the strike waits for its bonus balls.
  nlohmann::json partial = nlohmann::json::parse(RunTool("score --json 10 10").Out);
  EXPECT_TRUE(partial["frames"][0]["total"].is_null());
  EXPECT_EQ(partial["game_over"], false);

  nlohmann::json hundred = nlohmann::json::parse(RunTool("score --json --pins 100 100 63,37 45,12").Out);
  EXPECT_EQ(hundred["frames"][1]["marks"], "63 /");
  EXPECT_EQ(hundred["total"], 200 + 145 + 57);
}

TEST(ScoreCommand, BadInputIsAOneLineErrorWithExitCode2) {
  const std::string nineOpen = "0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 ";
  for (const std::string& args : {std::string("score 7,4"), std::string("score 7,x"), std::string("score -1"),
                                  std::string("score 10,0"), std::string("score 7 3,3"), std::string("score"),
                                  std::string("score 1,1 1,1 1,1 1,1 1,1 1,1 1,1 1,1 1,1 1,1 1,1"),
                                  "score " + nineOpen + "8,1,5", "score " + nineOpen + "10,8,3",
                                  std::string("score --pins 12 5"), std::string("score 101 --pins 100"),
                                  std::string("score --bogus 5")}) {
    RunResult r = RunTool(args);
    EXPECT_EQ(r.ExitCode, 2) << args << "\n" << r.Out;
    EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 1) << args << "\n" << r.Out;
  }
}
