#include <gtest/gtest.h>
TEST(CommonBuild, Links) { SUCCEED(); }
