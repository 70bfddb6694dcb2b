#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3 {

// CRC-16 with the polynomial 0x8005 in its reflected form (0xA001), the
// checksum of the LAME tag and of the music it describes. Pass the previous
// result as `crc` to continue over more bytes; start with 0.
uint16_t Crc16(const uint8_t* data, size_t size, uint16_t crc = 0);

}  // namespace mp3
