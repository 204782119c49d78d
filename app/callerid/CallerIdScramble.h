#pragma once
// The scramble of the offline caller-id databases: how a number key and a stored name
// are made. The database generator (tools/calleriddb) and the lookup share these
// values; a database built with other values identifies nothing.
#include <array>
#include <cstdint>

namespace CallerIdScramble {

// Each digit of a key's body is advanced, modulo 10, by the offset of its position
// (position 0 is the first body digit; the table repeats).
inline constexpr std::array<int, 8> kDigitOffsets{7, 3, 9, 1, 6, 2, 8, 4};
// The body is then rotated left by this many places.
inline constexpr int kRotationStep = 3;
// Every byte of a stored name is combined with this mask by exclusive-or.
inline constexpr uint8_t kNameMask = 0x5A;
// Names are UTF-16 code units in little-endian byte order, without a byte-order mark.
inline constexpr bool kNameLittleEndian = true;

}  // namespace CallerIdScramble
