#include <gtest/gtest.h>

#include "zvcantilexia.h"

TEST(Smoke, Builds) { EXPECT_EQ(MapCantilexiaGlyph(1024, 'C', 1, false), 104); }
