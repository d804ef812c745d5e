// The hook for a store-review prompt. This platform has none, and the game never asks.
#pragma once

class iOSReviewRequest {
public:
  static void Request();
};
