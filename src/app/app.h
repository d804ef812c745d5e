// The game program: command line, window or headless runner.
#pragma once

struct AppOptions;

namespace sixtyfeet {
int RunApp(int argc, char** argv);
// Starts the game the options name through the game manager's start operations.
void StartConfiguredGame(const AppOptions& options);
// The window's --mode OnlineVersus with --room or --public: signs --sign-in in and meets the
// opponent as a headless run does, before the game starts; false when no opponent came.
bool MeetOnlineOpponentFromCommandLine(const AppOptions& options);
}
