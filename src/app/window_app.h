// Running the game in its window.
#pragma once

namespace sixtyfeet {
bool HasDisplay();
// Opens the window on the start-up scene and runs until it closes; returns the exit code.
int RunWindowed();
}  // namespace sixtyfeet
