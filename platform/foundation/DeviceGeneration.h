#pragma once
// Moves on every change of a device setting: what was derived from the settings under
// one value holds until it moves.
#include <cstdint>

namespace platform {

uint64_t deviceSettingsGeneration();

}  // namespace platform
