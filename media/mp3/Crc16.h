#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3 {

// CRC-16 with the polynomial 0x8005 in its reflected form (0xA001), the
// checksum of the LAME tag and of the music it describes. Pass the previous
// result as `crc` to continue over more bytes; start with 0.
uint16_t Crc16(const uint8_t* data, size_t size, uint16_t crc = 0);

// The CRC of A followed by B from the CRC of each and B's length, without
// reading either again: the CRC is linear, so A's CRC only needs to be
// carried over B's length in zero bytes.
uint16_t Crc16Combine(uint16_t crcA, uint16_t crcB, uint64_t sizeB);

namespace detail {
// The same CRC by tables alone, where the processor cannot multiply without
// carries; callers use Crc16.
uint16_t Crc16ByTables(const uint8_t* data, size_t size, uint16_t crc = 0);
}  // namespace detail

}  // namespace mp3
