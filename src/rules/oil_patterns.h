// How many oil patterns the lane offers. Stored and exchanged oil-pattern indices run from 0 to
// one less than this, so the records can check them without knowing the patterns themselves.
#pragma once

inline constexpr int OilMapCount = 9;
