#include <gtest/gtest.h>

#include "engine/display.h"

TEST(Display, Placeholder) { SUCCEED(); }
