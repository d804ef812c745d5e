// sixtyfeet-tool lane carry: the pocket's strike percentage by board and entry angle.
#pragma once
#include <string>
#include <vector>

extern const char* const LaneCarryHelp;
int RunLaneCarry(const std::vector<std::string>& args);
