#include <gtest/gtest.h>

#include "platform/core/world.hpp"

TEST(Lifecycle, Placeholder) {
    rt::World world;
    EXPECT_EQ(world.Objects().size(), 0u);
}
