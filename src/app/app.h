// The game program: command line, window or headless runner.
#pragma once

struct AppOptions;

namespace sixtyfeet {
int RunApp(int argc, char** argv);
// Starts the game the options name through the game manager's start operations.
void StartConfiguredGame(const AppOptions& options);
}
