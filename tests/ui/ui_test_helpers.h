// A fresh input state and screen for each interface test.
#pragma once
#include <gtest/gtest.h>

#include "engine/input/input.h"

class UiTest : public testing::Test {
protected:
  void SetUp() override { engine::Input::SetScreenSize(1080, 1920); }

  engine::ScopedTouchInput touchInput;
};
