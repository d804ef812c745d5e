// Running the game in its window.
#pragma once

struct AppOptions;

namespace sixtyfeet {
bool HasDisplay();
// Opens the window on the start-up scene (or straight into the game the options name) and
// runs until it closes; returns the exit code.
int RunWindowed(const AppOptions& options);
}  // namespace sixtyfeet
