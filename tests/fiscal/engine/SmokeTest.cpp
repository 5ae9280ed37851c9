/*
 * Pins the engine version string, compared by content, to exactly 1.0.
 */
#include "fiscal/engine/FiscVersao.h"
#include <gtest/gtest.h>

TEST(EngineBuild, HasVersion)
{
    EXPECT_STREQ(fisc::kEngineVersion, "1.0");
}
