#include "Crc16.h"

#include <array>
#include <cstring>

namespace mp3 {
namespace {

using Table = std::array<uint16_t, 256>;

// kTables[k][b]: the CRC of byte b followed by k zero bytes, so that eight
// bytes are folded in with eight look-ups and no dependency between them
// (slice-by-8); a music CRC runs over whole files.
constexpr std::array<Table, 8> MakeTables() {
    std::array<Table, 8> tables{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t value = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
        tables[0][i] = value;
    }
    for (size_t k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const uint16_t before = tables[k - 1][i];
            tables[k][i] = uint16_t((before >> 8) ^ tables[0][before & 0xFF]);
        }
    return tables;
}

constexpr std::array<Table, 8> kTables = MakeTables();

}  // namespace

uint16_t Crc16(const uint8_t* data, size_t size, uint16_t crc) {
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint8_t b[8];
        std::memcpy(b, data + i, 8);
        b[0] ^= uint8_t(crc);
        b[1] ^= uint8_t(crc >> 8);
        crc = uint16_t(kTables[7][b[0]] ^ kTables[6][b[1]] ^ kTables[5][b[2]] ^ kTables[4][b[3]] ^
                       kTables[3][b[4]] ^ kTables[2][b[5]] ^ kTables[1][b[6]] ^ kTables[0][b[7]]);
    }
    for (; i < size; ++i) crc = uint16_t((crc >> 8) ^ kTables[0][(crc ^ data[i]) & 0xFF]);
    return crc;
}

}  // namespace mp3
