// The game program: command line, window or headless runner.
#pragma once

namespace sixtyfeet {
int RunApp(int argc, char** argv);
}
