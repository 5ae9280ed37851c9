/*
 * Gives the engine version as one inline constant shared across translation units.
 */
#pragma once

namespace fisc {
inline constexpr const char* kEngineVersion = "1.0";
}
